"""Shared pieces of the end-to-end tests: a private Xvfb display, the local town server, running
a client (or a test-only program) with an automation script, and reading its screenshots.

A test is a plain script run by ctest as `python3 test_x.py --client <program> --build <dir>`;
it exits 0 when every check passed.

    from harness import Session, check

    with Session() as s:                      # parses --client/--build, starts Xvfb
        server = s.server()                   # optional: the town server on a free port
        run = s.run(["wait 0.5", "shot a.png", "quit"], args=["--server", server.url])
        check(run.rc == 0, "client exits 0")
        img = run.image("a.png")
        check(img.pixel(10, 10) == (207, 232, 245), "clear colour")
"""
import argparse
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SERVER_SCRIPT = os.path.join(SOURCE, "tests", "server", "town_server.py")

_failures = []


def check(ok, what):
    """Records one check; the session fails at its end when any check failed."""
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        _failures.append(what)
    return ok


def _end_group(proc, grace=5):
    """Ends a process started with start_new_session=True and everything it started: the group
    is asked to end, then whatever is left of it is killed."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if sig == signal.SIGTERM and proc.poll() is not None:
            continue
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            pass


def _terminated(signum, frame):
    # ctest's time-out and a Ctrl-C end the test through SystemExit, so the session's servers,
    # X display and clients are ended on the way out.
    raise SystemExit("ended by signal %d" % signum)


signal.signal(signal.SIGTERM, _terminated)
signal.signal(signal.SIGHUP, _terminated)


def wait_for(what, timeout=20):
    """Calls what() until it gives a true value (returned) or the time is up (None)."""
    end = time.time() + timeout
    while time.time() < end:
        value = what()
        if value:
            return value
        time.sleep(0.05)
    return None


def sent(server, t):
    """Every real-time message of type t the server received, in order."""
    return [m["msg"] for m in server.control("messages") if m["msg"].get("t") == t]


def sent_by(server, name):
    """Every real-time message the citizen's sessions sent, in order."""
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


def session_of(server, name):
    """The server's record of the citizen's session, or None."""
    return next((s for s in server.control("sessions") if s["user"] == name), None)


# ---------------------------------------------------------------------------------------------
# PNG reading (8-bit RGB or RGBA, as the client writes them)
# ---------------------------------------------------------------------------------------------

class Image:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def pixel(self, x, y):
        row = self.rows[y]
        i = x * self.channels
        return tuple(row[i:i + 3])

    def row_pixels(self, y, step=1, x0=0, x1=None):
        """The (r, g, b) tuples of row y from x0 up to x1, every `step` pixels."""
        row, ch = self.rows[y], self.channels
        a, b = x0 * ch, (self.width if x1 is None else x1) * ch
        return zip(row[a:b:ch * step], row[a + 1:b:ch * step], row[a + 2:b:ch * step])

    def count(self, predicate, step=1):
        """Counts pixels (sampled every `step` in both directions) for which predicate(rgb)."""
        return sum(1 for y in range(0, self.height, step)
                   for p in self.row_pixels(y, step) if predicate(p))

    def colours(self, step=1):
        return {p for y in range(0, self.height, step) for p in self.row_pixels(y, step)}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = head[0], head[1], head[2], head[3]
    if depth != 8 or colour not in (2, 6):
        raise ValueError("unsupported PNG format")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[p]
        if kind == 0:  # unfiltered, as the client writes its screenshots
            prev = raw[p + 1:p + 1 + stride]
            rows.append(prev)
            p += 1 + stride
            continue
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return Image(width, height, channels, rows)


# ---------------------------------------------------------------------------------------------
# Xvfb and the town server
# ---------------------------------------------------------------------------------------------

def start_xvfb():
    """A private X display; returns (process, ":N")."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
         "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as r:
        while not number.endswith(b"\n"):
            chunk = r.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        _end_group(proc)
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + number.decode().strip()


class TownServer:
    """The local town server (tests/server/town_server.py) on a free port of 127.0.0.1."""

    # Generous: on a loaded machine several tests may start servers at once.
    START_SECONDS = 180

    def __init__(self, folder, extra_args=(), fixtures=None):
        port_file = os.path.join(folder, "server.port")
        root = os.path.join(folder, "server-root")
        if fixtures:
            # The fixture tree is built once for all tests (the scripts take seconds) and copied
            # here with its stamp, so this server starts without rebuilding it; tests may add
            # files to their own copy.
            subprocess.run([sys.executable, SERVER_SCRIPT, "--fixtures-only", "--work", fixtures],
                           check=True)
            shutil.copytree(fixtures, root, ignore=shutil.ignore_patterns(".lock"))
        self.log = open(os.path.join(folder, "server.log"), "w")
        self.proc = subprocess.Popen(
            [sys.executable, SERVER_SCRIPT, "--port-file", port_file,
             "--work", root, *extra_args],
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        started = time.time()
        while time.time() < started + self.START_SECONDS:
            if os.path.exists(port_file) and open(port_file).read().strip():
                break
            if self.proc.poll() is not None:
                self.stop()
                raise RuntimeError("town server exited:\n" + self._log_text())
            time.sleep(0.05)
        else:
            self.stop()
            raise RuntimeError("town server did not start in %d s:\n%s"
                               % (self.START_SECONDS, self._log_text()))
        self.port = int(open(port_file).read().strip())
        self.url = "http://127.0.0.1:%d" % self.port

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=10) as r:
            return r.read()

    def control(self, path, payload=None):
        """Calls the server's control interface; returns its parsed JSON answer."""
        data = None if payload is None else json.dumps(payload).encode()
        req = urllib.request.Request(self.url + "/_control/" + path.lstrip("/"), data=data,
                                     method="GET" if data is None else "POST",
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=10) as r:
            body = r.read()
        return json.loads(body) if body else None

    def _log_text(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return f.read()[-4000:]

    def stop(self):
        _end_group(self.proc)
        if not self.log.closed:
            self.log.close()


# ---------------------------------------------------------------------------------------------
# Running the client
# ---------------------------------------------------------------------------------------------

class Run:
    def __init__(self, folder, rc, output, seconds):
        self.folder, self.rc, self.output, self.seconds = folder, rc, output, seconds

    def path(self, name):
        return os.path.join(self.folder, name)

    def image(self, name):
        return read_png(self.path(name))

    def game_log(self):
        p = self.path("game.log")
        return open(p).read().splitlines() if os.path.exists(p) else []

    def states(self):
        """The JSON answers of every "game state" line of game.log, in order."""
        out = []
        for line in self.game_log():
            if line.startswith("state -> "):
                try:
                    out.append(json.loads(line[len("state -> "):]))
                except ValueError:
                    pass
        return out


class Session:
    def __init__(self, argv=None):
        parser = argparse.ArgumentParser()
        parser.add_argument("--client", required=True)
        parser.add_argument("--build", default="")
        parser.add_argument("--keep", action="store_true", help="keep the output folder")
        self.args, _ = parser.parse_known_args(argv)
        self.client = os.path.abspath(self.args.client)
        self.build = os.path.abspath(self.args.build) if self.args.build else ""
        name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        base = os.path.join(self.build or tempfile.gettempdir(), "e2e")
        os.makedirs(base, exist_ok=True)
        self.folder = os.path.join(base, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self._servers = []
        self._runs = 0
        self.xvfb, self.display = start_xvfb()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        for s in self._servers:
            s.stop()
        _end_group(self.xvfb)
        if kind is not None:
            return False
        print("output in " + self.folder)
        if _failures:
            print("%d check(s) failed" % len(_failures))
            sys.exit(1)
        print("all checks passed")
        return False

    def server(self, extra_args=()):
        folder = os.path.join(self.folder, "server%d" % len(self._servers))
        os.makedirs(folder)
        s = TownServer(folder, extra_args,
                       os.path.join(os.path.dirname(self.folder), "town-fixtures"))
        self._servers.append(s)
        return s

    def program(self, name):
        """A test-only program built under tests/programs in the build folder."""
        for root, _, files in os.walk(os.path.join(self.build, "tests", "programs")):
            if name in files:
                return os.path.join(root, name)
        raise FileNotFoundError(name)

    def run(self, script, args=(), program=None, data=None, timeout=60, env=None, name=None):
        """Runs the client with the script lines (None: no script) in a fresh folder; the data
        folder is <folder>/data unless given. Returns a Run."""
        self._runs += 1
        folder = os.path.join(self.folder, name or "run%d" % self._runs)
        os.makedirs(folder, exist_ok=True)
        cmd = [program or self.client]
        if script is not None:
            script_path = os.path.join(folder, "script.txt")
            with open(script_path, "w") as f:
                f.write("\n".join(script) + "\n")
            cmd += ["--script", script_path]
        cmd += ["--data", data or os.path.join(folder, "data"), *args]
        full_env = dict(os.environ, DISPLAY=self.display, TC_UI_SCALE="1",
                        HOME=os.path.join(folder, "home"), XDG_DATA_HOME="", XDG_CONFIG_HOME="",
                        LIBGL_ALWAYS_SOFTWARE="1", TC_AUDIO_SINK="fakesink")
        os.makedirs(full_env["HOME"], exist_ok=True)
        full_env.update(env or {})
        started = time.time()
        # The output goes to a file, not a pipe: a process the client leaves behind (a web
        # view's helper) cannot hold the test's output open.
        out_path = os.path.join(folder, "output.txt")
        with open(out_path, "wb") as out_file:
            p = subprocess.Popen(cmd, cwd=folder, env=full_env, stdout=out_file,
                                 stderr=subprocess.STDOUT, start_new_session=True)
            try:
                rc = p.wait(timeout)
            except subprocess.TimeoutExpired:
                rc = None
            finally:
                _end_group(p)
        with open(out_path, "rb") as f:
            out = f.read().decode(errors="replace")
        if rc is None:
            out += "\n[timed out]"
            check(False, "the client ended within %d s" % timeout)
        run = Run(folder, rc, out, time.time() - started)
        for line in run.game_log():
            if line.startswith("until ") and " -> ok" not in line:
                check(False, "%s: %s" % (run.folder.rsplit("/", 1)[-1], line[:400]))
        return run
