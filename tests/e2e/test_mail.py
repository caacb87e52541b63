"""Mail against the town server, at the post office in stage "done". Walking to the boxes asks
for the mailbox and shows it; the postcard opens with "read" and turns to its postmarked back;
the guide's gift unwraps and shows the cap; a letter of "%s%n##" and 50 KB draws as text."""

from harness import Session, check

W, H = 900, 700
SIGN_IN = ["wait 1.5", "tap 541 216", "tap 450 356", "type Ann", "tap 450 432",
           "type password1", "key enter", "wait 3.5"]

with Session() as s:
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Mara", "password": "password1", "stage": "done"})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done",
                               "mailSeed": True})
    script = SIGN_IN + ["game spot boxes", "wait 2.5", "game state", "shot box.png",
                        "tap 450 210", "wait 1.5", "game state", "shot card.png",
                        "tap 90 95", "wait 0.5", "tap 450 378", "wait 0.8", "shot gift.png",
                        "tap 707 431", "wait 2.5", "game state", "shot opened.png", "tap 452 432",
                        "wait 0.3", "key esc", "wait 0.3", 'game send {"t":"mailbox"}', "wait 1",
                        "tap 450 294", "wait 0.8", "shot quill.png", "tap 732 458", "wait 0.5",
                        "tap 806 413", "wait 0.5", "shot confirm.png", "tap 796 490", "wait 1",
                        "game state", "shot box2.png", "tap 760 99", "wait 0.5", "game state",
                        "shot settings.png", "tap 198 310", "wait 0.3", "tap 672 418",
                        "wait 0.5", "key esc", "wait 0.3", "game spot desk", "wait 2.5",
                        "shot write.png", "tap 450 256", "type ma", "wait 0.8",
                        "shot names.png", "tap 213 299", "wait 0.3", "tap 450 357",
                        "type Hello Mara", "wait 0.3", "tap 680 527", "wait 1", "game state",
                        "shot sent.png", 'game send {"t":"mailbox"}', "wait 1", "tap 810 550",
                        "wait 0.8", "shot wrap.png", "quit"]
    run = s.run(script, args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="mail",
                timeout=60)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    ann = [m["msg"] for m in server.control("messages") if m["user"] == "Ann"]
    check({"t": "mailbox"} in ann, "the boxes ask for the mailbox: %s" % ann)
    check({"t": "read", "id": 1} in ann, "the postcard is read")
    check({"t": "block", "id": 2} in ann, "Block sends the letter's id")
    check({"t": "discard", "id": 2} in ann, "Send it back, confirmed, discards the gift")
    check({"t": "mailPrefs", "open": False} in ann, "the settings box switches citizens' mail off")
    check({"t": "unblock", "id": 78} in ann, "Unblock sends the citizen's id")
    check({"t": "names", "q": "ma"} in ann, "typing ma asks for names")
    check({"t": "send", "to": "Mara", "card": "greetings", "stamp": "peach",
           "text": "Hello Mara"} in ann, "Post it sends the card to the suggested name")
    check({"t": "unwrap", "id": 3} in ann, "Unwrap it on the guide's gift")
    st = run.states() + [{}] * 6
    check(st[0].get("panel") == 5, "the mailbox shows: %s" % st[:1])
    check(st[1].get("panel") == 6 and st[2].get("panel") == 6, "the letter view shows")
    check(st[3].get("panel") == 5 and st[3].get("toast") == "Sent back to whoever sent it.",
          "the gift goes back and the mailbox shows: %s" % st[3])
    check(st[4].get("panel") == 7, "Settings opens the mail settings")
    check(st[5].get("panel") == 0 and st[5].get("toast") == "Your postcard is on its way to Mara!",
          "sent closes the writer with the toast: %s" % st[5])
    card = run.image("card.png")
    check(card.count(lambda p: p[:3] == (250, 180, 140)) > 50, "the peach stamp on the back")
    check(any(m.get("t") == "wear" and m.get("outfit", {}).get("hat") == "cap-red" for m in ann),
          "Wear it sends the outfit with the cap")

    # -- The tour's post stage: closing the mailbox before the guide's gift asks for it first --
    server = s.server()
    server.control("config", {"startMap": "post", "startCell": [6, 5]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "post",
                               "mailSeed": True})
    run = s.run(SIGN_IN + ["game next", "wait 1", "game next", "wait 1", "game next", "wait 1",
                           "game next", "wait 0.5", "game spot boxes", "wait 2.5", "game state",
                           "shot tourbox.png", "key esc", "wait 0.3", "game state", "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="tour",
                timeout=60)
    check(run.rc == 0, "tour: client exits 0 (rc %s)" % run.rc)
    st = run.states() + [{}] * 2
    check(st[0].get("panel") == 5, "the boxes open the mailbox in the tour: %s" % st[0])
    check(st[1].get("panel") == 0 and st[1].get("toast") == "Open Didev's gift first.",
          "closing it before the guide's gift asks for the gift: %s" % st[1])
