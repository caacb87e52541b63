"""The wardrobe and the city clothes store against the town server. "Clothes" on the HUD opens
the wardrobe; trying a cap on and "Wear this outfit" sends "wear", and the server's "look"
dresses the citizen. In the city store a lower-case search finds a piece too dear, and "Buy"
on it is refused with a toast and nothing is sent."""

from harness import Session, check

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]


def sent(server, name="Ann"):
    return [m["msg"] for m in server.control("messages") if m["user"] == name]


with Session() as s:
    # -- The wardrobe ------------------------------------------------------------------------
    server = s.server()
    server.control("config", {"startMap": "central", "startCell": [1, 6]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                               "owned": ["tee-white", "jeans-blue", "shoes-black", "cap-red"]})
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    run = s.run(SIGN_IN + ["tap 613 31", "wait 1", "game state", "shot wardrobe.png",
                           "tap 812 153", "wait 0.5", "tap 800 435", "wait 0.5", "shot cap.png",
                           "tap 816 553", "wait 1.5", "shot worn.png", "quit"],
                args=args, name="wardrobe", timeout=60)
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
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    args = ["--server", server.url, "--size", "%dx%d" % (W, H)]
    run = s.run(SIGN_IN + ["game spot shop", "wait 2.5", "tap 723 410", "type velvet", "wait 0.5",
                           "tap 560 150", "drag 660 600 660 300", "wait 1.5",
                           "shot dear.png", "tap 659 580", "wait 0.5", "game state", "quit"],
                args=args, name="dear", timeout=60)
    st = run.states()
    check(run.rc == 0 and len(st) == 1 and
          st[0].get("toast") == "You don't have enough coins for that yet.",
          "a search typed in lower case finds \"Velvet Coat\"; Buy on it is refused: %s" % st)
    check(not [m for m in sent(server) if m.get("t") == "buy"], "nothing is sent")
