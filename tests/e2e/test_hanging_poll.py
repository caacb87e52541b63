"""A poll that hangs past the answer wait tells nothing: the answer it holds up is waited for.

Ann taps "Eat here" on the pancakes (4 coins) in the diner. From then the town's next poll
hangs 45 s without a byte (past the client's 40 s limit), while sends still reach the town: it
makes the purchase and queues its answer 10 s after the tap, where the hung poll cannot take
it. Ann taps again 33 s after the first tap, past the 30 s answer wait: the button is still off,
since no word the town sent after the wait has come, and nothing is sent. Once the client gives
the poll up, the next one brings the answer: one purchase, 196 coins, and never the sentence
that it may not have reached the town."""
import sys
import threading
import time

from harness import Session, check, sent_by
from saved_session import LOADED, SETTLED, TOWN_LOADED, next_line, saved_session, sheet
from signed_in import mark, marked

W, H = 900, 1000
EAT_HERE = (798, 410)  # "Eat here" on the pancakes, the day's special
LATE = 10  # seconds after the tap the town queues its answer
HANG = 45  # seconds the town's next poll hangs
PAST_THE_WAIT = 33  # seconds after the first tap the second comes: the answer wait is 30
MAYBE_LOST = "That may not have reached the town: check before you try again."


def tap(point):
    return "tap %d %d" % point


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "ogdiner", "startCell": [5, 6], "pollHold": 1})
    data = saved_session(s, server, "Ann", stage="done", coins=200)
    server.control("hold", {"user": "Ann", "answers": ["placeFood"]})

    script = (TOWN_LOADED + ["game npc mae", 'until 30 state | "talking":true'] + next_line(0) +
              sheet("place-food") + [LOADED,
              tap(EAT_HERE), SETTLED, mark(1),
              # The scenario's own time: the second tap comes once the answer wait has passed.
              "wait %d" % PAST_THE_WAIT, "game state", tap(EAT_HERE), SETTLED, "game state",
              mark(2), 'until 60 state | "coins":196,', SETTLED, "game state", "quit"])

    def foods():
        return len([m for m in sent_by(server, "Ann")
                    if m == {"t": "placeFood", "item": "pancakes", "go": False}])

    seen = {}

    def drive():
        """The town's side: a poll that hangs from the tap on, and an answer 10 s late."""
        if not marked(server, 1):
            return
        tapped = time.time()
        # The poll open now ends within the town's 1 s hold; the next one hangs.
        server.control("fault", {"path": "/rt/poll", "delay": HANG, "times": 1})
        time.sleep(max(0.0, tapped + LATE - time.time()))
        server.control("hold", {"user": "Ann", "answers": []})
        if not marked(server, 2, timeout=60):
            return
        seen["tapped past the wait"] = foods()

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="hanging", timeout=150)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    check(seen.get("tapped past the wait") == 1,
          "a hanging poll decides nothing: the held purchase's button stays off: %s" % seen)
    check(foods() == 1, "one purchase: %d" % foods())
    states = run.states()
    check([st.get("coins") for st in states][-1:] == [196],
          "paid once: %s" % [st.get("coins") for st in states])
    check(all(st.get("toast") != MAYBE_LOST for st in states),
          "never told it may not have reached the town: %s" % [st.get("toast") for st in states])
    polls = sorted(r["time"] for r in server.control("requests") if r["path"] == "/rt/poll")
    gap = max((b - a for a, b in zip(polls, polls[1:])), default=0)
    check(gap >= 39, "a poll hung past the client's limit: the longest gap %.1f s" % gap)
sys.exit(0)
