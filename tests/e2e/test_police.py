"""Staff tools and the police against the town server. Ann, staff and admin, asks who is online
and gets the side sheet; a club notice brings the gold staff toast. Her console books a ticket
of herself and the ticket sheet (panel 10) shows; an arrest brings the scene: the screen turns
nearly all dark, the "jail" place comes with the wake-up line, and the jail sheet (panel 11)
opens 2.4 s later; after "OK" the jail chip opens it again. A citizen without the staff flag
who asks "who" gets only the refusal."""
import json
import os
import re
import time
import urllib.request

from harness import Session, check, sent_by
from saved_session import TOWN_LOADED, SETTLED, marker, session_data, sheet, until_marker

W, H = 900, 1000
DARK = (0x05, 0x06, 0x0a)
OK = (648, 577)     # the jail sheet's button
CHIP = (449, 106)   # the jail chip under the place name


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    made = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                      "staff": True, "admin": True, "coins": 500})
    ann = made["user"]["id"]
    server.control("account", {"name": "Cy", "password": "password1", "stage": "done"})
    ticket = {"t": "police", "id": ann, "rule": 0, "action": "ticket", "fine": 50, "minutes": 5,
              "note": "Slow down"}
    arrest = dict(ticket, rule=1, action="arrest", fine=100, minutes=15, note="")
    club = {"t": "reports", "open": 2, "about": {"kind": "club", "by": "Bo", "about": "Rooks"}}
    # The marker this test queues after the club notice says 101 coins.
    script = TOWN_LOADED + [
        'game send {"t":"who"}'] + sheet("who") + ["game state", "shot who.png",
        "game close", "game send " + json.dumps(ticket), 'until 20 state | "panel":10,',
        SETTLED, "game state", "shot ticket.png", "game close",
        'game send {"t":"mark","n":1}', until_marker(101), "game state",
        "game send " + json.dumps(arrest), 'until 30 state | "fade":1,', "shot dark.png",
        'until 30 state | "map":"jail"', "game state", "shot wake.png",
        'until 20 state | "panel":11,', SETTLED, "game state",
        # The wake-up's darkness lies over everything, the sheet included, and takes taps until
        # it has cleared; the club notice's toast lies over the jail chip until it ends.
        'until 20 state | "fade":0,', "shot jail.png", "tap %d %d" % OK, 'until 20 state | "panel":0,',
        "game state", 'until 30 state | "toasts":0,', "tap %d %d" % CHIP,
        'until 20 state | "panel":11,', "game state", "quit"]

    import threading
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "ann-data"), server, made["token"]), name="ann",
        timeout=180)))
    client.start()
    end = time.time() + 150
    while time.time() < end and {"t": "mark", "n": 1} not in sent_by(server, "Ann"):
        time.sleep(0.05)
    server.control("queue", {"user": "Ann", "messages": [club, marker(101)]})

    # A citizen without the flag: the server answers "who" with a refusing notice only.
    cy = server.control("join", {"name": "Cy", "cell": [20, 22]})["sid"]
    server.control("act", {"user": "Cy", "messages": [{"t": "who"}, {"t": "watch", "id": ann}]})
    with urllib.request.urlopen(server.url + "/rt/poll?sid=" + cy, timeout=10) as r:
        got = [m for m in json.load(r) if m.get("t") in ("notice", "who", "watching")]
    check([m["t"] for m in got] == ["notice", "notice"],
          "who and watch from a citizen bring only refusals: %s" % got)

    client.join(200)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    check(len(states) == 7, "seven states: %d" % len(states))
    if len(states) == 7:
        check(states[0].get("panel") == 13, "the who answer opens the sheet: %s" % states[0])
        check(states[1].get("panel") == 10, "the ticket opens panel 10: %s" % states[1])
        check(states[2].get("toast") == "Bo reported the club Rooks",
              "the club notice toasts: %s" % states[2].get("toast"))
        check(states[3].get("map") == "jail", "the arrest ends in the jail: %s" % states[3])
        check(states[4].get("panel") == 11 and states[4].get("map") == "jail",
              "the jail sheet opens after waking: %s" % states[4])
        check(states[5].get("panel") == 0 and states[6].get("panel") == 11,
              "OK closes the jail sheet and the chip opens it again")
    # On the client's own clock: the jail sheet waits for the wake-up line, about 2.4 s after
    # the jail place comes (less a frame either way).
    at = {}
    for line in run.game_log() if run else []:
        m = re.match(r'until state \| "(map":"jail"|panel":11,) -> ok after .* at ([0-9.]+) s',
                     line)
        if m and m.group(1) not in at:
            at[m.group(1)] = float(m.group(2))
    waited = at.get("panel\":11,", 0) - at.get("map\":\"jail\"", 0)
    check(len(at) == 2 and 1.9 <= waited, "the jail sheet opens after the wake-up: %.2f s" % waited)
    mine = sent_by(server, "Ann")
    check(ticket in mine and arrest in mine, "both bookings reached the server")
    if run:
        dark = run.image("dark.png")
        n = dark.count(lambda p: p[:3] == DARK, step=4)
        total = (W // 4 + (W % 4 > 0)) * (H // 4 + (H % 4 > 0))
        check(n > 0.9 * total, "the screen is nearly all dark (%d of %d)" % (n, total))
        jail = run.image("jail.png")
        chip = jail.count(lambda p: p[:3] == (0x24, 0x34, 0x5a), step=2)
        check(chip > 50, "the jail chip shows (%d pixels)" % chip)
