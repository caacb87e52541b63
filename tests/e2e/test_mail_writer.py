"""The postcard writer and "Wear it" against the town server, at the post office in stage
"done". The desk opens the writer with the back of the card beside the address (the window is
wide); then the guide's gift is unwrapped in the mailbox and "Wear it" sends the outfit and
says so. A card whose post the server never answers leaves "Post it" to be tapped again, and a
typed emoji and Chinese characters reach the server byte for byte."""

from harness import Session, check
from saved_session import FORM, IN_TOWN, SETTLED, saved_session

W, H = 900, 700
SIGN_IN = [FORM, "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", 'until 30 state | "stage":4,']
CREAM = (251, 247, 236)  # the back of a card

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                               "mailSeed": True})
    script = SIGN_IN + [
        "game spot desk", 'until 30 state | "panel":8,', "wait 0.5", "shot back.png",
        "game close", 'until 20 state | "panel":0,',
        "game spot boxes", 'until 30 state | "panel":5,', "wait 0.5",
        "tap 450 378", 'until 20 state | "panel":6,', "tap 707 431",
        "wait 2.5",  # the unwrapping and the reveal
        "tap 452 432", 'until 20 state | "toast":"Wearing your Red cap."', "quit"]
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

    # -- A post that gets no answer, then typed characters of every plane --------------------
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    # The server takes the first card and answers nothing that ends the post: only a marker.
    server.control("react", {"t": "send", "match": {"text": "lost"},
                             "reply": [{"t": "wallet", "coins": 555, "tb": 0}]})
    data = saved_session(s, server, "Ann", stage="done")
    TYPED = "Hi \U0001F600 \u4e2d\u6587"  # an emoji (four bytes) and two CJK characters
    posting = 'until 30 state | "posting":%s'
    script = [
        IN_TOWN, "game spot desk", 'until 30 state | "panel":8,', SETTLED,
        "tap 240 282", "type Mara", "tap 240 383", "type lost", "tap 822 562",
        'until 30 state | "coins":555,', posting % "true", "shot waiting.png",
        # No "sent" comes: once the channel is done with it and the wait for an answer is
        # over, "Post it" can be tapped again.
        posting % "false", "tap 240 383", "key back", "key back", "key back", "key back", "type " + TYPED,
        "shot typed.png", "tap 822 562",
        'until 30 state | "toast":"Your postcard is on its way to Mara!"', "game state", "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="typed", timeout=90)
    check(run.rc == 0, "typed: client exits 0 (rc %s)" % run.rc)
    st = run.states() + [{}]
    check(st[0].get("panel") == 0, "the card posted closes the writer: %s" % st[0])
    cards = [m["msg"] for m in server.control("messages")
             if m["user"] == "Ann" and m["msg"].get("t") == "send"]
    check([c.get("text") for c in cards] == ["lost", TYPED],
          "the unanswered card, then the typed one: %s" % cards)
    check(cards[-1:] and cards[-1]["text"].encode("utf-8") == TYPED.encode("utf-8"),
          "the server has the typed text byte for byte: %r" % cards[-1:])
