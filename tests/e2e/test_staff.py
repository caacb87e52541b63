"""Reports and staff tools against the town server. Ann taps Cy's chat line and the report
sheet opens; "Scamming" reaches the server with the line and closes the sheet. As an admin she
taps "Citizens online: 1,234", which asks "who"; "Watch" in the side sheet asks to watch Cy, the
answer shows the watching chip, and its tap stops watching. A shop notice and then a club
notice put the open count on the Staff button's badge, and a tap on a gold toast opens the staff
page, which loads with the session's cookie once the privacy page has set it. A withheld jail
place lets the town take taps again after the darkening gives up."""
import json
import os
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import TOWN_LOADED, SYNC_RULE, marker, session_data, sheet, sync, until_marker

W, H = 900, 1000
LINE = "give me your coins"
CHAT_LINE = (200, 889)   # Cy's line in the chat log
SCAMMING = (405, 548)    # the report sheet's fifth reason
ONLINE = (449, 104)      # the "Citizens online" chip
WATCH = (826, 508)       # Cy's row in the side sheet
WATCHING = (449, 136)    # the watching chip, under the online chip
TOAST = (449, 121)       # the staff toast
BADGE = (0xe0, 0x45, 0x7b)  # the HUD badges' fill


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    made = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                      "staff": True, "admin": True})
    ann = made["user"]["id"]
    server.control("react", SYNC_RULE)
    cy = server.control("account", {"name": "Cy", "password": "password1",
                                    "stage": "done"})["user"]["id"]
    arrest = {"t": "police", "id": ann, "rule": 0, "action": "arrest", "fine": 50, "minutes": 5,
              "note": ""}
    # The markers this test queues after its messages say 101, 102 and 103 coins. The arrest's
    # darkness is waited for by its own clock: it takes taps while it lasts, and gives up when
    # the jail place does not come.
    script = TOWN_LOADED + [
        'game send {"t":"mark","n":1}', until_marker(101),
        "tap %d %d" % ONLINE] + sheet("who") + ["game state", "shot who.png",
        "tap %d %d" % WATCH] + sync(1) + ["game state", "shot watching.png",
        "tap %d %d" % WATCHING] + sync(2) + ["shot stopped.png",
        "tap %d %d" % CHAT_LINE] + sheet("report") + ["game state", "shot report.png",
        "tap %d %d" % SCAMMING, 'until 20 state | "sheet":"",', "game state",
        'game send {"t":"mark","n":2}', until_marker(102), "shot badge.png", "tap %d %d" % TOAST,
        'until 20 state | "panel":13,', "game state",
        # The staff page proper loads once the privacy page has set the session's cookie.
        # The marker comes once the server has seen the staff page, which it waits 60 s for.
        "shot desk.png", 'game send {"t":"mark","n":5}', until_marker(105, 90),
        "game close", 'game send {"t":"mark","n":3}', until_marker(103),
        "game send " + json.dumps(arrest), 'until 30 state | "fade":1,',
        "tap %d %d" % CHAT_LINE, "game state", "shot dark.png",
        'until 60 state | "fade":0,', "tap %d %d" % CHAT_LINE,
        'until 20 state | "sheet":"report"', "game state", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "ann-data"), server, made["token"]), name="ann",
        timeout=180)))
    client.start()
    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 150)
    server.control("join", {"name": "Cy", "cell": [20, 22]})
    server.control("act", {"user": "Cy", "messages": [{"t": "chat", "text": LINE}]})
    server.control("queue", {"user": "Ann", "messages": [{"t": "online", "n": 1234},
                                                         marker(101)]})
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 150)
    server.control("queue", {"user": "Ann", "messages": [
        {"t": "reports", "open": 2, "about": {"kind": "shop", "by": "Bo", "about": "Bits"}},
        {"t": "reports", "open": 3, "about": {"kind": "club", "by": "Bo", "about": "Rooks"}},
        marker(102)]})
    wait_for(lambda: {"t": "mark", "n": 5} in sent_by(server, "Ann"), 150)

    def staff_page():
        return [r for r in server.control("requests") if r["path"] == "/staff/"]
    staff_pages = wait_for(staff_page, 60) or []
    server.control("queue", {"user": "Ann", "messages": [marker(105)]})
    wait_for(lambda: {"t": "mark", "n": 3} in sent_by(server, "Ann"), 150)
    server.control("staff", {"withholdJail": True})
    server.control("queue", {"user": "Ann", "messages": [marker(103)]})
    client.join(200)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    check(len(states) == 7, "seven states: %d" % len(states))
    mine = sent_by(server, "Ann")
    if len(states) == 7:
        check(states[0].get("panel") == 13, "the online chip's answer opens the who sheet")
        check(states[1].get("panel") == 0, "Watch closes the sheet")
        check(states[2].get("panel") == 13, "a tap on Cy's line opens the report sheet")
        check(states[3].get("panel") == 0, "choosing a reason closes the sheet")
        check(states[4].get("panel") == 13 and states[4].get("toasts") == 3,
              "the staff toasts show, and a tap opens the staff page: %s" % states[4])
        check(states[5].get("panel") == 0, "the darkness takes the tap")
        check(states[6].get("panel") == 13, "after the darkness gives up the town takes taps")
    check({"t": "report", "id": cy, "reason": "Scamming", "line": LINE} in mine,
          "the report reached the server: %s" % [m for m in mine if m.get("t") == "report"])
    check(server.control("reports")["reports"][:1] ==
          [{"by": "Ann", "id": cy, "reason": "Scamming", "line": LINE}], "the server recorded it")
    cookies = [v for r in staff_pages for k, v in r["headers"] if k.lower() == "cookie"]
    check(any("tc_session=" + made["token"] in c for c in cookies),
          "the toast's tap loads the staff page with the session's cookie: %d loads, %d cookies"
          % (len(staff_pages), len(cookies)))
    check({"t": "who"} in mine, "the online chip asks who")
    check({"t": "watch", "id": cy} in mine, "Watch asks to watch Cy")
    check({"t": "watch", "id": None} in mine, "the watching chip stops watching")
    if run:
        # The staff page's sheet: its wide cream view area fills most of the window.
        desk = run.image("desk.png")
        cream = desk.count(lambda p: p[:3] == desk.pixel(W // 2, H // 2), step=4)
        check(cream > 0.5 * (W // 4) * (H // 4), "the staff page's sheet is open (%d)" % cream)
        # The badge over the Staff button, in the top right corner: absent before the notices.
        badge = [run.image(n).count(lambda p: p[:3] == BADGE) for n in ("stopped.png", "badge.png")]
        check(badge[0] == 0 and badge[1] > 100, "the Staff button's badge shows (%d, then %d)"
              % tuple(badge))

