#!/usr/bin/env python3
"""Checks the resources of Windows programs as Explorer reads them.

usage: check_resources.py VERSION PROGRAM.exe...

Walks each file's PE resource directory (the .rsrc section) and requires:
an icon group whose entries are 16, 32, 48 and 256 pixels square, each
naming an icon resource that holds an 8-bit RGBA PNG image of that size;
and version information whose fixed part and FileVersion, ProductVersion,
ProductName and OriginalFilename strings name the program and VERSION.
Prints one line per fault; exit status 0 when there is none, 1 otherwise.
"""

import os
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def resources(data):
    """{type: {id: bytes}} of a PE file's resources (first language of each)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        name, size, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if rva <= rsrc_rva < rva + max(size, raw_size):
            base = raw + rsrc_rva - rva
            delta = rva - raw
            break
    else:
        raise ValueError("no resource section")

    def entries(offset):
        named, ids = struct.unpack_from("<12xHH", data, base + offset)
        for k in range(named + ids):
            key, value = struct.unpack_from("<II", data, base + offset + 16 + 8 * k)
            yield key, value

    found = {}
    for kind, types in entries(0):
        for ident, names in entries(types & 0x7FFFFFFF):
            for _, leaf in entries(names & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found.setdefault(kind, {})[ident] = data[rva - delta:rva - delta + size]
                break
    return found


def version_strings(block):
    """The StringFileInfo values of a VS_VERSIONINFO block, by name."""
    text = block.decode("utf-16-le", errors="replace")
    values = {}
    for name in ("FileVersion", "ProductVersion", "ProductName", "OriginalFilename",
                 "FileDescription"):
        at = text.find(name + "\0")
        if at >= 0:
            rest = text[at + len(name) + 1:].lstrip("\0")
            values[name] = rest.split("\0", 1)[0]
    return values


def check(path, version):
    faults = []
    with open(path, "rb") as f:
        found = resources(f.read())
    groups = found.get(RT_GROUP_ICON, {})
    if not groups:
        faults.append("no icon group")
    for group in groups.values():
        count = struct.unpack_from("<HHH", group, 0)[2]
        sizes = []
        for k in range(count):
            width, height, _, _, _, bits, size, ident = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * k)
            side = width or 256
            sizes.append(side)
            image = found.get(RT_ICON, {}).get(ident)
            if image is None:
                faults.append(f"icon {ident} of the group is missing")
                continue
            if not image.startswith(PNG_SIGNATURE):
                faults.append(f"icon {ident} is not a PNG image")
                continue
            w, h, depth, colour = struct.unpack_from(">IIBB", image, 16)
            if (w, h, depth, colour) != (side, side, 8, 6) or bits != 32:
                faults.append(f"icon {ident}: {w} x {h}, depth {depth}, colour type {colour}, "
                              f"{bits} bits; expected {side} x {side} 8-bit RGBA")
        if sorted(sizes) != [16, 32, 48, 256]:
            faults.append(f"icon sizes {sizes}, expected 16, 32, 48 and 256")
    info = found.get(RT_VERSION, {})
    if not info:
        faults.append("no version information")
    for block in info.values():
        at = block.find(struct.pack("<I", 0xFEEF04BD))
        if at < 0:
            faults.append("version information without its fixed part")
            continue
        ms, ls = struct.unpack_from("<II", block, at + 8)
        fixed = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"
        if fixed != version or ls & 0xFFFF:
            faults.append(f"file version {fixed}.{ls & 0xFFFF}, expected {version}.0")
        strings = version_strings(block)
        program = os.path.basename(path)
        expected = {"FileVersion": version, "ProductVersion": version,
                    "ProductName": "Vantor Render", "OriginalFilename": program}
        for name, value in expected.items():
            if strings.get(name) != value:
                faults.append(f"{name} {strings.get(name)!r}, expected {value!r}")
    return faults


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for path in argv[2:]:
        try:
            faults = check(path, argv[1])
        except (OSError, ValueError, struct.error) as e:
            faults = [str(e)]
        for fault in faults:
            print(f"{path}: {fault}")
        if not faults:
            print(f"{path}: icon and version information present")
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
