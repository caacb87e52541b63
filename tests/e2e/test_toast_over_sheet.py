"""A toast raised while a side sheet is open is drawn over the sheet and read whole: a citizen
with an empty bank account at the teller, the bank's send tab filled in, taps Send three times;
the town refuses each transfer with a notice, which shows as one toast (the same refusal again
keeps it up rather than stacking copies) lying over the sheet, its dark box and its white text
where the sheet is."""
import os

from harness import Session, check, sent_by
from saved_session import TOWN_LOADED, SETTLED, SYNC_RULE, session_data, sheet, sync

W, H = 900, 700
REFUSAL = "Your account doesn't hold that much."

# The bank's side sheet at 900 x 700 (interface scale 1), and the toasts' row: 520 wide,
# centred, its top 104 from the top of the window.
SEND_TAB, SEND_TO, SEND_COINS, SEND = (569, 180), (658, 285), (658, 365), (838, 605)
SHEET_X0 = 440  # a little inside the sheet's left edge
TOAST_ROW = (SHEET_X0, 108, 706, 136)  # the toast's first line where the sheet lies


def tap(point):
    return "tap %d %d" % point


def count(img, box, keep):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if keep(img.pixel(x, y)))


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "bank", "startCell": [6, 6]})
    token = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                       "coins": 2000, "tb": 50})["token"]
    server.control("react", SYNC_RULE)
    server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    # Each sync's wallet differs from the last, so its wait ends only once it is handled, after
    # the refusal sent before it.
    script = TOWN_LOADED + ["game spot teller"] + sheet("bank") + [
        tap(SEND_TAB), SETTLED, tap(SEND_TO), "type Bo", tap(SEND_COINS), "type 100", SETTLED]
    for n in (2001, 2002, 2003):
        script += [tap(SEND)] + sync(n, 50)
    script += ["game state", "shot refused.png", "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "toast-data"), server, token),
                name="toast", timeout=150)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    sends = [m for m in sent_by(server, "Ann") if m.get("t") == "bankSend"]
    check(len(sends) == 3, "three transfers went out: %s" % sends)
    states = run.states()
    check(len(states) == 1, "one state line: %d" % len(states))
    if states:
        st = states[0]
        check(st.get("sheet") == "bank" and st.get("toast") == REFUSAL and st.get("toasts") == 1,
              "the bank sheet is open under one refusal toast: %s" % st)
    if os.path.exists(run.path("refused.png")):
        img = run.image("refused.png")
        x0, y0, x1, y1 = TOAST_ROW
        area = (x1 - x0) * (y1 - y0)
        dark = count(img, TOAST_ROW, lambda p: sum(p[:3]) < 200)
        light = count(img, TOAST_ROW, lambda p: min(p[:3]) > 200)
        check(dark > area // 2 and light > 40,
              "the toast's box and text lie over the sheet (%d dark, %d light pixels of %d)"
              % (dark, light, area))
