"""Reports and staff tools against the town server. Ann taps Cy's chat line and the report
sheet opens; "Scamming" reaches the server with the line and closes the sheet. As an admin she
taps "Citizens online: 1,234", which asks "who"; "Watch" in the side sheet asks to watch Cy, the
answer shows the watching chip, and its tap stops watching. A club notice's gold toast opens
the staff page on its inbox. A withheld jail place lets the town take taps again after the
darkening gives up."""
import json
import threading

from harness import Session, check, sent_by, wait_for

W, H = 900, 1000
LINE = "give me your coins"
CHAT_LINE = (200, 889)   # Cy's line in the chat log
SCAMMING = (405, 548)    # the report sheet's fifth reason
ONLINE = (449, 104)      # the "Citizens online" chip
WATCH = (826, 508)       # Cy's row in the side sheet
WATCHING = (449, 136)    # the watching chip, under the online chip
TOAST = (449, 121)       # the staff toast
SIGN_IN = ["wait 1.5", "tap 541 366", "tap 450 506", "key back", "key back", "key back",
           "type Ann", "tap 450 582", "type password1", "key enter", "wait 3.5"]


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    ann = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                     "staff": True, "admin": True})["user"]["id"]
    cy = server.control("account", {"name": "Cy", "password": "password1",
                                    "stage": "done"})["user"]["id"]
    arrest = {"t": "police", "id": ann, "rule": 0, "action": "arrest", "fine": 50, "minutes": 5,
              "note": ""}
    script = SIGN_IN + [
        'game send {"t":"mark","n":1}', "wait 1.5",
        "tap %d %d" % ONLINE, "wait 0.8", "game state", "shot who.png",
        "tap %d %d" % WATCH, "wait 0.8", "game state", "shot watching.png",
        "tap %d %d" % WATCHING, "wait 0.8", "shot stopped.png",
        "tap %d %d" % CHAT_LINE, "wait 0.6", "game state", "shot report.png",
        "tap %d %d" % SCAMMING, "wait 0.5", "game state",
        'game send {"t":"mark","n":2}', "wait 0.8", "tap %d %d" % TOAST, "wait 1.5", "game state",
        "shot desk.png", "game close", "wait 0.3", 'game send {"t":"mark","n":3}', "wait 0.5",
        "game send " + json.dumps(arrest), "wait 5", "tap %d %d" % CHAT_LINE, "wait 0.3",
        "game state", "shot dark.png", "wait 9.5", "tap %d %d" % CHAT_LINE, "wait 0.6",
        "game state", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="ann",
        timeout=90)))
    client.start()
    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 40)
    server.control("join", {"name": "Cy", "cell": [20, 22]})
    server.control("act", {"user": "Cy", "messages": [{"t": "chat", "text": LINE}]})
    server.control("queue", {"user": "Ann", "messages": [{"t": "online", "n": 1234}]})
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 40)
    server.control("queue", {"user": "Ann", "messages": [
        {"t": "reports", "open": 1, "about": {"kind": "club", "by": "Bo", "about": "Rooks"}}]})
    wait_for(lambda: {"t": "mark", "n": 3} in sent_by(server, "Ann"), 40)
    server.control("staff", {"withholdJail": True})
    client.join(90)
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
        check(states[4].get("panel") == 13 and states[4].get("toasts") == 2,
              "the staff toasts show, and a tap opens the staff page: %s" % states[4])
        check(states[5].get("panel") == 0, "the darkness takes the tap")
        check(states[6].get("panel") == 13, "after the darkness gives up the town takes taps")
    check({"t": "report", "id": cy, "reason": "Scamming", "line": LINE} in mine,
          "the report reached the server: %s" % [m for m in mine if m.get("t") == "report"])
    check(server.control("reports")["reports"][:1] ==
          [{"by": "Ann", "id": cy, "reason": "Scamming", "line": LINE}], "the server recorded it")
    check({"t": "who"} in mine, "the online chip asks who")
    check({"t": "watch", "id": cy} in mine, "Watch asks to watch Cy")
    check({"t": "watch", "id": None} in mine, "the watching chip stops watching")
    if run:
        # The staff page's sheet: its wide cream view area fills most of the window.
        desk = run.image("desk.png")
        cream = desk.count(lambda p: p[:3] == desk.pixel(W // 2, H // 2), step=4)
        check(cream > 0.5 * (W // 4) * (H // 4), "the staff page's sheet is open (%d)" % cream)
