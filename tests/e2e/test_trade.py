"""Trading and the bag against the town server. Ann wears an 8-slot bag: "Bag" shows her three
stacks and five empty cells. The server-driven citizen Bo asks to trade; Ann's "Trade" answers
yes, the window opens, a tap on her wood offers one (it adds a row to her side, and the bag's
tiles move down), two quick taps more once they have settled and that offer has gone out send
one offer of 3 wood, and
Ready echoes the trade's version. With both ticked and the server holding "tradeDone" back, the
window stays open until it comes, and no "tradeCancel" follows. A second trade is cancelled
when Ann walks through a door.

The client runs its script while this test plays Bo through the server's control interface."""
import json
import os
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import TOWN_LOADED, LOADED, SETTLED, marker, session_data, sheet, until_marker

W, H = 900, 700
LOOK = {"outfit": {"top": "tee-white", "bottom": "jeans-blue", "shoes": "shoes-black",
                   "bag": "canvas-pack"}}
INVENTORY = {"materials": {"wood": 5, "paint": 2, "good:radio1": 1}, "pieces": []}
BAG, YES, READY = (625, 31), (641, 355), (834, 376)
WOOD_FIRST, WOOD_AFTER = (505, 468), (505, 543)  # the bag tab's wood tile, before and after
                                                # the first tap adds a row to Ann's side
CELL_FILL = (255, 255, 255)
ANN, BO = 1, 2


def mark(n):
    return 'game send {"t":"mark","n":%d}' % n


def tap(p):
    return "tap %d %d" % p


def trade_messages(server):
    return [m for m in sent_by(server, "Ann") if str(m.get("t", "")).startswith("trade")]


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    token = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                       "look": LOOK})["token"]
    server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    server.control("trade", {"holdDone": True})
    # Each step Bo takes ends with a wallet marker (5000 and up) for the script to wait for;
    # 5006 follows the first tap's offer of one wood, and 5005 the server's answer to the offer
    # of all three, which goes out once the quick taps have paused for the offer's delay.
    script = TOWN_LOADED + [
        until_marker(5000), tap(BAG)] + sheet("bag") + [LOADED, "shot bag.png",
        "key esc", mark(1), until_marker(5001)] + sheet("tradeAsk") + [
        "shot ask.png", tap(YES)] + sheet("trade") + [LOADED, "shot trade.png",
        tap(WOOD_FIRST), SETTLED, until_marker(5006), "frames", tap(WOOD_AFTER),
        tap(WOOD_AFTER), "frames",
        until_marker(5005), SETTLED, "shot offer.png",
        tap(READY), mark(2), until_marker(5002), "shot held.png",
        mark(3), until_marker(5003), 'until 20 state | "sheet":"",', "shot done.png",
        mark(4), until_marker(5004)] + sheet("tradeAsk") + [tap(YES)] + sheet("trade") + [
        "game door house-1-1",
        'until 30 state | !"map":"central"', LOADED, "shot door.png", "quit"]

    def bo(*messages):
        server.control("act", {"user": "Bo", "messages": list(messages)})

    def then(n):
        server.control("queue", {"user": "Ann", "messages": [marker(5000 + n)]})

    def drive():
        """Plays Bo: joins beside Ann, asks, ticks ready, and lets the held trade complete."""
        def marked(n):
            return wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), timeout=150)
        if not wait_for(lambda: any(x["user"] == "Ann" for x in server.control("sessions")), 150):
            return
        server.control("join", {"name": "Bo", "cell": [17, 21]})
        server.control("bag", {"user": "Ann", "inventory": INVENTORY})
        then(0)
        if marked(1):
            bo({"t": "tradeAsk", "id": ANN})
            then(1)
        # The first tap's offer of one wood has gone out: the quick taps come after it.
        if wait_for(lambda: any(m.get("t") == "tradeOffer" and
                                m["offer"].get("materials", {}).get("wood") == 1
                                for m in trade_messages(server)), 150):
            then(6)
        if wait_for(lambda: any(m.get("t") == "tradeOffer" and
                                m["offer"].get("materials", {}).get("wood") == 3
                                for m in trade_messages(server)), 150):
            then(5)
        if marked(2):
            # Bo ticks the version Ann's ready echoed.
            v = [m for m in trade_messages(server) if m.get("t") == "tradeReady"][-1:]
            bo({"t": "tradeReady", "v": v[0]["v"] if v else 2, "ready": True})
            then(2)
        if marked(3):
            server.control("trade", {"release": True})
            then(3)
        if marked(4):
            bo({"t": "tradeAsk", "id": ANN})
            then(4)

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
                data=session_data(os.path.join(s.folder, "trade-data"), server, token),
                name="trade", timeout=180)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    msgs = trade_messages(server)
    answers = [m for m in msgs if m.get("t") == "tradeAnswer"]
    check(answers[:1] == [{"t": "tradeAnswer", "from": BO, "yes": True}],
          "Trade answers yes to Bo: %s" % answers)
    offers = [m for m in msgs if m.get("t") == "tradeOffer"]
    three = {"t": "tradeOffer", "offer": {"materials": {"wood": 3}, "pieces": [],
                                          "clothes": [], "pets": [], "coins": 0, "tb": 0}}
    # The first tap's offer goes out while the tiles settle. The quick taps are two frames apart:
    # with frames well under the offer's delay, they send one offer; a machine too slow for that
    # sends one per pause, the last with all three.
    frames = [json.loads(line.split(" -> ", 1)[1]) for line in run.game_log()
              if line.startswith("frames -> ")]
    quick = len(frames) == 2 and frames[1]["worstWallMs"] < 150
    check(offers[-1:] == [three] and (len(offers) == 2 or not quick) and len(offers) <= 3,
          "two quick taps after the first send one offer of 3 wood (worst frame %s ms): %s"
          % (frames[1]["worstWallMs"] if len(frames) == 2 else "?", offers))
    readies = [m for m in msgs if m.get("t") == "tradeReady"]
    check(readies == [{"v": 1 + len(offers), "t": "tradeReady", "ready": True}],
          "ready echoes the version: %s" % readies)
    # Every message of the first trade, in order: nothing cancels it on the way to "tradeDone".
    starts = [i for i, m in enumerate(msgs) if m.get("t") == "tradeAnswer"]
    first = msgs[:starts[1]] if len(starts) > 1 else msgs
    check(not any(m.get("t") == "tradeCancel" for m in first),
          "the completed trade was never cancelled: %s" % first)
    check(msgs[-1:] == [{"t": "tradeCancel"}] and len(answers) == 2,
          "walking through a door cancels the second trade: %s" % msgs[-3:])
    state = server.control("trade")
    check(state["done"] == [1] and state["trades"] == [], "the server completed trade 1: %s" % state)

    bag = run.image("bag.png")
    # Just inside each cell's bottom edge: white in a cell that holds a stack, the panel's cream
    # in an empty one.
    cells = [(x, y) for y in (372, 492) for x in (505, 611, 718, 825)]
    filled = [c for c in cells if bag.pixel(*c)[:3] == CELL_FILL]
    check(len(filled) == 3, "three of eight cells hold stacks: %s" % filled)

    def panel_open(img):
        """The side panel's cream fill at its right edge under the title."""
        p = img.pixel(870, 200)
        return p[0] > 240 and p[1] > 240 and p[2] > 225
    check(panel_open(run.image("held.png")), "with both ticked the window waits for the server")
    check(not panel_open(run.image("done.png")), "tradeDone closed the window")
    check(not panel_open(run.image("door.png")), "the new place has no trade window")
