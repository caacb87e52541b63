"""Embedded web views on X11: the webview_check program opens a page served by the town server,
places and clips it to a diamond, runs a script in it, takes string messages from it, hides and
shows it, and saves what the display shows at each step."""
import os

from harness import Session, check

CLEAR = (207, 232, 245)
PAGE = (255, 0, 255)

# Posts the way the server's player page does (chrome.webview.postMessage), once as an object,
# which is not a message, and once as a string.
CHECK_PAGE = """<!doctype html>
<html><head><style>html, body { margin: 0; height: 100%; background: #ff00ff; }</style></head>
<body><script>
var ticks = 0;
setInterval(function () { ticks++; }, 50);
window.tc = {
  echo: function (s) { chrome.webview.postMessage("echo:" + s); },
  ticks: function () { chrome.webview.postMessage("ticks:" + ticks); }
};
window.addEventListener("load", function () {
  chrome.webview.postMessage({ kind: "object" });
  chrome.webview.postMessage("ready");
});
</script></body></html>
"""


def near(a, b, tol=8):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


with Session() as s:
    server = s.server()
    page_dir = os.path.join(s.folder, "server0", "server-root", "webview")
    os.makedirs(page_dir, exist_ok=True)
    with open(os.path.join(page_dir, "check.html"), "w") as f:
        f.write(CHECK_PAGE)

    run = s.run(["wait 60", "quit"], args=["--server", server.url, "--size", "800x600"],
                program=s.program("webview_check"), timeout=90)
    lines = [l[len("webview_check: "):] for l in run.output.splitlines()
             if l.startswith("webview_check: ")]
    print("\n".join(lines))
    check(run.rc == 0, "webview_check exits 0")
    for step in ("ready", "echo", "shown.png", "hidden.png", "again.png"):
        check(step in lines, "step " + step)
    check("done ready=1" in lines, "one ready message, and the object post was dropped")
    ticking = [l for l in lines if l.startswith("ticking ")]
    if check(len(ticking) == 1, "the hidden page answered a script"):
        before, after = map(int, ticking[0].split()[1:])
        check(after > before, "the hidden page's timer kept running (%d -> %d)" % (before, after))

    # The view spans (100, 100)-(500, 400); the diamond has its corners at the middles of
    # those edges.
    inside = [(300, 250), (300, 110), (490, 250), (300, 390), (110, 250)]
    cut_off = [(105, 105), (495, 105), (495, 395), (105, 395)]
    outside = [(50, 50), (600, 250), (300, 450)]
    if os.path.exists(run.path("shown.png")):
        img = run.image("shown.png")
        for x, y in inside:
            check(near(img.pixel(x, y), PAGE), "shown: page at (%d, %d): %s" % (x, y, img.pixel(x, y)))
        for x, y in cut_off + outside:
            check(near(img.pixel(x, y), CLEAR),
                  "shown: window at (%d, %d): %s" % (x, y, img.pixel(x, y)))
    if os.path.exists(run.path("hidden.png")):
        img = run.image("hidden.png")
        check(img.count(lambda p: near(p, PAGE), step=5) == 0, "hidden: no page pixel anywhere")
    if os.path.exists(run.path("again.png")):
        img = run.image("again.png")
        check(near(img.pixel(300, 250), PAGE) and near(img.pixel(105, 105), CLEAR),
              "shown again, still clipped")
