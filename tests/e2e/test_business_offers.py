"""The job board's shop-work tab against the town server. Cy, holding no shop job, sees three
offers; "Block Fay" on the second sends that offer's answer with "accept" false and "block" true,
and the tab asked for the business state once (then once more after the answer), however often
it is drawn or reopened. After signing out, Dee's tab asks again and shows only her own offer."""
import os
import sys

from harness import Session, check, sent_by
from saved_session import FORM, TOWN_LOADED, SETTLED, SYNC_RULE, session_data, sheet, sync

W, H = 900, 1000
# The sign-in form at 900 x 1000, its name field emptied of the last citizen's name.
SIGN_IN = [FORM, "tap 541 366", "tap 450 506", "key back", "key back", "key back", "type %s",
           "tap 450 582", "type password1", "key enter"] + TOWN_LOADED
MENU, SIGN_OUT = (858, 31), (713, 378)
SHOPWORK, BLOCK_FAY = (625, 278), (669, 604)
JOBS_TAB = (475, 344)  # with two offers left the sheet is shorter


def sign_in(name):
    return [line % name if "%s" in line else line for line in SIGN_IN]


def tap(point):
    return "tap %d %d" % point


def accept_buttons(img, x=799):
    """Runs of the primary button's green down column x of the sheet, left of its label."""
    runs, inside = 0, False
    for y in range(200, 900):
        r, g, b = img.pixel(x, y)
        green = g > 150 and r < 60 and 80 < b < 130
        runs += green and not inside
        inside = green
    return runs


def offer(ident, owner):
    return {"id": ident, "ownerName": owner, "business": owner + "'s", "kindName": "Bakery",
            "title": "Helper", "wage": 10, "perms": {"open": True}}


with Session() as s:
    server = s.server()
    tokens = {name: server.control("account", {"name": name, "password": "password1",
                                               "stage": "done"})["token"]
              for name in ("Cy", "Dee")}
    server.control("react", SYNC_RULE)
    # Cy starts signed in; Dee signs in on the same client after Cy signs out.
    server.control("business", {"user": "Cy", "offers": [offer(21, "Eve"), offer(22, "Fay"),
                                                         offer(23, "Gus")]})
    server.control("business", {"user": "Dee", "offers": [offer(24, "Eve")]})
    server.control("config", {"startMap": "central", "startCell": [17, 22]})
    # The board's jobs come with the town's answer: its tabs lie where they stay once that is in.
    def board(n):
        return ["game spot jobs"] + sheet("jobs") + sync(n) + [SETTLED, tap(SHOPWORK)]
    run = s.run(TOWN_LOADED + board(10) + sync(1) + [
        SETTLED, "shot offers.png", tap(BLOCK_FAY)] + sync(2) + [SETTLED,
        tap(JOBS_TAB), SETTLED, "shot jobs.png", tap(SHOPWORK), SETTLED, "shot answered.png",
        "game close", tap(MENU), tap(SIGN_OUT)] + sign_in("Dee") + board(11) + sync(3) + [
        SETTLED, "shot dee.png", "quit"],
        args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "offers-data"), server, tokens["Cy"]),
        name="offers", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    cy = [m for m in sent_by(server, "Cy") if m["t"] in ("business", "staffAnswer")]
    check(cy == [{"t": "business"}, {"t": "staffAnswer", "id": 22, "accept": False, "block": True},
                 {"t": "business"}],
          "the tab asks once; blocking Fay answers her offer, then asks again: %s" % cy)
    asked = [m for m in sent_by(server, "Dee") if m["t"] == "business"]
    check(asked == [{"t": "business"}], "the next citizen's tab asks again: %s" % asked)
    if run.rc == 0:
        # The offers' green "Accept" buttons down the sheet's right edge: none on the jobs
        # tab, two left for Cy after answering Fay's, Dee's own one.
        for shot, n in (("jobs.png", 0), ("answered.png", 2), ("dee.png", 1)):
            check(accept_buttons(run.image(shot)) == n, "%d offer(s) in %s" % (n, shot))
sys.exit(0)
