"""Steps for the tests of the sheets' questions: a double tap on what asks, the deliberate
answer once the question rests, and what the town should have recorded."""
from harness import check, sent_by
from saved_session import SETTLED, sync

GAPS = (0.15, 0.4)  # seconds between the two taps of a double tap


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
