"""Mail against the town server, at the post office in stage "done". Walking to the boxes asks
for the mailbox and shows it; the postcard opens with "read" and turns to its postmarked back;
the guide's gift unwraps and shows the cap; a letter of "%s%n##" and 50 KB draws as text."""

from harness import Session, check
from saved_session import IN_TOWN, SETTLED, SYNC_RULE, TYPED, saved_session, sync

W, H = 900, 700


def panel(n):
    return 'until 30 state | "panel":%d,' % n


def letter(text):
    """Waits until the letter view shows the letter ("<id> <caption>")."""
    return 'until 30 state | "letter":"%s' % text


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    server.control("react", SYNC_RULE)
    data = saved_session(s, server, "Ann", stage="done", mailSeed=True,
                         owned=["hoodie-green", "cap-red"])
    script = [
        IN_TOWN, "game spot boxes", panel(5), "game state", "shot box.png",
        # The postcard opens and turns to its back 650 ms later.
        "tap 450 210", letter("1 "), "wait 1.2", "game state", "shot card.png",
        # Back to the mailbox, the guide's gift, "Unwrap it"; once the server's answer has been
        # revealed, "Wear it" asks to put the cap on.
        "tap 90 95", panel(5), "tap 450 378", letter("3 A gift!"), "shot gift.png",
        "tap 707 431", letter('3 Gift, opened",'), "game state", "shot opened.png",
        SETTLED, "tap 452 432", "key esc",
        # Quill's gift: Block, then "Send it back" and its confirmation.
        'game send {"t":"mailbox"}', panel(5), "tap 450 294", letter("2 A gift!"),
        "shot quill.png", "tap 732 458", "tap 806 413", SETTLED, "shot confirm.png",
        "tap 796 490", 'until 30 state | "toast":"Sent back to whoever sent it."', panel(5),
        "game state", "shot box2.png",
        # With the mailbox closed the HUD's mail button shows the count the town sent last,
        # that of the discard (nothing unread is left); the mailbox is then asked for again.
        "key esc", panel(0), "shot counted.png", 'game send {"t":"mailbox"}', panel(5), SETTLED,
        # The settings: citizens' mail off, Quill unblocked.
        "tap 760 99", panel(7), "game state", "shot settings.png", "tap 198 310",
        # Escape waits for the town's answer to the unblock: one after it opens the mailbox again.
        "tap 672 418"] + sync(101) + ["key esc", 'until 30 state | !"panel":7,',
        # The writer at the desk: "ma" asks for names, the suggestion is picked, the card posted.
        "game spot desk", panel(8), "shot write.png", "tap 240 282", "type ma",
        'until 30 state | !"suggested":0', SETTLED, "shot names.png", "tap 140 322", "tap 240 383",
        "type Hello Mara", SETTLED, "tap 822 562",
        'until 30 state | "toast":"Your postcard is on its way to Mara!"', panel(0),
        "game state", "shot sent.png",
        # The mailbox's gift wrapper.
        'game send {"t":"mailbox"}', panel(5), "tap 810 550", panel(9), SETTLED, "shot wrap.png",
        # A gift of the hoodie and 5 coins to Mara, posted once the question is answered.
        "tap 313 200", "drag 600 500 600 150", SETTLED, "tap 390 129", "type 5",
        "tap 556 461", "type Mara", "tap 805 596", SETTLED,
        # Scrolled to the end, where the question's "Post it" lies.
        "drag 600 600 600 100", SETTLED, "drag 600 600 600 100", SETTLED,
        "shot question.png", "tap 812 588",
        'until 30 state | "toast":"Your gift is on its way to Mara!"',
        "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="mail", timeout=150)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    ann = [m["msg"] for m in server.control("messages") if m["user"] == "Ann"]
    check({"t": "mailbox"} in ann, "the boxes ask for the mailbox: %s" % ann)
    check({"t": "read", "id": 1} in ann, "the postcard is read")
    check({"t": "block", "id": 2} in ann, "Block sends the letter's id")
    check({"t": "discard", "id": 2} in ann, "Send it back, confirmed, discards the gift")
    check({"t": "mailPrefs", "open": False} in ann, "the settings box switches citizens' mail off")
    check({"t": "unblock", "id": 78} in ann, "Unblock sends the citizen's id")
    check({"t": "names", "q": "ma"} in ann, "typing ma asks for names")
    check({"t": "send", "to": "Mara", "card": "greetings", "stamp": "peach",
           "text": "Hello Mara"} in ann, "Post it sends the card to the suggested name")
    check({"t": "unwrap", "id": 3} in ann, "Unwrap it on the guide's gift")
    st = run.states() + [{}] * 6
    check(st[0].get("panel") == 5, "the mailbox shows: %s" % st[:1])
    check(st[1].get("panel") == 6 and st[2].get("panel") == 6, "the letter view shows")
    check(st[3].get("panel") == 5 and st[3].get("toast") == "Sent back to whoever sent it.",
          "the gift goes back and the mailbox shows: %s" % st[3])
    check(st[4].get("panel") == 7, "Settings opens the mail settings")
    check(st[5].get("panel") == 0 and st[5].get("toast") == "Your postcard is on its way to Mara!",
          "sent closes the writer with the toast: %s" % st[5])
    check({"t": "gift", "to": "Mara", "coins": 5,
           "wrap": {"paper": "stripes", "colour": "red", "ribbon": "gold", "bow": "bow"},
           "text": "", "item": "hoodie-green"} in ann,
          "the wrapper posts the hoodie and 5 coins in stripes: %s"
          % [m for m in ann if m.get("t") == "gift"])
    wrap = run.image("wrap.png")

    def near(colour, tolerance):
        return lambda p: all(abs(a - b) <= tolerance for a, b in zip(p[:3], colour))

    def count_in(image, x0, y0, x1, y1, predicate):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if predicate(image.pixel(x, y)))

    # The gift box (left): red paper with white stripes; the wardrobe cards (right of it): the
    # figure in the green hoodie and the green "In your wardrobe" / "Wearing it" lines.
    check(count_in(wrap, 100, 130, 190, 270, near((220, 60, 60), 0)) > 100 and
          count_in(wrap, 100, 130, 190, 270, near((250, 250, 250), 0)) > 20,
          "the gift is wrapped in red stripes")
    check(count_in(wrap, 260, 150, 368, 235, near((63, 143, 90), 24)) > 30,
          "the hoodie's card shows the figure in it")
    check(count_in(wrap, 260, 255, 490, 270, near((15, 110, 62), 40)) > 20,
          "the cards say where each item is")
    # The HUD's button row at the top right: the buttons' fill, and no badge's fill.
    counted = run.image("counted.png")
    buttons = count_in(counted, 450, 0, W, 140, near((240, 239, 234), 12))
    badge = count_in(counted, 450, 0, W, 140, near((224, 69, 123), 12))
    check(buttons > 2000 and badge == 0,
          "the mail button has no badge once the unread gift went back: %d, %d" % (buttons, badge))
    card = run.image("card.png")
    check(card.count(lambda p: p[:3] == (250, 180, 140)) > 50, "the peach stamp on the back")
    check(any(m.get("t") == "wear" and m.get("outfit", {}).get("hat") == "cap-red" for m in ann),
          "Wear it sends the outfit with the cap")

    # -- The tour's post stage: closing the mailbox before the guide's gift asks for it first --
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    data = saved_session(s, server, "Ann", stage="post", mailSeed=True)
    line = 'until 30 state | "line":"%s'
    run = s.run([IN_TOWN, line % "Hello Ann, I am Mabel.", TYPED, "game next",
                 line % "Your box is number", TYPED, "game next",
                 line % "Letters and gifts for you", TYPED, "game next",
                 'until 30 state | "toast":"Open your box."', "game spot boxes", panel(5),
                 "game state", "shot tourbox.png", "key esc",
                 'until 30 state | "toast":"Open Didev', "game state", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="tour", timeout=120)
    check(run.rc == 0, "tour: client exits 0 (rc %s)" % run.rc)
    st = run.states() + [{}] * 2
    check(st[0].get("panel") == 5, "the boxes open the mailbox in the tour: %s" % st[0])
    check(st[1].get("panel") == 0 and st[1].get("toast") == "Open Didev's gift first.",
          "closing it before the guide's gift asks for the gift: %s" % st[1])

    # -- The gift's question at the default size: the sheet scrolls to it ---------------------
    # At 1280 x 800 the wrapper's form fills the sheet, and the question "Send 5 coins to
    # Mara?..." comes under it; once the sheet is at rest the whole question box, "Post it"
    # included, shows in it, and a tap on "Post it" there posts the gift.
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    data = saved_session(s, server, "Ann", stage="done")
    POST_IT = (1009, 697)
    run = s.run([IN_TOWN, 'game send {"t":"mailbox"}', panel(5), SETTLED, "tap 1006 456",
                 panel(9), SETTLED, "tap 574 194", "key back", "type 5", "tap 746 526",
                 "type Mara", SETTLED, "tap 1002 662", SETTLED, "shot asked.png",
                 "tap %d %d" % POST_IT, 'until 30 state | "toast":"Your gift is on its way to Mara!"',
                 "quit"],
                args=["--server", server.url, "--size", "1280x800"], data=data, name="fold",
                timeout=90)
    check(run.rc == 0, "fold: client exits 0 (rc %s)" % run.rc)
    timed_out = [l for l in run.game_log() if "timed out" in l]
    check(not timed_out, "fold: every wait was met: %s" % timed_out)
    asked = run.image("asked.png")
    # The question box's fill down the sheet's middle, and the green of "Post it" at its right.
    box = [y for y in range(800) if asked.pixel(640, y)[:3] == (251, 246, 234)]
    rows = range(box[0], box[-1] + 1) if box else []
    green = [(x, y) for y in rows for x in range(940, 1060)
             if near((23, 181, 102), 8)(asked.pixel(x, y))]
    check(len(box) > 60, "the question box shows whole: %d rows" % len(box))
    check(len(green) > 1500 and
          min(x for x, _ in green) < POST_IT[0] < max(x for x, _ in green) and
          min(y for _, y in green) < POST_IT[1] < max(y for _, y in green),
          "Post it shows whole in it, under the tap: %d green points" % len(green))
    ann = [m["msg"] for m in server.control("messages") if m["user"] == "Ann"]
    check([m.get("coins") for m in ann if m.get("t") == "gift"] == [5],
          "the tap on Post it posts the gift of 5 coins")
