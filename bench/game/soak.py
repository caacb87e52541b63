#!/usr/bin/env python3
"""Soak run: the real client in a busy town for a long evening, sampled as it goes.

The local town server plays a busy "central" for --minutes (default 10): --citizens (default 60)
citizens with no client walk, chat, wave and come and go; the weather changes every 30 s; the
citizen's client walks into the cafe and back out every minute, so the map changes; mail,
wallet and pet messages arrive now and then; cars come from the town's traffic. Every 10 s the
script samples the client's resident memory and CPU time (from /proc) and the client logs its
frame statistics ("frames": frames drawn, the worst frame's main-thread CPU and wall time, and
the live textures). At the end it reports the memory growth between minute 2 and the last
sample, the worst frame after warm-up and the texture counts, and checks that the client still
answers "state" and exits 0 on "quit".

    python3 bench/game/soak.py --build build [--minutes 10] [--citizens 60]

Exits 1 when a target is missed: memory growth of 5 % or more after minute 2, a frame over
50 ms of CPU after warm-up, a texture count that keeps growing, no final "state" or a non-zero
exit.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import TownServer, start_xvfb  # noqa: E402

SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 4"]
WORDS = ["hi", "anyone up for hoops?", "nice hat", "meet me at the cafe", "brb", "lol",
         "who has a fishing rod", "the train is late again", "see you at the library"]
ACTS = ["wave", "dance", "spin", "stand", "laugh"]
SKIES = ["clear", "partly", "cloudy", "rain", "storm", "snow", "fog"]
PAGE = 4096


def sky(kind):
    return {"t": "sky", "place": "Chicago, IL", "offset": -360,
            "weather": {"kind": kind, "text": kind, "strength": "moderate", "source": "soak",
                        "tempF": 50, "tempC": 10, "windMph": random.randint(0, 30)}}


def sample(pid):
    """(resident MB, CPU seconds) of the process."""
    with open("/proc/%d/statm" % pid) as f:
        rss = int(f.read().split()[1]) * PAGE / 1e6
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return rss, (int(fields[11]) + int(fields[12])) / ticks


def script_lines(minutes):
    """Sign in, then every 10 s the frame statistics; every minute into the cafe and out."""
    lines = list(SIGN_IN) + ["game state", "frames"]
    for tick in range(minutes * 6):
        lines += ["wait 10", "frames"]
        if tick % 6 == 2:
            lines.append("game door house-0-1")
        elif tick % 6 == 4:
            lines.append("game door out")
    return lines + ["wait 2", "game state", "quit"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--minutes", type=int, default=10)
    ap.add_argument("--citizens", type=int, default=60)
    ap.add_argument("--keep", action="store_true", help="keep the output folder")
    args = ap.parse_args()
    random.seed(7)
    build = os.path.abspath(args.build)
    folder = tempfile.mkdtemp(prefix="soak-")
    os.makedirs(os.path.join(folder, "server"))
    xvfb, display = start_xvfb()
    server = TownServer(os.path.join(folder, "server"), (),
                        os.path.join(build, "e2e", "town-fixtures"))
    client = None
    try:
        server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
        server.control("config", {"startCell": [17, 22]})
        grid = json.load(open(os.path.join(folder, "server", "server-root", "assets", "maps",
                                           "central.json")))["grid"]
        walk = grid["walk"]
        open_cells = [[c, r] for r, row in enumerate(walk) for c, ch in enumerate(row)
                      if ch == "."] if isinstance(walk[0], str) else [[10, 10]]
        names = ["Citizen%d" % i for i in range(args.citizens)]
        for name in names:
            server.control("join", {"name": name, "cell": random.choice(open_cells),
                                    "look": {"skin": random.randint(0, 4),
                                             "hair": random.choice(["bob", "short", "long"])}})

        run = os.path.join(folder, "client")
        os.makedirs(os.path.join(run, "home"))
        with open(os.path.join(run, "script.txt"), "w") as f:
            f.write("\n".join(script_lines(args.minutes)) + "\n")
        env = dict(os.environ, DISPLAY=display, TC_UI_SCALE="1", HOME=os.path.join(run, "home"),
                   XDG_DATA_HOME="", XDG_CONFIG_HOME="", LIBGL_ALWAYS_SOFTWARE="1",
                   TC_AUDIO_SINK="fakesink")
        client = subprocess.Popen(
            [os.path.join(build, "tambercity"), "--script", os.path.join(run, "script.txt"),
             "--data", os.path.join(run, "data"), "--server", server.url, "--size", "900x700"],
            cwd=run, env=env, stdout=open(os.path.join(run, "output.txt"), "w"),
            stderr=subprocess.STDOUT)

        samples, started, next_sample, next_sky = [], time.time(), time.time() + 10, 30
        end = started + args.minutes * 60 + 20
        while client.poll() is None and time.time() < end + 60:
            now = time.time() - started
            # The crowd: a few of them do something every half second.
            for name in random.sample(names, min(len(names), 6)):
                roll = random.random()
                if roll < 0.55:
                    msg = {"t": "move", "c": random.choice(open_cells)}
                elif roll < 0.8:
                    msg = {"t": "chat", "text": random.choice(WORDS)}
                else:
                    msg = {"t": "act", "a": random.choice(ACTS)}
                server.control("act", {"user": name, "messages": [msg]})
            if random.random() < 0.02:  # one leaves, and comes back at once elsewhere
                name = random.choice(names)
                server.control("kick", {"user": name, "reason": "soak"})
                server.control("join", {"name": name, "cell": random.choice(open_cells)})
            extra = []
            if now >= next_sky:
                extra.append(sky(random.choice(SKIES)))
                next_sky += 30
            if random.random() < 0.01:
                extra.append({"t": "wallet", "coins": random.randint(0, 5000), "tb": 3})
            if random.random() < 0.005:
                extra.append({"t": "mail", "from": random.choice(names), "n": 1})
            if extra:
                server.control("queue", {"user": "Ann", "messages": extra})
            if time.time() >= next_sample:
                try:
                    samples.append((time.time() - started,) + sample(client.pid))
                except OSError:
                    break
                next_sample += 10
            time.sleep(0.5)
        try:
            rc = client.wait(60)
        except subprocess.TimeoutExpired:
            client.kill()
            rc = None
    finally:
        if client and client.poll() is None:
            client.kill()
        server.stop()
        xvfb.terminate()

    log = open(os.path.join(folder, "client", "game.log")).read().splitlines() \
        if os.path.exists(os.path.join(folder, "client", "game.log")) else []
    frames = [json.loads(l.split(" -> ", 1)[1]) for l in log if l.startswith("frames -> ")]
    states = [l for l in log if l.startswith("game state -> ") or l.startswith("state -> ")]
    warm = [s for s in samples if s[0] >= 120]
    print("%-8s %10s %10s" % ("time s", "RSS MB", "CPU s"))
    for t, rss, cpu in samples:
        print("%-8.0f %10.1f %10.1f" % (t, rss, cpu))
    ok = True
    if len(warm) >= 2:
        growth = (warm[-1][1] - warm[0][1]) / warm[0][1] * 100
        cpu_share = (warm[-1][2] - warm[0][2]) / max(warm[-1][0] - warm[0][0], 1) * 100
        print("resident memory growth after minute 2: %.2f %% (%.1f -> %.1f MB)"
              % (growth, warm[0][1], warm[-1][1]))
        print("client CPU after minute 2: %.0f %% of a core" % cpu_share)
        ok &= growth < 5
    else:
        print("too few samples after minute 2")
        ok = False
    after = frames[12:]  # the first two minutes are warm-up
    if after:
        worst_cpu = max(f["worstCpuMs"] for f in after)
        worst_wall = max(f["worstWallMs"] for f in after)
        textures = [f["textures"] for f in frames]
        print("worst frame after warm-up: %.1f ms CPU, %.1f ms wall" % (worst_cpu, worst_wall))
        print("frames per 10 s: %s" % [f["frames"] for f in frames])
        print("live textures: first %d, after warm-up %d .. %d, last %d"
              % (textures[0], min(t for t in textures[12:]), max(textures[12:]), textures[-1]))
        ok &= worst_cpu <= 50
        half = len(after) // 2
        ok &= max(f["textures"] for f in after[half:]) <= max(f["textures"] for f in after[:half]) + 8
    else:
        print("no frame statistics after warm-up")
        ok = False
    print("final state: %s" % (states[-1] if states else "none"))
    print("client exit code: %s" % rc)
    ok &= len(states) >= 2 and rc == 0
    print("output in " + folder if args.keep else "")
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    print("soak: " + ("all targets met" if ok else "a target was missed"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
