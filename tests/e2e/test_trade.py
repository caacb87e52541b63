"""Trading and the bag against the town server. Ann wears an 8-slot bag: "Bag" shows her three
stacks and five empty cells. The server-driven citizen Bo asks to trade; Ann's "Trade" answers
yes, the window opens, three quick taps on her wood send one offer of 3 wood, and Ready echoes
the trade's version. With both ticked and the server holding "tradeDone" back, the window stays
open until it comes, and no "tradeCancel" follows. A second trade is cancelled when Ann walks
through a door.

The client runs its script while this test plays Bo through the server's control interface."""
import threading

from harness import Session, check, sent_by, wait_for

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
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done", "look": LOOK})
    server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    server.control("trade", {"holdDone": True})
    script = [
        "wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
        "key enter", "wait 4.5", tap(BAG), "wait 0.7", "shot bag.png", "key esc",
        mark(1), "wait 1.5", "shot ask.png", tap(YES), "wait 1", "shot trade.png",
        tap(WOOD_FIRST), tap(WOOD_AFTER), tap(WOOD_AFTER), "wait 1.2", "shot offer.png",
        tap(READY), "wait 0.8", mark(2), "wait 1.5", "shot held.png",
        mark(3), "wait 1.5", "shot done.png",
        mark(4), "wait 1.5", tap(YES), "wait 1", "game door house-1-1", "wait 3", "shot door.png",
        "quit",
    ]

    def bo(*messages):
        server.control("act", {"user": "Bo", "messages": list(messages)})

    def drive():
        """Plays Bo: joins beside Ann, asks, ticks ready, and lets the held trade complete."""
        def marked(n):
            return wait_for(lambda: {"t": "mark", "n": n} in sent_by(server, "Ann"), timeout=40)
        if not wait_for(lambda: any(x["user"] == "Ann" for x in server.control("sessions")), 30):
            return
        server.control("join", {"name": "Bo", "cell": [17, 21]})
        server.control("bag", {"user": "Ann", "inventory": INVENTORY})
        if marked(1):
            bo({"t": "tradeAsk", "id": ANN})
        if marked(2):
            bo({"t": "tradeReady", "v": 2, "ready": True})
        if marked(3):
            server.control("trade", {"release": True})
        if marked(4):
            bo({"t": "tradeAsk", "id": ANN})

    driver = threading.Thread(target=drive, daemon=True)
    driver.start()
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="trade",
                timeout=90)
    driver.join(5)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    msgs = trade_messages(server)
    answers = [m for m in msgs if m.get("t") == "tradeAnswer"]
    check(answers[:1] == [{"t": "tradeAnswer", "from": BO, "yes": True}],
          "Trade answers yes to Bo: %s" % answers)
    offers = [m for m in msgs if m.get("t") == "tradeOffer"]
    check(offers == [{"t": "tradeOffer", "offer": {"materials": {"wood": 3}, "pieces": [],
                                                   "clothes": [], "pets": [], "coins": 0, "tb": 0}}],
          "three quick taps send one offer of 3 wood: %s" % offers)
    readies = [m for m in msgs if m.get("t") == "tradeReady"]
    check(readies == [{"v": 2, "t": "tradeReady", "ready": True}],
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
