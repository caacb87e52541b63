"""The diner counter as the held-answer tests play it: Ann at the counter of Mae, who keeps it,
taps "Eat here" on the pancakes (4 coins) while the test plays the town's side in a thread.

    server, data = counter(s)
    run = run_with_town(s, server, data, OPEN + [tap(EAT_HERE), ...], drive, "slow")
    paid_once_untold(run, 196)
"""
import threading

from harness import check, sent_by
from saved_session import LOADED, TOWN_LOADED, next_line, saved_session, sheet

W, H = 900, 1000
EAT_HERE = (798, 410)  # "Eat here" on the pancakes, the day's special
MAYBE_LOST = "That may not have reached the town: check before you try again."
# Ann talks to Mae and the counter's sheet is open and loaded.
OPEN = (TOWN_LOADED + ["game npc mae", 'until 30 state | "talking":true'] + next_line(0) +
        sheet("place-food") + [LOADED])


def tap(point):
    return "tap %d %d" % point


def counter(s):
    """A town whose polls answer within 1 s, Ann (200 coins) starting in the diner, the town
    holding its answers to her purchases; the server and her data folder."""
    server = s.server()
    server.control("config", {"startMap": "ogdiner", "startCell": [5, 6], "pollHold": 1})
    data = saved_session(s, server, "Ann", stage="done", coins=200)
    server.control("hold", {"user": "Ann", "answers": ["placeFood"]})
    return server, data


def foods(server):
    """The pancakes Ann's client asked the town for."""
    return len([m for m in sent_by(server, "Ann")
                if m == {"t": "placeFood", "item": "pancakes", "go": False}])


def run_with_town(s, server, data, script, drive, name):
    """Runs the client with the script while drive() plays the town's side; the client's run."""
    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name=name, timeout=150)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    return run


def paid_once_untold(run, coins):
    """The last state shows the coins left, and no state the sentence that a purchase may not
    have reached the town."""
    states = run.states()
    check([st.get("coins") for st in states][-1:] == [coins],
          "each purchase paid once: %s" % [st.get("coins") for st in states])
    check(all(st.get("toast") != MAYBE_LOST for st in states),
          "never told it may not have reached the town: %s" % [st.get("toast") for st in states])
