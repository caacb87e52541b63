"""Staff tools and the police against the town server. Ann, staff and admin, asks who is online
and gets the side sheet; a club notice brings the gold staff toast. Her console books a ticket
of herself and the ticket sheet (panel 10) shows. From Cy's card she opens the officer's menu
and books his arrest with the minutes chip she picks. Her own arrest brings the scene: the
screen darkens over everything, the HUD's whites included, then the "jail" place comes with
the black wake-up screen and its line, and the jail sheet (panel 11) opens 2.4 s later; after
"OK" the jail chip opens it again. A citizen without the staff flag who asks "who" gets only
the refusal."""
import json
import os
import re
import time
import urllib.request

from harness import Session, check, sent_by
from saved_session import NEXT_FRAME, TOWN_LOADED, SETTLED, marker, session_data, sheet, \
    until_marker

W, H = 900, 1000
DARK = (0x05, 0x06, 0x0a)
OK = (648, 577)     # the jail sheet's button
CHIP = (449, 106)   # the jail chip under the place name
POLICE = (694, 586)  # the Police action on Cy's card
ARREST = (263, 497)    # the officer's menu: the Arrest chip, the "30 min" chip and Book
MIN30 = (330, 549)
BOOK = (703, 662)
WHITE = (255, 255, 255)
WAKE = (0xf4, 0xf1, 0xea)  # the wake-up line's colour


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    made = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                      "staff": True, "admin": True, "coins": 500})
    ann = made["user"]["id"]
    cy = server.control("account", {"name": "Cy", "password": "password1",
                                    "stage": "done"})["user"]["id"]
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
        # Cy's arrest through the officer's menu, its minutes picked by chip.
        "game card %d" % cy, 'until 30 state | "card":%d,' % cy, NEXT_FRAME, "shot cy.png",
        "tap %d %d" % POLICE, 'until 20 state | "panel":12,', NEXT_FRAME, "tap %d %d" % ARREST,
        SETTLED, "tap %d %d" % MIN30, "shot menu.png", "tap %d %d" % BOOK, 'until 20 state | "panel":0,',
        "game state", "shot town.png",
        # Ann's own arrest: a shot while the screen darkens (the jail place comes 300 ms after
        # the darkening starts), then one of the wake-up once its line has faded in (0.6 s).
        "game send " + json.dumps(arrest), 'until 30 state | "fade":0.', "shot dark.png",
        'until 30 state | "map":"jail"', "game state", "wait 0.7", "shot wake.png",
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
    joined = server.control("join", {"name": "Cy", "cell": [20, 22]})
    server.control("queue", {"user": "Ann", "messages": [club, marker(101)]})

    # A citizen without the flag: the server answers "who" with a refusing notice only.
    cy_sid = joined["sid"]
    server.control("act", {"user": "Cy", "messages": [{"t": "who"}, {"t": "watch", "id": ann}]})
    with urllib.request.urlopen(server.url + "/rt/poll?sid=" + cy_sid, timeout=10) as r:
        got = [m for m in json.load(r) if m.get("t") in ("notice", "who", "watching")]
    check([m["t"] for m in got] == ["notice", "notice"],
          "who and watch from a citizen bring only refusals: %s" % got)

    client.join(200)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    check(len(states) == 8, "eight states: %d" % len(states))
    if len(states) == 8:
        check(states[0].get("panel") == 13, "the who answer opens the sheet: %s" % states[0])
        check(states[1].get("panel") == 10, "the ticket opens panel 10: %s" % states[1])
        check(states[2].get("toast") == "Bo reported the club Rooks",
              "the club notice toasts: %s" % states[2].get("toast"))
        check(states[3].get("panel") == 0 and states[3].get("map") != "jail",
              "Book closes the officer's menu: %s" % states[3])
        check(states[4].get("map") == "jail", "the arrest ends in the jail: %s" % states[4])
        check(states[5].get("panel") == 11 and states[5].get("map") == "jail",
              "the jail sheet opens after waking: %s" % states[5])
        check(states[6].get("panel") == 0 and states[7].get("panel") == 11,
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
    booked = [m for m in mine if m.get("t") == "police" and m.get("id") == cy]
    check(booked == [{"t": "police", "id": cy, "rule": 0, "action": "arrest", "fine": 50,
                      "minutes": 30, "note": ""}],
          "the officer's menu books Cy's arrest for the chosen 30 minutes: %s" % booked)
    if run:
        total = (W // 4 + (W % 4 > 0)) * (H // 4 + (H % 4 > 0))
        # While it darkens the town still shows through, but nothing stays white: the HUD's
        # whites are under the darkness too.
        town, dark = run.image("town.png"), run.image("dark.png")
        whites = (town.count(lambda p: p[:3] == WHITE, step=2),
                  dark.count(lambda p: p[:3] == WHITE, step=2))
        black = dark.count(lambda p: p[:3] == DARK, step=4)
        check(whites[0] > 500 and whites[1] == 0 and black < 0.5 * total,
              "the darkening lies over everything (white %d, then %d; %d of %d black)"
              % (whites + (black, total)))
        # The wake-up: black all over but for its line.
        wake = run.image("wake.png")
        n = wake.count(lambda p: p[:3] == DARK, step=4)
        line = wake.count(lambda p: p[:3] == WAKE)
        check(n > 0.9 * total and line > 30,
              "the wake-up is black with its line (%d of %d dark, %d line pixels)"
              % (n, total, line))
        jail = run.image("jail.png")
        chip = jail.count(lambda p: p[:3] == (0x24, 0x34, 0x5a), step=2)
        check(chip > 50, "the jail chip shows (%d pixels)" % chip)
