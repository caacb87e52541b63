"""Living in homes against the town server: in the hardware store, walking to the "nails" shelf
opens the materials panel (a named sheet), and the pack button's purchase is the server's to
decide; an apartment entered with "choose" opens the layout picker with a preview of every
layout, and a card sends that layout, which the server answers with the apartment anew."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server",
                                "fixtures", "features"))
sys.dont_write_bytecode = True
from harness import Session, check, sent  # noqa: E402
from homes import COLOURS  # noqa: E402
from saved_session import TOWN_LOADED, LOADED, SYNC_RULE, session_data, sheet, sync  # noqa: E402

W, H = 900, 700

with Session() as s:
    server = s.server()
    made = server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    server.control("config", {"startMap": "hardware", "startCell": [5, 8]})
    data = session_data(os.path.join(s.folder, "living-data"), server, made["token"])
    # Ken greeted this citizen before: no talk box in the way of the walk to the shelf.
    with open(os.path.join(data, "ken.%d" % made["user"]["id"]), "w") as f:
        f.write("1")
    run = s.run(TOWN_LOADED + ["game state", "game spot nails",
                           'until 30 state | "sheet":"materials"', "game state",
                           "shot nails.png", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data, name="nails",
                timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 2 and st[0].get("map") == "hardware" and st[0].get("panel") == 0,
          "at the store with no panel: %s" % st[:1])
    check(len(st) == 2 and st[1].get("cell") == [9, 5] and st[1].get("panel") == 13,
          "arriving at the nails shelf opens the materials sheet: %s" % st[1:])

    # The layout picker: Studio's preview shows the park through its window, Loft's the street.
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8], "homeChoose": True})
    server.control("react", SYNC_RULE)
    run = s.run(TOWN_LOADED + sheet("layout") + [LOADED, "shot picker.png",
                           "tap 624 440"] + sync(1) + ["game state", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "layout-data"), server, made["token"]),
                name="layout", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    picker = run.image("picker.png")

    def inside(colour, x0, x1):
        """Pixels near the colour in one card's preview (every second row and column)."""
        return sum(1 for y in range(217, 445, 2) for x in range(x0, x1, 2)
                   if all(abs(a - b) <= 6 for a, b in zip(picker.pixel(x, y)[:3], colour)))

    studio, loft = (114, 437), (463, 786)
    check(all(sum(inside(c, *card) for c in COLOURS["wood"]) > 1000 for card in (studio, loft)),
          "both previews show the wooden floor")
    check(inside(COLOURS["park"], *studio) > 20 and inside(COLOURS["park"], *loft) == 0 and
          inside(COLOURS["street"], *loft) > 20, "each preview shows its layout's view")
    check(sent(server, "homeSet") == [{"t": "homeSet", "layout": "loft"}],
          "a card sends its layout: %s" % sent(server, "homeSet"))
    st = run.states()
    check(len(st) == 1 and st[0].get("map") == "apt-test" and st[0].get("panel") == 0,
          "the apartment comes back in the new layout, the picker closed: %s" % st)
