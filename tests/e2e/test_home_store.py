"""The hardware store and the apartment building against the town server: the showroom buys a
chair in a chosen finish and the workbench makes a table and a fishing rod, each answered by a
"crafted" toast; Dottie sends the citizen up the stairs, where the upstairs panel visits a
neighbour by name."""
import os

from harness import Session, check, sent
from saved_session import TOWN_LOADED, SETTLED, SYNC_RULE, session_data, sheet, sync

W, H = 900, 700
ARGS = ["--size", "%dx%d" % (W, H)]


def toasts(run):
    return [st.get("toast") for st in run.states()]


with Session() as s:
    server = s.server()
    made = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                      "coins": 100})
    ann, token = made["user"]["id"], made["token"]
    server.control("react", SYNC_RULE)
    server.control("account", {"name": "Bob", "password": "password2", "stage": "done"})

    # -- the hardware store: showroom and workbench -----------------------------------------
    server.control("config", {"startMap": "hardware", "startCell": [5, 8]})
    data = session_data(os.path.join(s.folder, "hardware-data"), server, token)
    with open(os.path.join(data, "ken.%d" % ann), "w") as f:
        f.write("1")  # Ken greeted this citizen before: no talk box in the way
    run = s.run(TOWN_LOADED + ["game spot showroom"] + sheet("showroom") + [
                           "tap 243 236", SETTLED,        # the group chip Seating
                           "tap 171 418", SETTLED,        # the chair's tile
                           "tap 184 398", SETTLED,        # the finish Red
                           "tap 738 453", 'until 20 state | "toast":"You bought a chair!"',
                           'until 20 state | "coins":70,', "game state", "game close",
                           'game send {"t":"buyMaterial","item":"wood","n":5}',
                           'game send {"t":"buyMaterial","item":"nails","n":5}'] + sync(1) + [
                           "game spot workbench"] + sheet("make") + [
                           "tap 218 307", SETTLED,        # the table's tile
                           "tap 722 453",                 # make, in oak
                           'until 20 state | "toast":"You made a table!"', "game state",
                           SETTLED, "tap 248 398", SETTLED, "shot short.png",
                           "tap 722 453",                 # red needs paint: disabled
                           "tap 195 198", SETTLED,        # back to all furniture
                           "tap 715 454", "quit"],        # the fishing rod's make
                args=["--server", server.url] + ARGS, data=data, name="hardware", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    check(sent(server, "buyPiece") == [{"t": "buyPiece", "item": "chair", "finish": "red"}],
          "buy sends the piece and the chosen finish: %s" % sent(server, "buyPiece"))
    check(sent(server, "craft") == [{"t": "craft", "item": "table", "finish": "oak"}],
          "make sends the piece and its finish once: %s" % sent(server, "craft"))
    check(sent(server, "fishMakeRod") == [{"t": "fishMakeRod"}], "the rod row sends fishMakeRod")
    check(toasts(run) == ["You bought a chair!", "You made a table!"],
          "\"crafted\" toasts the bought and the made piece: %s" % toasts(run))
    states = run.states()
    check(len(states) == 2 and states[0].get("coins") == 70, "the chair cost 30 coins: %s" % states[:1])

    # -- the apartment building: Dottie, the stairs and a visit ------------------------------
    server.control("config", {"startMap": "apartments", "startCell": [5, 8]})
    run = s.run(TOWN_LOADED + ["game spot desk"] + sheet("npc:dottie") + [
                           "tap 449 383"] +               # Dottie's "Visit a neighbour"
                sheet("upstairs") + ["shot upstairs.png",
                           "tap 449 368", "type Bob", "key enter",
                           'until 30 state | "map":"apt-test"', "game state", "quit"],
                args=["--server", server.url] + ARGS,
                data=session_data(os.path.join(s.folder, "upstairs-data"), server, token),
                name="upstairs", timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    moves = [m.get("c") for m in sent(server, "move")]
    check(moves[-1:] == [[9, 2]], "Dottie sends the citizen to the stairs: %s" % moves)
    check(sent(server, "visit") == [{"t": "visit", "to": "Bob"}],
          "Enter in the name field visits Bob: %s" % sent(server, "visit"))
    st = run.states()
    check(len(st) == 1 and st[0].get("map") == "apt-test" and st[0].get("panel") == 0,
          "the visit leads into an apartment with the panel closed: %s" % st)
