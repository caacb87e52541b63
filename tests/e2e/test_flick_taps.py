"""A tap that stops a moving list takes nothing, against the town server. Bo's bakery with 30
goods, Ann a visitor at 900 x 700: the goods flicked up and down six times, a tap on the Buy
column 0.1 s after each flick, while they still fling, stops them and buys nothing, whichever Buy
the list has carried under the finger (each tap lands on a Buy about every other time). Pulled
back to its top, a tap on the first Buy once the list is still buys at once. (A spring back from
an end is held by the kit's unit tests: on a slow frame it ends within that frame.)

A press that stops a moving sheet on a field gives that field the focus: at 640 x 480 the bank's
Send tab scrolls; with "Bo" and "100" typed, the sheet flicked up to show the Note and, once
still, pulled 40 px past its end, the Note tapped right after the release where it rests, while
the sheet still springs back: "2 rent" typed goes into the note, and 100 coins go with the note
"2 rent" (with the focus left in Coins, 1,002 coins and no note). The pull keeps the sheet within
some 25 px of its rest at any frame rate, so the tap lands on the Note, where a flick's reach
would follow the frame rate.

The waits of 0.1 s after each flick are the player's timing under test; every wait for the
machine is an `until`."""
import sys

from harness import Session, check, sent_by
from saved_session import SETTLED, SYNC_RULE, TOWN_LOADED, saved_session, sheet, sync
from asking import AT_TELLER, RENT, bank_teller, done, tap, transfers

W, H = 900, 700
# The Buy column, and the first good's Buy with the list at its top.
BUY, FIRST_BUY = (834, 400), (834, 162)
STILL = 'until 20 state | "scrolling":false'


def bakery(owner):
    goods = [{"id": "good-%d" % i, "name": "Loaf %d" % i, "price": 5, "n": 50}
             for i in range(30)]
    return {"owner": owner, "id": "s1", "name": "Peach Pie", "ownerName": "Bo", "type": "goods",
            "kindName": "Bakery", "open": True, "tidy": 100, "tagline": "", "welcome": "",
            "staff": [], "front": {"wall": "own", "awning": "own"}, "goods": goods}


def buys(server):
    return [m for m in sent_by(server, "Ann") if m["t"] == "shopBuy"]


with Session() as s:
    server = s.server()
    server.control("react", SYNC_RULE)
    server.control("config", {"startMap": "shop", "startCell": [5, 8]})
    bo = server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    server.control("business", {"shop": bakery(bo["user"]["id"]), "furnished": True})
    data = saved_session(s, server, "Ann", stage="done", coins=2000)
    # Flicks of 200 px up and down that keep the list between its ends (each moves it some
    # 200 to 600 px with its fling by the tap); "game state" logs that it still moves then.
    UP, DOWN = (450, 250), (250, 450)
    flicks = []
    for y0, y1 in [UP, UP, DOWN, UP, DOWN, UP]:
        flicks += ["drag 600 %d 600 %d" % (y0, y1), "wait 0.1", "game state", tap(BUY), STILL]
    # Two long pulls down bring the list back to its top, where it springs back and rests.
    top = ["drag 600 200 600 650", STILL, "drag 600 200 600 650", STILL]
    run = s.run(TOWN_LOADED + ["game cell 5 4"] + sheet("shopVisitor") + flicks + sync(2000) +
                top + ["shot top.png", tap(FIRST_BUY)] + sync(3) + ["quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="bakery", timeout=90)
    done(run, "bakery")
    moving = [st.get("scrolling") for st in run.states()]
    check(moving == [True] * 6, "the list still moved at each tap after a flick: %s" % moving)
    got = buys(server)
    check(got == [{"t": "shopBuy", "good": "good-0"}],
          "the taps that stopped the list bought nothing, the tap once still bought the first "
          "good: %s" % got)

    # -- The bank at 640 x 480: the Note tapped while the pulled sheet springs back --------------
    server, data = bank_teller(s)
    # The Send tab at its top; Coins, and the Note near its top and Send where they rest once the
    # tab is scrolled to its end with the fee line shown: the tap lands on the Note from its rest
    # to 35 px above it.
    SEND_TAB, SEND_TO, COINS, NOTE, SEND = (135, 169), (320, 280), (320, 360), (320, 305), \
        (594, 400)
    run = s.run(AT_TELLER + [
                SETTLED, tap(SEND_TAB), SETTLED, tap(SEND_TO), "type Bo", tap(COINS), "type 100",
                SETTLED, "drag 320 450 320 150", STILL, SETTLED, "drag 320 420 320 380",
                "game state", tap(NOTE), "type 2 rent", SETTLED, "shot filled.png", tap(SEND)] +
                sync(1898) + ["quit"],
                args=["--server", server.url, "--size", "640x480"], data=data, name="bank",
                timeout=90)
    done(run, "bank")
    moving = [st.get("scrolling") for st in run.states()]
    check(moving == [True], "the sheet still sprang back when the Note was tapped: %s" % moving)
    sends = transfers(server)
    check(sends == [RENT], "the Note tapped as the pulled sheet springs back takes \"2 rent\", "
          "the amount stays 100: %s" % sends)
sys.exit(0)
