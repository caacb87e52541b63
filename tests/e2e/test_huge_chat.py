"""A chat of 16 MB from another citizen: the client keeps answering and drawing. Bob says it
beside Ann; her client still answers its console, shows his speech bubble and leaves on its own.

The client runs its script while this test plays Bob through the server's control interface."""
import sys
import threading
import time

from harness import Session, check

START = [17, 22]
HUGE = "caf\u00e9 au lait " * (16 * 1024 * 1024 // 14)  # 16 MB of UTF-8 text


def wait_for(what, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        value = what()
        if value:
            return value
        time.sleep(0.05)
    return None


def sent_by(server, name):
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": START})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})

    script = [
        "wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
        "key enter",
        "wait 3.5", "shot before.png", 'game send {"t":"mark","n":1}',
        "wait 4", "game state", "shot bubble.png", "wait 0.5", "game state", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "900x700"], name="huge_chat")))
    client.start()

    server.control("join", {"name": "Bob", "cell": [15, 22]})
    check(wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 30),
          "Ann reached the town")
    server.control("act", {"user": "Bob", "messages": [{"t": "chat", "text": HUGE}]})
    client.join(90)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    check(len(states) == 2 and all(st["screen"] == 4 for st in states),
          "the console answers in the town after the chat: %s" % states)

    # Bob's words show over his head: a white bubble, missing from the shot taken before.
    def bubble_light(name):
        shot = run.image(name)
        n = 0
        for y in range(110, 450):
            for x in range(150, 750):
                r, g, b = shot.pixel(x, y)
                n += r > 240 and g > 240 and b > 240
        return n
    if run:
        before, after = bubble_light("before.png"), bubble_light("bubble.png")
        check(after - before > 400, "speech bubble drawn (%d white pixels, %d before)"
              % (after, before))
sys.exit(0)
