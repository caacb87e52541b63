"""Openings of the character creator leave no textures behind. A citizen in stage "create"
signs in to the creator; the server then repeats the "stage" message a hundred times, a few frames
apart, and every repeat opens the creator afresh with its own turnable preview. The live texture
count after the repeats is that of the first opening."""
import json
import threading
import time

from harness import Session, check, sent_by
from saved_session import FORM, LOADED, PAINTED, SETTLED

W, H = 900, 700
SIGN_IN = [FORM, "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", 'until 30 state | "stage":4,']
REPEATS = 100


def textures(run):
    out = []
    for line in run.game_log():
        if line.startswith("frames -> "):
            out.append(json.loads(line[len("frames -> "):])["textures"])
    return out


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "closet", "startCell": [4, 6]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "create"})
    # Each count is taken once the creator has been drawn at its height, every picture asked
    # for has come and the figure is painted for its look (on a worker, off the frame).
    script = SIGN_IN + ['until 30 state | "sheet":"creator"', SETTLED, LOADED, PAINTED, "frames",
                        'game send {"t":"mark","n":1}',
                        'until 40 state | "toast":"all repeated"', SETTLED, LOADED, PAINTED,
                        "frames",
                        "game state", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="ann",
        timeout=90)))
    client.start()
    end = time.time() + 60
    while time.time() < end and {"t": "mark", "n": 1} not in sent_by(server, "Ann"):
        time.sleep(0.05)
    for _ in range(REPEATS):
        server.control("queue", {"user": "Ann", "messages": [{"t": "stage", "stage": "create"}]})
        time.sleep(0.1)
    server.control("queue", {"user": "Ann", "messages": [{"t": "notice", "text": "all repeated"}]})
    client.join(120)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    if run:
        timed_out = [l for l in run.game_log() if "timed out" in l]
        check(not timed_out, "every wait was met: %s" % timed_out)
        counts = textures(run)
        check(len(counts) == 2, "two texture counts: %s" % counts)
        if len(counts) == 2:
            check(counts[1] == counts[0],
                  "%d openings leave the texture count as it was: %s" % (REPEATS, counts))
        st = run.states()
        check(bool(st) and st[-1].get("sheet") == "creator", "the creator is open at the end")
