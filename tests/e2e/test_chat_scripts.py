"""Chat in other scripts draws its own characters: Ann says three replacement marks, then
"你好 😀"; the speech bubble over her head and the chat log's line must change between the two,
which they would not if the Chinese characters and the emoji fell back to the replacement
glyph."""

from harness import Session, check

W, H = 900, 700
SIGN_IN = ['until 30 state | "stage":1,', "tap 541 216", "tap 450 356", "type Ann",
           "tap 450 432", "type password1", "key enter"]
MARKS = "\ufffd\ufffd \ufffd"
HELLO = "\u4f60\u597d \U0001F600"
BUBBLE = (400, 178, 500, 212)  # the bubble over Ann's head
LOG = (0, 480, 440, 640)       # the chat log above the chat bar


def heard(text, notice):
    """A chat rule: the town echoes the line to Ann, then a notice the script waits for."""
    return {"t": "chat", "match": {"text": text},
            "reply": [{"t": "chat", "id": "{{$id}}", "name": "{{$name}}", "text": "{{text}}"},
                      {"t": "notice", "text": notice}]}


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    server.control("account", {"name": "Ann", "password": "password1", "stage": "done"})
    server.control("react", heard(MARKS, "One."))
    server.control("react", heard(HELLO, "Two."))
    run = s.run(SIGN_IN + ['until 30 state | "stage":4,',
                           "game say " + MARKS, 'until 20 state | "toast":"One."', "shot marks.png",
                           "game say " + HELLO, 'until 20 state | "toast":"Two."', "shot hello.png",
                           "quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], name="scripts",
                timeout=60)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)
    said = [m["msg"].get("text") for m in server.control("messages")
            if m["msg"].get("t") == "chat"]
    check(said == [MARKS, HELLO], "both lines reached the town: %s" % said)

    marks, hello = run.image("marks.png"), run.image("hello.png")

    def changed(box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if marks.pixel(x, y)[:3] != hello.pixel(x, y)[:3])
    bubble, log = changed(BUBBLE), changed(LOG)
    check(bubble > 40, "the bubble shows other glyphs than the replacement marks (%d)" % bubble)
    check(log > 40, "so does the chat log's line (%d)" % log)
