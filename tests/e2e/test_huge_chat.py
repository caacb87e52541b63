"""A chat of 16 MB from another citizen: the client keeps answering and drawing. Bob says it
beside Ann; her client still answers its console, shows his speech bubble and leaves on its own.

The client runs its script while this test plays Bob through the server's control interface."""
import sys
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import IN_TOWN, saved_session

START = [17, 22]
HUGE = "caf\u00e9 au lait " * (16 * 1024 * 1024 // 14)  # 16 MB of UTF-8 text


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": START})
    data = saved_session(s, server, "Ann", stage="done")

    # Bob stands beside Ann before the first shot; the second waits for his bubble (reading
    # 16 MB takes a while on a busy machine), and the console is asked again after it.
    script = [
        IN_TOWN, 'until 30 state | "people":2,', "shot before.png",
        'game send {"t":"mark","n":1}', 'until 90 state | "speaking":1,', "game state",
        "shot bubble.png", "wait 0.5", "game state", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "900x700"], data=data,
                  name="huge_chat", timeout=150)))
    client.start()

    server.control("join", {"name": "Bob", "cell": [15, 22]})
    check(wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 120),
          "Ann reached the town")
    server.control("act", {"user": "Bob", "messages": [{"t": "chat", "text": HUGE}]})
    client.join(200)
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
