#!/usr/bin/env python3
"""Runs the code blocks of the README and the pages under docs/ as written.

usage: check_docs.py --root SOURCE_DIR --build BUILD_DIR [--update] [PAGE.md...]

Every fenced block of every page (README.md and docs/*.md by default) is
taken the way a reader would take it, in a scratch folder per page where
`build` leads to BUILD_DIR:
  - a block whose first line starts with "$ " is a transcript: each command
    is run through the shell and what it prints (standard output and error)
    must be the lines below it; a line "..." stands for any number of lines.
    --update writes the real output into the page instead;
  - a cpp block is built by tests/CMakeLists.txt as doc_block_<page>_<n>
    (statements go into main) and must run and exit 0 in a folder holding
    Hockey/ and BasketBall/; the scene files it writes must pass scene_info;
  - in any other block each command that starts with build/tools/ is run
    and must exit 0, and one that starts with scripts/ must name a script
    that exists and options that script knows (its text holds them).
Lines of other commands (cmake, apt-get, cd, ...) are left to the reader.
Prints each fault with the page and line; exit status 1 when there is one.
"""

import argparse
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)\s*$")


def blocks(path):
    """(info, first line number, lines) of each fenced block of a page."""
    out, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            m = FENCE.match(line)
            if current is None and m:
                current = (m.group(1), number + 1, [])
            elif current is not None and line.startswith("```"):
                out.append(current)
                current = None
            elif current is not None:
                current[2].append(line)
    return out


def commands(lines):
    """Shell commands of a plain block, continuation lines joined, with the
    line each starts on (an index into lines)."""
    out, pending, start = [], "", 0
    for i, line in enumerate(lines):
        text = line.split("  # ", 1)[0].rstrip() if not pending else line.rstrip()
        if not pending:
            start = i
        if text.endswith("\\"):
            pending += text[:-1] + " "
            continue
        out.append((start, (pending + text).strip()))
        pending = ""
    return [(i, c) for i, c in out if c and not c.startswith("#")]


def program_of(command):
    """The program a command line starts, after any VAR=value settings."""
    try:
        words = shlex.split(command)
    except ValueError:
        return None, []
    while words and re.match(r"^[A-Z_]+=", words[0]):
        words = words[1:]
    return (words[0], words) if words else (None, [])


def run(command, cwd):
    r = subprocess.run(["bash", "-c", command], cwd=cwd, capture_output=True, text=True,
                       timeout=120, env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                            SDL_AUDIODRIVER="dummy"))
    return r.returncode, (r.stdout + r.stderr).rstrip("\n").split("\n") if (r.stdout + r.stderr) else []


def matches(expected, actual):
    """Whether actual lines fit expected ones, "..." standing for any run."""
    if not expected:
        return not actual
    if expected[0].strip() == "...":
        return any(matches(expected[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and actual[0] == expected[0] and matches(expected[1:], actual[1:])


def transcript(lines):
    """(command, expected lines) pairs of a transcript block."""
    out = []
    for line in lines:
        if line.startswith("$ "):
            out.append([line[2:], []])
        elif out:
            out[-1][1].append(line)
    return out


def check_page(path, args, faults):
    rel = os.path.relpath(path, args.root)
    stem = os.path.splitext(os.path.basename(path))[0]
    page_lines = open(path, encoding="utf-8").read().split("\n")
    replacements = []
    with tempfile.TemporaryDirectory(prefix="vantor-docs-") as scratch:
        os.symlink(os.path.abspath(args.build), os.path.join(scratch, "build"))
        for folder in ("Hockey", "BasketBall"):
            os.makedirs(os.path.join(scratch, folder))
        cpp_count = 0
        for info, first, lines in blocks(path):
            if info == "cpp":
                exe = os.path.join(args.build, "tests", "doc_blocks",
                                   f"doc_block_{stem}_{cpp_count}")
                cpp_count += 1
                if not os.path.isfile(exe):
                    faults.append(f"{rel}:{first}: the cpp block was not built ({exe})")
                    continue
                code, out = run(exe, scratch)
                if code:
                    faults.append(f"{rel}:{first}: the cpp block exits {code}: {out}")
                # Scene files it wrote must be whole.
                for written in glob.glob(os.path.join(scratch, "*", "*.ml")):
                    code, out = run(f"build/tools/scene_info {shlex.quote(written)}", scratch)
                    if code:
                        faults.append(f"{rel}:{first}: the cpp block wrote {written}, which "
                                      f"scene_info refuses: " + " / ".join(out[-2:]))
                continue
            if lines and lines[0].startswith("$ "):
                offset = 0
                for command, expected in transcript(lines):
                    at = first + lines.index("$ " + command, offset)
                    offset = at - first + 1
                    code, out = run(command, scratch)
                    if args.update and not matches(expected, out):
                        # at is the 1-based line of the command: its output
                        # starts at index at of page_lines.
                        replacements.append((at, len(expected), out))
                        continue
                    if not matches(expected, out):
                        faults.append(f"{rel}:{at}: `{command}` printed\n    "
                                      + "\n    ".join(out) + "\n  instead of\n    "
                                      + "\n    ".join(expected))
                continue
            for i, command in commands(lines):
                program, words = program_of(command)
                if program is None:
                    continue
                where = f"{rel}:{first + i}"
                if program.startswith("build/tools/"):
                    code, out = run(command, scratch)
                    if code:
                        faults.append(f"{where}: `{command}` exits {code}: " + " / ".join(out[-3:]))
                elif program.startswith("scripts/"):
                    script = os.path.join(args.root, program)
                    if not os.path.isfile(script):
                        faults.append(f"{where}: no script {program}")
                        continue
                    text = open(script, encoding="utf-8").read()
                    for word in words[1:]:
                        option = word.split("=", 1)[0]
                        if option.startswith("--") and option not in text:
                            faults.append(f"{where}: {program} knows no {option}")
    if replacements:
        for start, length, out in sorted(replacements, reverse=True):
            page_lines[start:start + length] = out
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(page_lines))
        print(f"{rel}: {len(replacements)} transcripts written from what they print now")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--update", action="store_true")
    ap.add_argument("pages", nargs="*")
    args = ap.parse_args()
    pages = args.pages or [os.path.join(args.root, "README.md")] + sorted(
        glob.glob(os.path.join(args.root, "docs", "*.md")))
    faults = []
    for page in pages:
        check_page(page, args, faults)
    for fault in faults:
        print(fault)
    print(f"check_docs: {len(pages)} pages, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
