"""The hardware store and the apartment building against the town server: the showroom buys a
chair in a chosen finish and the workbench makes a table and a fishing rod, each answered by a
"crafted" toast; Dottie sends the citizen up the stairs, where the upstairs panel visits a
neighbour by name."""
import os

from harness import Session, check, sent

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432", "type password1",
           "key enter", "wait 3.5"]
ARGS = ["--size", "%dx%d" % (W, H)]


def toasts(run):
    return [st.get("toast") for st in run.states()]


with Session() as s:
    server = s.server()
    ann = server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                                     "coins": 100})["user"]["id"]
    server.control("account", {"name": "Bob", "password": "password2", "stage": "done"})

    # -- the hardware store: showroom and workbench -----------------------------------------
    server.control("config", {"startMap": "hardware", "startCell": [5, 8]})
    data = os.path.join(s.folder, "hardware-data")
    os.makedirs(data)
    with open(os.path.join(data, "ken.%d" % ann), "w") as f:
        f.write("1")  # Ken greeted this citizen before: no talk box in the way
    run = s.run(SIGN_IN + ["game spot showroom", "wait 3",
                           "tap 243 236", "wait 0.5",     # the group chip Seating
                           "tap 171 418", "wait 0.5",     # the chair's tile
                           "tap 184 398", "wait 0.3",     # the finish Red
                           "tap 738 453", "wait 1", "game state", "game close",
                           'game send {"t":"buyMaterial","item":"wood","n":5}',
                           'game send {"t":"buyMaterial","item":"nails","n":5}',
                           "game spot workbench", "wait 3",
                           "tap 218 307", "wait 0.5",     # the table's tile
                           "tap 722 453", "wait 0.8", "game state",  # make, in oak
                           "tap 248 398", "wait 0.5", "shot short.png",
                           "tap 722 453", "wait 0.5",     # red needs paint: disabled
                           "tap 195 198", "wait 0.5",     # back to all furniture
                           "tap 715 454", "wait 0.6", "quit"],  # the fishing rod's make
                args=["--server", server.url] + ARGS, data=data, name="hardware")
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
    run = s.run(SIGN_IN + ["game spot desk", "wait 2.5",
                           "tap 449 383", "wait 3",       # Dottie's "Visit a neighbour"
                           "shot upstairs.png",
                           "tap 449 368", "type Bob", "key enter", "wait 1.5", "game state", "quit"],
                args=["--server", server.url] + ARGS, name="upstairs")
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    moves = [m.get("c") for m in sent(server, "move")]
    check(moves[-1:] == [[9, 2]], "Dottie sends the citizen to the stairs: %s" % moves)
    check(sent(server, "visit") == [{"t": "visit", "to": "Bob"}],
          "Enter in the name field visits Bob: %s" % sent(server, "visit"))
    st = run.states()
    check(len(st) == 1 and st[0].get("map") == "apt-test" and st[0].get("panel") == 0,
          "the visit leads into an apartment with the panel closed: %s" % st)
