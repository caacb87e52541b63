"""A poll that hangs past the answer wait tells nothing: the answer it holds up is waited for.

Ann taps "Eat here" on the pancakes (4 coins) in the diner. From then the town's next poll
hangs 45 s without a byte (past the client's 40 s limit), while sends still reach the town: it
makes the purchase and queues its answer 10 s after the tap, where the hung poll cannot take
it. Ann taps again 33 s after the first tap, past the 30 s answer wait: the button is still off,
since no word the town sent after the wait has come, and nothing is sent. Once the client gives
the poll up, the next one brings the answer: one purchase, 196 coins, and never the sentence
that it may not have reached the town."""
import sys
import time

from diner import EAT_HERE, OPEN, counter, foods, paid_once_untold, run_with_town, tap
from harness import Session, check
from saved_session import SETTLED
from signed_in import mark, marked

LATE = 10  # seconds after the tap the town queues its answer
HANG = 45  # seconds the town's next poll hangs
PAST_THE_WAIT = 33  # seconds after the first tap the second comes: the answer wait is 30

with Session() as s:
    server, data = counter(s)
    script = OPEN + [
        tap(EAT_HERE), SETTLED, mark(1),
        # The scenario's own time: the second tap comes once the answer wait has passed.
        "wait %d" % PAST_THE_WAIT, "game state", tap(EAT_HERE), SETTLED, "game state", mark(2),
        'until 60 state | "coins":196,', SETTLED, "game state", "quit"]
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
        seen["tapped past the wait"] = foods(server)

    run = run_with_town(s, server, data, script, drive, "hanging")
    check(seen.get("tapped past the wait") == 1,
          "a hanging poll decides nothing: the held purchase's button stays off: %s" % seen)
    check(foods(server) == 1, "one purchase: %d" % foods(server))
    paid_once_untold(run, 196)
    polls = sorted(r["time"] for r in server.control("requests") if r["path"] == "/rt/poll")
    gap = max((b - a for a, b in zip(polls, polls[1:])), default=0)
    check(gap >= 39, "a poll hung past the client's limit: the longest gap %.1f s" % gap)
sys.exit(0)
