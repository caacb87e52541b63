"""Nothing in a sheet takes a tap that moved under the finger, against the town server. At
interface scale 2 the letter's sheet grows by the question and re-centres, bringing "Report to
staff" under a double tap on "Throw away" 0.2 s apart (and on an unopened gift's "Send it back",
0.45 s apart: its question shows whole at once, so the link has lain still under the finger for
longer than the moment a new tap waits, and only the double tap's rule refuses the second tap);
the second tap opens no reasons and a third where "Keep it" shows reports nothing. A question
left asked on the job board, the
board closed and opened again, takes no tap the moment it is back. The room's layout question
takes no tap meant for the chip that asked it, and at 640 x 480 eases into view whole. There
the letter's question comes to rest where "Report to staff" lay, and a tap aimed at the link a
second after asking answers nothing.

Each step waits for the sheet to settle, and a sync with the server between the steps puts what
was sent in order."""
import os
import sys

from asking import after_syncs, asks_twice, done, tap
from harness import Session, check, sent_by
from saved_session import (IN_TOWN, LOADED, SETTLED, SYNC_RULE, TOWN_LOADED, post_office,
                           saved_session, session_data, sheet, sync)

W, H = 1280, 800
JOB = {"id": 7, "ownerName": "Ann", "business": "Peach Pie", "kindName": "Bakery",
       "title": "Baker", "wage": 10, "perms": {"stock": True}}


def white_in(img, x0, x1, y0, y1):
    """How many pure white pixels (a reason's pill) the band holds, every second pixel."""
    return sum(1 for y in range(y0, y1, 2) for p in img.row_pixels(y, 2, x0, x1)
               if p == (255, 255, 255))


def offer_of(ident, owner):
    return {"id": ident, "ownerName": owner, "business": owner + "'s", "kindName": "Bakery",
            "title": "Helper", "wage": 10, "perms": {"open": True}}


with Session() as s:
    args = ["--server", None, "--size", "%dx%d" % (W, H)]

    # -- Interface scale 2: a double tap on what asks, the link under the second tap -------------
    # Pixels are twice the points. Mara's postcard and Quill's unopened gift: "Throw away" and
    # "Send it back" ask; the sheet grows and re-centres, which brings "Report to staff" up
    # under the finger. 0.9 s after the second tap a third comes where "Keep it" shows.
    server = s.server()
    server.control("react", SYNC_RULE)
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    for name in ("Mara", "Quill"):
        server.control("account", {"name": name, "password": "password1", "stage": "done"})
    data = saved_session(s, server, "Ann", stage="done", mailSeed=True)
    args[1] = server.url
    # Mara's postcard in the mailbox, its "Throw away", its question's "Keep it" and "Throw
    # away"; Quill's gift, the first row once the postcard is gone, and the same for it.
    CARD, THROW, KEEP, SURE = (1290, 474), (2008, 1182), (1802, 1362), (1988, 1362)
    GIFT, SEND_BACK, KEEP_GIFT, SURE_GIFT = (1280, 560), (2006, 924), (1800, 1080), (1986, 1080)

    def double_and_keep(ask, keep, shot, gap):
        """Once every picture of the letter has come (none moves it after), a double tap `gap`
        seconds apart on what asks, then the shot, then a tap where the question's "Keep it"
        shows 0.9 s later."""
        return [LOADED, SETTLED, tap(ask), "wait %.2f" % gap, tap(ask), "wait 0.9",
                "shot %s" % shot, tap(keep), SETTLED]

    run = s.run([IN_TOWN, 'game send {"t":"mailbox"}', 'until 30 state | "panel":5,', SETTLED,
                 tap(CARD), 'until 30 state | "letter":"1 ', SETTLED] +
                double_and_keep(THROW, KEEP, "letter.png", 0.2) + sync(1) +
                [SETTLED, tap(THROW), SETTLED, tap(SURE), 'until 20 state | "panel":5,', SETTLED,
                 tap(GIFT), 'until 30 state | "letter":"2 ', SETTLED] +
                double_and_keep(SEND_BACK, KEEP_GIFT, "gift.png", 0.45) + sync(2) +
                [SETTLED, tap(SEND_BACK), SETTLED, tap(SURE_GIFT), 'until 20 state | "panel":5,',
                 "quit"],
                args=args, data=data, name="scale2", timeout=150, env={"TC_UI_SCALE": "2"})
    done(run, "scale 2")
    got = [m for m in sent_by(server, "Ann") if m["t"] not in ("ping", "move", "mailbox", "read")]
    check(got == [{"t": "sync", "n": 1, "tb": 0}, {"t": "discard", "id": 1},
                  {"t": "sync", "n": 2, "tb": 0}, {"t": "discard", "id": 2}],
          "scale 2: no double tap reports or discards, the deliberate taps discard: %s" % got)
    # Where the reasons' pills would show, under the links, left of "Keep it": the question.
    check(white_in(run.image("letter.png"), 456, 1700, 1250, 1480) == 0,
          "scale 2: the postcard's double tap opens no reasons")
    check(white_in(run.image("gift.png"), 456, 1700, 980, 1130) == 0,
          "scale 2: the gift's double tap opens no reasons")

    # -- The job board: its question left asked, the board closed and opened again -----------
    # With an offer waiting the board opens on "Shop work", where the question still shows.
    server = s.server()
    server.control("react", SYNC_RULE)
    made = server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    server.control("business", {"user": "Bo", "job": JOB, "offers": [offer_of(31, "Eve")]})
    server.control("config", {"startMap": "central", "startCell": [17, 22]})
    args[1] = server.url
    # The board first opens on its jobs; on "Shop work" the offer shows under the question.
    SHOP_WORK, QUIT, SURE = (914, 178), (1210, 416), (1210, 437)
    run = s.run(TOWN_LOADED + ["game spot jobs"] + sheet("jobs") + [
                tap(SHOP_WORK), "wait 0.3", SETTLED, tap(QUIT), SETTLED, "shot asked.png",
                "game close", 'until 20 state | "sheet":"",', "game cell 17 22",
                'until 30 state | "walking":false', "game spot jobs",
                'until 30 state | "sheet":"jobs"', tap(SURE)] + sync(1) + [
                SETTLED, "shot again.png", tap(SURE), 'game send {"t":"sync","n":3,"tb":0}',
                'until 20 state | "coins":3,', "quit"],
                args=args, data=session_data(os.path.join(s.folder, "reopen-data"), server,
                                             made["token"]), name="reopen", timeout=120)
    done(run, "reopen")
    got = [m for m in sent_by(server, "Bo") if m["t"] in ("sync", "staffQuit")][:2]
    check(got == [{"t": "sync", "n": 1, "tb": 0}, {"t": "staffQuit", "id": 7}],
          "the board opened again: a tap at once quits nothing, a deliberate one does: %s" % got)

    # -- The room's layout question ------------------------------------------------------------
    # Ann at home with her furniture placed: a layout chip asks first; the side sheet grows
    # and moves up, its question under the chips.
    server = s.server()
    server.control("react", SYNC_RULE)
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8]})
    data = saved_session(s, server, "Ann", stage="done")
    args[1] = server.url
    DECORATE, SETTINGS = (1053, 31), (502, 518)
    LOFT, KEEP, CHANGE = (832, 592), (1052, 640), (1181, 640)
    run = s.run([IN_TOWN, LOADED, 'until 30 decor | "wallpaper":"cream"', tap(DECORATE),
                 'until 20 decor | "on":true', tap(SETTINGS)] + sheet("room") +
                asks_twice(LOFT, CHANGE, KEEP, 'game send {"t":"sync","n":3,"tb":0}') +
                ['until 20 state | "coins":3,', "quit"],
                args=args, data=data, name="layout", timeout=120)
    done(run, "layout")
    got, want = after_syncs(server, "Ann", {"t": "homeSet", "layout": "loft"})
    got = [m for m in got if m["t"] in ("sync", "homeSet") and
           m != {"t": "sync", "n": 3, "tb": 0}]
    check(got == want, "the layout: neither double tap changes it, the deliberate tap does: %s"
          % got)
    # At 640 x 480 the chips lie at the sheet's foot, scrolled to its end; the question comes
    # below the fold and the sheet eases it into view whole.
    data = saved_session(s, server, "Cy", stage="done")
    DECORATE, SETTINGS, LOFT, CHANGE = (588, 83), (192, 243), (108, 427), (556, 440)
    run = s.run([IN_TOWN, LOADED, 'until 30 decor | "wallpaper":"cream"', tap(DECORATE),
                 'until 20 decor | "on":true', tap(SETTINGS)] + sheet("room") +
                ["drag 300 440 300 100", SETTLED, tap(LOFT), SETTLED, "shot shown.png",
                 tap(CHANGE)] + sync(4) + ["quit"],
                args=["--server", server.url, "--size", "640x480"], data=data,
                name="layout-small", timeout=120)
    done(run, "layout at 640 x 480")
    got = [m for m in sent_by(server, "Cy") if m["t"] in ("sync", "homeSet")]
    check(got == [{"t": "homeSet", "layout": "loft"}, {"t": "sync", "n": 4, "tb": 0}],
          "the layout at 640 x 480: the question shows whole where the sheet eased it: %s" % got)

    # -- 640 x 480: the letter's question where the link lay -------------------------------------
    # The postcard scrolled to its end; "Throw away" asks, and the sheet eases the question up
    # over "Report to staff". A tap aimed at the link a second after asking answers nothing.
    server, data = post_office(s, mailSeed=True)
    CARD, THROW, LINK, SURE = (300, 215), (575, 390), (585, 436), (564, 434)
    run = s.run([IN_TOWN, 'game send {"t":"mailbox"}', 'until 30 state | "panel":5,', SETTLED,
                 tap(CARD), 'until 30 state | "letter":"1 ', SETTLED, "drag 300 440 300 40",
                 SETTLED, "drag 300 440 300 40", SETTLED, "shot end.png", tap(THROW), "wait 1",
                 tap(LINK)] + sync(1) + [SETTLED, "shot asked.png", tap(SURE),
                                         'until 20 state | "panel":5,', "quit"],
                args=["--server", server.url, "--size", "640x480"], data=data, name="small",
                timeout=120)
    done(run, "small")
    got = [m for m in sent_by(server, "Ann") if m["t"] not in ("ping", "move", "mailbox", "read")]
    check(got == [{"t": "sync", "n": 1, "tb": 0}, {"t": "discard", "id": 1}],
          "640 x 480: a tap aimed at the link's old place answers nothing, the deliberate tap "
          "throws the postcard away: %s" % got)
sys.exit(0)
