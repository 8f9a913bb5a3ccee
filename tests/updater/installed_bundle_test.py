#!/usr/bin/env python3
"""The real binary, installed as a bundle, updating itself from a local HTTPS server.

  installed_bundle_test.py BUILD_DIR   (under xvfb-run and dbus-run-session)

1. No timer runs: the release is installed, and the same process goes on as the new
   bundle's executable (read back through /proc/PID/exe), which serves later launches
   and stops at the staged marker without downloading again.
2. A manifest offering 9.9.9 whose package is a genuine, correctly signed 0.0.1: nothing
   is installed, no marker is written, the process goes on as it was.
3. A bundle on a read-only file system: that same manifest brings no notice; the real
   release brings one notification naming it, and no download, in this run or the next.
"""
import hashlib
import http.server
import io
import os
import shutil
import ssl
import subprocess
import sys
import tarfile
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_and_run as release  # noqa: E402

TAG = b"\n# the 0.2.0 release\n"  # trailing bytes an ELF loader ignores
OLD_TAG = b"\n# the 0.0.1 release\n"
DATA_FOLDER = "io.zorvanto.menubar.timetracker"


class Hits(http.server.BaseHTTPRequestHandler):
    files = {}
    counts = {}
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        with Hits.lock:
            Hits.counts[self.path] = Hits.counts.get(self.path, 0) + 1
        body = Hits.files.get(self.path)
        self.send_response(200 if body is not None else 404)
        self.send_header("Content-Length", str(len(body or b"")))
        self.end_headers()
        self.wfile.write(body or b"")


def hits(path):
    with Hits.lock:
        return Hits.counts.get(path, 0)


# What the program wrote to stderr in each case, shown when the test fails.
APP_LOGS = []


def app_log(root):
    path = os.path.join(root, "app.log")
    APP_LOGS.append(path)
    return open(path, "wb")


def fail(message):
    print(f"installed bundle: FAILED: {message}", file=sys.stderr)
    for path in APP_LOGS:
        with open(path, "rb") as log:
            lines = log.read().decode(errors="replace").splitlines()[-30:]
        print(f"--- {path}", *lines, sep="\n", file=sys.stderr)
    sys.exit(1)


def until(seconds, check, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.2)
    fail(what)


def sha(data):
    return hashlib.sha256(data).hexdigest()


def install_bundle(apps, binary):
    macos = os.path.join(apps, "Zorvanto.app", "Contents", "MacOS")
    os.makedirs(macos)
    shutil.copy(binary, os.path.join(macos, "zorvanto"))
    return os.path.join(macos, "zorvanto")


def user_env(root, env):
    dirs = {k: os.path.join(root, v) for k, v in
            {"HOME": "home", "XDG_RUNTIME_DIR": "run", "XDG_DATA_HOME": "data",
             "XDG_CACHE_HOME": "cache", "XDG_CONFIG_HOME": "config"}.items()}
    for d in dirs.values():
        os.makedirs(d, mode=0o700)
    return dict(env, **dirs)


def restart_case(work, binary, env):
    root = os.path.join(work, "restart")
    exe = install_bundle(os.path.join(root, "apps"), binary)
    env = user_env(root, env)
    app = subprocess.Popen([exe], env=env, stderr=app_log(root))
    try:
        link = f"/proc/{app.pid}/exe"

        def runs_new_bundle():
            try:
                if os.readlink(link) != exe:  # the old image reads "... (deleted)"
                    return False
                with open(link, "rb") as f:
                    return f.read().endswith(TAG)
            except OSError:
                return False

        until(60, runs_new_bundle, "the process never became the new bundle's executable")
        if app.poll() is not None:
            fail(f"the new bundle's executable ended at once, with {app.returncode}")
        print(f"installed bundle: pid {app.pid} now runs {exe}")
        marker = os.path.join(env["XDG_DATA_HOME"], DATA_FOLDER, "staged-update")
        until(10, lambda: os.path.isfile(marker), "no staged marker")
        if open(marker).read() != "0.2.0":
            fail("the staged marker does not name 0.2.0")
        # The restarted process checks again and stops at the marker.
        until(30, lambda: hits("/latest.json") >= 2, "the restarted process never checked")
        socket = os.path.join(env["XDG_RUNTIME_DIR"], "zorvanto", "instance.sock")
        until(30, lambda: os.path.exists(socket), "the restarted process serves no launches")
        second = subprocess.run([exe, "zorvanto://x"], env=env, timeout=20,
                                stderr=subprocess.DEVNULL)
        if second.returncode != 0:
            fail(f"a launch beside the restarted process ended with {second.returncode}")
        time.sleep(2)
        if hits("/release.tar.gz") != 1:
            fail(f"the package was fetched {hits('/release.tar.gz')} times, not once")
        if app.poll() is not None:
            fail("the restarted process ended")
        print("installed bundle: restarted into the new bundle; one download, "
              f"{hits('/latest.json')} manifest checks")
    finally:
        app.kill()
        app.wait()


def rollback_case(work, binary, env, rollback_endpoint):
    root = os.path.join(work, "rollback")
    exe = install_bundle(os.path.join(root, "apps"), binary)
    env = user_env(root, dict(env, ZORVANTO_TEST_UPDATER_ENDPOINT=rollback_endpoint))
    before = sha(open(exe, "rb").read())
    app = subprocess.Popen([exe], env=env, stderr=subprocess.DEVNULL)
    try:
        until(60, lambda: hits("/rollback.json") >= 1, "the manifest was never checked")
        time.sleep(3)
        if sha(open(exe, "rb").read()) != before:
            fail("the older release offered as 9.9.9 was installed")
        if os.path.exists(os.path.join(env["XDG_DATA_HOME"], DATA_FOLDER, "staged-update")):
            fail("a staged marker was written for the older release")
        if app.poll() is not None or os.readlink(f"/proc/{app.pid}/exe") != exe:
            fail("the process did not go on as it was")
    finally:
        app.kill()
        app.wait()
    print("installed bundle: a signed 0.0.1 offered as 9.9.9 was refused "
          f"({hits('/old.tar.gz')} package downloads)")


def read_only_case(work, binary, env, rollback_endpoint):
    root = os.path.join(work, "read-only")
    apps = os.path.join(root, "apps")
    exe = install_bundle(apps, binary)
    env = user_env(root, env)
    before = sha(open(exe, "rb").read())
    downloads = hits("/release.tar.gz")
    if os.geteuid() == 0:  # permissions do not stop root: a read-only mount does
        command = ["unshare", "-m", "sh", "-c",
                   'mount --bind "$0" "$0" && mount -o remount,ro,bind "$0" "$0" && exec "$1"',
                   apps, exe]
    else:
        os.chmod(os.path.dirname(exe), 0o555)
        os.chmod(apps, 0o555)
        command = [exe]
    monitor = subprocess.Popen(
        ["dbus-monitor", "--session", "interface='org.freedesktop.Notifications',member='Notify'"],
        env=env, stdout=subprocess.PIPE, text=True)
    notices = []
    threading.Thread(target=lambda: [notices.append(line) for line in monitor.stdout],
                     daemon=True).start()
    time.sleep(1)
    try:
        # The manifest's word alone brings no notice.
        crafted = dict(env, ZORVANTO_TEST_UPDATER_ENDPOINT=rollback_endpoint)
        checks = hits("/rollback.json")
        app = subprocess.Popen(command, env=crafted, stderr=subprocess.DEVNULL)
        try:
            until(60, lambda: hits("/rollback.json") > checks,
                  "the crafted manifest was never checked")
            time.sleep(3)
        finally:
            app.kill()
            app.wait()
        if any("member=Notify" in line for line in notices):
            fail("a notice for 9.9.9, which no signature names")
        if os.path.exists(os.path.join(env["XDG_DATA_HOME"], DATA_FOLDER, "blocked-update")):
            fail("a blocked-update marker for 9.9.9, which no signature names")
        for run in (1, 2):
            checks = hits("/latest.json")
            app = subprocess.Popen(command, env=env, stderr=subprocess.DEVNULL)
            try:
                until(60, lambda: hits("/latest.json") > checks, f"run {run} never checked")
                time.sleep(3)
            finally:
                app.kill()
                app.wait()
            told = [line for line in notices if "member=Notify" in line]
            if len(told) != 1:
                fail(f"after run {run}: {len(told)} notifications, not one")
            if not any("0.2.0" in line for line in notices):
                fail("the notification does not name the release")
            if hits("/release.tar.gz") != downloads:
                fail(f"after run {run}: the package was fetched for a bundle nobody can replace")
    finally:
        monitor.kill()
        monitor.wait()
        os.chmod(apps, 0o755)
        os.chmod(os.path.dirname(exe), 0o755)
    if sha(open(exe, "rb").read()) != before:
        fail("the read-only bundle changed")
    print("installed bundle: read-only bundle told once, never downloaded, in two runs")


def write_package(path, executable):
    with tarfile.open(path, "w:gz") as tar:
        for name in ("Zorvanto.app/", "Zorvanto.app/Contents/", "Zorvanto.app/Contents/MacOS/"):
            info = tarfile.TarInfo(name)
            info.type, info.mode = tarfile.DIRTYPE, 0o755
            tar.addfile(info)
        info = tarfile.TarInfo("Zorvanto.app/Contents/MacOS/zorvanto")
        info.size, info.mode = len(executable), 0o755
        tar.addfile(info, io.BytesIO(executable))


def main():
    build = os.path.abspath(sys.argv[1])
    binary = os.path.join(build, "zorvanto-automation")
    with tempfile.TemporaryDirectory(prefix="installed-bundle-") as work:
        release.make_ca(work)
        pubkey = release.make_key(work, "release")
        package = os.path.join(work, "release.tar.gz")
        write_package(package, open(binary, "rb").read() + TAG)
        signature = release.sign(work, "release", package, "0.2.0")
        old_package = os.path.join(work, "old.tar.gz")
        write_package(old_package, open(binary, "rb").read() + OLD_TAG)
        old_signature = release.sign(work, "release", old_package, "0.0.1")

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hits)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(f"{work}/server.pem", f"{work}/server.key")
        server.socket = context.wrap_socket(server.socket, server_side=True)
        origin = f"https://127.0.0.1:{server.server_address[1]}"
        manifest = ('{"version": "0.2.0", "notes": "test", "pub_date": "2026-01-05T00:00:00Z",'
                    f' "url": "{origin}/release.tar.gz", "signature": "{signature}"}}')
        rollback = ('{"version": "9.9.9", "notes": "test", "pub_date": "2026-01-05T00:00:00Z",'
                    f' "url": "{origin}/old.tar.gz", "signature": "{old_signature}"}}')
        Hits.files = {"/latest.json": manifest.encode(),
                      "/release.tar.gz": open(package, "rb").read(),
                      "/rollback.json": rollback.encode(),
                      "/old.tar.gz": open(old_package, "rb").read()}
        threading.Thread(target=server.serve_forever, daemon=True).start()

        env = dict(os.environ, ZORVANTO_TEST_UPDATER_ENDPOINT=f"{origin}/latest.json",
                   ZORVANTO_TEST_UPDATER_PUBKEY=pubkey,
                   ZORVANTO_TEST_UPDATER_CA_FILE=f"{work}/ca.pem")
        restart_case(work, binary, env)
        rollback_case(work, binary, env, f"{origin}/rollback.json")
        read_only_case(work, binary, env, f"{origin}/rollback.json")
        server.shutdown()
    print("installed bundle: passed")


if __name__ == "__main__":
    main()
