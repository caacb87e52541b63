"""Going back up a form to fix a field, against the town server: what is typed goes into the field
tapped last, whichever field had the focus before it. The sign-up form: Name "mara", Password
"secret123", then Name tapped again and "x" typed: the citizen made is "marax" (the keys went
nowhere before, since the password field, drawn after the name, ended the input the name had just
begun). The bank at 1280 x 800: "hi" in the chat box (drawn after the sheets), then To "Bo",
Note "2 rent", then Coins tapped and "100" typed above the note: 100 coins go to Bo with the note
"2 rent"."""
import json
import os
import sys

from harness import Session, check
from saved_session import FORM, IN_TOWN, SETTLED, sync
from asking import AT_TELLER, RENT, bank_teller, done, tap, transfers

with Session() as s:
    # -- The sign-up form at 900 x 700: Name, Password, back to Name ----------------------------
    server = s.server()
    NAME, PASSWORD, AGE, AGREE, BECOME = (450, 296), (450, 372), (274, 421), (274, 460), \
        (450, 566)
    run = s.run([FORM, 'until 60 state | "backdrop":true',
                 tap(NAME), "type mara", tap(PASSWORD), "type secret123", tap(NAME), "type x",
                 "shot fixed.png", tap(AGE), tap(AGREE), tap(BECOME), IN_TOWN, "quit"],
                args=["--server", server.url, "--size", "900x700"],
                data=os.path.join(s.folder, "data-signup"), name="signup", timeout=120)
    done(run, "signup")
    made = [json.loads(r["body"]) for r in server.control("requests")
            if r["path"] == "/api/register"]
    check([(b.get("name"), b.get("password")) for b in made] == [("marax", "secret123")],
          "the name fixed after the password reached the name field: %s"
          % [b.get("name") for b in made])

    # -- The bank at 1280 x 800: the note first, then the amount above it -----------------------
    server, data = bank_teller(s)
    # The fields where they lie before an amount is typed; Send where it lies once the fee line
    # under the amounts shows.
    SEND_TAB, SEND_TO, COINS, NOTE, SEND = (858, 230), (993, 309), (993, 389), (993, 549), \
        (1218, 618)
    CHAT = (600, 762)
    run = s.run(AT_TELLER + [
                SETTLED, tap(SEND_TAB), SETTLED, "shot send.png", tap(CHAT), "type hi",
                tap(SEND_TO), "type Bo",
                tap(NOTE), "type 2 rent", SETTLED, "shot noted.png", tap(COINS), "type 100",
                SETTLED, "shot filled.png", tap(SEND)] + sync(1898) + ["quit"],
                args=["--server", server.url, "--size", "1280x800"], data=data, name="bank",
                timeout=90)
    done(run, "bank")
    sends = transfers(server)
    check(sends == [RENT], "Coins tapped after the Note takes \"100\", the note stays \"2 rent\": %s"
          % sends)
sys.exit(0)
