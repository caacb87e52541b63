"""A held purchase lets go on what can be its answer only, wherever that answer comes, and a send
whose answer a lost poll carried is told once it is overdue; one run that the town moves from
place to place.

Diner: the town holds the answer to "Eat here" on the pancakes (4 coins) and sends a wallet that
moved nothing: the button stays off and a second tap buys nothing. The held wallet, 4 coins
fewer, lets it go, and a tap buys again.
Bo's bakery, Ann a visitor: she buys a cake and the town holds its answer. The town moves her to
the street, where that answer (the shop one cake fewer) comes; Bo restocks meanwhile, so the
bakery she is moved back into shows more cakes than before the sale: only the answer on the
street can have let Buy go, and it buys again. That purchase's answer is held for good; out and
back, the bakery's snapshot, one cake fewer, lets Buy go, and it buys a third time.
Post office: the poll answer carrying a card's "sent" is lost (its connection closed unanswered,
which the client asks again at once), and nothing comes after it. Once the answer is overdue
(30 s after the town took the card) Ann reads that it may not have reached the town, the writer
opened again holds the card, and posted as it stands it reaches the town and its "sent" comes.
Every purchase and card is counted by the town."""
import sys
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import LOADED, SETTLED, TOWN_LOADED, marker, next_line, saved_session, \
    sheet, until_marker

W, H = 900, 1000
# The diner's food sheet: "Eat here" on the pancakes (the day's special, 4 coins) and on the
# cobbler (4 coins, never held here), sampled left of their labels.
EAT_HERE, COBBLER = (798, 410), (745, 596)
PANCAKES = (745, 410)
# The bakery's visitor sheet: the cake's Buy, and a point left of the label on it and on the
# sold-out pie's Buy, which is drawn off.
BUY_CAKE = (834, 472)
CAKE, PIE = (816, 472), (816, 542)
POST_CARD = "tap 822 712"
FILL_CARD = ["tap 240 432", "type Mara", "tap 240 533"]
CUTS = ["drop"]
MAYBE_LOST = "That may not have reached the town: check before you try again."
ANSWER_WAIT = 30  # seconds a held send waits for its answer
# Posting is free again: the post's own state, whichever toast is newest.
POST_FREE = 'until %d state | "posting":false' % (ANSWER_WAIT + 30)
CARD_SENT = 'until 20 state | "toast":"Your postcard is on its way to Mara!"'


def tap(point):
    return "tap %d %d" % point


def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def until_map(name):
    return ['until 30 state | "map":"%s"' % name, LOADED]


def bakery(owner, cakes):
    return {"owner": owner, "id": "s1", "name": "Peach Pie", "ownerName": "Bo", "type": "goods",
            "kindName": "Bakery", "open": True, "tidy": 100, "tagline": "", "welcome": "",
            "staff": [], "front": {"wall": "own", "awning": "own"},
            "goods": [{"id": "cake", "name": "Cake", "price": 12, "n": cakes},
                      {"id": "pie", "name": "Pie", "price": 9, "n": 0}]}


def near(a, b, tolerance=24):
    """Two colours alike but for a hovered button's lightening."""
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


with Session() as s:
    server = s.server()
    # A short poll hold: the whole poll after a lost one comes at once.
    server.control("config", {"startMap": "ogdiner", "startCell": [5, 6], "pollHold": 1})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    bo = server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    bo_id = bo["user"]["id"]
    server.control("business", {"shop": bakery(bo_id, 20), "furnished": True})
    data = saved_session(s, server, "Ann", stage="done", coins=200)
    server.control("hold", {"user": "Ann", "answers": ["placeFood"]})

    diner = (["game npc mae", 'until 30 state | "talking":true'] + next_line(0) +
             sheet("place-food") + [LOADED, "shot menu.png", tap(EAT_HERE), SETTLED, mark(1),
             # The town sends the wallet as it was, then a citizen walks in: once she is
             # here, the wallet has been handled.
             'until 30 state | "people":2,', SETTLED, "shot waiting.png",
             tap(EAT_HERE), SETTLED, mark(2), 'until 30 state | "coins":196,', SETTLED,
             "shot back.png", tap(EAT_HERE), 'until 30 state | "coins":192,', mark(3)])
    counter = ["game cell 5 4"] + sheet("shopVisitor")
    shop = (until_map("shop") + counter + ["shot visitor.png", tap(BUY_CAKE), SETTLED,
            "shot bought.png", mark(4)] + until_map("mainstreet") + [mark(5)] +
            until_map("shop") + counter + ["shot returned.png", tap(BUY_CAKE), SETTLED,
            mark(6)] + until_map("mainstreet") + [mark(7)] + until_map("shop") + counter +
            ["shot snapshot.png", tap(BUY_CAKE), SETTLED, mark(8)])
    desk = ["game spot desk", 'until 30 state | "panel":8,', SETTLED]
    closed = ["game close", 'until 20 state | "panel":0,']
    post = until_map("post")
    for i, how in enumerate(CUTS):
        # The town's marker says the poll carrying the card's "sent" will be lost.
        post += ([mark(10 + i), until_marker(500 + i)] + desk + FILL_CARD +
                 ["type lost-%s" % how, POST_CARD, 'until 20 state | "posting":true',
                  POST_FREE, "game state"] + closed + desk +
                 ["shot kept-%s.png" % how, POST_CARD, CARD_SENT] + closed)
    script = TOWN_LOADED + diner + shop + post + ["quit"]

    def foods():
        return [m for m in sent_by(server, "Ann")
                if m == {"t": "placeFood", "item": "pancakes", "go": False}]

    def buys():
        return [m for m in sent_by(server, "Ann") if m == {"t": "shopBuy", "good": "cake"}]

    seen = {}

    def drive():
        """The town's side: each mark of the script lets the town take its next step."""
        def marked(n):
            return wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), 120)

        def hold(*answers):
            server.control("hold", {"user": "Ann", "answers": list(answers)})

        def goto(name):
            server.control("goto", {"user": "Ann", "map": name,
                                    "cell": [6, 5] if name == "post" else [5, 8]})

        if not marked(1):
            return
        seen["first"] = len(foods())
        server.control("queue", {"user": "Ann", "messages": [marker(200)]})
        server.control("join", {"name": "Cy", "map": "ogdiner", "cell": [3, 6]})
        if not marked(2):
            return
        seen["after the wallet"] = len(foods())
        hold()  # the purchase's own wallet: 196
        if not marked(3):
            return
        seen["let go"] = len(foods())
        hold("shopBuy")
        goto("shop")
        if not marked(4):
            return
        seen["bought"] = len(buys())
        goto("mainstreet")
        if not marked(5):
            return
        hold()  # "shop", one cake fewer (19), on the street
        server.control("business", {"shop": bakery(bo_id, 29)})  # Bo restocks 10
        hold("shopBuy")
        goto("shop")
        if not marked(6):
            return
        seen["answered away"] = len(buys())
        goto("mainstreet")
        if not marked(7):
            return
        goto("shop")  # the snapshot: 28 cakes; the purchase's own answer stays held
        if not marked(8):
            return
        seen["snapshot"] = len(buys())
        goto("post")
        for i, how in enumerate(CUTS):
            if not marked(10 + i):
                return
            server.control("cut", {"user": "Ann", "carrying": "sent", "how": how})
            server.control("queue", {"user": "Ann", "messages": [marker(500 + i)]})

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="answers", timeout=200)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    check(seen.get("first") == 1 and seen.get("after the wallet") == 1,
          "Eat here sends once, and a wallet that moved nothing while its answer waits lets "
          "no second purchase go: %s" % seen)
    check(seen.get("let go") == 2, "its own wallet lets it go, and it buys again: %s" % seen)
    check(seen.get("bought") == 1 and seen.get("answered away") == 2,
          "the purchase answered on the street: back in the bakery, Buy buys again: %s" % seen)
    check(seen.get("snapshot") == 3,
          "the purchase answered only by the bakery's snapshot: Buy buys again: %s" % seen)
    if run.rc == 0:
        menu, waiting, back = (run.image(n) for n in ("menu.png", "waiting.png", "back.png"))
        on = menu.pixel(*COBBLER)
        check(near(menu.pixel(*PANCAKES), on) and not near(waiting.pixel(*PANCAKES), on) and
              near(back.pixel(*PANCAKES), on),
              "Eat here on, off while its answer waits past the wallet, on once answered: %s"
              % [im.pixel(*PANCAKES) for im in (menu, waiting, back)])
        shots = {n: run.image(n + ".png") for n in ("visitor", "bought", "returned", "snapshot")}
        shown = {n: im.pixel(*CAKE) != im.pixel(*PIE) for n, im in shots.items()}
        check(shown == {"visitor": True, "bought": False, "returned": True, "snapshot": True},
              "the cake's Buy (beside the sold-out pie's) on, off while its answer waits, on "
              "after the answer on the street, on after the snapshot: %s" % shown)

    cards = [m["msg"].get("text") for m in server.control("messages")
             if m["user"] == "Ann" and m["msg"].get("t") == "send"]
    check(cards == ["lost-%s" % how for how in CUTS for _ in range(2)],
          "each card whose sent was lost posts again as it was kept: %s" % cards)
    told = [(st.get("posting"), st.get("toast")) for st in run.states()]
    check(told == [(False, MAYBE_LOST)] * len(CUTS),
          "posting is free once Ann is told, and she is told in that frame: %s" % told)
    waits = [float(line.split(" -> ok after ")[1].split(" s")[0]) for line in run.game_log()
             if line.startswith("until state | \"posting\":false -> ok after ")]
    check(len(waits) == len(CUTS) and all(w >= ANSWER_WAIT - 1 for w in waits),
          "told once the answer is overdue, not at the next poll: %s s" % waits)
sys.exit(0)
