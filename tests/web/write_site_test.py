#!/usr/bin/env python3
"""web/write_site.py, which scripts/package-web runs: a page for each venue
folder there is, the venue packed anew on every run (a changed file is in the
next site), and a run that fails leaves the old site whole and nothing
beside it. Needs the browser build (build-web/, scripts/package-web);
scripts/test --web runs it.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WRITE_SITE = os.path.join(ROOT, "web", "write_site.py")
BUILD = os.path.join(ROOT, "build-web")


def write_site(venue, out, build=BUILD):
    return subprocess.run([sys.executable, WRITE_SITE, "--build", build, "--venue", venue,
                           "--out", out], capture_output=True, text=True, timeout=120)


class WriteSite(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="vantor-write-site-")
        self.base = self.scratch.name
        self.venue = os.path.join(self.base, "venue")
        os.makedirs(os.path.join(self.venue, "Hockey", "Graphics"))
        self.image = os.path.join(self.venue, "Hockey", "Graphics", "PCIce.tga")
        with open(self.image, "wb") as f:
            f.write(b"first image bytes")
        self.site = os.path.join(self.base, "site")

    def tearDown(self):
        self.scratch.cleanup()

    def data(self):
        with open(os.path.join(self.site, "hockey.data"), "rb") as f:
            return f.read()

    def test_a_page_for_each_venue_folder_there_is(self):
        run = write_site(self.venue, self.site)
        self.assertEqual(run.returncode, 0, run.stderr)
        names = set(os.listdir(self.site))
        for name in ("hockey.html", "hockey.js", "hockey.wasm", "hockey.data", "hockey.venue.js",
                     "arena.js", "arena.css", "index.html"):
            self.assertIn(name, names)
        self.assertFalse(any(n.startswith("basketball") for n in names), names)
        with open(os.path.join(self.site, "index.html"), encoding="utf-8") as f:
            index = f.read()
        self.assertIn('href="hockey.html"', index)
        self.assertNotIn("basketball.html", index)
        with open(os.path.join(self.site, "hockey.html"), encoding="utf-8") as f:
            self.assertIn('data-page="hockey"', f.read())

    def test_a_changed_file_is_in_the_next_site(self):
        self.assertEqual(write_site(self.venue, self.site).returncode, 0)
        self.assertIn(b"first image bytes", self.data())
        with open(self.image, "wb") as f:
            f.write(b"second image, longer than the first")
        self.assertEqual(write_site(self.venue, self.site).returncode, 0)
        self.assertIn(b"second image, longer than the first", self.data())
        self.assertNotIn(b"first image bytes", self.data())

    def test_a_failed_run_leaves_the_old_site_whole(self):
        self.assertEqual(write_site(self.venue, self.site).returncode, 0)
        before = {n: open(os.path.join(self.site, n), "rb").read() for n in os.listdir(self.site)}
        with open(self.image, "wb") as f:
            f.write(b"an image the failed run must not bring")
        empty_build = os.path.join(self.base, "no-build")
        os.makedirs(empty_build)
        run = write_site(self.venue, self.site, build=empty_build)
        self.assertEqual(run.returncode, 1)
        self.assertIn("hockey.js is missing", run.stderr)
        after = {n: open(os.path.join(self.site, n), "rb").read() for n in os.listdir(self.site)}
        self.assertEqual(after, before)
        self.assertEqual(sorted(os.listdir(self.base)), ["no-build", "site", "venue"])

    def test_a_folder_without_a_venue_is_refused(self):
        run = write_site(os.path.join(self.base), self.site)
        self.assertEqual(run.returncode, 1)
        self.assertIn("holds neither Hockey/ nor BasketBall/", run.stderr)
        self.assertFalse(os.path.exists(self.site))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    failed = len({getattr(test, "test_case", test).id()
                  for test, _ in result.failures + result.errors})
    print("write-site: %d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed else 0)
