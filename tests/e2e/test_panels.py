"""The panel system on a test-only screen: a sheet with a scrolling list of people (portraits in
their rows), a full-screen page and a popup menu; the list is dragged, then Escape closes the
popup, the sheet and the page in that order, and a fourth Escape ends the program. A tap on
"Show more" at the foot of a short list, waited for with the sheet's "settled", is answered from
a frame that shows the longer list."""
from harness import Session, check

CLEAR = (207, 232, 245)
PANEL = (255, 253, 248)        # the sheet and menu background
PORTRAIT_BACK = (231, 244, 236)
W, H = 1280, 800
# The sheet is 560 wide and centred: content from x 376; the first person row's square sits
# below the title and the body text.
SQUARE_X = (376, 440)
SHOW_MORE = (852, 433)  # the street sheet's "Show more", under its three houses
SETTLED = "until 20 state | settled=1"


def near(a, b, tol=3):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def dark(p):
    return sum(p) < 120


def state(run, index):
    """The index-th "state" answer of the console as a dict."""
    answers = [l.split(" -> ", 1)[1] for l in run.game_log() if l.startswith("state -> ")]
    return dict(kv.split("=") for kv in answers[index].split())


def portrait_colours(img, y0, y1):
    """Colours inside the portrait squares' column that are neither the square nor the panel."""
    return {img.pixel(x, y) for x in range(SQUARE_X[0] + 4, SQUARE_X[1] - 4, 2)
            for y in range(y0, y1, 2)} - {PORTRAIT_BACK, PANEL}


with Session() as s:
    server = s.server()
    script = [
        "game sheet", "until 20 state | rows=14", "shot sheet.png", "game state",
        # Drag the list up by 300 px, then let the fling settle.
        "drag 640 650 640 350", SETTLED, "shot dragged.png", "game state",
        "game page", "game popup", "until 20 state | popup=1", "shot all.png", "game state",
        "key esc", "until 20 state | popup=0", "shot esc1.png", "game state",
        "key esc", "until 20 state | panel=0 ", "shot esc2.png", "game state",
        "key esc", "until 20 state | page=0", "shot esc3.png", "game state",
        # Outside the town with nothing open the fourth Escape ends the program: the state
        # asked long after it never comes.
        "key esc", "wait 30",
        "game state",
    ]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                program=s.program("panels_screen"), timeout=90)
    check(run.rc == 0, "panels_screen exits 0")
    answers = [l for l in run.game_log() if l.startswith("state -> ")]
    check(len(answers) == 6, "six state answers: the fourth Escape ended the program (%d)"
          % len(answers))

    opened = state(run, 0)
    check(opened["panel"] == "13" and opened["scroll"] == "0", "sheet open at the top %s" % opened)
    img = run.image("sheet.png")
    check(near(img.pixel(700, 400), PANEL), "panel background inside the sheet")
    check(img.pixel(100, 100)[2] < CLEAR[2] - 30, "dimmed backdrop outside the sheet %s" %
          (img.pixel(100, 100),))
    check(img.pixel(100, 100)[2] > 100, "the backdrop is only dimmed")
    squares = img.count(lambda p: p == PORTRAIT_BACK, step=2)
    check(squares > 1000, "portrait squares are drawn (%d samples)" % squares)
    figures = portrait_colours(img, 160, 700)
    check(len(figures) >= 12, "person rows show portraits (%d colours)" % len(figures))

    dragged = state(run, 1)
    scroll = int(dragged["scroll"])
    check(scroll >= 250, "the drag scrolled the list (%d px)" % scroll)
    img2 = run.image("dragged.png")
    moved = sum(1 for y in range(150, 700, 4) for x in range(SQUARE_X[0], SQUARE_X[1], 4)
                if img.pixel(x, y) != img2.pixel(x, y))
    check(moved > 200, "the rows moved on screen (%d samples changed)" % moved)

    all_open = state(run, 2)
    check(all_open["panel"] == "13" and all_open["page"] == "1" and all_open["popup"] == "1",
          "sheet, page and popup open %s" % all_open)
    img = run.image("all.png")
    # The popup is drawn with the popovers, under the dimmed backdrop of the open sheet.
    check(min(img.pixel(290, 360)) > 170, "popup card at (200, 300) %s" % (img.pixel(290, 360),))
    check(dark(img.pixel(1200, 400)), "page backdrop beside the sheet %s" % (img.pixel(1200, 400),))
    check(near(img.pixel(700, 400), PANEL), "sheet over the page")

    # One Escape closes one thing: the popup, then the sheet, then the page.
    want = [("13", "1", "0"), ("0", "1", "0"), ("0", "0", "0")]
    for i, (panel, page, popup) in enumerate(want):
        st = state(run, 3 + i)
        check((st["panel"], st["page"], st["popup"]) == (panel, page, popup),
              "after Escape %d: panel %s page %s popup %s" % (i + 1, panel, page, popup))
    img = run.image("esc1.png")
    check(dark(img.pixel(290, 360)), "popup gone after the first Escape")
    check(near(img.pixel(700, 400), PANEL), "sheet still open after the first Escape")
    img = run.image("esc2.png")
    check(dark(img.pixel(700, 400)), "sheet gone after the second Escape")
    check(dark(img.pixel(100, 700)), "page still open after the second Escape")
    img = run.image("esc3.png")
    check(img.colours(step=16) == {CLEAR}, "nothing left after the third Escape")

    # The frame that takes the tap on "Show more" has drawn and measured the short list: the
    # sheet holds still in it. The wait right after the tap speaks of a frame after that one.
    run = s.run(["game street", SETTLED, "shot short.png", "tap %d %d" % SHOW_MORE, SETTLED,
                 "game state", "shot long.png", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                program=s.program("panels_screen"), timeout=60)
    check(run.rc == 0, "panels_screen exits 0 after the street sheet")
    answers = [l for l in run.game_log() if l.startswith("state -> ")]
    shown = state(run, 0) if answers else {}
    check(shown.get("houses") == "8" and shown.get("settled") == "1",
          "the wait after the tap saw the eight houses drawn and at rest: %s" % shown)
    short, long_ = run.image("short.png"), run.image("long.png")

    def panel_rows(img):
        return sum(1 for y in range(0, H, 2) if near(img.pixel(640, y), PANEL))
    check(panel_rows(long_) > panel_rows(short) + 25,
          "the shot after the wait shows the longer sheet (%d rows, then %d)"
          % (panel_rows(short), panel_rows(long_)))
