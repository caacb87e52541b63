"""Friends, cards, ribbons and clubs against the town server. Ann asks Bob by name in the
Friends sheet; a server-side Bob accepts and connects, and the came-online toast shows with his
highlighted row. Her own card shows its banner; Bob's card offers the friend actions. She edits
her card with a typed status and saves it (the exact "cardSave"), and reopening shows the saved
status under her name. In the Ribbon Book she pins the angler ribbon to slot 2. She draws an
emblem's column top to bottom (the sheet does not scroll under the stroke) and starts a club, and the Browse tab shows the clubs' emblems. Signing in as Cy afterwards shows none of
Ann's friends or ribbons.

The client runs its script while this test plays Bob through the server's control interface."""
import sys
import threading
import time

from harness import Session, check, sent_by, wait_for
from saved_session import FORM, IN_TOWN, NEXT_FRAME, SETTLED

W, H = 900, 1000


def sign_in(name):
    # The form keeps the last name after a sign-out: three backspaces clear "Ann".
    return [FORM, "tap 541 366", "tap 450 506"] + ["key back"] * 3 + [
        "type " + name, "tap 450 582", "type password1", "key enter", IN_TOWN]


def sheet(name):
    return 'until 30 state | "sheet":"%s"' % name


def card(n):
    """Waits until the card sheet shows citizen n's card, its record come."""
    return 'until 30 state | "card":%d,' % n


def text_lines_under_plate(img, x0=450, x1=700):
    """The bands of rows with dark text from the card's name plate (its green outline's lowest
    row at x1) down 80 pixels, as (first, end) rows."""
    outline = [y for y in range(280, 600) if img.pixel(x1, y) == (23, 181, 102)]
    if not outline:
        return []
    bands, start = [], None
    for y in range(max(outline) + 2, max(outline) + 80):
        ink = any(sum(p) < 3 * 170 for p in img.row_pixels(y, 1, x0, x1))
        if ink and start is None:
            start = y
        elif not ink and start is not None:
            bands.append((start, y))
            start = None
    return bands


ROW_GREEN = (241, 251, 245)  # a highlighted list row's fill
FRIENDS = (853, 83)
MENU = (858, 31)
SIGN_OUT = (713, 378)
ASK_FIELD = 453
BOB, ANN = 1, 3
UNFRIEND = (764, 586)      # on Bob's card, offered only between friends
EDIT = (815, 612)
STATUS = (658, 466)
SAVE = (838, 915)
PIN = (654, 603)
SLOT2 = (726, 644)
CLUB_NAME = (658, 256)
# The emblem grid's cells are 14 units from (450, 476): column 5 drawn downwards in four
# strokes of four rows (a drag moves in eighths, so its steps stay within a cell's height).
# The first stroke comes in the frame right after the tap on Round, which must not lend it
# that tap's hold on the sheet's scrolling.
STROKES = [(527, 483 + 56 * k, 527, 525 + 56 * k) for k in range(4)]
ROUND = (480, 844)
START = (801, 899)
SEARCH = (658, 511)


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    for name in ("Bob", "Cy"):
        server.control("account", {"name": name, "password": "password1", "stage": "done"})
    server.control("account", {
        "name": "Ann", "password": "password1", "stage": "done", "tb": 20,
        "ribbons": {"earned": {"r-fish": 1700000000000, "r-hall": 1700000000000},
                    "pinsMax": 3, "pins": ["r-hall"], "rank": 3}})
    script = sign_in("Ann") + [
        "tap %d %d" % FRIENDS, sheet("friends"), "shot friends.png",
        "tap 658 %d" % ASK_FIELD, "type Bob", "key enter",
        'game send {"t":"mark","n":1}', 'until 60 state | "toast":"Bob is online',
        "game state", "shot online.png",
        "game card me", card(ANN), "shot card.png",
        "game card %d" % BOB, card(BOB), "shot bob.png", "tap %d %d" % UNFRIEND,
        # The editor, scrolled to its end (once the scroll rests), a status typed and saved; saving
        # opens the own card again.
        "game card me", card(ANN), "tap %d %d" % EDIT, 'until 30 state | "cardEdit":true',
        "drag 660 900 660 100", SETTLED, "tap %d %d" % STATUS, "type Fishing today", SETTLED,
        "tap %d %d" % SAVE, sheet("card"), card(ANN), "shot saved.png",
        # The ribbons may have come with the editor already: the shot waits for the frame in
        # which the newly opened sheet has its measured height.
        "game ribbons", sheet("ribbons"), 'until 30 state | "ribbons":true', NEXT_FRAME,
        "shot book.png",
        # The slots show under the ribbon once it is picked, and take a tap once they lie still.
        SETTLED, "tap %d %d" % PIN, SETTLED, "tap %d %d" % SLOT2, "wait 0.5", "shot pinned.png",
        "game clubs 2", sheet("clubs"), NEXT_FRAME, "tap %d %d" % ROUND] + [
        "drag %d %d %d %d" % d for d in STROKES] + [
        "tap %d %d" % CLUB_NAME, "type Anglers", "shot start.png", "tap %d %d" % START,
        "game clubs 1", sheet("clubs"), NEXT_FRAME, "tap %d %d" % SEARCH, "key enter",
        'until 30 state | "clubs":true', "shot browse.png",
        # The test holds Cy's lists back and says so with a notice; then Ann signs out.
        "game close", 'game send {"t":"mark","n":2}', 'until 60 state | "toast":"Lists held"',
        "tap %d %d" % MENU, 'until 20 state | "menu":true', "tap %d %d" % SIGN_OUT] + \
        sign_in("Cy") + [
        # Nothing comes for Cy: each shot shows only what the client kept.
        "tap %d %d" % FRIENDS, sheet("friends"), "wait 1", "shot cy-friends.png",
        "game ribbons", sheet("ribbons"), "wait 1", "shot cy-book.png",
        "game card me", sheet("card"), "wait 1", "shot cy-card.png", "game state", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="ann",
        timeout=240)))
    client.start()
    # Bob accepts while away, then connects: Ann's client hears him come online.
    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 150)
    server.control("friendAccept", {"by": "Bob", "of": "Ann"})
    time.sleep(0.5)
    server.control("join", {"name": "Bob", "cell": [20, 22]})
    # Cy's lists never come: what the client shows then is only what it kept.
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 200)
    for t in ("friends", "ribbons", "profile"):
        server.control("react", {"t": t, "reply": []})
    server.control("queue", {"user": "Ann", "messages": [{"t": "notice", "text": "Lists held"}]})
    client.join(250)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    ann = sent_by(server, "Ann")
    check({"t": "friendAsk", "name": "Bob"} in ann, "asking Bob by name goes out")
    check({"t": "profile", "id": BOB} in ann, "Bob's card is asked for")
    check({"t": "friendRemove", "id": BOB} in ann, "Bob's card offers Unfriend to a friend")
    saves = [m for m in ann if m.get("t") == "cardSave"]
    check(saves == [{"t": "cardSave", "bio": "", "status": "Fishing today", "pronouns": "",
                     "layout": "classic", "banner": "meadow", "accent": "green",
                     "frame": "round", "ribbonsAll": "everyone", "show": {}, "stickers": []}],
          "cardSave carries the whole card: %s" % saves)
    after = ann[ann.index(saves[0]) + 1:] if saves else []
    check(after[:1] == [{"t": "profile", "id": ANN}], "saving opens the own card: %s" % after[:1])
    check({"t": "pinRibbon", "slot": 1, "ribbon": "r-fish"} in ann, "Slot 2 pins the angler")
    starts = [m for m in ann if m.get("t") == "clubStart"]
    emblem = starts[0].get("emblem", "") if starts else ""
    check(len(starts) == 1 and starts[0].get("name") == "Anglers" and
          starts[0].get("joinRule") == "request" and starts[0].get("back") == "round",
          "clubStart carries the form: %s" % starts)
    painted = [i for i, c in enumerate(emblem) if c != "0"]
    check(len(emblem) == 256 and set(emblem) == {"0", "3"} and
          painted == [row * 16 + 5 for row in range(16)],
          "the emblem is the one column drawn top to bottom: %s" % emblem)
    check({"t": "clubs", "q": ""} in ann, "the search asks for the clubs")
    states = run.states() if run else []
    check(len(states) == 2 and states[0].get("toast") == "Bob is online in Main Street",
          "Bob's coming online toasts: %s" % states[:1])
    if run:
        online = run.image("online.png")
        pale = online.count(lambda p: p[:3] == ROW_GREEN)
        check(pale > 5000, "Bob's online row is highlighted (%d pale green pixels)" % pale)
        card = run.image("card.png")
        red = card.count(lambda p: p[0] > 200 and p[1] < 10 and p[2] < 60)
        blue = card.count(lambda p: p[2] > 200 and p[0] < 60 and p[1] < 10)
        check(red > 2000 and blue > 1000, "the meadow banner runs red to blue (%d, %d)" % (red, blue))
        # The saved status is a line of its own between the name plate and the facts line:
        # one text line more under the plate than on the card before the edit.
        before, after = (text_lines_under_plate(run.image(n)) for n in ("card.png", "saved.png"))
        check(len(after) == len(before) + 1,
              "the saved card shows the status line (lines %s, then %s)" % (before, after))
        browse = run.image("browse.png")
        owls = browse.count(lambda p: p[:3] == (0x1e, 0x88, 0xe5))
        check(owls > 30, "the clubs' emblems show (%d blue owl pixels)" % owls)
        book = run.image("book.png")
        fish = book.count(lambda p: p[:3] == (0x3a, 0x7b, 0xd5))
        check(fish > 1000, "Ann's Book shows the angler (%d pixels)" % fish)
        for name in ("cy-friends.png", "cy-book.png", "cy-card.png"):
            img = run.image(name)
            kept = img.count(lambda p: p[:3] in ((0x3a, 0x7b, 0xd5), ROW_GREEN) or
                             (p[0] > 200 and p[1] < 10 and p[2] < 60))
            check(kept == 0, "%s shows nothing of Ann's (%d pixels)" % (name, kept))
sys.exit(0)
