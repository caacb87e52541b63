"""The arrest darkening over everything in the top layer. Ann, staff, books a ticket of herself
and the ticket sheet (panel 10) stays open; then an arrest of herself (the server holds back the
jail place): once the screen is fully dark the sheet is still open but hidden under the
darkness, and a tap where the staff toast lies opens nothing."""
import json

from harness import Session, check, sent_by
from saved_session import FORM

W, H = 900, 1000
SIGN_IN = [FORM, "tap 541 366", "tap 450 506", "key back", "key back", "key back",
           "type Ann", "tap 450 582", "type password1", "key enter",
           'until 30 state | "stage":4,']
DARK = (0x05, 0x06, 0x0a)

with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    server.control("staff", {"withholdJail": True})
    ann = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                     "staff": True, "admin": True, "coins": 500})["user"]["id"]
    ticket = {"t": "police", "id": ann, "rule": 0, "action": "ticket", "fine": 50, "minutes": 5,
              "note": "Slow down"}
    arrest = dict(ticket, rule=1, action="arrest", fine=100, minutes=15, note="")
    script = SIGN_IN + [
        "game send " + json.dumps(ticket), 'until 20 state | "panel":10,',
        "game send " + json.dumps(arrest), 'until 20 state | "dark":true', "shot dark.png",
        "game state", "tap 450 130", "tap 450 500", "game state", "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="ann",
                timeout=60)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    timed_out = [l for l in run.game_log() if "timed out" in l]
    check(not timed_out, "every wait was met: %s" % timed_out)
    states = run.states()
    check(len(states) == 2, "two states: %d" % len(states))
    if len(states) == 2:
        check(states[0].get("panel") == 10 and states[0].get("dark") is True,
              "the ticket sheet is open under the darkness: %s" % states[0])
        check(states[1].get("panel") == 10 and states[1].get("view") is False,
              "taps in the dark reach neither the sheet nor a toast: %s" % states[1])
    check(arrest in sent_by(server, "Ann"), "the arrest reached the server")
    dark = run.image("dark.png")
    n = dark.count(lambda p: p[:3] == DARK, step=4)
    total = (W // 4 + (W % 4 > 0)) * (H // 4 + (H % 4 > 0))
    check(n > 0.9 * total, "the sheet is covered: %d of %d dark" % (n, total))
