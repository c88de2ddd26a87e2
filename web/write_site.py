#!/usr/bin/env python3
"""Writes the browser site for a venue folder (scripts/package-web runs it
after the build; the browser suite runs it for each of its probe venues).

For each of Hockey/ and BasketBall/ that the venue folder holds: the page
(hockey.html, basketball.html, from web/arena.html), the program (.js and
.wasm, from the Emscripten build), the venue packed as NAME.data with its
loader NAME.venue.js (Emscripten's file packager, run every time, so the
site always has the files as they are now), and with --snapshot a small
picture of the start view (NAME.jpg, 400 x 300) for the index. The site is
written into a new folder beside OUT and put in OUT's place only when it is
whole: a failure leaves the old site as it was.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = (("hockey", "Hockey", "Hockey arena"), ("basketball", "BasketBall", "Basketball arena"))


class Failure(Exception):
    pass


def file_packager():
    emcc = shutil.which("emcc")
    candidates = [os.path.join(os.path.dirname(os.path.realpath(emcc)), "tools", "file_packager.py")
                  ] if emcc else []
    candidates.append("/usr/share/emscripten/tools/file_packager.py")
    for path in candidates:
        if os.path.isfile(path):
            return path
    raise Failure("Emscripten's file_packager.py not found (scripts/install-deps --web)")


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, **kwargs)
    if done.returncode != 0:
        raise Failure("%s failed:\n%s" % (" ".join(command), done.stderr.decode(errors="replace")))
    return done


def picture(snapshot, venue, page, out_jpg):
    png = out_jpg[:-4] + ".snapshot.png"
    run([snapshot, "--venue", page, "--data", venue, "--out", png])
    with open(out_jpg, "wb") as jpg:
        pnm = run(["pngtopnm", png]).stdout
        scaled = run(["pamscale", "-xsize=400", "-ysize=300"], input=pnm).stdout
        jpg.write(run(["pnmtojpeg", "-quality=80", "-optimize"], input=scaled).stdout)
    os.remove(png)


def write(args, new):
    pages = [(page, folder, title) for page, folder, title in PAGES
             if os.path.isdir(os.path.join(args.venue, folder))]
    if not pages:
        raise Failure("%s holds neither Hockey/ nor BasketBall/" % args.venue)
    packager = file_packager()
    for name in ("arena.js", "arena.css"):
        shutil.copy(os.path.join(HERE, name), new)
    template = open(os.path.join(HERE, "arena.html"), encoding="utf-8").read()
    figures = []
    for page, folder, title in pages:
        for suffix in (".js", ".wasm"):
            built = os.path.join(args.build, page + suffix)
            if not os.path.isfile(built):
                raise Failure("%s is missing: build the pages first (scripts/package-web)" % built)
            shutil.copy(built, new)
        with open(os.path.join(new, page + ".html"), "w", encoding="utf-8") as html:
            html.write(template.replace("@PAGE@", page))
        # The names the programs list are relative to the working folder, "/"
        # in the page.
        source = os.path.abspath(os.path.join(args.venue, folder))
        run([sys.executable, packager, page + ".data", "--preload", "%s@/%s" % (source, folder),
             "--js-output=%s.venue.js" % page], cwd=new)
        image = ""
        if args.snapshot:
            picture(args.snapshot, args.venue, page, os.path.join(new, page + ".jpg"))
            image = ('<a href="%s.html"><img src="%s.jpg" alt="The %s from its start view"></a>\n  '
                     % (page, page, title.lower()))
        figures.append('<figure>%s<figcaption><a href="%s.html">%s</a></figcaption></figure>'
                       % (image, page, title))
    index = open(os.path.join(HERE, "index.html"), encoding="utf-8").read()
    with open(os.path.join(new, "index.html"), "w", encoding="utf-8") as out:
        out.write(index.replace("<!-- @ARENAS@ -->", "\n".join(figures)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the Emscripten build folder (build-web)")
    parser.add_argument("--venue", required=True, help="the folder holding Hockey/ or BasketBall/")
    parser.add_argument("--out", required=True, help="the site folder to write")
    parser.add_argument("--snapshot", help="venue_snapshot, for the index's pictures")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    new = os.path.join(parent, ".%s.new-%d" % (os.path.basename(out), os.getpid()))
    old = os.path.join(parent, ".%s.old-%d" % (os.path.basename(out), os.getpid()))
    shutil.rmtree(new, ignore_errors=True)
    os.mkdir(new)
    try:
        write(args, new)
    except (Failure, OSError) as error:
        shutil.rmtree(new, ignore_errors=True)
        print("write_site: %s" % error, file=sys.stderr)
        return 1
    if os.path.lexists(out):
        os.rename(out, old)
    os.rename(new, out)
    shutil.rmtree(old, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
