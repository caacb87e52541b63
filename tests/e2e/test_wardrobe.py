"""The character creator and the clothes shop against the town server. A new citizen (stage
"create") signs in to the creator over the closet, which Escape does not close; "Surprise me"
changes the figure in the town; "Done" sends the look and then the tour's "created". In stage
"store" the clothes spot opens the shop with the bag check; "Buy" on the cheapest bag sends
"buy", the server's "bought" toasts it, and closing the sheet reports "shopped"."""

from harness import Session, check
from saved_session import IN_TOWN, PAINTED, SETTLED, STILL, TYPED, saved_session

W, H = 900, 700
SHEET = 'until 30 state | "panel":13,'


def sent(server, name="Ann"):
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "closet", "startCell": [4, 6]})
    data = saved_session(s, server, "Ann", stage="create")
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    # The sheet is scrolled to its foot and rests before "Surprise me" is tapped; the figure in
    # the town is painted for its look, then for the new one, before each shot. The painter is
    # held half a second a look, as on a slow machine, so only the wait for "painted" keeps the
    # shot from the default look the figure wears meanwhile (the citizen's look to start with).
    run = s.run([IN_TOWN, SHEET, "game state", "shot creator.png", "key esc", "wait 0.5",
                 "game state", "drag 660 650 660 100", "drag 660 650 660 100", SETTLED,
                 STILL, PAINTED, "shot before.png", "tap 709 636", "tap 709 636",
                 "tap 709 636", PAINTED, "shot surprised.png", "tap 817 636",
                 'until 30 state | "tourStage":"greet"',
                 'until 30 state | "panel":0,', "game state", "quit"],
                args=args, data=data, name="creator", timeout=120,
                env={"TC_PAINT_DELAY_MS": "500"})
    st = run.states()
    check(run.rc == 0 and len(st) == 3, "creator: three states (rc %s)" % run.rc)
    check(st[0].get("panel") == 13 and st[1].get("panel") == 13,
          "the creator opens over the closet and Escape leaves it open")
    before, after = run.image("before.png"), run.image("surprised.png")
    changed = sum(1 for x in range(290, 350, 2) for y in range(255, 335, 2)
                  if before.pixel(x, y) != after.pixel(x, y))
    check(changed > 20, "Surprise me changes the figure in the town (%d pixels)" % changed)
    msgs = [m for m in sent(server) if m.get("t") in ("look", "tutorial")]
    check(len(msgs) == 2 and msgs[0].get("t") == "look" and isinstance(msgs[0].get("look"), dict)
          and msgs[1] == {"t": "tutorial", "step": "created"},
          "Done sends the look, then \"created\": %s" % msgs)
    check(len(st) == 3 and st[2].get("panel") == 0 and st[2].get("tourStage") == "greet",
          "the creator closes and the tour moves on: %s" % st[2:])

    # -- The store stage: the bag check guides the first purchase --------------------------------
    server = s.server()
    server.control("config", {"startMap": "central", "startCell": [1, 6]})
    data = saved_session(s, server, "Ann", stage="store")
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    # The guide shows the shop; then the clothes spot opens it, the bags' tab is picked and
    # the list scrolled down to the cheapest bag, whose "Buy" the server answers.
    run = s.run([IN_TOWN, 'until 30 state | "line":"This is the clothes shop."', TYPED,
                 "game next", 'until 30 state | "line":"Nice!"', TYPED, "game next",
                 'until 30 state | "toast":"Have a look at the clothes."',
                 "game spot shop", SHEET, "game state", "shot shop.png", "tap 618 241",
                 "drag 660 650 660 250", SETTLED, "shot bags.png", "tap 659 580",
                 'until 30 state | "toast":"Bought: Canvas tote"',
                 'until 30 state | "coins":88,', "game state", "shot bought.png", SETTLED,
                 "tap 674 636",
                 'until 30 state | "tourStage":"walk"', "game state", "quit"],
                args=args, data=data, name="shop", timeout=120)
    st = run.states()
    check(run.rc == 0 and len(st) == 3, "shop: three states (rc %s)" % run.rc)
    st += [{}] * (3 - len(st))
    check(st[0].get("panel") == 13, "the shop opens at the clothes spot: %s" % st[0])
    check(st[1].get("toast") == "Bought: Canvas tote" and st[1].get("coins") == 88,
          "\"bought\" toasts the piece and the wallet drops: %s" % st[1])
    msgs = [m for m in sent(server) if m.get("t") in ("buy", "tutorial")]
    check(msgs == [{"t": "buy", "item": "tote-canvas"}, {"t": "tutorial", "step": "shopped"}],
          "Buy on the bag sends \"buy\"; closing reports \"shopped\": %s" % msgs)
    check(st[2].get("panel") == 0 and st[2].get("tourStage") == "walk",
          "the shop closes and the tour walks on: %s" % st[2])
