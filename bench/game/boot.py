#!/usr/bin/env python3
"""Start to the sign-in form against the local town server, beside fetching the same files with
parallel curl processes (the floor).

    python3 bench/game/boot.py --build build [--runs 7]

Reports the median wall time from launching the client to its first frame at the sign-in form:
  - cold: a fresh data folder, so every shared document, map and sprite sheet is downloaded;
  - warm: the data folder of an earlier run, with its download cache.
The floor is one curl process per file the cold client asked for, all started at once. The
client's time includes its own process start, window and first frames; the floor has none of
that. Goal: the client within 1.5x of the floor, cold and warm.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from harness import TownServer, start_xvfb  # noqa: E402

POLL = 0.002


def to_form(client, server, data, env, folder):
    """Seconds from launching the client until its first frame and until it reports stage 1
    (the sign-in form)."""
    os.makedirs(folder, exist_ok=True)
    log = os.path.join(folder, "game.log")
    if os.path.exists(log):
        os.remove(log)
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:  # the shell's state every 5 ms of the frame loop, for 20 s
        f.write("".join("wait 0.005\ngame state\n" for _ in range(4000)) + "quit\n")
    cmd = [client, "--hidden", "--size", "900x700", "--data", data, "--script", script,
           "--server", server.url]
    start = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    first = seen = None
    try:
        while seen is None and p.poll() is None and time.perf_counter() - start < 30:
            if os.path.exists(log):
                with open(log) as f:
                    for line in f:
                        if first is None and line.startswith("state -> "):
                            first = time.perf_counter() - start
                        if line.startswith("state -> ") and \
                                json.loads(line[len("state -> "):]).get("stage") == 1:
                            seen = time.perf_counter() - start
                            break
            if seen is None:
                time.sleep(POLL)
    finally:
        p.terminate()
        p.wait()
    if seen is None:
        raise RuntimeError("the client did not reach the sign-in form; see " + folder)
    return first, seen


def curl_floor(server, paths, folder):
    """Seconds to fetch every path with one curl process each, all at once."""
    start = time.perf_counter()
    procs = [subprocess.Popen(["curl", "-sf", "-o", os.path.join(folder, "f%d" % i),
                               server.url + path])
             for i, path in enumerate(paths)]
    failed = sum(p.wait() != 0 for p in procs)
    took = time.perf_counter() - start
    if failed:
        raise RuntimeError("%d curl fetches failed" % failed)
    return took


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=7)
    a = ap.parse_args()
    client = os.path.abspath(os.path.join(a.build, "tambercity"))
    tmp = tempfile.mkdtemp(prefix="tc-boot-bench-")
    xvfb, display = start_xvfb()
    server = TownServer(tmp)
    env = dict(os.environ, DISPLAY=display, TC_UI_SCALE="1", HOME=os.path.join(tmp, "home"),
               XDG_DATA_HOME="", XDG_CONFIG_HOME="", LIBGL_ALWAYS_SOFTWARE="1",
               TC_AUDIO_SINK="fakesink")
    os.makedirs(env["HOME"], exist_ok=True)
    try:
        to_form(client, server, os.path.join(tmp, "warmup"), env, os.path.join(tmp, "w"))
        server.control("clear")
        to_form(client, server, os.path.join(tmp, "listing"), env, os.path.join(tmp, "l"))
        paths = sorted({r["path"] for r in server.control("requests")
                        if r["path"].startswith(("/shared/", "/assets/"))})
        cold, warm, floor, frame = [], [], [], []
        warm_data = os.path.join(tmp, "warm")
        to_form(client, server, warm_data, env, os.path.join(tmp, "w"))  # fills its cache
        for i in range(a.runs):
            data = os.path.join(tmp, "cold%d" % i)
            at_frame, at_form = to_form(client, server, data, env, os.path.join(tmp, "c"))
            frame.append(at_frame)
            cold.append(at_form)
            shutil.rmtree(data, ignore_errors=True)
            warm.append(to_form(client, server, warm_data, env, os.path.join(tmp, "w"))[1])
            out = os.path.join(tmp, "curl")
            os.makedirs(out, exist_ok=True)
            floor.append(curl_floor(server, paths, out))
            shutil.rmtree(out, ignore_errors=True)
        c, w, f = (statistics.median(v) * 1000 for v in (cold, warm, floor))
        print("files fetched at boot: %d" % len(paths))
        print("start to sign-in form, cold cache: %.0f ms (%.2fx the floor)" % (c, c / f))
        print("start to sign-in form, warm cache: %.0f ms (%.2fx the floor)" % (w, w / f))
        print("of which start to the first frame: %.0f ms" % (statistics.median(frame) * 1000))
        print("parallel curl floor: %.0f ms   goal: client <= 1.5x the floor" % f)
    finally:
        server.stop()
        xvfb.terminate()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
