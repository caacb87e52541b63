"""A tap lands on what the player sees. A staff citizen in a 1280 x 800 window opens a side
sheet, then the menu: its card drops from the top right and the sheet lies over all but its top
rows. A tap on the Friends sheet's empty lower part, where the hidden "Sign out" row lies, leaves
her in town with the sheet and the menu open and sends nothing; so does a tap on an empty slot
of the bag over the hidden "City rules" row."""
from harness import Session, check, sent_by
from saved_session import IN_TOWN, LOADED, SYNC_RULE, saved_session, sheet, sync

W, H = 1280, 800
LOOK = {"outfit": {"top": "tee-white", "bottom": "jeans-blue", "shoes": "shoes-black",
                   "bag": "canvas-pack"}}
MENU, FRIENDS, BAG = (1238, 31), (787, 31), (939, 31)
PANEL = (255, 253, 248)  # the sheet's background
# The menu of a staff citizen has nine rows, 48 apart from y 68: "City rules" is the seventh
# and "Sign out" the last. Both lie under the side sheet, which starts below the fourth.
CASES = [("Ann", FRIENDS, "friends", (1093, 475)),   # below "No friends yet."
         ("Bo", BAG, "bag", (1093, 380))]            # the last empty slot of the first row


def near(a, b, tol=3):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


with Session() as s:
    server = s.server()
    server.control("react", SYNC_RULE)
    for name, button, sheet_name, spot in CASES:
        server.control("clear")  # the requests of the case before
        data = saved_session(s, server, name, stage="done", staff=True, look=LOOK)
        run = s.run([IN_TOWN, LOADED, "tap %d %d" % button] + sheet(sheet_name) + [
                     "tap %d %d" % MENU, 'until 20 state | "menu":true', "shot menu.png"] +
                    sync(1) + ["tap %d %d" % spot] + sync(2) + ["game state", "shot tapped.png",
                                                                "quit"],
                    args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                    name=sheet_name, timeout=120)
        st = run.states()
        check(run.rc == 0 and len(st) == 1, "%s: the client ran its script (rc %s)"
              % (sheet_name, run.rc))
        if st:
            check(st[0].get("stage") == 4, "%s: still in town (stage %s)"
                  % (sheet_name, st[0].get("stage")))
            check(st[0].get("sheet") == sheet_name and st[0].get("menu") is True,
                  "%s: the sheet and the menu are still open: %s %s"
                  % (sheet_name, st[0].get("sheet"), st[0].get("menu")))
        # Between the syncs around the tap only the clock's pings, which go on their own timer.
        mine = [m for m in sent_by(server, name) if m.get("t") != "ping"]
        syncs = [i for i, m in enumerate(mine) if m.get("t") == "sync"]
        check(len(syncs) == 2 and syncs[1] == syncs[0] + 1,
              "%s: nothing sent by the tap: %s" % (sheet_name, mine[syncs[0]:] if syncs else mine))
        logouts = [r for r in server.control("requests") if r["path"] == "/api/logout"]
        check(not logouts, "%s: no sign-out went to the server" % sheet_name)
        # The sheet is still drawn over the menu at the tapped point.
        for shot in ("menu.png", "tapped.png"):
            p = run.image(shot).pixel(*spot)
            check(near(p, PANEL), "%s: the sheet shows at the spot in %s: %s"
                  % (sheet_name, shot, p))
