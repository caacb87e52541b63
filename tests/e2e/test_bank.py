"""The bank against the town server, a citizen at the end of the tour in the bank hall: walking
to the teller opens Tony's bank panel, which asks for the state; "1,500" and Deposit send the
exact deposit, whose answer updates the panel and the wallet; the TamberBucks "Deposit: all"
sends the whole purse, and an empty field's deposit of 0 is refused by the server with a
notice; on the send tab the fee shows before sending, and while the town holds the transfer
Send stays off: tapped every second, after another citizen's transfer to the player has come
in, and again on a panel closed and opened afresh with the same transfer typed, it sends one
transfer; a transfer the channel's send refuses (a 400) gives Send back at once, to send it
again; the statement lists what happened; and the officer Grady speaks.

The client runs its script while this test plays the server's side through its control
interface."""
import os
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import TOWN_LOADED, SETTLED, SYNC_RULE, marker, session_data, sheet, sync, \
    until_marker

W, H = 900, 700

# The side panel at 900 x 700 (interface scale 1).
COINS_FIELD, COINS_DEPOSIT, TB_ALL = (530, 316), (830, 367), (646, 524)
SEND_TAB, STATEMENT_TAB = (569, 180), (660, 174)
SEND_TO, SEND_COINS, NOTE = (658, 285), (658, 365), (658, 525)
SEND = (838, 605)
SEND_BOX = (812, 590, 864, 620)
FEE_LINE = (450, 558, 700, 576)  # where the fee line shows under the note
TRANSFER = {"t": "bankSend", "to": "Bo", "coins": 100, "tb": 0, "note": "rent"}


def tap(point):
    return "tap %d %d" % point


def green(img, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if img.pixel(x, y)[1] > 150 and img.pixel(x, y)[0] < 80)


def dark(img, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(img.pixel(x, y)[:3]) < 330)


with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "bank", "startCell": [6, 6]})
    token = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                       "coins": 2000, "tb": 50})["token"]
    server.control("react", SYNC_RULE)
    server.control("account", {"name": "Bo", "password": "password1", "stage": "done"})
    server.control("join", {"name": "Bo", "map": "cafe", "cell": [8, 6]})
    server.control("bank", {"user": "Bo", "coins": 1000})
    server.control("bank", {"hold": "Ann"})  # Ann's transfers wait, unmade, for the test
    # The syncs' wallets hold what the wallet holds at that point; the markers this test sends
    # say 771 once Bo's transfer to Ann is in and 777 after the held transfer's answer, so the
    # script knows they are.
    script = TOWN_LOADED + [
        "game spot teller"] + sheet("bank") + sync(2000, 50) + [
        SETTLED, "game state", "shot account.png",
        tap(COINS_FIELD), "type 1,500", tap(COINS_DEPOSIT), 'until 20 state | "coins":500,',
        SETTLED, "game state", "shot deposited.png",
        tap(TB_ALL)] + sync(500, 0) + [SETTLED,
        tap(COINS_DEPOSIT), 'until 20 state | "toast":"Type an amount first."', "game state",
        tap(SEND_TAB), SETTLED, "shot send.png",
        tap(SEND_TO), "type Bo", tap(SEND_COINS), "type 100", tap(NOTE), "type rent",
        SETTLED, "shot filled.png",
        tap(SEND), 'game send {"t":"mark","n":1}', until_marker(771)] + [
        "wait 1", tap(SEND)] * 5 + ["shot waiting.png",
        # The same transfer typed on a panel opened again, once its request for the state is
        # answered.
        "game close", "game spot teller"] + sheet("bank") + sync(500) + [
        tap(SEND_TO), "type Bo", tap(SEND_COINS), "type 100", tap(NOTE), "type rent"] + [
        "wait 1", tap(SEND)] * 3 + ["shot reopened.png",
        'game send {"t":"mark","n":2}', until_marker(777), "shot sent.png",
        # Every send refused until the transfer's is: a sync after it is answered once the
        # client knows of the refusal.
        'game send {"t":"mark","n":3}', until_marker(778), tap(SEND), until_marker(779)
        ] + sync(780) + ["shot refused.png", tap(SEND)] + sync(781) + [
        tap(STATEMENT_TAB), SETTLED, "shot statement.png",
        "game close", "game npc grady", 'until 30 state | "talking":true', "game state",
        "shot grady.png", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)],
        data=session_data(os.path.join(s.folder, "bank-data"), server, token), name="bank",
        timeout=180)))
    client.start()
    # Bo's transfer to Ann while hers waits: her account rises, and nothing of hers shows.
    wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 150)
    server.control("act", {"user": "Bo", "messages": [
        {"t": "bankSend", "to": "Ann", "coins": 300, "tb": 0, "note": "gift"}]})
    server.control("queue", {"user": "Ann", "messages": [marker(771)]})
    wait_for(lambda: {"t": "mark", "n": 2} in sent_by(server, "Ann"), 60)
    held_sends = [m for m in sent_by(server, "Ann") if m.get("t") == "bankSend"]
    server.control("bank", {"hold": False})
    server.control("queue", {"user": "Ann", "messages": [marker(777)]})
    wait_for(lambda: {"t": "mark", "n": 3} in sent_by(server, "Ann"), 60)
    before = len(server.control("requests"))
    server.control("fault", {"path": "/rt/send", "status": 400})
    server.control("queue", {"user": "Ann", "messages": [marker(778)]})
    refused = wait_for(lambda: any(r["path"] == "/rt/send" and '"bankSend"' in r["body"]
                                   for r in server.control("requests")[before:]), 60)
    server.control("faults/clear")
    server.control("queue", {"user": "Ann", "messages": [marker(779)]})
    client.join(200)

    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    mine = [m for m in sent_by(server, "Ann") if m.get("t", "").startswith("bank")]
    check(mine[:4] == [{"t": "bank"}, {"t": "bankDeposit", "coins": 1500},
                       {"t": "bankDeposit", "tb": 50}, {"t": "bankDeposit", "coins": 0}],
          "the teller asks for the state, then the exact deposits go out, an empty field as 0: "
          "%s" % mine[:4])
    sends = [m for m in mine if m.get("t") == "bankSend"]
    check(held_sends == [TRANSFER], "while the transfer waits, nine taps on Send, after another "
          "citizen's transfer came in and on a panel opened again, send it once: %s" % held_sends)
    check(refused, "the transfer's send is refused")
    check(sends == [TRANSFER, TRANSFER], "the held transfer went once, and the refused one is "
          "sent again: %s" % sends)
    states = run.states() if run else []
    check(len(states) == 4, "four state lines: %d" % len(states))
    if len(states) == 4:
        check(states[0].get("panel") == 13 and states[0].get("cell") == [6, 3],
              "at the teller the bank panel opens: %s" % states[0])
        check(states[1].get("coins") == 500, "the deposit's answer leaves 500 coins in the "
              "wallet: %s" % states[1].get("coins"))
        check(states[2].get("toast") == "Type an amount first.",
              "the server's refusal of nothing shows: %s" % states[2].get("toast"))
        check(states[3].get("talking") is True, "Grady speaks: %s" % states[3])
    if run:
        before, after = dark(run.image("send.png"), FEE_LINE), dark(run.image("filled.png"),
                                                                    FEE_LINE)
        check(before == 0 and after > 40, "the fee line shows before sending (%d, then %d dark "
              "pixels)" % (before, after))
        held, answered = green(run.image("waiting.png"), SEND_BOX), green(run.image("sent.png"),
                                                                          SEND_BOX)
        reopened = green(run.image("reopened.png"), SEND_BOX)
        check(held < 50 and reopened < 50 and answered > 500, "Send greys while the answer is "
              "held, on the panel opened again too, and comes back with it (%d, %d, then %d "
              "green pixels)" % (held, reopened, answered))
        back = green(run.image("refused.png"), SEND_BOX)
        check(back > 500, "Send is back once its transfer is refused (%d green pixels)" % back)
