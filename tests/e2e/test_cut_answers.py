"""A saved session whose "/api/me" answer arrives cut short: the client stays on the sign-in
form and keeps the session file, and the next start with a whole answer signs the citizen in."""
import json
import os

from harness import Session, check
from saved_session import FORM, IN_TOWN

with Session() as s:
    server = s.server()
    args = ["--server", server.url, "--size", "900x700"]
    token = server.control("account", {"name": "Cutter", "password": "password1"})["token"]
    data = os.path.join(s.folder, "data")
    os.makedirs(data, mode=0o700, exist_ok=True)
    session_file = os.path.join(data, "session")
    with open(session_file, "w") as f:
        json.dump({"server": server.url, "token": token}, f)
    os.chmod(session_file, 0o600)

    # The answer announces its whole length but stops after 12 bytes: {"user":{"id
    server.control("fault", {"path": "/api/me", "truncate": 12, "times": 1})
    run = s.run([FORM, "game state", "quit"], args=args, data=data, name="cut", timeout=120)
    states = run.states()
    me = [r for r in server.control("requests") if r["path"] == "/api/me"]
    check(len(me) == 1, "the restore asked /api/me once (%d)" % len(me))
    check(states and states[0]["stage"] == 1 and not states[0]["token"],
          "a cut /api/me answer leaves the sign-in form: %s" % (states[0] if states else None))
    check("cut short" in run.output, "the cut answer is logged")
    check(os.path.exists(session_file), "the session file is kept for a later start")

    run = s.run([IN_TOWN, "game state", "quit"], args=args, data=data, name="whole", timeout=120)
    states = run.states()
    check(states and states[0]["stage"] in (3, 4),
          "a whole answer restores the session: %s" % (states[0] if states else None))
