"""Chess and checkers tables against the town server, in the fixture cafe: the server seats Ann
as White and the board window opens on its own with the waiting line; Bob sits; Ann's taps on e2
and e4 send that move; the server's next position offers a promotion, whose picker sends the
knight; at the checkers table Ann plays Dark, sees the board turned and a double jump sends its
path. The boards document is fetched once although the place is entered three times."""
import threading

from harness import Session, check, sent_by, wait_for
from signed_in import IN_TOWN, coins, go_on, mark, marked, signed_in

W, H = 900, 700
# The page's content is y 60 to H - 62; the board's cells are 65 pixels from (190, 112).
CELL, LEFT, TOP = 65, 190, 112


def centre(square, turned=False):
    r, c = divmod(square, 8)
    if turned:
        r, c = 7 - r, 7 - c
    return LEFT + c * CELL + CELL // 2, TOP + r * CELL + CELL // 2


def tap(square, turned=False):
    return "tap %d %d" % centre(square, turned)


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "cafe", "startCell": [6, 6]})
    data, _ = signed_in(s, server, "Ann", "boards")
    script = [
        IN_TOWN, mark(1),
        # The server seats Ann: the window opens by itself.
        'until 30 state | "view":true', "game state", "shot waiting.png", mark(2),
        # Bob sits; Ann plays e2-e4.
        coins(1), tap(52), "shot selected.png", tap(36),
        # The next position: the pawn on b7 goes to b8.
        coins(2), tap(9), tap(1), 'until 30 state | "sheet":"boards-promote"', "shot promote.png",
        "tap 450 429", mark(4),
        # Checkers as Dark.
        coins(3), "game state", "shot checkers.png", tap(17, True), "shot jump.png",
        tap(53, True), mark(5),
        # Two more place entries: the window closes, the document is not asked for again.
        coins(4), "game state", "quit",
    ]
    result = {}
    client = threading.Thread(target=lambda: result.update(
        run=s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                  data=data, name="boards", timeout=180)))
    client.start()


    def moved(square):
        return wait_for(lambda: any(m.get("t") == "boardMove" and m.get("from") == square
                                    for m in sent_by(server, "Ann")), timeout=90)

    check(marked(server, 1), "Ann is in the cafe")
    server.control("act", {"user": "Ann", "messages": [
        {"t": "boardSit", "table": "b1", "game": "chess", "side": "w"}]})
    marked(server, 2)
    server.control("join", {"name": "Bob", "map": "cafe", "cell": [8, 6]})
    server.control("act", {"user": "Bob", "messages": [
        {"t": "boardSit", "table": "b1", "game": "chess", "side": "b"}]})
    go_on(server, 1)
    # The server answers the move with its next position before the go-ahead.
    moved(52)
    go_on(server, 2)
    marked(server, 4)
    server.control("act", {"user": "Bob", "messages": [
        {"t": "boardSit", "table": "c1", "game": "checkers", "side": "w"}]})
    server.control("act", {"user": "Ann", "messages": [
        {"t": "boardSit", "table": "c1", "game": "checkers", "side": "b"}]})
    go_on(server, 3)
    marked(server, 5)
    # Each entry holds later messages until its map is loaded: the go-ahead comes after both.
    go_on(server, 4, [{"t": "map", "map": "cafe", "instance": instance, "players": [],
               "you": {"cell": [6, 6], "dir": "dr"}, "boards": []}
              for instance in ("cafe-2", "cafe-3")])
    client.join(180)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    states = run.states() if run else []
    check(len(states) == 3 and states[0].get("view") and states[1].get("view"),
          "the board window opened when the server seated Ann: %s" % states[:2])
    check(len(states) == 3 and not states[2].get("view") and states[2].get("map") == "cafe",
          "entering a place closes the window: %s" % states[2:])

    moves = [m for m in sent_by(server, "Ann") if m.get("t") == "boardMove"]
    check(moves == [{"t": "boardMove", "table": "b1", "from": 52, "to": 36},
                    {"t": "boardMove", "table": "b1", "from": 9, "to": 1, "promo": "N"},
                    {"t": "boardMove", "table": "c1", "from": 17, "to": 53, "path": [35, 53]}],
          "e2-e4, the knight promotion and the double jump were sent: %s" % moves)
    gets = [r for r in server.control("requests") if r["path"] == "/shared/boards.json"]
    check(len(gets) == 1 and gets[0]["method"] == "GET",
          "one download of the boards document over three entries: %d" % len(gets))

    if run:
        green = (23, 181, 102)
        waiting = run.image("waiting.png")
        check(waiting.pixel(20, 81) == green, "White's pill is lit: %s" % (waiting.pixel(20, 81),))
        check(waiting.count(lambda p: p == (251, 247, 236), step=2) > 200,
              "white pieces stand on the board")
        # Dark pieces (red faces) lie at the bottom of the turned board, Light ones at the top.
        checkers = run.image("checkers.png")
        red = lambda p: p == (192, 57, 43)
        top = sum(1 for y in range(112, 372, 3) for x in range(190, 710, 3) if red(checkers.pixel(x, y)))
        bottom = sum(1 for y in range(372, 632, 3) for x in range(190, 710, 3) if red(checkers.pixel(x, y)))
        check(bottom > 100 and top < bottom / 4, "Dark sits at the bottom (%d, %d)" % (top, bottom))
        jump = run.image("jump.png")
        x, y = centre(53, True)
        mark_rgb = jump.pixel(x, y)
        check(mark_rgb[1] > 170 and mark_rgb[0] < 120, "the jump's target is marked: %s" % (mark_rgb,))
