"""The shell from a fresh data folder to the real-time link against the town server: the
sign-in form, registration through taps and typing, the gates the user record asks for, a
session restore, a boot that fails on one shared document and recovers with "Try again", and
the account export saved in the Downloads folder."""
import json
import os
import sys

from harness import Session, check
from saved_session import FORM, IN_TOWN, NEXT_FRAME


def sent(server, path):
    return [r for r in server.control("requests") if r["path"] == path]


with Session() as s:
    server = s.server()
    args = ["--server", server.url, "--size", "900x700"]

    # A fresh data folder shows the form; registering by taps and typing reaches stage 3.
    data = os.path.join(s.folder, "data-a")
    run = s.run([FORM, 'until 60 state | "backdrop":true', "shot form.png", "game state",
                 "tap 450 296", "type Ann_1",        # name field
                 "tap 450 372", "type password1",    # password field
                 "tap 274 421", "tap 274 460",       # the two checkboxes
                 "tap 450 566",                       # "Become a citizen"
                 IN_TOWN, "game state", "quit"], args=args, data=data, name="register",
                timeout=120)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    states = run.states()
    check(len(states) == 2 and states[0]["stage"] == 1, "fresh start shows the sign-in form")
    # The backdrop town shows behind the form: its ground, not the boot colour, at the edges.
    form_shot = run.image("form.png")
    edge = [tuple(form_shot.pixel(x, y)[:3]) for x in range(0, 900, 15) for y in (10, 690)]
    boot = sum(1 for p in edge if abs(p[0] - 0x6f) + abs(p[1] - 0xb6) + abs(p[2] - 0xe6) < 12)
    check(boot == 0 and len(set(edge)) >= 2,
          "the backdrop town shows behind the form (%d boot-coloured of %d, %d colours)"
          % (boot, len(edge), len(set(edge))))
    reg = sent(server, "/api/register")
    body = json.loads(reg[0]["body"]) if reg else {}
    check(body.get("age13") is True and body.get("agree") is True and body.get("name") == "Ann_1",
          "registration sent age13 and agree true: %s" % body)
    check(len(states) == 2 and states[1]["stage"] in (3, 4) and states[1]["token"],
          "registered citizen reaches the connecting stage or the town")
    saved = open(os.path.join(data, "session")).read() if os.path.exists(
        os.path.join(data, "session")) else ""
    check(server.url in saved, "session file names the server it came from")
    mode = os.stat(os.path.join(data, "session")).st_mode & 0o777 if saved else 0
    check(mode == 0o600, "session file is owner-only (%o)" % mode)

    # Restore: the same data folder goes straight to the connecting stage.
    server.control("clear")
    run = s.run([IN_TOWN, "game state", "quit"], args=args, data=data, name="restore",
                timeout=120)
    states = run.states()
    check(states and states[0]["stage"] in (3, 4), "saved session restores to stage 3 or 4")
    me = sent(server, "/api/me")
    check(me and any(h[0] == "Authorization" for h in me[0]["headers"]), "restore asks /api/me")

    # The policy gate: a citizen whose record asks for it sees the notice at stage 2, and
    # agreeing sends the policy's version back and goes on to the connecting stage.
    login = [FORM, "tap 541 216", "tap 450 356", "type Noticed", "tap 450 432",
             "type password1", "key enter", 'until 60 state | "sheet":"notice"']
    server.control("account", {"name": "Noticed", "password": "password1", "needsPolicy": True})
    run = s.run(login + ["game state", "shot notice.png", "tap 628 378", IN_TOWN, "game state",
                         "quit"], args=args, data=os.path.join(s.folder, "data-n"), name="notice",
                timeout=120)
    states = run.states()
    check(len(states) == 2 and states[0]["stage"] == 2 and states[0]["panel"] == 13,
          "notice gate sheet at stage 2: %s" % (states[0] if states else None))
    ack = sent(server, "/api/me/ack")
    check(ack and json.loads(ack[-1]["body"]) == {"version": "2024-06"},
          "agreeing sends the policy's version: %s" % (ack[-1]["body"] if ack else None))
    check(len(states) == 2 and states[1]["stage"] in (3, 4),
          "after agreeing: the connecting stage or the town")

    # The account export lands in Downloads. The sheet is opened over the gate's veil, the one
    # stage before the town where panels draw.
    server.control("account", {"name": "Noticed", "password": "password1", "needsPolicy": True})
    os.makedirs(os.path.join(s.folder, "account", "home", "Downloads"), exist_ok=True)
    run = s.run(login + ["game account", 'until 20 state | "sheet":"privacy"', NEXT_FRAME,
                         "tap 450 238",
                         "type password1", "tap 665 295",
                         "until 30 state | my-tambercity-data.json", "shot account.png",
                         "game state", "quit"],
                args=args, data=os.path.join(s.folder, "data-e"), name="account", timeout=120)
    saved = run.path(os.path.join("home", "Downloads", "my-tambercity-data.json"))
    export = json.load(open(saved)) if os.path.exists(saved) else {}
    check(export.get("account", {}).get("name") == "Noticed",
          "export saved in Downloads: %s" % export)
    states = run.states()
    check(states and saved in states[-1].get("toast", ""), "the toast names the saved file")

    # Gates: a citizen whose record asks for both sees the password sheet first.
    server.control("account", {"name": "Gated", "password": "temporary1",
                               "needsPolicy": True, "mustChange": True})
    data_g = os.path.join(s.folder, "data-g")
    run = s.run([FORM, "tap 541 216", "tap 450 356", "type Gated", "tap 450 432",
                 "type temporary1", "key enter", 'until 60 state | "sheet":"password"',
                 "game state", "shot gate.png", "quit"], args=args, data=data_g, name="gates",
                timeout=120)
    states = run.states()
    check(states and states[-1]["stage"] == 2 and states[-1]["panel"] == 13,
          "password gate sheet at stage 2: %s" % (states[-1] if states else None))

    # One shared document answering 404 fails the boot; "Try again" boots once it is lifted.
    server.control("fault", {"path": "/shared/pets.json", "status": 404, "times": 1})
    run = s.run(['until 60 state | !"bootError":"",', "game state", "shot booterror.png",
                 "tap 450 440", FORM, "game state", "quit"], args=args,
                data=os.path.join(s.folder, "data-b"), name="booterror", timeout=120)
    states = run.states()
    check(len(states) == 2 and states[0]["stage"] == 0 and
          "/shared/pets.json" in states[0]["bootDetail"],
          "boot error names the missing document: %s" % (states[0] if states else None))
    check(len(states) == 2 and states[1]["stage"] == 1 and states[1]["bootError"] == "",
          "Try again boots to the form")
sys.exit(0)
