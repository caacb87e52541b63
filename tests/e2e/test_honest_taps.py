"""Honest taps after ordinary moves, against the town server. At 1280 x 800: the bank's "Note"
tapped 0.05 s after the amount was typed (the fee line grows the side sheet, which re-centres and
moves every field 12 px) takes the focus, and "2 rent" typed then goes into the note, none of it
into the amount; the postcard writer's Message tapped 0.2 s after the
friend's chip (the chip row goes, the sheet shrinks and Message moves up 32 px) takes the
message; in the mailbox, "City" tapped 0.3 s after "Friends" opened, where the re-centred sheet
now shows it, opens the city's letters. At 640 x 480 the room sheet dragged to its end takes a
tap on "Blue" 0.3 s after the player's scroll has stopped.

The waits of 0.05, 0.2 and 0.3 s are the player's timing under test; every wait for the machine
is an `until`."""
import sys

from harness import Session, check, sent_by
from saved_session import (IN_TOWN, LOADED, SETTLED, SYNC_RULE, post_office,
                           saved_session, sheet, sync)
from asking import AT_TELLER, RENT, bank_teller, done, tap, transfers

BIG = ["--size", "1280x800"]

with Session() as s:
    # -- The bank: Note just after the amount, a field that slides under the finger ------------
    server, data = bank_teller(s)
    # The fields where they lie once the fee line shows. The note's lay 12 px lower before: the
    # tap comes near its top (516), where only its new place lies, on its label before.
    SEND_TAB, SEND_TO, COINS, NOTE, SEND = (858, 230), (993, 309), (993, 389), (993, 521), \
        (1218, 618)
    run = s.run(AT_TELLER + [
                SETTLED, tap(SEND_TAB), SETTLED, tap(SEND_TO), "type Bo", tap(COINS), "type 100",
                "wait 0.05", tap(NOTE), "type 2 rent", SETTLED, "shot filled.png", tap(SEND)] +
                sync(1898) + ["quit"],
                args=["--server", server.url] + BIG, data=data, name="bank", timeout=90)
    done(run, "bank")
    sends = transfers(server)
    check(sends == [RENT],
          "Note tapped 0.05 s after the amount takes \"2 rent\", the amount stays 100: %s" % sends)

    # -- The postcard writer: Message just after the friend's chip, and a tab just after another
    server, data = post_office(s, mailSeed=True)
    # Ann and Mara are friends before Ann comes in.
    server.control("join", {"name": "Mara", "map": "cafe", "cell": [8, 6]})
    server.control("act", {"user": "Mara", "messages": [{"t": "friendAsk", "name": "Ann"}]})
    server.control("friendAccept", {"by": "Ann", "of": "Mara"})
    CHIP, MESSAGE, POST = (323, 365), (429, 440), (1019, 615)
    FRIENDS, CITY_NOW, FIRST_ROW = (340, 168), (487, 252), (640, 362)
    run = s.run([IN_TOWN, 'game send {"t":"friends"}'] + sync(1) + [
                "game spot desk", 'until 30 state | "panel":8,', SETTLED,
                tap(CHIP), "wait 0.2", tap(MESSAGE), "type Hello", SETTLED, "shot written.png",
                tap(POST), 'until 30 state | "panel":0,',
                'game send {"t":"mailbox"}', 'until 30 state | "panel":5,', SETTLED,
                # The frame that took the tap on "Friends" has been drawn: the sheet re-centres
                # in the next, and "City" is tapped 0.3 s after that, where it then shows.
                tap(FRIENDS), 'until 20 state | "panel":5,', "wait 0.3", tap(CITY_NOW), SETTLED,
                "shot city.png", tap(FIRST_ROW), 'until 30 state | "panel":6,', "game state",
                "quit"],
                args=["--server", server.url] + BIG, data=data, name="post", timeout=90)
    done(run, "post")
    posted = [m for m in sent_by(server, "Ann") if m["t"] == "send"]
    check([(m.get("to"), m.get("text")) for m in posted] == [("Mara", "Hello")],
          "Message tapped 0.2 s after the chip takes \"Hello\": %s" % posted)
    st = run.states()
    check(len(st) == 1 and st[0].get("letter", "").startswith("3 "),
          "\"City\" tapped 0.3 s after \"Friends\" opened shows the city's letters first: %s"
          % [x.get("letter") for x in st])

    # -- 640 x 480: the room sheet dragged to its end --------------------------------------------
    server = s.server()
    server.control("react", SYNC_RULE)
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8]})
    data = saved_session(s, server, "Ann", stage="done")
    DECORATE, SETTINGS, BLUE = (588, 83), (192, 243), (110, 129)
    run = s.run([IN_TOWN, LOADED, 'until 30 decor | "wallpaper":"cream"', tap(DECORATE),
                 'until 20 decor | "on":true', 'until 30 state | "toasts":0', tap(SETTINGS)] +
                sheet("room") + ["drag 300 440 300 100", 'until 20 state | "scrolling":false',
                                 "shot end.png", "wait 0.3", tap(BLUE)] + sync(3) + ["quit"],
                args=["--server", server.url, "--size", "640x480"], data=data, name="room",
                timeout=90)
    done(run, "room")
    got = [m for m in sent_by(server, "Ann") if m["t"] in ("homeSet", "sync")]
    check(got == [{"t": "homeSet", "wallpaper": "blue"}, {"t": "sync", "n": 3, "tb": 0}],
          "\"Blue\" tapped 0.3 s after the drag to the sheet's end takes it: %s" % got)
sys.exit(0)
