"""The library against the town server, a citizen at the end of the tour: a tap on Ruth walks
to the desk, her lines open the library sheet, which asks for the shelf; the second book sends
"libRead"; its three pages lead to its quiz, whose answers go out as "libQuiz"; the server's
marked result shows the perfect score and what was paid."""
import json
import os
import sys

from harness import Session, check, sent_by
from saved_session import TOWN_LOADED, LOADED, SETTLED, SYNC_RULE, next_line, session_data, \
    sheet, sync

W, H = 900, 700
OWLS = (450, 394)           # the shelf's second book
NEXT = (709, 379)           # "Next page", and on the last page "Take the quiz"
ANSWERS = [(315, 259), (170, 337), (235, 415)]  # options 2, 0 and 1
SEND = (698, 471)
COLUMN = (140, 520, 210, 480)  # the sheet's text column left of its buttons: x0, x1, y0, y1


def tap(point):
    return "tap %d %d" % point


def text_lines(img):
    """The runs of rows in the sheet's text column that hold dark text, as [first, last]."""
    x0, x1, y0, y1 = COLUMN
    runs = []
    for y in range(y0, y1):
        if any(max(p) < 150 for p in img.row_pixels(y, 1, x0, x1)):
            if runs and y - runs[-1][1] <= 3:  # a descender's gap stays in its line
                runs[-1][1] = y
            else:
                runs.append([y, y])
    return runs


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "library", "startCell": [6, 5]})
    token = server.control("account", {"name": "Ann", "password": "password1",
                                       "stage": "done"})["token"]
    server.control("react", SYNC_RULE)
    script = TOWN_LOADED + [
        "game npc ruth", 'until 30 state | "talking":true', "game state"] + next_line(0) + \
        next_line(1) + sheet("library") + sync(1) + [
        LOADED, SETTLED, "shot shelf.png", tap(OWLS)] + sync(2) + [LOADED, SETTLED,
        "shot page.png", tap(NEXT), SETTLED, tap(NEXT), SETTLED, tap(NEXT), SETTLED, tap(SEND),
        'until 20 state | "toast":"Answer every question first."', "game state"] + \
        [tap(p) for p in ANSWERS] + ["shot answered.png", tap(SEND)] + sync(3) + [
        SETTLED, "shot result.png", "game state", "game library", "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "library-data"), server, token),
                name="library", timeout=120)
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    mine = [m for m in sent_by(server, "Ann") if m.get("t") not in ("ping", "sync")]
    states = run.states() if run else []
    check(len(states) == 3 and states[0].get("cell") == [3, 3] and
          states[0].get("line") == "Welcome to the library!",
          "Ruth talks at the desk: %s" % states[:1])
    check(mine[:3] == [{"t": "move", "c": [3, 3]}, {"t": "libShelf"},
                       {"t": "libRead", "id": "b7"}],
          "the walk, the shelf, then the book: %s" % mine[:3])
    quizzes = [m for m in mine if m.get("t") == "libQuiz"]
    check(quizzes == [{"t": "libQuiz", "id": "b7", "answers": [2, 0, 1]}],
          "unanswered questions send nothing, then the three answers go out: %s" % quizzes)
    check(len(states) == 3 and states[1].get("toast") == "Answer every question first.",
          "a missing answer toasts: %s" % states[1:2])
    check(len(states) == 3 and states[2].get("sheet") == "library",
          "the library sheet stays open for the result: %s" % states[2:])
    drawn = [json.loads(line[len("library -> "):]) for line in (run.game_log() if run else [])
             if line.startswith("library -> ")]
    check(drawn == [["Owls of Tamber Wood", "by Edgar Fern", "3 of 3 right",
                     "When do owls hunt?  \u2713", "What can they do in the dark?  \u2713",
                     "How loud are their feathers?  \u2713", "You earned 9 coins."]],
          "the result view says the book, the score, each question marked right and the pay: %s"
          % drawn)
    if run:
        # The quiz view's selected answer chips are filled pale green; the result view, which
        # only "libResult" opens, has none (its green button stands where "Send answers" stood
        # and is no sign of the result).
        chips = run.image("answered.png").count(lambda p: p == (229, 247, 236))
        check(chips > 500, "the answered quiz shows its chosen chips: %d" % chips)
        left = run.image("result.png").count(lambda p: p == (229, 247, 236))
        check(left == 0, "the result view replaced the quiz: %d chip pixels left" % left)
        # The result itself, in the sheet's text column: the title, the author, the score, one
        # marked line per question and what was paid, each a run of rows with dark text on the
        # paper (a closed sheet leaves the dark town there: one run).
        result = text_lines(run.image("result.png"))
        check(len(result) == 7, "the result shows its score, marked lines and pay: %s" % result)
sys.exit(0)
