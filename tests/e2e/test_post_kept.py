"""A postcard is never lost without a word, against the town server at the post office. Refused:
a front answers the post's batch 403 after its writer was closed; Ann reads that it didn't
reach the town, and the writer opened again holds the card, which posts as typed. Moved: the
town moves Ann (a "map") while her card's "sent" is held; the card still waits, so a writer
opened after the move posts nothing until that "sent" comes. Stranded: the town takes a card
and restarts before its "sent"; the re-entry moves Ann, and she reads that it may not have
reached the town; the writer opened again holds the card, which posts as typed."""
import sys
import threading

from harness import Session, check, wait_for
from saved_session import IN_TOWN, SETTLED, marker, saved_session, until_marker

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    data = saved_session(s, server, "Ann", stage="done")

    def wallet(n):
        server.control("queue", {"user": "Ann", "messages": [marker(n)]})

    def heard(msg):
        return wait_for(lambda: any(m["msg"] == msg for m in server.control("messages")), 90)

    def card_at_town(text):
        return wait_for(lambda: any(m["msg"].get("t") == "send" and m["msg"].get("text") == text
                                    for m in server.control("messages")), 60)

    def sessions():
        return [x["sid"] for x in server.control("sessions") if x["user"] == "Ann"]

    done = []

    def conduct():
        if not heard({"t": "cue", "n": 1}):
            return
        # The post's batch only, answered 403 once its writer has been closed.
        server.control("fault", {"path": "/rt/send", "contains": '"t":"send"', "status": 403,
                                 "delay": 2, "times": 1})
        wallet(510)
        if not heard({"t": "cue", "n": 2}):
            return
        server.control("mail", {"hold": True})
        wallet(520)
        if not card_at_town("moved"):
            return
        server.control("goto", {"user": "Ann", "map": "post", "cell": [6, 5]})
        wallet(521)
        if not heard({"t": "release", "n": 2}):
            return
        server.control("mail", {"hold": False})
        if not heard({"t": "cue", "n": 3}):
            return
        server.control("mail", {"hold": True})
        wallet(530)
        if not card_at_town("stranded"):
            return
        before = sessions()
        server.control("restart", {"user": "Ann"})
        # The held "sent" belongs to the forgotten session; the next card's is not held.
        if wait_for(lambda: any(sid not in before for sid in sessions()), 60):
            server.control("mail", {"hold": False})
            done.append(True)

    conductor = threading.Thread(target=conduct, daemon=True)
    conductor.start()
    cue = 'game send {"t":"cue","n":%d}'
    posting = 'until 10 state | "posting":%s'
    POST_CARD = "tap 822 712"
    FILL_CARD = ["tap 240 432", "type Mara", "tap 240 533"]
    DESK = ["game spot desk", 'until 30 state | "panel":8,', SETTLED]
    CLOSED = ["game close", 'until 20 state | "panel":0,']
    CARD_SENT = 'until 30 state | "toast":"Your postcard is on its way to Mara!"'
    NOT_SENT = 'until 30 state | "toast":"That didn\'t reach the town. Try it again."'
    LOST = ('until 60 state | "toast":"That may not have reached the town: check before you '
            'try again."')
    script = (
        [IN_TOWN] + DESK + FILL_CARD +
        ["type refused", cue % 1, until_marker(510), POST_CARD, posting % "true"] + CLOSED +
        [NOT_SENT, "game state"] + DESK + ["shot refused.png", POST_CARD, CARD_SENT] +
        DESK + FILL_CARD +
        ["type moved", cue % 2, until_marker(520), POST_CARD, posting % "true",
         until_marker(521), "game state"] + DESK + FILL_CARD +
        ["type second", POST_CARD, "game send {\"t\":\"release\",\"n\":2}", CARD_SENT,
         posting % "false", "game state"] + CLOSED + DESK + FILL_CARD +
        # Taken, forgotten and told may all pass within a slow frame: only the word is awaited.
        # The word may come before the re-entry puts Ann back at the door, closing the writer:
        # the next writer is opened after it.
        ["type stranded", cue % 3, until_marker(530), POST_CARD, LOST,
         'until 30 state | "stage":4,', 'until 30 state | "cell":[6,5]', "game state"] + DESK +
        ["shot stranded.png", POST_CARD, CARD_SENT, "quit"])
    run = s.run(script, args=["--server", server.url, "--size", "900x1000"], data=data,
                name="kept", timeout=200)
    conductor.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    timed_out = [l for l in run.game_log() if "timed out" in l]
    check(not timed_out, "every wait was met: %s" % timed_out)
    check(done == [True], "the town forgot Ann's session and she came back")
    cards = [m["msg"].get("text") for m in server.control("messages")
             if m["user"] == "Ann" and m["msg"].get("t") == "send"]
    check(cards == ["refused", "moved", "stranded", "stranded"],
          "the refused card posted as it was kept; after the move the second card waited for "
          "the first's sent; the stranded card posted again as it was kept: %s" % cards)
    st = [x.get("posting") for x in run.states()]
    check(st == [False, True, False, False],
          "refused: free; moved: still posting; sent: free; stranded: free: %s" % st)
sys.exit(0)
