#!/usr/bin/env python3
"""Runs the updater tests against a local HTTPS server.

Makes a throwaway certificate authority and two minisign keys in a temporary
folder, builds the release packages the tests need, serves them on 127.0.0.1
and runs the test program given as the argument with ZORVANTO_UPDATER_FIXTURE
pointing at a description of it all. Nothing it makes outlives the run.
"""
import base64
import http.server
import io
import json
import os
import ssl
import subprocess
import sys
import tarfile
import tempfile
import threading
import time

BUNDLE = "Zorvanto.app"


def run(*args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def make_ca(d):
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
        "-subj", "/CN=Updater test CA", "-keyout", f"{d}/ca.key", "-out", f"{d}/ca.pem",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
        "-keyout", f"{d}/server.key", "-out", f"{d}/server.csr")
    with open(f"{d}/ext.cnf", "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n")
    run("openssl", "x509", "-req", "-in", f"{d}/server.csr", "-CA", f"{d}/ca.pem",
        "-CAkey", f"{d}/ca.key", "-CAcreateserial", "-days", "1", "-extfile", f"{d}/ext.cnf",
        "-out", f"{d}/server.pem")


def make_key(d, name):
    run("minisign", "-G", "-W", "-p", f"{d}/{name}.pub", "-s", f"{d}/{name}.key")
    with open(f"{d}/{name}.pub", "rb") as f:
        return base64.b64encode(f.read()).decode()


def sign(d, key, path, version, legacy=False, forge_as=None):
    """Signs as a release does: the trusted comment names the package's version.
    forge_as rewrites that version afterwards, which the comment's signature catches."""
    comment = f"timestamp:{int(time.time())}\tfile:{os.path.basename(path)}\tversion:{version}"
    args = ["minisign", "-S", "-s", f"{d}/{key}.key", "-m", path, "-x", path + ".minisig",
            "-t", comment]
    if legacy:
        args.append("-l")
    run(*args)
    with open(path + ".minisig") as f:
        text = f.read()
    if forge_as:
        text = text.replace(f"version:{version}", f"version:{forge_as}")
    return base64.b64encode(text.encode()).decode()


def archive(path, members):
    """members: (name, kind, data_or_target)"""
    with tarfile.open(path, "w:gz") as tar:
        for name, kind, value in members:
            info = tarfile.TarInfo(name)
            if kind == "dir":
                info.type, info.mode = tarfile.DIRTYPE, 0o755
                tar.addfile(info)
            elif kind == "file":
                data = value.encode()
                info.size, info.mode = len(data), 0o755
                tar.addfile(info, io.BytesIO(data))
            elif kind == "symlink":
                info.type, info.linkname = tarfile.SYMTYPE, value
                tar.addfile(info)


def good_members(text):
    return [(f"{BUNDLE}/", "dir", None), (f"{BUNDLE}/Contents/", "dir", None),
            (f"{BUNDLE}/Contents/MacOS/", "dir", None),
            (f"{BUNDLE}/Contents/MacOS/zorvanto", "file", text),
            (f"{BUNDLE}/Contents/Resources/", "dir", None),
            (f"{BUNDLE}/Contents/Resources/current", "symlink", "../MacOS/zorvanto")]


def build_site(d):
    site = f"{d}/site"
    os.makedirs(site)
    release = make_key(d, "release")
    make_key(d, "other")
    cases = {}

    def release_case(name, members, key="release", legacy=False, tamper=False, route="",
                     signed_as="0.2.0", forge_as=None):
        pkg = f"{site}/{name}.tar.gz"
        archive(pkg, members)
        sig = sign(d, key, pkg, signed_as, legacy, forge_as)
        if tamper:
            with open(pkg, "r+b") as f:
                f.seek(-10, 2)
                byte = f.read(1)
                f.seek(-10, 2)
                f.write(bytes([byte[0] ^ 0xFF]))
        manifest = {"version": "0.2.0", "notes": "test", "pub_date": "2026-01-05T00:00:00Z",
                    "platforms": {"linux-x86_64": {
                        "url": f"@ORIGIN@/{route}{name}.tar.gz", "signature": sig}}}
        with open(f"{site}/{name}.json", "w") as f:
            json.dump(manifest, f)
        cases[name] = f"@ORIGIN@/{name}.json"

    release_case("good", good_members("new"))
    release_case("legacy", good_members("new"), legacy=True)
    release_case("tampered", good_members("new"), tamper=True)
    release_case("other_key", good_members("new"), key="other")
    # A genuine older release offered as 0.2.0, as is and with its version rewritten.
    release_case("older_signed", good_members("old release"), signed_as="0.0.1")
    release_case("forged_comment", good_members("old release"), signed_as="0.0.1",
                 forge_as="0.2.0")
    release_case("other_signed", good_members("new"), signed_as="0.3.0")
    release_case("truncated", good_members("new" * 20000), route="truncate/")
    release_case("status", good_members("new"), route="status500/")
    release_case("traversal", good_members("new") + [(f"{BUNDLE}/../../escaped", "file", "x")])
    release_case("symlink_escape",
                 good_members("new") + [(f"{BUNDLE}/Contents/outside", "symlink", "../../..")])
    release_case("absolute_link",
                 good_members("new") + [(f"{BUNDLE}/Contents/etc", "symlink", "/etc")])
    with open(f"{site}/same.json", "w") as f:
        json.dump({"version": "0.1.24", "url": "@ORIGIN@/good.tar.gz", "signature": "x"}, f)
    cases["same"] = "@ORIGIN@/same.json"
    return site, release, cases


class Handler(http.server.BaseHTTPRequestHandler):
    site = ""
    origin = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path
        if path.startswith("/status500/"):
            self.send_response(500)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        truncate = path.startswith("/truncate/")
        if truncate:
            path = path[len("/truncate"):]
        name = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.site, name)
        if name.startswith("..") or not os.path.isfile(full):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(full, "rb") as f:
            body = f.read()
        if full.endswith(".json"):
            body = body.replace(b"@ORIGIN@", self.origin.encode())
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2] if truncate else body)
        if truncate:
            self.close_connection = True


def main():
    with tempfile.TemporaryDirectory(prefix="updater-test-") as d:
        make_ca(d)
        site, pubkey, cases = build_site(d)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(f"{d}/server.pem", f"{d}/server.key")
        server.socket = context.wrap_socket(server.socket, server_side=True)
        origin = f"https://127.0.0.1:{server.server_address[1]}"
        Handler.site, Handler.origin = site, origin
        threading.Thread(target=server.serve_forever, daemon=True).start()
        fixture = {"ca_file": f"{d}/ca.pem", "pubkey": pubkey, "work": f"{d}/work",
                   "endpoints": {k: v.replace("@ORIGIN@", origin) for k, v in cases.items()}}
        os.makedirs(fixture["work"])
        with open(f"{d}/fixture.json", "w") as f:
            json.dump(fixture, f)
        env = dict(os.environ, ZORVANTO_UPDATER_FIXTURE=f"{d}/fixture.json")
        code = subprocess.call(sys.argv[1:], env=env)
        server.shutdown()
        sys.exit(code)


if __name__ == "__main__":
    main()
