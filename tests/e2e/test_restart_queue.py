"""A gift posted while the town restarts arrives once. Ann's gift wrapper at the post office is
filled in; her cue has the town forget her real-time session as a restart does (its last poll
brings a wallet marker) while the next two opens fail, as a town still coming up answers. The
gift posted once the marker is in is held for the new session: the town receives it once and
answers "sent", and Ann reads that it is on its way."""
import threading

from harness import Session, check, wait_for
from saved_session import IN_TOWN, SETTLED, marker, saved_session, until_marker

TIMEOUT = 120
POST_GIFT, SEND_GIFT = "tap 812 804", "tap 805 762"
FILL_GIFT = ["tap 390 294", "key back", "type 5", "tap 556 626", "type Mara", SETTLED,
             SEND_GIFT, SETTLED]
GIFT_SENT = 'until 60 state | "toast":"Your gift is on its way to Mara!"'

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    data = saved_session(s, server, "Ann", stage="done")
    restarted = []

    def conduct():
        if not wait_for(lambda: any(m["msg"] == {"t": "cue", "n": 1}
                                    for m in server.control("messages")), 90):
            return
        server.control("fault", {"path": "/rt/open", "status": 503, "times": 2})
        restarted.append(server.control("restart", {"user": "Ann",
                                                    "messages": [marker(510)]})["sessions"])

    conductor = threading.Thread(target=conduct, daemon=True)
    conductor.start()
    script = (
        [IN_TOWN, "game spot boxes", 'until 30 state | "panel":5,', SETTLED, "tap 810 556",
         'until 30 state | "panel":9,', SETTLED] + FILL_GIFT +
        ['game send {"t":"cue","n":1}', until_marker(510), POST_GIFT,
         'until 10 state | "posting":true', GIFT_SENT, "game state", "quit"])
    run = s.run(script, args=["--server", server.url, "--size", "900x1000"], data=data,
                name="restart", timeout=TIMEOUT)
    conductor.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    timed_out = [l for l in run.game_log() if "timed out" in l]
    check(not timed_out, "every wait was met: %s" % timed_out)
    check(restarted == [1], "the town forgot Ann's session: %s" % restarted)
    opens = [r for r in server.control("requests") if r["path"] == "/rt/open"]
    check(len(opens) >= 4, "the session opened again after two failed opens: %d opens"
          % len(opens))
    gifts = [m for m in server.control("messages")
             if m["user"] == "Ann" and m["msg"].get("t") == "gift"]
    check([g["msg"].get("coins") for g in gifts] == [5],
          "one gift of 5 coins at the town: %s" % gifts)
    cue = [m["sid"] for m in server.control("messages") if m["msg"] == {"t": "cue", "n": 1}]
    check(bool(cue) and bool(gifts) and all(g["sid"] != cue[0] for g in gifts),
          "the gift came under the new session, not the forgotten one")
    st = [x.get("posting") for x in run.states()]
    check(st == [False], "posting is over once the town answered: %s" % st)
