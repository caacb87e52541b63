"""Steps for the tests of the sheets' questions: a double tap on what asks, the deliberate
answer once the question rests, and what the town should have recorded."""
from harness import check, sent_by
from saved_session import SETTLED, SYNC_RULE, TOWN_LOADED, saved_session, sheet, sync

GAPS = (0.15, 0.4)  # seconds between the two taps of a double tap
# The bank's sheet open at the teller, Ann's 2,000 coins synced into it.
AT_TELLER = TOWN_LOADED + ["game spot teller"] + sheet("bank") + sync(2000)
RENT = {"t": "bankSend", "to": "Bo", "coins": 100, "tb": 0, "note": "2 rent"}


def tap(point):
    return "tap %d %d" % point


def double_tap(first, second, gap):
    """A tap on what asks, then one gap seconds later where the answer shows, then the wait
    for the sheet to settle with the question shown."""
    return [tap(first), "wait %.2f" % gap, tap(second), SETTLED]


def asks_twice(ask, answer, keep, last):
    """Both double taps, the question put away with `keep` after the first; each followed by a
    sync (1 and 2), then the deliberate answer at `answer` and the wait `last` for its effect."""
    return (double_tap(ask, answer, GAPS[0]) + ["shot asked.png", tap(keep)] + sync(1) +
            [SETTLED] + double_tap(ask, answer, GAPS[1]) + sync(2) + [SETTLED, tap(answer), last])


def after_syncs(server, name, answer):
    """What the citizen sent apart from pings and moves, and what it should be: the two syncs,
    then the one answer."""
    got = [m for m in sent_by(server, name) if m["t"] not in ("ping", "move")]
    return got, [{"t": "sync", "n": 1, "tb": 0}, {"t": "sync", "n": 2, "tb": 0}, answer]


def done(run, what):
    check(run.rc == 0, "%s: client exits 0 (rc %s)" % (what, run.rc))
    timed_out = [line for line in run.game_log() if "timed out" in line]
    check(not timed_out, "%s: every wait was met: %s" % (what, timed_out))


def bank_teller(s):
    """A town whose citizens start at the bank's teller: Ann with 2,000 coins and Bo to send
    to. The server and Ann's data folder."""
    server = s.server()
    server.control("react", SYNC_RULE)
    server.control("config", {"startMap": "bank", "startCell": [6, 6]})
    server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    return server, saved_session(s, server, "Ann", stage="done", coins=2000)


def transfers(server):
    """The transfers Ann sent."""
    return [m for m in sent_by(server, "Ann") if m["t"] == "bankSend"]
