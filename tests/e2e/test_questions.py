"""The questions the sheets ask take no tap from the taps that asked them, at 1280 x 800 against
the town server. For each question, a tap on the button that asks it and a second tap 0.15 s
later where the question's own answer shows send nothing; so does the same 0.4 s apart; a
deliberate tap once the question rests answers it, and the town records just that answer:
giving up the shop (both taps at one spot, where the question's "Give up shop" comes to rest
under the asking button), quitting as an employee in the shop and on the job board, firing an
employee (a question that shows in place, without moving), removing the last friend at the
fold (the sheet eases the question's "Remove" under the row's own), throwing a letter away and
posting a gift.

Each ask waits for the sheet to settle: a wait asks first about a frame that has handled the
taps before it, where the question already shows, and the sheet is not settled while a question
has not lain still for its moment. A sync with the server between the steps puts what was sent
in order."""
import os
import sys

from asking import after_syncs, asks_twice, done, tap
from harness import Session, check, sent_by
from saved_session import (IN_TOWN, SETTLED, SYNC_RULE, TOWN_LOADED, post_office, session_data,
                           sheet)

W, H = 1280, 800


def shop_of(owner, team):
    return {"owner": owner, "id": "s1", "name": "Peach Pie", "ownerName": "Ann", "type": "goods",
            "kindName": "Bakery", "open": False, "tidy": 30, "till": 1250, "tillTb": 0,
            "sold": 3, "tagline": "Fresh every day", "welcome": "Welcome in!", "boardId": "",
            "front": {"wall": "own", "awning": "own"}, "staffMax": 3, "team": team,
            "goods": [{"id": "cake", "name": "Cake", "price": 12, "n": 5, "cost": 4}]}


with Session() as s:
    args = ["--server", None, "--size", "%dx%d" % (W, H)]

    # -- The shop: its owner gives it up, its employee quits --------------------------------
    server = s.server()
    server.control("react", SYNC_RULE)
    made = {name: server.control("account", {"name": name, "password": "password1",
                                             "stage": "done"})
            for name in ("Ann", "Bo")}
    team = [{"id": 7, "name": "Bo", "title": "Baker", "wage": 10, "status": "active",
             "perms": {"stock": 1, "open": False}}]
    job = {"id": 7, "ownerName": "Ann", "business": "Peach Pie", "kindName": "Bakery",
           "title": "Baker", "wage": 10, "perms": {"stock": True}}
    server.control("business", {"shop": shop_of(made["Ann"]["user"]["id"], team),
                                "user": "Bo", "job": job})
    server.control("config", {"startMap": "shop", "startCell": [5, 8]})
    args[1] = server.url

    # The owner's side sheet: "Give up shop" asks; the question's own button comes to rest
    # overlapping it, so both taps are at one spot.
    GIVE_UP, KEEP, SURE = (1195, 590), (1100, 598), (1195, 598)
    run = s.run(TOWN_LOADED + ["game cell 5 4"] + sheet("shopOwner") +
                asks_twice(GIVE_UP, SURE, KEEP, 'until 20 state | "sheet":"",') + ["quit"],
                args=args, data=session_data(os.path.join(s.folder, "owner-data"), server,
                                             made["Ann"]["token"]), name="owner", timeout=120)
    done(run, "owner")
    got, want = after_syncs(server, "Ann", {"t": "shopGiveUp", "sure": True})
    check(got == want, "giving up: neither double tap answers, the deliberate tap does: %s" % got)

    # The employee's panel (the shop back as it was): "Quit job", the question's under it.
    server.control("business", {"shop": shop_of(made["Ann"]["user"]["id"], team)})
    QUIT, KEEP, SURE = (1210, 497), (1130, 540), (1210, 540)
    run = s.run(TOWN_LOADED + ["game cell 5 4"] + sheet("shopStaff") +
                asks_twice(QUIT, SURE, KEEP, 'until 20 state | "sheet":"",') + ["quit"],
                args=args, data=session_data(os.path.join(s.folder, "staff-data"), server,
                                             made["Bo"]["token"]), name="staff", timeout=120)
    done(run, "staff")
    got, want = after_syncs(server, "Bo", {"t": "staffQuit", "id": 7})
    check(got == want, "quitting: neither double tap answers, the deliberate tap does: %s" % got)

    # The owner's staff tab (the shop and its team back): "Fire" on Bo's row asks in place,
    # under the row; the question's "Fire" shows where it is drawn first.
    server.control("business", {"shop": shop_of(made["Ann"]["user"]["id"], team)})
    server.control("clear")
    STAFF_TAB, FIRE, KEEP, SURE = (882, 225), (1214, 209), (1141, 310), (1221, 310)
    run = s.run(TOWN_LOADED + ["game cell 5 4"] + sheet("shopOwner") + [tap(STAFF_TAB),
                "wait 0.2", SETTLED] +
                asks_twice(FIRE, SURE, KEEP, 'game send {"t":"sync","n":3,"tb":0}') +
                ['until 20 state | "coins":3,', "quit"],
                args=args, data=session_data(os.path.join(s.folder, "fire-data"), server,
                                             made["Ann"]["token"]), name="fire", timeout=120)
    done(run, "fire")
    got, want = after_syncs(server, "Ann", {"t": "staffFire", "id": 7})
    got = [m for m in got if m != {"t": "sync", "n": 3, "tb": 0}]
    check(got == want, "firing: neither double tap answers, the deliberate tap does: %s" % got)

    # The job board's shop-work tab (Bo's job back): its "Quit job" asks, and the sheet grows
    # and re-centres, bringing the question's "Quit job" under the asking one.
    server.control("business", {"user": "Bo", "job": job})
    server.control("config", {"startMap": "central", "startCell": [17, 22]})
    server.control("clear")
    SHOP_WORK, QUIT, KEEP, SURE = (914, 178), (1210, 455), (1130, 465), (1210, 465)
    run = s.run(TOWN_LOADED + ["game spot jobs"] + sheet("jobs") + [tap(SHOP_WORK), "wait 0.3",
                SETTLED] + asks_twice(QUIT, SURE, KEEP, 'game send {"t":"sync","n":3,"tb":0}') +
                ['until 20 state | "coins":3,', "quit"],
                args=args, data=session_data(os.path.join(s.folder, "board-data"), server,
                                             made["Bo"]["token"]), name="board", timeout=120)
    done(run, "board")
    got, want = after_syncs(server, "Bo", {"t": "staffQuit", "id": 7})
    got = [m for m in got if m["t"] in ("sync", "staffQuit") and
           m != {"t": "sync", "n": 3, "tb": 0}]
    check(got == want, "quitting from the board: neither double tap answers, the deliberate tap "
          "does: %s" % got)

    # -- Friends: the last row at the sheet's fold ----------------------------------------------
    server = s.server()
    server.control("react", SYNC_RULE)
    made = server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    pals = [{"id": 200 + i, "name": "Pal%d" % i, "look": None, "online": False, "district": ""}
            for i in range(7)]
    server.control("react", {"t": "friends", "reply": [{"t": "friends", "friends": pals,
                                                        "incoming": [], "outgoing": []}]})
    server.control("config", {"startCell": [17, 22]})
    args[1] = server.url
    # The row's "Remove" (y 704 to 750) and the question's once eased into view (718 to 764).
    FRIENDS, REMOVE, CANCEL, SURE = (913, 31), (1205, 735), (1128, 741), (1209, 741)
    run = s.run(TOWN_LOADED + [tap(FRIENDS)] + sheet("friends") +
                asks_twice(REMOVE, REMOVE, CANCEL, 'game send {"t":"sync","n":3,"tb":0}') +
                ['until 20 state | "coins":3,', "quit"],
                args=args, data=session_data(os.path.join(s.folder, "friends-data"), server,
                                             made["token"]), name="friends", timeout=120)
    done(run, "friends")
    got, want = after_syncs(server, "Ann", {"t": "friendRemove", "id": 206})
    got = [m for m in got if m["t"] != "friends" and m != {"t": "sync", "n": 3, "tb": 0}]
    check(got == want, "removing: neither double tap answers, the deliberate tap does: %s" % got)

    # -- Mail: a postcard thrown away --------------------------------------------------------
    server, data = post_office(s, mailSeed=True)
    args[1] = server.url
    # Mara's postcard; its "Throw away", and the question's under the letter once it re-centred.
    CARD, THROW, KEEP, SURE = (640, 237), (1004, 591), (901, 681), (994, 681)
    run = s.run([IN_TOWN, 'game send {"t":"mailbox"}', 'until 30 state | "panel":5,', SETTLED,
                 tap(CARD), 'until 30 state | "letter":"1 ', SETTLED] +
                asks_twice(THROW, SURE, KEEP, 'until 20 state | "panel":5,') + ["quit"],
                args=args, data=data, name="letter", timeout=120)
    done(run, "letter")
    got, want = after_syncs(server, "Ann", {"t": "discard", "id": 1})
    got = [m for m in got if m["t"] not in ("mailbox", "read")]
    check(got == want, "throwing away: neither double tap answers, the deliberate tap does: %s"
          % got)

    # The gift wrapper: "Send the gift" asks under the form, below the fold, and the sheet eases
    # the question's "Post it" up into view.
    server, data = post_office(s)
    args[1] = server.url
    SEND, NOT_YET, POST_IT = (1002, 662), (932, 697), (1009, 697)
    run = s.run([IN_TOWN, 'game send {"t":"mailbox"}', 'until 30 state | "panel":5,', SETTLED,
                 "tap 1006 456", 'until 30 state | "panel":9,', SETTLED, "tap 574 194",
                 "key back", "type 5", "tap 746 526", "type Mara", SETTLED] +
                asks_twice(SEND, POST_IT, NOT_YET,
                           'until 30 state | "toast":"Your gift is on its way to Mara!"') +
                ["quit"], args=args, data=data, name="gift", timeout=120)
    done(run, "gift")
    got = [m for m in sent_by(server, "Ann") if m["t"] in ("sync", "gift")]
    # (The syncs' wallet markers leave Ann 2 coins, so the gift holds what she has left.)
    check([m["t"] for m in got] == ["sync", "sync", "gift"] and got[2].get("to") == "Mara",
          "the gift: neither double tap posts it, the deliberate tap does: %s" % got)
sys.exit(0)
