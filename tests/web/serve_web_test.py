#!/usr/bin/env python3
"""scripts/serve-web as a web server should behave, on 127.0.0.1: files
compressed for a browser that takes gzip, nothing outside its folder (links
out of it, folders, '..'), only the hosts 127.0.0.1 and localhost, and bad
options or a busy port as usage errors. scripts/test --web runs it.
"""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(ROOT, "scripts", "serve-web")


def start(folder, *options):
    server = subprocess.Popen([SERVE, "--dir", folder] + list(options), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    line = server.stdout.readline()  # printed once it listens
    return server, line


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="vantor-serve-web-")
        base = cls.scratch.name
        cls.site = os.path.join(base, "site")
        outside = os.path.join(base, "outside")
        os.makedirs(os.path.join(cls.site, "sub"))
        os.makedirs(os.path.join(cls.site, "withindex"))
        os.makedirs(outside)
        cls.page = ("<!doctype html><title>x</title>" + "arena " * 400).encode()
        with open(os.path.join(cls.site, "index.html"), "wb") as f:
            f.write(cls.page)
        with open(os.path.join(cls.site, "withindex", "index.html"), "wb") as f:
            f.write(b"inner")
        with open(os.path.join(cls.site, "sub", "a.txt"), "wb") as f:
            f.write(b"a")
        with open(os.path.join(outside, "secret.txt"), "wb") as f:
            f.write(b"secret")
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(cls.site, "file-link.txt"))
        os.symlink(outside, os.path.join(cls.site, "folder-link"))
        os.symlink(os.path.join(cls.site, "sub", "a.txt"), os.path.join(cls.site, "inside-link.txt"))
        cls.server, line = start(cls.site, "--port", "0")
        cls.port = int(line.rsplit(":", 1)[1].strip("/\n"))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()
        cls.server.stderr.close()
        cls.scratch.cleanup()

    def get(self, path, host=None, gzip_ok=False):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        headers = {"Host": "127.0.0.1:%d" % self.port if host is None else host}
        if gzip_ok:
            headers["Accept-Encoding"] = "gzip, deflate"
        connection.request("GET", path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_files_go_out_compressed_to_a_browser_that_takes_gzip(self):
        response, body = self.get("/index.html", gzip_ok=True)
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertLess(len(body), len(self.page))
        self.assertEqual(gzip.decompress(body), self.page)
        response, body = self.get("/index.html")
        self.assertIsNone(response.getheader("Content-Encoding"))
        self.assertEqual(body, self.page)
        self.assertEqual(response.getheader("Content-Type"), "text/html; charset=utf-8")

    def test_nothing_outside_the_folder_and_no_folder_lists(self):
        for path in ("/file-link.txt", "/folder-link/secret.txt", "/folder-link/", "/sub/",
                     "/sub", "/../outside/secret.txt", "/%2e%2e/outside/secret.txt",
                     "/sub/..%2f..%2foutside/secret.txt", "/missing.html"):
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"secret", body)
        for path, expected in (("/", self.page), ("/withindex/", b"inner"),
                               ("/inside-link.txt", b"a"), ("/sub/a.txt?x=1", b"a")):
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 200)
                self.assertEqual(body, expected)

    def test_only_its_own_host_names(self):
        for host in ("127.0.0.1:%d" % self.port, "localhost:%d" % self.port, "LOCALHOST",
                     "127.0.0.1"):
            with self.subTest(host=host):
                self.assertEqual(self.get("/", host=host)[0].status, 200)
        for host in ("rebound.example:%d" % self.port, "127.0.0.1.example", "evil.localhost",
                     ""):
            with self.subTest(host=host):
                response, body = self.get("/", host=host)
                self.assertEqual(response.status, 403)
                self.assertNotIn(b"arena", body)

    def test_bad_options_are_usage_errors(self):
        for options, says in ((["--port"], "--port needs a value"),
                              (["--port", "abc"], "--port takes a number"),
                              (["--port", "99999"], "--port takes a number"),
                              (["--port", "-1"], "--port takes a number"),
                              (["--dir"], "--dir needs a value"),
                              (["--verbose"], "unknown argument --verbose")):
            with self.subTest(options=options):
                run = subprocess.run([SERVE] + options, capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 2)
                self.assertIn(says, run.stderr)
                self.assertIn("usage: scripts/serve-web", run.stderr)

    def test_a_busy_port_is_one_line_naming_the_option(self):
        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        busy.listen(1)
        try:
            run = subprocess.run([SERVE, "--dir", self.site, "--port", str(busy.getsockname()[1])],
                                 capture_output=True, text=True, timeout=60)
        finally:
            busy.close()
        self.assertEqual(run.returncode, 2)
        lines = run.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertIn("--port", lines[0])
        self.assertIn("in use", lines[0])


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    # A test counts once, however many of its cases failed.
    failed = len({getattr(test, "test_case", test).id()
                  for test, _ in result.failures + result.errors})
    print("serve-web: %d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed else 0)
