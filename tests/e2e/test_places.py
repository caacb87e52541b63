"""Town places against the town server, a citizen at the end of the tour. At the diner Mae's
greeting opens the food counter with the special marked; "Eat here" on the pancakes and "To go"
on the coffee send "placeFood"; the jukebox's second song sends "placeJukebox" and closes. In
the church Grace's greeting opens the church panel, which asks for the guest book; a candle
sends "placeCandle" and, with the server's three candles, three flames burn in the church; line
1 signs the book. At the fire station an unanswered quiz toasts and sends nothing; four answers
send "placeQuiz" with four distinct questions and the graded result toasts. At the bookshop the
stool in its second finish sends "placePiece".

The client runs its script while this test moves the citizen from place to place through the
server's control interface, each step waiting for the client's mark."""
import importlib.util
import os
import sys
import threading

from harness import SOURCE, Session, check, sent_by, wait_for
from saved_session import TOWN_LOADED, LOADED, SETTLED, SYNC_RULE, next_line, session_data, \
    sheet, sync

W, H = 900, 700
# The server's own question pool, to grade what the client sent.
_spec = importlib.util.spec_from_file_location(
    "places_server", os.path.join(SOURCE, "tests", "server", "features", "places.py"))
POOL = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(POOL)

EAT_HERE_PANCAKES = (798, 260)
TO_GO_COFFEE = (677, 382)
JUKEBOX = (828, 507)
SECOND_SONG = (658, 357)
CANDLE = (786, 260)
LINE_1 = (658, 424)
TAKE_QUIZ = (814, 430)
CHECK = (798, 522)
FIRST_CHIPS = [(462, 233), (462, 311), (462, 389), (462, 467)]  # the first option of each
FURNITURE = (550, 288)
WALNUT = (537, 410)
BUY_PIECE = (821, 353)


def flame(rgb):
    """#FFB02E, the middle of a flame, also under the faint glow of the next candle."""
    r, g, b = rgb
    return r == 255 and 170 <= g <= 186 and 40 <= b <= 80


def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def tap(point):
    return "tap %d %d" % point


def greet(keeper, name):
    """The keeper's greeting, its line written out, then dismissed: the place's sheet opens."""
    return ["game npc " + keeper, 'until 30 state | "talking":true'] + next_line(0) + \
        sheet(name) + [LOADED]


def arrive(place):
    """The server moved the citizen to the place."""
    return ['until 60 state | "map":"%s"' % place, LOADED]


def clusters(img, wanted):
    """Groups of touching pixels of the wanted colours."""
    points = {(x, y) for y in range(img.height) for x in range(img.width)
              if wanted(img.pixel(x, y))}
    groups = 0
    while points:
        groups += 1
        todo = [points.pop()]
        while todo:
            x, y = todo.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in points:
                    points.remove(n)
                    todo.append(n)
    return groups


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "ogdiner", "startCell": [5, 6]})
    token = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                       "coins": 200})["token"]
    server.control("react", SYNC_RULE)
    # The syncs' wallets keep plenty of coins in it, as the account has.
    script = TOWN_LOADED + greet("mae", "place-food") + [
        "shot food.png", tap(EAT_HERE_PANCAKES), tap(TO_GO_COFFEE),
        tap(JUKEBOX)] + sheet("place-jukebox") + ["shot jukebox.png",
        tap(SECOND_SONG), 'until 20 state | "sheet":"",', "game state",
        mark(1)] + arrive("church") + greet("grace", "place-church") + sync(1001) + [
        SETTLED, "shot church.png", tap(CANDLE)] + sync(1002) + [SETTLED, tap(LINE_1)] + \
        sync(1003) + [LOADED, SETTLED, "shot signed.png", "game close", "shot flames.png",
        mark(2)] + arrive("firestation") + greet("hayes", "place-safety") + [
        tap(TAKE_QUIZ), SETTLED, "shot quiz.png", tap(CHECK),
        'until 20 state | "toast":"Answer every question first."', "game state"] + \
        [tap(p) for p in FIRST_CHIPS] + [tap(CHECK)] + sync(1004) + [
        "game state", SETTLED, "shot graded.png", "game close",
        mark(3)] + arrive("bookshop") + greet("theo", "place-shop") + [
        tap(FURNITURE), SETTLED, tap(WALNUT), SETTLED, tap(BUY_PIECE), "shot pieces.png",
        "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "places-data"), server, token), name="places",
        timeout=240)))
    client.start()
    for n, place in ((1, "church"), (2, "firestation"), (3, "bookshop")):
        wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), 150)
        server.control("goto", {"user": "Ann", "map": place, "cell": [5, 6]})
    client.join(250)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    mine = [m for m in sent_by(server, "Ann") if m.get("t") not in ("ping", "sync")]
    print(mine)
    check({"t": "placeFood", "item": "pancakes", "go": False} in mine, "eat here: pancakes")
    check({"t": "placeFood", "item": "coffee", "go": True} in mine, "to go: coffee")
    check({"t": "placeJukebox", "song": 1} in mine, "the second song")
    states = run.states() if run else []
    check(len(states) >= 1 and states[0].get("panel") == 0,
          "the jukebox closes after a song: %s" % states[:1])
    check({"t": "placeBook"} in mine, "the church panel asks for the guest book")
    check({"t": "placeCandle"} in mine, "a candle is lit")
    check({"t": "placeSign", "line": 1} in mine, "line 1 signs the book")
    quizzes = [m for m in mine if m.get("t") == "placeQuiz"]
    check(len(quizzes) == 1, "one quiz goes out, the unanswered check sends nothing: %s"
          % quizzes)
    if quizzes:
        asked, answers = quizzes[0].get("asked", []), quizzes[0].get("answers")
        check(len(asked) == 4 and len(set(asked)) == 4 and answers == [0, 0, 0, 0],
              "four distinct questions, each answered with its first option: %s" % quizzes[0])
        right = sum(1 for q in asked if POOL.QUIZ[q][2] == 0)
        want = "All right! You earned 25 coins." if right == 4 else \
            "%d of 4 right. Try again!" % right
        check(len(states) >= 3 and states[1].get("toast") == "Answer every question first."
              and states[2].get("toast") == want,
              "the missing answer toasts, then the graded result: %s" % states[1:3])
    check({"t": "placePiece", "item": "stool", "finish": "walnut"} in mine,
          "the stool in walnut")
    if run:
        flames = clusters(run.image("flames.png"), flame)
        check(flames == 3, "three flames burn: %d" % flames)
sys.exit(0)
