"""A slow town's answer is waited for, whatever the channel meets meanwhile: one run in the diner.

A lost poll: Ann taps "Eat here" on the pancakes (4 coins) and the town holds its answer. A
poll answer carrying something else is then cut short, and a citizen walks in (a poll answered
whole since). Nothing is told, and a second tap sends nothing. The town answers 12 s after the
tap: one purchase, 196 coins.
A front that closes kept connections: from then on every poll that comes on a kept connection
is closed unread. Ann taps again, the town holds the answer 12 s, citizens walk in and out
meanwhile (polls that the front closes and the client asks again), and a second tap sends
nothing. One more purchase, 192 coins, and never the sentence that it may not have reached the
town."""
import sys
import time

from diner import EAT_HERE, OPEN, counter, foods, paid_once_untold, run_with_town, tap
from harness import Session, check, wait_for
from saved_session import SETTLED
from signed_in import mark, marked, until

LATE = 12  # seconds the town takes to answer


def people(n):
    return until('"people":%d,' % n)


with Session() as s:
    server, data = counter(s)
    script = OPEN + [
        # A lost poll, then a whole one: Cy walks in.
        tap(EAT_HERE), SETTLED, mark(1), people(2), SETTLED, "game state",
        tap(EAT_HERE), SETTLED, "game state", mark(2),
        until('"coins":196,', 40), SETTLED, "game state",
        # Behind the front: Di walks in once it stands.
        mark(3), people(3), SETTLED, tap(EAT_HERE), SETTLED, mark(4),
        # Polls closed by the front and asked again: Eve comes and goes.
        people(4), people(3), SETTLED, "game state", tap(EAT_HERE), SETTLED,
        "game state", mark(5), until('"coins":192,', 40), SETTLED, "game state",
        "quit"]

    seen = {}

    def drive():
        """The town's side: each mark of the script lets the town take its next step."""
        def answer_late(since):
            time.sleep(max(0.0, since + LATE - time.time()))
            server.control("hold", {"user": "Ann", "answers": []})

        if not marked(server, 1):
            return
        tapped = time.time()
        server.control("cut", {"user": "Ann", "carrying": "mailCount", "how": "truncate"})
        server.control("queue", {"user": "Ann", "messages": [{"t": "mailCount", "n": 1}]})
        if not wait_for(lambda: not any(x["cutting"] for x in server.control("sessions")
                                        if x["user"] == "Ann"), 60):
            return
        server.control("join", {"name": "Cy", "map": "ogdiner", "cell": [3, 6]})
        if not marked(server, 2):
            return
        seen["lost poll, tapped twice"] = foods(server)
        answer_late(tapped)
        if not marked(server, 3):
            return
        server.control("hold", {"user": "Ann", "answers": ["placeFood"]})
        server.control("config", {"front": {"paths": ["/rt/poll"]}})
        server.control("join", {"name": "Di", "map": "ogdiner", "cell": [3, 7]})
        if not marked(server, 4):
            return
        tapped = time.time()
        time.sleep(2)  # the town is slow; the channel polls on meanwhile
        server.control("join", {"name": "Eve", "map": "ogdiner", "cell": [4, 7]})
        time.sleep(2)
        server.control("kick", {"user": "Eve"})
        if not marked(server, 5):
            return
        seen["front, tapped twice"] = foods(server)
        answer_late(tapped)

    run = run_with_town(s, server, data, script, drive, "slow")
    check(seen.get("lost poll, tapped twice") == 1,
          "a lost poll decides nothing: the held purchase's button stays off: %s" % seen)
    check(seen.get("front, tapped twice") == 2,
          "behind the front, the held purchase's button stays off: %s" % seen)
    check(foods(server) == 2, "two purchases in all, each once: %d" % foods(server))
    paid_once_untold(run, 192)
    dropped = server.control("front")["dropped"]
    check(dropped >= 2, "the front closed polls on kept connections: %d" % dropped)
sys.exit(0)
