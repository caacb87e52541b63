"""A citizen in the town against the town server: signing in reaches the town on the start map
and cell; a second citizen joins, walks and chats and shows with a speech bubble; "game say"
reaches the server as a chat message; "game door" walks to a door and the server's new map is
entered; the server ending the session brings back the sign-in form with its reason.

The client runs its script while this test plays the other side through the server's control
interface, each step waiting for what the client has done on the server."""
import sys
import threading
import time

from harness import Session, check, sent_by, session_of, wait_for
from signed_in import IN_TOWN, coins, go_on, mark, marked

START = [17, 22]
DOOR = "house-1-1"  # cells [19, 22] and [20, 22]
REASON = "The town is closing for the night."


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": START})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})

    script = [
        'until 60 state | "stage":1,', "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
        "type password1", "key enter", IN_TOWN, "game state",
        # Bob has joined and walked up beside Ann; then he speaks.
        coins(1), "shot before.png", mark(1), coins(2), "shot bubble.png", "game say hello",
        "game door " + DOOR, 'until 30 state | "map":"cafe"', "game state", "shot cafe.png",
        mark(2), 'until 30 state | "stage":1,', "game state", "shot kicked.png", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "900x700"], name="town",
                  timeout=180)))
    client.start()

    # Once Ann is in, Bob joins below her and walks up beside her (six cells on the server's
    # clock); he speaks after the client's first mark, so the shot before it shows him silent.
    ann = wait_for(lambda: session_of(server, "Ann"), timeout=90)
    check(ann is not None and ann["map"] == "central", "Ann's session opens on central: %s" % ann)
    server.control("join", {"name": "Bob", "cell": [17, 26]})
    server.control("act", {"user": "Bob", "messages": [{"t": "move", "c": [15, 22]}]})
    time.sleep(6 / 4.5 + 1)
    go_on(server, 1)
    marked(server, 1)
    server.control("act", {"user": "Bob", "messages": [{"t": "chat", "text": "Hi Ann"}]})
    go_on(server, 2)

    # The door walk ends in the cafe; after the client's second mark the server drops the
    # session.
    cafe = wait_for(lambda: (session_of(server, "Ann") or {}).get("map") == "cafe", timeout=90)
    check(cafe, "walking onto the door moves Ann into the cafe on the server")
    marked(server, 2)
    server.control("kick", {"user": "Ann", "reason": REASON})
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    check(len(states) == 3, "three state lines: %s" % states)
    if len(states) == 3:
        town, inside, kicked = states
        check(town["screen"] == 4 and town["map"] == "central" and town.get("cell") == START,
              "signed in: the town, on central at the start cell: %s" % town)
        check(inside["screen"] == 4 and inside["map"] == "cafe",
              "through the door: the cafe entered: %s" % inside)
        check(kicked["screen"] == 1 and kicked["authError"] == REASON and not kicked["token"],
              "dropped: the sign-in form with the reason: %s" % kicked)

    mine = sent_by(server, "Ann")
    check({"t": "chat", "text": "hello"} in mine, "say reached the server as chat: %s" % mine)
    moves = [m for m in mine if m.get("t") == "move"]
    check(moves and moves[-1]["c"] == [20, 22],
          "the door walk asked to move onto the door: %s" % moves)

    # Bob's words show over his head: a white bubble in the town between the HUD's top row
    # and the chat log, missing from the shot taken just before he spoke.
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
