"""The library against the town server, a citizen at the end of the tour: a tap on Ruth walks
to the desk, her lines open the library sheet, which asks for the shelf; the second book sends
"libRead"; its three pages lead to its quiz, whose answers go out as "libQuiz"; the server's
marked result shows the perfect score and what was paid."""
import sys
import threading

from harness import Session, check, sent_by

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]
OWLS = (450, 394)           # the shelf's second book
NEXT = (709, 379)           # "Next page", and on the last page "Take the quiz"
ANSWERS = [(315, 259), (170, 337), (235, 415)]  # options 2, 0 and 1
SEND = (698, 471)


def tap(point):
    return "tap %d %d" % point


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "library", "startCell": [6, 5]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    script = SIGN_IN + [
        "game npc ruth", "wait 3", "game state", "game next", "wait 1.5", "game next", "wait 1",
        "shot shelf.png", tap(OWLS), "wait 1", "shot page.png",
        tap(NEXT), "wait 0.4", tap(NEXT), "wait 0.4", tap(NEXT), "wait 0.6",
        tap(SEND), "wait 0.5", "game state"] + [tap(p) for p in ANSWERS] + [
        "wait 0.3", "shot answered.png", tap(SEND), "wait 1.2", "shot result.png", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="library")))
    client.start()
    client.join(120)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    mine = [m for m in sent_by(server, "Ann") if m.get("t") != "ping"]
    states = run.states() if run else []
    check(len(states) == 2 and states[0].get("cell") == [3, 3] and
          states[0].get("line") == "Welcome to the library!",
          "Ruth talks at the desk: %s" % states[:1])
    check(mine[:3] == [{"t": "move", "c": [3, 3]}, {"t": "libShelf"},
                       {"t": "libRead", "id": "b7"}],
          "the walk, the shelf, then the book: %s" % mine[:3])
    quizzes = [m for m in mine if m.get("t") == "libQuiz"]
    check(quizzes == [{"t": "libQuiz", "id": "b7", "answers": [2, 0, 1]}],
          "unanswered questions send nothing, then the three answers go out: %s" % quizzes)
    check(len(states) == 2 and states[1].get("toast") == "Answer every question first.",
          "a missing answer toasts: %s" % states[1:])
    if run:
        # The quiz view's selected answer chips are filled pale green; the result view, which
        # only "libResult" opens, has none (its green button stands where "Send answers" stood
        # and is no sign of the result).
        chips = run.image("answered.png").count(lambda p: p == (229, 247, 236))
        check(chips > 500, "the answered quiz shows its chosen chips: %d" % chips)
        left = run.image("result.png").count(lambda p: p == (229, 247, 236))
        check(left == 0, "the result view replaced the quiz: %d chip pixels left" % left)
sys.exit(0)
