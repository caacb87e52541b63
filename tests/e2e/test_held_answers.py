"""A held button lets go on its own answer however the answer comes, against a town whose answers
are slowed (the server's "hold"). At the diner: "Eat here" on the pancakes, the counter closed,
the answer (the wallet lower) comes, then money; reopened, "Eat here" buys again. With the
counter open, "Eat here" on the cobbler, its answer and money in one poll: it buys again. At the arcade: Take on
the lamp, the counter closed, "prized" and the tickets fewer come with tickets won in the same
poll; reopened, Take asks again. Each step's tap is counted by the town."""
import os
import sys
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import LOADED, SETTLED, SYNC_RULE, TOWN_LOADED, TYPED, next_line, \
    session_data, sheet, sync

W, H = 900, 700
EAT_HERE_PANCAKES = (798, 260)
EAT_HERE_COBBLER = (798, 446)
TAKE_LAMP = (362, 421)


def tap(point):
    return "tap %d %d" % point


def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def until_coins(n):
    return 'until 30 state | "coins":%d,' % n


def greet_mae():
    """Mae's greeting, its line written out, then dismissed: the food counter opens."""
    return ["game npc mae", 'until 30 state | "talking":true'] + next_line(0) + \
        sheet("place-food") + [LOADED]


def closed():
    return ["game close", 'until 20 state | "sheet":"",']


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "ogdiner", "startCell": [5, 6]})
    answer = server.control("account", {"name": "Ann", "password": "password1",
                                        "stage": "done", "coins": 200})
    server.control("react", SYNC_RULE)
    server.control("hold", {"user": "Ann", "answers": ["placeFood"]})
    server.control("arcade", {"user": "Ann", "tickets": 100})
    script = TOWN_LOADED + greet_mae() + [
        # Closed before its answer; the answer comes, then money.
        tap(EAT_HERE_PANCAKES)] + closed() + [mark(1), until_coins(196)] + sync(300) + \
        greet_mae() + ["shot reopened.png", tap(EAT_HERE_PANCAKES)] + sync(301) + [
        # Open, the answer and money in one poll.
        mark(2), until_coins(500), tap(EAT_HERE_COBBLER), mark(3), until_coins(900),
        "shot open.png", tap(EAT_HERE_COBBLER)] + sync(901) + [
        mark(4), 'until 60 state | "map":"arcade"', LOADED,
        "game npc benny", 'until 30 state | "talking":true', TYPED, "game next",
        'until 30 state | "line":"Bring your tickets', TYPED, "game next"] + \
        sheet("arcade-prizes") + ["shot prizes.png", tap(TAKE_LAMP)] + closed() + [
        mark(5), 'until 30 state | "toast":"Enjoy your prize!"',
        "game npc benny"] + sheet("arcade-prizes") + [
        "shot prizes-again.png", tap(TAKE_LAMP)] + sync(950) + ["quit"]

    def foods(item):
        return [m for m in sent_by(server, "Ann")
                if m == {"t": "placeFood", "item": item, "go": False}]

    def prizes():
        return [m for m in sent_by(server, "Ann") if m.get("t") == "prize"]

    seen = {}

    def drive():
        """The town's side: each mark releases what it held, as a slow town at last answers."""
        marked = lambda n: wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), 120)
        if not marked(1):
            return
        seen["closed"] = len(foods("pancakes"))
        server.control("hold", {"user": "Ann", "answers": []})  # the wallet, 196
        if not marked(2):
            return
        seen["reopened"] = len(foods("pancakes"))
        server.control("hold", {"user": "Ann", "answers": ["placeFood"]})
        server.control("queue", {"user": "Ann", "messages": [{"t": "wallet", "coins": 500}]})
        if not marked(3):
            return
        seen["open"] = len(foods("cobbler"))
        server.control("hold", {"user": "Ann", "answers": [],
                                "then": [{"t": "wallet", "coins": 900}]})
        if not marked(4):
            return
        seen["one poll"] = len(foods("cobbler"))
        server.control("hold", {"user": "Ann", "answers": ["prize"]})
        server.control("goto", {"user": "Ann", "map": "arcade", "cell": [5, 5]})
        if not marked(5):
            return
        seen["taken"] = len(prizes())
        server.control("arcade", {"user": "Ann", "tickets": 110})  # a game won meanwhile
        server.control("hold", {"user": "Ann", "answers": [],
                                "then": [{"t": "tickets", "n": 110}]})

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "held-data"), server, answer["token"]),
                name="held", timeout=240)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    check(seen.get("closed") == 1, "Eat here sends once: %s" % seen)
    check(seen.get("reopened") == 2,
          "its answer came while the counter was closed, money after: reopened, it buys "
          "again: %s" % seen)
    check(seen.get("open") == 1 and seen.get("one poll") == 2,
          "its answer and money in one poll while open: it buys again: %s" % seen)
    check(seen.get("taken") == 1 and len(prizes()) == 2,
          "Take on the lamp, its answer and tickets won while closed: reopened, it asks "
          "again: %s, %s" % (seen, prizes()))
    check(all(m == {"t": "prize", "id": "p-lamp"} for m in prizes()), "the lamp: %s" % prizes())
sys.exit(0)
