#!/usr/bin/env python3
"""Start-up and idle cost of the client window, beside a bare SDL2 + OpenGL window.

    python3 bench/platform/startup.py --build build [--runs 10]

Reports, in one run on a private Xvfb display:
  - start-up to the first presented frame: the client with a script that quits on the frame
    after its first (so nothing but start-up, one presented frame and shutdown is timed) against
    bare_window (clear, present, quit); median wall time.
    Goal: the client within 1.5x of the bare window.
  - the shared libraries the client loads at start (ldd): how many, and any of WebKitGTK, GTK,
    GStreamer or libsecret, which only their modules may load (on first use).
  - CPU used by an idle visible client window over 10 s (no script, no shot), as a share of one
    core. Goal: under 1 %.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import start_xvfb  # noqa: E402


def timed(cmd, env):
    t = time.perf_counter()
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - t


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def linked_libraries(path):
    out = subprocess.run(["ldd", path], check=True, capture_output=True, text=True).stdout
    names = [line.split()[0] for line in out.splitlines() if line.strip()]
    late = [n for n in names if any(k in n for k in ("webkit", "gtk", "gst", "secret"))]
    return len(names), late


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--idle", type=float, default=10.0)
    a = ap.parse_args()
    client = os.path.abspath(os.path.join(a.build, "tambercity"))
    bare = os.path.abspath(os.path.join(a.build, "bench", "platform", "bare_window"))
    count, late = linked_libraries(client)
    print("shared libraries at start: %d; of those only modules may load: %s"
          % (count, ", ".join(late) if late else "none"))
    xvfb, display = start_xvfb()
    tmp = tempfile.mkdtemp()
    env = dict(os.environ, DISPLAY=display, TC_UI_SCALE="1")
    try:
        script = os.path.join(tmp, "first-frame.txt")
        with open(script, "w") as f:
            f.write("wait 0.001\nquit\n")
        client_cmd = [client, "--hidden", "--data", tmp, "--script", script]
        timed(client_cmd, env)  # warm the file cache
        timed([bare], env)
        c = statistics.median(timed(client_cmd, env) for _ in range(a.runs))
        b = statistics.median(timed([bare], env) for _ in range(a.runs))
        print("start-up to first frame: client %.1f ms, bare window %.1f ms, ratio %.2fx (goal <= 1.5x)"
              % (c * 1000, b * 1000, c / b))

        p = subprocess.Popen([client, "--data", tmp], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)  # let start-up finish
        before, t0 = cpu_seconds(p.pid), time.perf_counter()
        time.sleep(a.idle)
        used, span = cpu_seconds(p.pid) - before, time.perf_counter() - t0
        p.kill()
        p.wait()
        print("idle visible window: %.2f %% of a core over %.0f s (goal < 1 %%)"
              % (100 * used / span, span))
    finally:
        xvfb.terminate()


if __name__ == "__main__":
    main()
