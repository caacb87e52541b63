"""A citizen at home in the fixture apartment "apt-test" against the town server: the room's
shell (floor, wallpaper, window view), the rug under the table and the clock on the wall show in
their colours; a lamp switched on by "furni" shows its lit picture; a tap on the table walks to a
cell beside it, and once the table is moved the same cell can be walked to; "homeLook" changes
the wallpaper; the picture page of the plant is asked for once. In the hardware store Ken greets
a citizen on the first visit after the tour and never again."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server",
                                "fixtures", "features"))
sys.dont_write_bytecode = True
from harness import Session, check, sent  # noqa: E402
from homes import COLOURS  # noqa: E402
from saved_session import TOWN_LOADED, LOADED, marker, session_data, until_marker  # noqa: E402

W, H = 900, 700


def count(img, colour, tolerance=6, step=2):
    return sum(1 for y in range(0, img.height, step) for x in range(0, img.width, step)
               if all(abs(a - b) <= tolerance for a, b in zip(img.pixel(x, y)[:3], colour)))


def furni(put):
    return {"messages": [{"t": "furni", "put": put}], "user": "Ann"}


with Session() as s:
    server = s.server()
    token = server.control("account", {"name": "Ann", "password": "password1",
                                       "stage": "done"})["token"]
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8]})
    lamp_on = {"id": 5, "item": "lamp", "finish": "oak", "cell": [8, 2], "rot": 0, "on": True}
    table_moved = {"id": 3, "item": "table", "finish": "oak", "cell": [7, 7], "rot": 0}
    # The citizen's own words bring the home messages, so they arrive in the script's order;
    # a marker after each tells the script it has been handled.
    server.control("react", {"t": "chat", "match": {"text": "/lamp"},
                             "reply": [{"t": "furni", "put": lamp_on}, marker(1)]})
    server.control("react", {"t": "chat", "match": {"text": "/move"},
                             "reply": [{"t": "furni", "put": table_moved}, marker(2)]})
    server.control("react", {"t": "chat", "match": {"text": "/blue"},
                             "reply": [{"t": "homeLook", "wallpaper": "blue", "floor": "wood",
                                        "view": "street"}, marker(3)]})
    run = s.run(TOWN_LOADED + ["game state", "shot room.png",
                           "game say /lamp", until_marker(1), LOADED, "shot lamp.png",
                           "game cell 5 4",
                           "game say /move", until_marker(2),
                           "game cell 5 4", 'until 30 state | "cell":[5,4]',
                           "game say /blue", until_marker(3), LOADED, "shot blue.png",
                           "game state", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "home-data"), server, token),
                name="home", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 2 and st[0].get("map") == "apt-test", "the citizen is at home: %s" % st[:1])

    room = run.image("room.png")
    for what in ("rug", "table", "clock", "cream", "street", "sofa", "plant"):
        n = count(room, COLOURS[what])
        check(n > 3, "%s shows in the room (%d pixels)" % (what, n))
    floor = sum(count(room, c) for c in COLOURS["wood"])
    check(floor > 500, "the wooden floor of the shell shows (%d pixels)" % floor)
    check(count(room, COLOURS["lamp"]) > 3 and count(room, COLOURS["lamp:on"]) == 0,
          "the lamp is off")
    lamp = run.image("lamp.png")
    check(count(lamp, COLOURS["lamp:on"]) > 3 and count(lamp, COLOURS["lamp"]) == 0,
          "\"furni\" switches the lamp on: its lit picture shows")

    moves = [m.get("c") for m in sent(server, "move")]
    check(len(moves) == 2, "two taps, two moves: %s" % moves)
    if len(moves) == 2:
        first = moves[0]
        check(first != [5, 4] and abs(first[0] - 5) + abs(first[1] - 4) <= 2,
              "a tap on the table walks beside it: %s" % first)
        check(moves[1] == [5, 4], "the moved table frees its cell: %s" % moves[1])
    blue = run.image("blue.png")
    check(count(blue, COLOURS["blue"]) > 5000 and count(blue, COLOURS["cream"]) < 100,
          "\"homeLook\" changes the wallpaper")
    pages = [r for r in server.control("requests") if r["path"] == "/assets/furniture-1.png"]
    check(len(pages) == 1, "page 1 of the furniture is asked for once (%d)" % len(pages))

    # Ken: the first visit after the tour greets; the marker file keeps the second one quiet.
    server.control("config", {"startMap": "hardware", "startCell": [5, 8]})
    data = session_data(os.path.join(s.folder, "ken-data"), server, token)
    for visit in (1, 2):
        run = s.run(TOWN_LOADED + ["game state", "shot ken%d.png" % visit, "quit"],
                    args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                    name="hardware%d" % visit, timeout=120)
        st = run.states()
        talking = bool(st) and st[0].get("talking")
        check(run.rc == 0 and st and st[0].get("map") == "hardware",
              "visit %d reaches the hardware store: %s" % (visit, st[:1]))
        check(talking == (visit == 1), "visit %d: Ken %s" % (visit, "talks" if visit == 1 else "is quiet"))
    markers = [f for f in os.listdir(data) if f.startswith("ken.")]
    check(len(markers) == 1 and open(os.path.join(data, markers[0])).read() == "1",
          "the marker file is written: %s" % markers)
