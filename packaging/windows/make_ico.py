#!/usr/bin/env python3
"""Packs PNG icons (make_icon's, one per size) into one Windows .ico file.

usage: make_ico.py OUT.ico IN.png...

Each image is stored as a PNG inside the .ico, as Windows has read them
since Vista; Windows wants those as 8-bit RGBA, so RGB images are given an
opaque alpha channel on the way. The images keep the order given. Sizes run
from 1 to 256 pixels (the directory entry writes 256 as 0).
Exit status: 0 written, 1 an image cannot be read or used, 2 usage error.
"""

import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    pos = len(PNG_SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgba(path):
    """The width, height and 8-bit RGBA rows of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG image")
    ihdr, idat = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if ihdr is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = ihdr
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("not an 8-bit RGB or RGBA image without interlacing")
    if not 1 <= width <= 256 or width != height:
        raise ValueError(f"{width} x {height}: an icon is square, 1 to 256 pixels")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    if len(raw) != height * (stride + 1):
        raise ValueError("image data of the wrong length")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                row[x] = (row[x] + paeth(left, up, corner)) & 255
            elif kind != 0:
                raise ValueError(f"row {y}: unknown filter {kind}")
        previous = row
        if channels == 3:
            rgba = bytearray(width * 4)
            for x in range(width):
                rgba[4 * x:4 * x + 3] = row[3 * x:3 * x + 3]
                rgba[4 * x + 3] = 255
            row = rgba
        rows.append(bytes(row))
    return width, height, rows


def png_rgba(width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    pixels = b"".join(b"\0" + row for row in rows)
    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) >= 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) < 3:
        print("make_ico.py: usage: make_ico.py OUT.ico IN.png... (try --help)", file=sys.stderr)
        return 2
    images = []
    for path in argv[2:]:
        try:
            width, height, rows = read_rgba(path)
        except (OSError, ValueError, zlib.error) as e:
            print(f"make_ico.py: {path}: {e}", file=sys.stderr)
            return 1
        images.append((width, height, png_rgba(width, height, rows)))
    # ICONDIR (reserved, type 1 = icon, count), one ICONDIRENTRY per image
    # (width, height, colours, reserved, planes, bits per pixel, bytes,
    # offset), then the images.
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, png in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    out += b"".join(png for _, _, png in images)
    try:
        with open(argv[1], "wb") as f:
            f.write(out)
    except OSError as e:
        print(f"make_ico.py: {argv[1]}: {e.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
