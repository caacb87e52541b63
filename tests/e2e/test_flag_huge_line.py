"""A chat line of 16 MB can be reported like any other. Cy says it beside Ann; Ann taps the line
in the chat log, the report sheet opens with the start of the line and its reasons in view, and
"Scamming" sends the whole line to the server, which records the report."""
import threading

from harness import Session, check, sent_by, wait_for
from saved_session import FORM, SETTLED

W, H = 900, 1000
HUGE = "caf\u00e9 au lait " * (16 * 1024 * 1024 // 14)  # 16 MB of UTF-8 text
CHAT_LINE = (200, 889)   # the bottom of the chat log: the start of Cy's last line
SCAMMING = (405, 564)    # the report sheet's fifth reason, under the cut line
SIGN_IN = [FORM, "tap 541 366", "tap 450 506", "key back", "key back", "key back",
           "type Ann", "tap 450 582", "type password1", "key enter"]


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    cy = server.control("account", {"name": "Cy", "password": "password1",
                                    "stage": "done"})["user"]["id"]
    script = SIGN_IN + [
        'until 30 state | "stage":4,', 'game send {"t":"mark","n":1}',
        # The mail notice comes after the line, so once it shows the line is in the log.
        "until 30 state | New mail from Zed", "shot log.png",
        "tap %d %d" % CHAT_LINE, 'until 20 state | "sheet":"report"',
        SETTLED, "shot report.png",  # the sheet at rest, however long the huge line makes its opening
        "tap %d %d" % SCAMMING, 'until 20 state | "sheet":""', "game state", "quit"]
    result = {}
    client = threading.Thread(target=lambda: result.update(run=s.run(
        script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="ann",
        timeout=120)))
    client.start()
    check(wait_for(lambda: {"t": "mark", "n": 1} in sent_by(server, "Ann"), 60),
          "Ann reached the town")
    server.control("join", {"name": "Cy", "cell": [20, 22]})
    server.control("act", {"user": "Cy", "messages": [{"t": "chat", "text": HUGE}]})
    server.control("queue", {"user": "Ann", "messages": [
        {"t": "newMail", "unread": 1, "from": "Zed"}]})
    client.join(150)
    run = result.get("run")
    check(run is not None and run.rc == 0, "client exits 0 (rc %s)" % (run and run.rc))
    reports = [m for m in sent_by(server, "Ann") if m.get("t") == "report"]
    check(len(reports) == 1 and reports[0].get("id") == cy and
          reports[0].get("reason") == "Scamming" and reports[0].get("line") == HUGE,
          "the report of the whole line reached the server: %d reports, %s" %
          (len(reports), [(r.get("reason"), len(r.get("line", ""))) for r in reports]))
    recorded = server.control("reports")["reports"][:1]
    check(len(recorded) == 1 and recorded[0].get("reason") == "Scamming" and
          recorded[0].get("line") == HUGE, "the server recorded it")
