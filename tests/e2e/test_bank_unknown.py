"""A transfer whose fate turns unknown, against the town server. Its batch answered 502 may or may
not have reached the town: Send stays off while the panel asks the town for the account, and
what the player then sees is the town's. When the town made the transfer (its answer held back,
a 502 after it), the account it sends shows the transfer: Send is back with no sentence, the
account lowered. When the 502 came before the town saw it, the account is as it was: Send is
back with the sentence that it may not have reached the town."""
import os
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import SETTLED, SYNC_RULE, TOWN_LOADED, marker, session_data, sheet, sync, \
    until_marker

W, H = 900, 700
SEND_TAB, ACCOUNT_TAB = (569, 180), (478, 180)
SEND_TO, SEND_COINS, NOTE = (658, 285), (658, 365), (658, 525)
SEND = (838, 605)
SEND_BOX = (812, 590, 864, 620)
MAYBE_LOST = "That may not have reached the town: check before you try again."


def tap(point):
    return "tap %d %d" % point


def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def green(img, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if img.pixel(x, y)[1] > 150 and img.pixel(x, y)[0] < 80)


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "bank", "startCell": [6, 6]})
    token = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                       "coins": 20})["token"]
    server.control("react", SYNC_RULE)
    server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    server.control("bank", {"user": "Ann", "coins": 2000})
    script = TOWN_LOADED + ["game spot teller"] + sheet("bank") + sync(20) + [
        tap(SEND_TAB), SETTLED,
        tap(SEND_TO), "type Bo", tap(SEND_COINS), "type 100", tap(NOTE), "type rent", SETTLED,
        mark(1), until_marker(1001), tap(SEND), until_marker(1002), SETTLED, "game state",
        "shot made.png", tap(ACCOUNT_TAB), SETTLED, "shot made-account.png", tap(SEND_TAB),
        SETTLED, mark(2), until_marker(1003), tap(SEND), 'until 30 state | "toast":"%s"'
        % MAYBE_LOST, until_marker(1004), SETTLED, "game state", "shot lost.png", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "bank-data"), server, token),
        name="bank-unknown", timeout=180)))
    client.start()

    def asked():
        return sum(1 for m in sent_by(server, "Ann") if m == {"t": "bank"})

    counts = {}
    # Made: the town makes the transfer and holds its answer back, and a front answers 502.
    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 120)
    server.control("bank", {"hold": True})
    server.control("fault", {"path": "/rt/send", "contains": "bankSend", "status": 502,
                             "after": True})
    server.control("queue", {"user": "Ann", "messages": [marker(1001)]})
    counts["made asked"] = wait_for(lambda: asked() == 2, 60) and asked()
    server.control("faults/clear")
    server.control("queue", {"user": "Ann", "messages": [marker(1002)]})
    # Not made: the 502 comes before the town sees the transfer.
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 60)
    server.control("bank", {"hold": False})
    server.control("fault", {"path": "/rt/send", "contains": "bankSend", "status": 502})
    server.control("queue", {"user": "Ann", "messages": [marker(1003)]})
    counts["lost asked"] = wait_for(lambda: asked() == 3, 60) and asked()
    server.control("faults/clear")
    server.control("queue", {"user": "Ann", "messages": [marker(1004)]})
    client.join(200)

    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    sends = [m for m in sent_by(server, "Ann") if m.get("t") == "bankSend"]
    check(len(sends) == 1, "the town saw one transfer: %s" % sends)
    check(counts.get("made asked") == 2 and counts.get("lost asked") == 3,
          "each unknown transfer asks the town for the account: %s" % counts)
    states = run.states() if run else []
    check(len(states) == 2, "two state lines: %d" % len(states))
    if len(states) == 2:
        check(states[0].get("toast") != MAYBE_LOST,
              "made: the account shows it, and no sentence: %s" % states[0].get("toast"))
        check(states[1].get("toast") == MAYBE_LOST,
              "not made: the sentence: %s" % states[1].get("toast"))
    if run:
        for shot in ("made.png", "lost.png"):
            n = green(run.image(shot), SEND_BOX)
            check(n > 500, "Send is back in %s (%d green pixels)" % (shot, n))
