"""Businesses against the town server. At the chamber Whitaker speaks; with the status
"approved" the request form opens, and sending it gives the exact "businessRequest" and then
"business"; the answer's status "request" closes the form, and a second visit toasts that status
with the name. At the counter of her shop, Ann gets the owner's panel: "Open up", "+10" on cake,
a typed price "1a2" and an offer to Bo with every permission go out, and the four tabs are
shot. Bo, an employee with stock but not open, sees two tabs and quits with his entry's id."""
import os
import sys

from harness import Session, check, sent_by
from saved_session import TOWN_LOADED, SETTLED, SYNC_RULE, next_line, session_data, sheet, sync

W, H = 900, 700


def tap(point):
    return "tap %d %d" % point


# The request form (side sheet at 900 x 700).
NAME, PLAN, AGREE, SEND = (650, 384), (650, 495), (462, 576), (814, 623)
# The owner's panel: on the shop tab, then (a shorter sheet) on the stock tab.
OPEN_UP, STOCK_TAB = (822, 233), (534, 176)
PLUS10_CAKE, CAKE_PRICE, SET_CAKE, STAFF_TAB = (834, 299), (510, 357), (715, 299), (592, 235)
HIRE_NAME, SEND_OFFER, STYLE_TAB = (658, 275), (822, 635), (649, 149)
# The employee's panel.
QUIT, QUIT_SURE = (830, 448), (830, 491)
GOODS = [{"id": "cake", "name": "Cake", "price": 12, "n": 5, "cost": 4},
         {"id": "pie", "name": "Pie", "price": 9, "n": 40, "cost": 3}]


def shop_of(owner, team):
    return {"owner": owner, "id": "s1", "name": "Peach Pie", "ownerName": "Ann", "type": "goods",
            "kindName": "Bakery", "open": False, "tidy": 30, "till": 1250, "tillTb": 0,
            "sold": 3, "tagline": "Fresh every day", "welcome": "Welcome in!", "boardId": "",
            "front": {"wall": "own", "awning": "own"}, "staffMax": 3, "team": team,
            "goods": GOODS}


def offer(ident, owner):
    return {"id": ident, "ownerName": owner, "business": owner + "'s", "kindName": "Bakery",
            "title": "Helper", "wage": 10, "perms": {"open": True}}


with Session() as s:
    server = s.server()
    made = {name: server.control("account", {"name": name, "password": "password1",
                                             "stage": "done"})
            for name in ("Ann", "Bo")}
    ids = {name: m["user"]["id"] for name, m in made.items()}
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    server.control("react", SYNC_RULE)

    def signed_in(name, run_name):
        """The citizen's data folder for one run, signed in by its saved session."""
        return session_data(os.path.join(s.folder, run_name + "-data"), server,
                            made[name]["token"])

    def mine(name):
        return [m for m in sent_by(server, name) if m["t"] not in ("ping", "move", "sync")]

    # The chamber of commerce.
    server.control("config", {"startMap": "chamber", "startCell": [5, 7]})
    server.control("business", {"user": "Ann", "b": {"status": "approved"}})
    again = ["game spot desk", 'until 30 state | "talking":true'] + next_line(0) + next_line(1)
    run = s.run(TOWN_LOADED + again + [
        ] + sheet("request") + ["game state", "shot request.png", tap(NAME),
        "type Peach Pie", tap(PLAN), "type Fresh pies", tap(AGREE), tap(SEND),
        'until 20 state | "sheet":"",', "game state",
        "game cell 5 7", 'until 30 state | "cell":[5,7]'] + again + [
        'until 20 state | "toast":"Peach Pie, your Bakery, is waiting for the chamber."',
        "game state", "quit"], args=args, data=signed_in("Ann", "chamber"), name="chamber",
        timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check([st.get("sheet") for st in states] == ["request", "", ""],
          "the form opens, closes on the answer and not again: %s" % states)
    if len(states) == 3:
        check(states[2].get("toast") == "Peach Pie, your Bakery, is waiting for the chamber.",
              "a second visit toasts the status: %s" % states[2].get("toast"))
    request = {"t": "businessRequest", "kind": "bakery", "name": "Peach Pie",
               "plan": "Fresh pies", "agree": True}
    check(mine("Ann") == [{"t": "business"}, request, {"t": "business"}, {"t": "business"}],
          "asked, requested, asked again, asked at the second visit: %s" % mine("Ann"))

    # Ann's shop, reached at the counter's serving cell.
    server.control("business", {"shop": shop_of(ids["Ann"], [])})
    server.control("config", {"startMap": "shop", "startCell": [5, 8]})
    server.control("clear")
    run = s.run(TOWN_LOADED + [
        "game cell 5 4"] + sheet("shopOwner") + ["game state", tap(OPEN_UP)] +
        sync(1) + [SETTLED, "shot shop.png",
        tap(STOCK_TAB), SETTLED, tap(PLUS10_CAKE)] + sync(2) + [SETTLED, tap(CAKE_PRICE),
        "key back", "key back", "type 1a2", tap(SET_CAKE)] + sync(3) + [SETTLED,
        "shot stock.png", tap(STAFF_TAB), SETTLED,
        tap(HIRE_NAME), "type Bo", tap(SEND_OFFER)] + sync(4) + [SETTLED, "shot staff.png",
        tap(STYLE_TAB), SETTLED, "shot style.png", "quit"], args=args,
        data=signed_in("Ann", "owner"),
        name="owner", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check(len(states) == 1 and states[0].get("sheet") == "shopOwner",
          "the counter opens the owner's panel: %s" % states)
    check(mine("Ann") == [{"t": "shopOpen", "open": True}, {"t": "shopStock", "good": "cake", "n": 10},
                   {"t": "shopPrice", "good": "cake", "price": 12},
                   {"t": "staffOffer", "name": "Bo", "title": "", "wage": 10,
                    "perms": {"open": True, "stock": True, "sweep": True}}],
          "open, restock, price and offer go out: %s" % mine("Ann"))

    # Bo works there with stock but not open, and quits.
    team = [{"id": 7, "name": "Bo", "title": "Baker", "wage": 10, "status": "active",
             "perms": {"stock": 1, "open": False}}]
    server.control("business", {"shop": shop_of(ids["Ann"], team),
                                "user": "Bo", "job": dict(offer(7, "Ann"), id=7)})
    server.control("clear")
    run = s.run(TOWN_LOADED + [
        "game cell 5 4"] + sheet("shopStaff") + ["game state",
        "shot employee.png", tap(QUIT), SETTLED, tap(QUIT_SURE),
        'until 20 state | "sheet":"",', "game state", "quit"],
        args=args, data=signed_in("Bo", "employee"), name="employee", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check([st.get("sheet") for st in states] == ["shopStaff", ""],
          "the counter opens the employee's panel, quitting closes it: %s" % states)
    if run.rc == 0:
        img = run.image("employee.png")
        back = img.pixel(760, 245)  # the sheet's own colour right of the tabs
        check(img.pixel(520, 245) != back and img.pixel(600, 245) == back,
              "two tabs: Shop and Stock, nothing after them")
    check(mine("Bo") == [{"t": "staffQuit", "id": 7}],
          "quitting sends the entry's id: %s" % mine("Bo"))

sys.exit(0)
