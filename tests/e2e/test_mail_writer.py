"""The postcard writer and "Wear it" against the town server, at the post office in stage
"done". The desk opens the writer with the back of the card beside the address (the window is
wide); then the guide's gift is unwrapped in the mailbox and "Wear it" sends the outfit and
says so. A card or gift whose send the server refuses (a 4xx) gives "Post it" back at once;
one the server takes stays posted once, "Post it" off, however long the town holds back
"sent". One a front answers 504 after passing it on may or may not be at the town: the citizen
reads so at once, "Post it" comes back and the card stays for the next writer. A writer closed
and opened again while its card is on its way says so and posts nothing until that card's
"sent", which leaves it open with what was typed there. A typed emoji and Chinese characters
reach the server byte for byte."""

import threading

from harness import Session, check, wait_for
from saved_session import FORM, IN_TOWN, SETTLED, marker, saved_session, until_marker

W, H = 900, 700
SIGN_IN = [FORM, "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", 'until 30 state | "stage":4,']
CREAM = (251, 247, 236)  # the back of a card

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    # She owns the guide's gift once it is unwrapped: the town takes "Wear it" without a notice
    # that would cover the toast.
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                               "mailSeed": True, "owned": ["cap-red"]})
    script = SIGN_IN + [
        "game spot desk", 'until 30 state | "panel":8,', SETTLED, "shot back.png",
        "game close", 'until 20 state | "panel":0,',
        "game spot boxes", 'until 30 state | "panel":5,', SETTLED,
        "tap 450 378", 'until 20 state | "panel":6,', "tap 707 431",
        'until 30 state | "letter":"3 Gift, opened",',  # the unwrapping and the reveal
        SETTLED, "tap 452 432", 'until 20 state | "toast":"Wearing your Red cap."', "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="writer",
                timeout=60)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    timed_out = [l for l in run.game_log() if "timed out" in l]
    check(not timed_out, "every wait was met: %s" % timed_out)
    back = run.image("back.png")
    right = back.count(lambda p: p[:3] == CREAM, step=2)
    xs = [x for x in range(0, W, 4) for y in range(0, H, 8) if back.pixel(x, y)[:3] == CREAM]
    check(right > 2000, "the back of the card is drawn (%d cream samples)" % right)
    check(bool(xs) and min(xs) > W // 2 - 20, "beside the address, in the right column: %s"
          % (min(xs) if xs else None))
    ann = [m["msg"] for m in server.control("messages") if m["user"] == "Ann"]
    check(any(m.get("t") == "wear" and m.get("outfit", {}).get("hat") == "cap-red" for m in ann),
          "Wear it sends the outfit with the cap")

    # -- Posts the server refuses, and posts whose answer the long poll holds back -----------
    # Each cue the client sends ({"t":"cue","n":n}) sets the next step up, and a wallet marker of
    # 500 + 10 n (+ 1) says it is ready. A refusal: every send answered 400 until the post's own
    # batch has been, then marker + 1. A hold: the town keeps the post's "sent" until the
    # client sends {"t":"release","n":n}, after its tap 9.5 s after the post.
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    data = saved_session(s, server, "Ann", stage="done")
    refused = []  # the refused batches that carried a post

    def wallet(n):
        server.control("queue", {"user": "Ann", "messages": [marker(n)]})

    def heard(msg):
        return wait_for(lambda: any(m["msg"] == msg for m in server.control("messages")), 90)

    def conduct():
        # (cue, the post refused) or (cue, None) for a hold.
        for n, refuse in ((1, None), (2, "send"), (3, None), (4, "gift")):
            if not heard({"t": "cue", "n": n}):
                return
            if not refuse:
                server.control("mail", {"hold": True})
                wallet(500 + 10 * n)
                if not heard({"t": "release", "n": n}):
                    return
                server.control("mail", {"hold": False})
                continue
            before = len(server.control("requests"))
            server.control("fault", {"path": "/rt/send", "status": 400})
            wallet(500 + 10 * n)
            post = '"t":"%s"' % refuse
            refused.append(wait_for(lambda: next(
                (r["body"] for r in server.control("requests")[before:]
                 if r["path"] == "/rt/send" and post in r["body"]), None), 60))
            server.control("faults/clear")
            wallet(500 + 10 * n + 1)

    conductor = threading.Thread(target=conduct, daemon=True)
    conductor.start()
    TYPED = "Hi \U0001F600 \u4e2d\u6587"  # an emoji (four bytes) and two CJK characters
    cue = 'game send {"t":"cue","n":%d}'
    release = 'game send {"t":"release","n":%d}'
    posting = 'until 10 state | "posting":%s'
    POST_CARD, SEND_GIFT, POST_GIFT = "tap 822 712", "tap 805 762", "tap 812 804"
    FILL_CARD = ["tap 240 432", "type Mara", "tap 240 533"]
    FILL_GIFT = ["tap 390 294", "key back", "type 5", "tap 556 626", "type Mara", SETTLED,
                 SEND_GIFT, SETTLED]
    MAILBOX = ['game send {"t":"mailbox"}', 'until 30 state | "panel":5,', SETTLED]
    script = (
        [IN_TOWN, "game spot desk", 'until 30 state | "panel":8,', SETTLED] + FILL_CARD +
        ["type " + TYPED, "shot typed.png",
         # Taken, "sent" held back: a second tap past 8 s posts nothing.
         cue % 1, until_marker(510), POST_CARD, posting % "true", "wait 9.5", "game state",
         "shot held.png", POST_CARD, release % 1,
         'until 30 state | "toast":"Your postcard is on its way to Mara!"', "game state"] +
        # Refused: "Post it" is back at once, with the writer still open.
        MAILBOX + ["tap 694 556", 'until 30 state | "panel":8,', SETTLED] + FILL_CARD +
        ["type refused", cue % 2, until_marker(520), POST_CARD, until_marker(521),
         'until 5 state | "posting":false', "game state", "game close",
         # The same for a gift of 5 coins from the mailbox's wrapper; past 8 s of the hold,
         # "Send the gift" and the question's "Post it" are tapped again.
         "game spot boxes", 'until 30 state | "panel":5,', SETTLED, "tap 810 556",
         'until 30 state | "panel":9,', SETTLED] + FILL_GIFT +
        [cue % 3, until_marker(530), POST_GIFT, posting % "true", "wait 9.5", "game state",
         SEND_GIFT, SETTLED, POST_GIFT, release % 3,
         'until 30 state | "toast":"Your gift is on its way to Mara!"', "game state"] +
        MAILBOX + ["tap 810 556", 'until 30 state | "panel":9,', SETTLED] + FILL_GIFT +
        [cue % 4, until_marker(540), POST_GIFT, until_marker(541),
         'until 5 state | "posting":false', "game state", "quit"])
    run = s.run(script, args=["--server", server.url, "--size", "900x1000"], data=data,
                name="posts", timeout=150)
    conductor.join(5)
    check(run.rc == 0, "posts: client exits 0 (rc %s)" % run.rc)
    st = [(x.get("panel"), x.get("posting")) for x in run.states()]
    check(st == [(8, True), (0, False), (8, False), (9, True), (0, False), (9, False)],
          "held: still posting past 8 s, sent closes; refused: open and posting again: %s" % st)
    check(len(refused) == 2 and all(refused), "the refused batches carried the card and the "
          "gift: %s" % refused)
    button = lambda image, colour: sum(1 for x in range(792, 852) for y in range(694, 730)
                                       if all(abs(a - b) <= 12
                                              for a, b in zip(image.pixel(x, y), colour)))
    held = run.image("held.png")
    check(button(held, (151, 221, 183)) > 1000 and button(held, (23, 181, 102)) == 0,
          "past 8 s of the hold, Post it is drawn disabled")
    ann = [m["msg"] for m in server.control("messages") if m["user"] == "Ann"]
    cards = [m for m in ann if m.get("t") == "send"]
    gifts = [m for m in ann if m.get("t") == "gift"]
    check([c.get("text") for c in cards] == [TYPED], "one card at the server: %s" % cards)
    check(cards[-1:] and cards[-1]["text"].encode("utf-8") == TYPED.encode("utf-8"),
          "the server has the typed text byte for byte: %r" % cards[-1:])
    check([g.get("coins") for g in gifts] == [5], "one gift of 5 coins at the server: %s" % gifts)

    # -- A 504 from a front that passed the post on, and a writer reopened while posting ------
    # Each cue holds "sent" as above. Cue 1 (a card) and cue 2 (a gift): every send is handled
    # by the town and then answered 504 until the post's own batch has been. The client cannot
    # know whether the post arrived: it says at once that it may not have reached the town and
    # gives "Post it" back, and the card stays: the writer closed and opened again at the desk
    # shows it, and its "Post it" posts it again. Cue 3: once a card is at the town (marker
    # 531), the writer closed and opened again shows that the earlier card is on its way, and a
    # second card typed there posts nothing until the first's "sent", which leaves it open; then
    # it posts, and its own "sent" closes it. Cue 4: a card whose 504 comes after its writer was
    # closed is told at once, with no sheet open.
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    data = saved_session(s, server, "Ann", stage="done")
    forwarded = []  # the batches answered 504 that carried a post

    def conduct_forwarded():
        for n, post in ((1, "send"), (2, "gift"), (3, None), (4, "send")):
            if not heard({"t": "cue", "n": n}):
                return
            server.control("mail", {"hold": True})
            if post:
                before = len(server.control("requests"))
                # Cue 4: the answer comes 3 s late, once the writer is closed.
                server.control("fault", {"path": "/rt/send", "status": 504, "after": True,
                                         "delay": 3 if n == 4 else 0})
                wallet(500 + 10 * n)
                forwarded.append(wait_for(lambda: next(
                    (r["body"] for r in server.control("requests")[before:]
                     if r["path"] == "/rt/send" and '"t":"%s"' % post in r["body"]), None), 60))
                server.control("faults/clear")
                if n == 4:
                    return  # its "sent" stays held
            else:
                wallet(500 + 10 * n)
                if wait_for(lambda: any(m["msg"].get("t") == "send" and
                                        m["msg"].get("text") == "first"
                                        for m in server.control("messages")), 60):
                    wallet(500 + 10 * n + 1)
            if not heard({"t": "release", "n": n}):
                return
            server.control("mail", {"hold": False})

    conductor = threading.Thread(target=conduct_forwarded, daemon=True)
    conductor.start()
    CARD_SENT = 'until 30 state | "toast":"Your postcard is on its way to Mara!"'
    LOST = 'until 30 state | "toast":"That may not have reached the town: check before you try again."'
    DESK = ["game spot desk", 'until 30 state | "panel":8,', SETTLED]
    # The last post's sentence may still show from before: its own frees posting too.
    FREE = 'until 10 state | "posting":false'
    script = (
        [IN_TOWN] + DESK + FILL_CARD +
        ["type forwarded", cue % 1, until_marker(510), POST_CARD, LOST, "game state",
         "shot lost.png", "game close", 'until 20 state | "panel":0,'] + DESK +
        ["shot kept.png", POST_CARD, posting % "true", release % 1, CARD_SENT, "game state",
         "game spot boxes", 'until 30 state | "panel":5,', SETTLED, "tap 810 556",
         'until 30 state | "panel":9,', SETTLED] + FILL_GIFT +
        [cue % 2, until_marker(520), POST_GIFT, LOST, FREE, "game state", release % 2,
         'until 30 state | "toast":"Your gift is on its way to Mara!"', "game state",
         "game close", 'until 20 state | "panel":0,'] + DESK + FILL_CARD +
        ["type first", cue % 3, until_marker(530), POST_CARD, posting % "true",
         until_marker(531), "game close", 'until 20 state | "panel":0,'] + DESK + FILL_CARD +
        ["type second", "game state", "shot reopened.png", POST_CARD, release % 3, CARD_SENT,
         'until 10 state | "posting":false', "game state", "shot free.png", POST_CARD,
         'until 30 state | "panel":0,', "game state"] + DESK + FILL_CARD +
        ["type closed", cue % 4, until_marker(540), POST_CARD, posting % "true", "game close",
         'until 20 state | "panel":0,', LOST, FREE, "game state", "shot closed.png",
         "quit"])
    run = s.run(script, args=["--server", server.url, "--size", "900x1000"], data=data,
                name="forwarded", timeout=150)
    conductor.join(5)
    check(run.rc == 0, "forwarded: client exits 0 (rc %s)" % run.rc)
    timed_out = [l for l in run.game_log() if "timed out" in l]
    check(not timed_out, "forwarded: every wait was met: %s" % timed_out)
    check(len(forwarded) == 3 and all(forwarded), "the batches answered 504 carried the cards "
          "and the gift: %s" % forwarded)
    st = [(x.get("panel"), x.get("posting")) for x in run.states()]
    check(st == [(8, False), (0, False), (9, False), (9, False), (8, True), (8, False), (0, False),
                 (0, False)],
          "a lost post frees posting with its sheet open, or closed; the reopened writer waits "
          "for the first card's sent, which leaves it open, and closes on its own: %s" % st)
    # Enabled: green, or the lighter green of a button under the pointer that just tapped it.
    enabled = lambda image: (button(image, (151, 221, 183)) < 100 and
                             max(button(image, (23, 181, 102)), button(image, (41, 186, 114))) > 1000)
    check(enabled(run.image("lost.png")) and enabled(run.image("kept.png")),
          "Post it is back once the card is lost, and in the writer opened again")
    reopened = run.image("reopened.png")
    check(button(reopened, (151, 221, 183)) > 1000 and button(reopened, (23, 181, 102)) == 0,
          "the reopened writer draws Post it disabled while the first card waits")
    check(enabled(run.image("free.png")), "and enabled once its sent has come")
    ann = [m["msg"] for m in server.control("messages") if m["user"] == "Ann"]
    cards = [m.get("text") for m in ann if m.get("t") == "send"]
    gifts = [m.get("coins") for m in ann if m.get("t") == "gift"]
    check(cards == ["forwarded", "forwarded", "first", "second", "closed"],
          "the lost card posted again as it was typed, then each of the two cards once: %s"
          % cards)
    check(gifts == [5], "one gift of 5 coins at the server: %s" % gifts)
