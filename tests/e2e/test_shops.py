"""Shops from the customer's side and in the town. In Bo's open bakery at tidiness 50 (the map's
own displays, no furniture) cake stands on two of its three places, three pieces of litter lie
about and the sign reads open; at the counter Ann gets the visitor's sheet and buys a cake: the
town holds the purchase's answer, and a tap after her wallet rose buys nothing more; once the
shop's record shows the cake sold, a tap buys again.
Owning the shop, Ann taps a piece of litter: she walks there and "shopSweep" goes out. In a
barber shop the chair opens at the counter; picking "Bob" and paying sends the cut, a second
tap while the cut awaits its answer sends nothing, and once the server's new look arrives the
trial starts again, so pay sends nothing either. On
"mainstreet" the lots push fetches lot-a's brick wall and striped awning, and the lot shows its
board and a green OPEN pane, red once the shop closes."""
import os
import sys

from harness import Session, check, sent_by
from saved_session import TOWN_LOADED, LOADED, SETTLED, STILL, SYNC_RULE, marker, session_data, \
    sheet, sync, until_marker

W, H = 900, 700


def tap(point):
    return "tap %d %d" % point


# The visitor's sheet: the first good's buy button; the chair: the "Bob" card and pay.
BUY_CAKE = (834, 335)
BOB, PAY = (651, 448), (814, 640)
SCROLL = "drag 660 600 660 150"
LITTER = (385, 356)
PANE = (405, 130)  # inside lot-a's window pane, clear of its word

GOOD_CAKE, LITTER_RED, SIGN_OPEN = (230, 120, 40), (200, 30, 60), (20, 160, 60)
BASE, BRICK, AWNING, BOARD = (90, 110, 140), (180, 70, 50), (240, 220, 60), (0x70, 0x40, 0x20)
PANE_OPEN, PANE_CLOSED = (0x17, 0xb5, 0x66), (0x8a, 0x2a, 0x2a)


def bakery(owner):
    return {"owner": owner, "id": "s1", "name": "Peach Pie", "ownerName": "Bo", "type": "goods",
            "kindName": "Bakery", "open": True, "tidy": 50, "tagline": "Fresh every day",
            "welcome": "", "staff": [], "front": {"wall": "own", "awning": "own"},
            "goods": [{"id": "cake", "name": "Cake", "price": 12, "n": 20},
                      {"id": "pie", "name": "Pie", "price": 9, "n": 0}]}


def near(colour):
    return lambda p: all(abs(a - b) <= 6 for a, b in zip(p[:3], colour))


def count(img, colour):
    return img.count(near(colour))


def mine(server, name):
    return [m for m in sent_by(server, name) if m["t"] not in ("ping", "move", "sync", "chat")]


with Session() as s:
    server = s.server()
    look = {"sex": "male", "hair": "short", "hairColour": 2, "skin": 2, "facial": "none"}
    made = {name: server.control("account", {"name": name, "password": "password1",
                                             "stage": "done", "look": look})
            for name in ("Ann", "Bo")}
    ids = {name: m["user"]["id"] for name, m in made.items()}
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    server.control("react", SYNC_RULE)

    def ann(run_name):
        """Ann's data folder for one run, signed in by its saved session."""
        return session_data(os.path.join(s.folder, run_name + "-data"), server,
                            made["Ann"]["token"])

    # Ann's own bakery on the map's displays: goods, litter and the sign; she sweeps.
    server.control("business", {"shop": bakery(ids["Ann"]), "furnished": False})
    server.control("config", {"startMap": "shop", "startCell": [5, 8]})
    # Whatever the server sent on entering is drawn once the sync's answer is in.
    run = s.run(TOWN_LOADED + sync(1) + [LOADED, STILL, "shot inside.png", tap(LITTER), "quit"],
                args=args, data=ann("inside"), name="inside", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    if run.rc == 0:
        img = run.image("inside.png")
        cakes, litter, sign = count(img, GOOD_CAKE), count(img, LITTER_RED), count(img, SIGN_OPEN)
        # One picture is 8 x 10 (cake), 8 x 4 (litter) or 10 x 14 (the sign) pixels.
        check(cakes == 2 * 80, "cake on two of its three places: %d pixels" % cakes)
        check(litter == 3 * 32, "three pieces of litter at tidiness 50: %d pixels" % litter)
        check(sign == 140, "the open sign: %d pixels" % sign)
        check(count(img, (160, 20, 100)) == 0, "no closed sign")
    moves = [m for m in sent_by(server, "Ann") if m["t"] == "move"]
    check(mine(server, "Ann") == [{"t": "shopSweep"}] and len(moves) == 1,
          "a tap on litter walks there and sweeps: %s, %s" % (mine(server, "Ann"), moves))

    # Bo's bakery, furnished with its counter: Ann visits and buys. The town takes the purchase
    # and holds its answer; a chat "rise" raises her wallet (100 to 2,010 coins), which is not
    # the purchase's answer; a chat "sold" brings it: the shop's record with one cake fewer.
    server.control("business", {"shop": bakery(ids["Bo"]), "furnished": True})
    server.control("clear")
    sold = dict(bakery(ids["Bo"]), role="visitor")
    sold["goods"] = [dict(sold["goods"][0], n=19), sold["goods"][1]]
    server.control("react", {"t": "shopBuy", "reply": []})
    server.control("react", {"t": "chat", "match": {"text": "rise"}, "reply": [marker(2010)]})
    server.control("react", {"t": "chat", "match": {"text": "sold"},
                             "reply": [{"t": "shop", "shop": sold}, marker(2011)]})
    run = s.run(TOWN_LOADED + [
        "game cell 5 4"] + sheet("shopVisitor") + ["game state",
        "shot visitor.png", tap(BUY_CAKE), SETTLED, 'game send {"t":"chat","text":"rise"}',
        until_marker(2010), SETTLED, tap(BUY_CAKE), SETTLED, "shot held.png",
        'game send {"t":"chat","text":"sold"}',
        until_marker(2011), SETTLED, tap(BUY_CAKE)] + sync(2012) + ["quit"], args=args,
        data=ann("visitor"), name="visitor", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check([st.get("sheet") for st in states] == ["shopVisitor"],
          "the counter opens the visitor's sheet: %s" % states)
    check(mine(server, "Ann") == [{"t": "shopBuy", "good": "cake"}] * 2,
          "one shopBuy while its answer is held, the wallet's rise not taken for it, and one "
          "more after the sold cake: %s" % mine(server, "Ann"))
    if run.rc == 0:
        # The cake's Buy beside the sold-out pie's, which is drawn off: at first it is on; after
        # the rise it is off like the pie's.
        shown, held = run.image("visitor.png"), run.image("held.png")
        cake, pie = (BUY_CAKE[0] - 18, BUY_CAKE[1]), (BUY_CAKE[0] - 18, BUY_CAKE[1] + 70)
        check(shown.pixel(*cake)[:3] != shown.pixel(*pie)[:3], "Buy is on at first")
        check(held.pixel(*cake)[:3] == held.pixel(*pie)[:3],
              "Buy is off while the purchase waits, the wallet risen: %s" % (held.pixel(*cake),))
    server.control("reactions/clear", {})
    server.control("react", SYNC_RULE)

    # Bo's barber shop: the chair at the counter, a new style paid for once.
    barber = dict(bakery(ids["Bo"]), type="barber", kindName="Barber shop", goods=[],
                  services=[{"id": "cut", "price": 30}, {"id": "colour", "price": 20},
                            {"id": "beard", "price": 10}])
    server.control("business", {"shop": barber})
    server.control("clear")
    # The cut is taken and left unanswered until a chat "cut" brings its new look, however
    # long: pay stays off meanwhile.
    server.control("react", {"t": "barberCut", "reply": []})
    server.control("react", {"t": "chat", "match": {"text": "cut"}, "reply": [
        {"t": "look", "id": "{{$id}}", "look": dict(look, hair="bob")}, marker(1000)]})
    # The marker's wallet leaves plenty of coins: only the trial can keep pay from sending.
    run = s.run(TOWN_LOADED + [
        "game cell 5 4"] + sheet("chair") + ["game state", "shot chair.png",
        tap(BOB), SETTLED, SCROLL, SETTLED, "shot picked.png",  # the fling comes to rest
        tap(PAY), SETTLED, tap(PAY), 'game send {"t":"chat","text":"cut"}', until_marker(1000),
        SETTLED, "shot paid.png", tap(PAY)] + sync(1001) + ["quit"], args=args,
        data=ann("chair"), name="chair", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check([st.get("sheet") for st in states] == ["chair"], "the chair opens: %s" % states)
    check(mine(server, "Ann") == [{"t": "barberCut", "hair": "bob", "hairColour": 2,
                                   "facial": "none"}],
          "one cut is paid for: pay waits for its answer, and the new look resets the trial: %s"
          % mine(server, "Ann"))
    server.control("reactions/clear", {})
    server.control("react", SYNC_RULE)

    # The street: lot-a's brick wall, striped awning and sign; then the shop closes.
    lots = [{"lot": "lot-a", "name": "Peach Pie", "open": True, "board": "",
             "front": {"wall": "brick", "awning": "stripes"}},
            {"lot": "lot-b", "name": "Cuts", "open": False, "front": {"wall": "own",
                                                                      "awning": "own"}}]
    server.control("config", {"startMap": "mainstreet", "startCell": [5, 8]})
    server.control("clear")
    for n, word, state in ((1, "open", lots),
                           (2, "shut", [dict(lots[0], open=False), lots[1]])):
        server.control("react", {"t": "chat", "match": {"text": word},
                                 "reply": [{"t": "lots", "lots": state}, marker(n)]})
    run = s.run(TOWN_LOADED + [
        STILL, "shot plain.png", 'game send {"t":"chat","text":"open"}', until_marker(1), LOADED,
        "shot street.png", 'game send {"t":"chat","text":"shut"}', until_marker(2), LOADED,
        "shot closed.png", "quit"], args=args, data=ann("street"), name="street", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    asked = sorted((r["path"], r["query"]) for r in server.control("requests")
                   if r["path"].startswith(("/assets/maps/front-", "/assets/maps/awning-")))
    check(asked == [("/assets/maps/awning-stripes.png", "v=1"),
                    ("/assets/maps/front-brick.png", "v=1")],
          "the push fetches lot-a's wall and awning once, at the map's version: %s" % asked)
    if run.rc == 0:
        plain, street, shut = (run.image(n) for n in ("plain.png", "street.png", "closed.png"))
        check(count(plain, BRICK) == 0 and count(plain, BOARD) < 100,
              "before the push the lots show their own fronts and no sign")
        check(count(street, BRICK) > 5000 and count(street, AWNING) > 1000,
              "lot-a shows the brick wall and the awning")
        check(count(street, BOARD) > 1000, "the board in the lot's colour")
        check(street.pixel(*PANE)[:3] == PANE_OPEN, "a green OPEN pane: %s" % (street.pixel(*PANE),))
        check(shut.pixel(*PANE)[:3] == PANE_CLOSED, "red once closed: %s" % (shut.pixel(*PANE),))

sys.exit(0)
