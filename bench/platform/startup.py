#!/usr/bin/env python3
"""Start-up and idle cost of the client window, beside a bare SDL2 + OpenGL window.

    python3 bench/platform/startup.py --build build [--runs 10] [--warm-runs 5] [--idle-runs 3]

Reports, in one run on a private Xvfb display:
  - start-up to the first presented frame: the client with a script that quits on the frame
    after its first (so nothing but start-up, one presented frame and shutdown is timed) against
    bare_window (clear, present, quit); median wall time.
    Goal: the client within 1.5x of the bare window.
  - the shared libraries the client loads at start (ldd): how many, and any of WebKitGTK, GTK,
    GStreamer or libsecret, which only their modules may load (on first use).
  - the loading screen while the web engine and the media player warm up: the worst frame's
    main-thread CPU and wall time from the first frame shown until the console's state says
    "warmed" (goal: under 50 ms), and how long that took; each of --warm-runs runs, then the
    median and the worst of them.
  - CPU used by an idle visible client window over 10 s, from the moment the console's state
    says the warm-up is done (a script that only waits for it, then leaves the window idle), as
    a share of one core, beside the warm-up's own CPU from launch; each of --idle-runs runs.
    Goal: under 1 %.
"""
import argparse
import json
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
    ap.add_argument("--warm-runs", type=int, default=5)
    ap.add_argument("--idle-runs", type=int, default=3)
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

        warm = os.path.join(tmp, "warm.txt")
        with open(warm, "w") as f:
            f.write("wait 0.001\nframes\nuntil 120 state | \"warmed\":true\nframes\nquit\n")
        log = os.path.join(tmp, "game.log")
        worst = []
        for _ in range(a.warm_runs):
            subprocess.run([client, "--hidden", "--data", tmp, "--script", warm], env=env,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=180)
            lines = open(log).read().splitlines()
            stats = [json.loads(l[len("frames -> "):]) for l in lines if l.startswith("frames -> ")]
            until = [l for l in lines if l.startswith("until state")]
            print("loading screen during the warm-up: worst frame %.1f ms CPU, %.1f ms wall "
                  "(goal < 50 ms); %s" % (stats[-1]["worstCpuMs"], stats[-1]["worstWallMs"],
                                          until[-1] if until else "no until line"))
            worst.append(stats[-1]["worstCpuMs"])
            os.remove(log)
        print("loading screen's worst frame over %d runs: median %.1f ms CPU, worst %.1f ms CPU "
              "(goal < 50 ms)" % (len(worst), statistics.median(worst), max(worst)))

        # The idle window: a script that only waits for the warm-up, after which the client is
        # unscripted and idle.
        idle = os.path.join(tmp, "idle.txt")
        with open(idle, "w") as f:
            f.write("until 120 state | \"warmed\":true\n")
        shares = []
        for _ in range(a.idle_runs):
            t0 = time.perf_counter()
            p = subprocess.Popen([client, "--data", tmp, "--script", idle], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            while not (os.path.exists(log) and "-> ok" in open(log).read()):
                if time.perf_counter() - t0 > 120 or p.poll() is not None:
                    p.kill()
                    sys.exit("the warm-up did not finish: %s"
                             % (open(log).read() if os.path.exists(log) else ""))
                time.sleep(0.05)
            warmed, warm_span = cpu_seconds(p.pid), time.perf_counter() - t0
            before, t0 = warmed, time.perf_counter()
            time.sleep(a.idle)
            used, span = cpu_seconds(p.pid) - before, time.perf_counter() - t0
            p.kill()
            p.wait()
            os.remove(log)
            shares.append(100 * used / span)
            print("warm-up: %.0f ms of CPU from launch over %.1f s; then idle visible window: "
                  "%.2f %% of a core over %.0f s (goal < 1 %%)"
                  % (warmed * 1000, warm_span, shares[-1], span))
        print("idle visible window over %d runs: median %.2f %%, worst %.2f %% of a core "
              "(goal < 1 %%)" % (len(shares), statistics.median(shares), max(shares)))
    finally:
        xvfb.terminate()


if __name__ == "__main__":
    main()
