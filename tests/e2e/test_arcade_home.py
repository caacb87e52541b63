"""The ticket chip at home: in the fixture apartment with no tickets there is no chip; once the
server counts 7 tickets the chip shows at the top of the screen in its gold."""
from harness import Session, check
from signed_in import IN_TOWN, signed_in

W, H = 900, 700
GOLD = (183, 149, 55)  # #C9A23A at alpha 230 over the HUD's dark backdrop
CHIP = (350, 80, 550, 130)  # under the clock, where the HUD's status chips line up


def gold(img):
    x0, y0, x1, y1 = CHIP
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if max(abs(a - b) for a, b in zip(img.pixel(x, y)[:3], GOLD)) <= 8)


with Session() as s:
    server = s.server()
    data, _ = signed_in(s, server, "Ann", "home")
    server.control("config", {"startMap": "apt-test", "startCell": [4, 8]})
    # A wallet right behind the count tells the script it has arrived.
    server.control("react", {"t": "chat", "match": {"text": "/tickets"},
                             "reply": [{"t": "tickets", "n": 7}, {"t": "wallet", "coins": 1}]})
    run = s.run([IN_TOWN, "game state", "shot none.png", "game say /tickets",
                 'until 30 state | "coins":1,', "shot chip.png", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="home")
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    st = run.states()
    check(len(st) == 1 and st[0].get("map") == "apt-test", "the citizen is at home: %s" % st[:1])
    before, after = gold(run.image("none.png")), gold(run.image("chip.png"))
    check(before < 20, "no chip at home without tickets (%d gold pixels)" % before)
    check(after > 300, "the chip shows the server's tickets at home (%d gold pixels)" % after)
