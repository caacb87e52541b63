"""Characters typed into the chat bar go out whole, whatever plane they come from: Ann types a
replacement mark, an emoji, then Chinese, an emoji and Korean into the chat bar (the script's
`type` goes through the same input queue and pump as a keyboard or an input method). The town
records each line exactly as typed and answers it; the emoji's speech bubble shows another glyph
than the replacement mark's."""
import sys

from harness import Session, check, sent_by
from saved_session import IN_TOWN, saved_session

W, H = 900, 700
BAR_Y = H - 10 - 54                # the chat bar's top
FIELD = (300, BAR_Y + 27)          # inside the chat field
BUBBLE = (400, 178, 500, 212)      # the bubble over Ann's head
MARK = "\ufffd"
EMOJI = "\U0001F600"
MIXED = "\u4f60\u597d \U0001F600 \ud55c\uad6d ok"  # "你好 😀 한국 ok"


def heard(text, notice):
    """A chat rule: the town echoes the line to Ann, then a notice the script waits for."""
    return {"t": "chat", "match": {"text": text},
            "reply": [{"t": "chat", "id": "{{$id}}", "name": "{{$name}}", "text": "{{text}}"},
                      {"t": "notice", "text": notice}]}


def say(text, notice, shot=None):
    lines = ["tap %d %d" % FIELD, "type " + text, "key enter",
             'until 20 state | "toast":"%s"' % notice]
    return lines + (["shot " + shot] if shot else [])


with Session() as s:
    server = s.server()
    server.control("config", {"startCell": [17, 22]})
    data = saved_session(s, server, "Ann", stage="done")
    for text, notice in ((MARK, "One."), (EMOJI, "Two."), (MIXED, "Three.")):
        server.control("react", heard(text, notice))
    run = s.run([IN_TOWN] + say(MARK, "One.", "mark.png") + say(EMOJI, "Two.", "emoji.png") +
                say(MIXED, "Three.") + ["quit"],
                args=["--server", server.url, "--size", "%dx%d" % (W, H)], data=data,
                name="chat_emoji", timeout=90)
    check(run.rc == 0, "client exits 0 (rc %s)" % run.rc)

    said = [m.get("text") for m in sent_by(server, "Ann") if m.get("t") == "chat"]
    check(said == [MARK, EMOJI, MIXED], "the town recorded each line as typed: %s"
          % [t.encode("unicode_escape") for t in said if isinstance(t, str)])
    sends = [r for r in server.control("requests") if r["path"] == "/rt/send"]
    check(any(MIXED in r["body"] for r in sends), "the line went out in one batch, whole")

    mark, emoji = run.image("mark.png"), run.image("emoji.png")
    x0, y0, x1, y1 = BUBBLE
    changed = sum(1 for y in range(y0, y1) for x in range(x0, x1)
                  if mark.pixel(x, y)[:3] != emoji.pixel(x, y)[:3])
    check(changed > 20, "the emoji's bubble is not the replacement mark's (%d pixels)" % changed)
sys.exit(0)
