"""The wardrobe and the city clothes store against the town server. "Clothes" on the HUD opens
the wardrobe; trying a cap on and "Wear this outfit" sends "wear", and the server's "look"
dresses the citizen. In the city store a lower-case search finds a piece too dear, and "Buy"
on it is refused with a toast and nothing is sent."""

from harness import Session, check
from saved_session import IN_TOWN, SETTLED, saved_session

W, H = 900, 700
SHEET = 'until 30 state | "panel":13,'


def sent(server, name="Ann"):
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


with Session() as s:
    # -- The wardrobe ------------------------------------------------------------------------
    server = s.server()
    server.control("config", {"startMap": "central", "startCell": [1, 6]})
    data = saved_session(s, server, "Ann", stage="done",
                         owned=["tee-white", "jeans-blue", "shoes-black", "cap-red"])
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    # The hats' tab, the red cap, then "Wear this outfit"; the server's "look" puts it on.
    run = s.run([IN_TOWN, "tap 613 31", SHEET, "game state", "shot wardrobe.png",
                 "tap 812 153", SETTLED, "tap 800 435", SETTLED, "shot cap.png", "tap 816 553",
                 'until 30 state | "cap-red"', "shot worn.png", "quit"],
                args=args, data=data, name="wardrobe", timeout=120)
    st = run.states()
    check(run.rc == 0 and len(st) == 1 and st[0].get("panel") == 13,
          "Clothes on the HUD opens the wardrobe: %s" % st)
    msgs = [m for m in sent(server) if m.get("t") == "wear"]
    check(len(msgs) == 1 and msgs[0].get("outfit", {}).get("hat") == "cap-red" and
          msgs[0]["outfit"].get("top") == "tee-white",
          "trying the cap on and \"Wear this outfit\" sends \"wear\": %s" % msgs)
    before, after = run.image("wardrobe.png"), run.image("worn.png")
    changed = sum(1 for x in range(20, 60) for y in range(18, 40)
                  if before.pixel(x, y) != after.pixel(x, y))
    check(changed > 20, "the server's \"look\" dresses the citizen: the HUD portrait wears the "
          "cap (%d pixels)" % changed)

    # -- A piece too dear in the city store --------------------------------------------------------
    server = s.server()
    server.control("config", {"startMap": "central", "startCell": [1, 6]})
    data = saved_session(s, server, "Ann", stage="done")
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    # The search field, "velvet", the list scrolled to the coat (the fling settles), "Buy".
    run = s.run([IN_TOWN, "game spot shop", SHEET, SETTLED, "tap 723 410", "type velvet",
                 "tap 560 150", "drag 660 600 660 300", SETTLED, "shot dear.png",
                 "tap 659 580", 'until 30 state | "toast":"You don', "game state", "quit"],
                args=args, data=data, name="dear", timeout=120)
    st = run.states()
    check(run.rc == 0 and len(st) == 1 and
          st[0].get("toast") == "You don't have enough coins for that yet.",
          "a search typed in lower case finds \"Velvet Coat\"; Buy on it is refused: %s" % st)
    check(not [m for m in sent(server) if m.get("t") == "buy"], "nothing is sent")
