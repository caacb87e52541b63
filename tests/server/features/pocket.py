"""The pocket music device in the town server. "pocket" with a "station" answers "pocket" with
a radio on the served test tone (the address /_control/config gives as "pocketTone"), with a
"url" a video. Once a test has named that tone, the radio directory answers "q=" and "tag="
queries with two stations (a numeric id and a text id), none for "tag=empty", and 500
{"error":"down"} for "tag=down"."""

STATIONS = [{"id": 42, "name": "Tone FM", "tags": ["jazz", "swing"], "country": "FR"},
            {"id": "s-7", "name": "Text Radio", "tags": [], "country": "NL"}]


def reset(town):
    town.pocket_tone = ""


def config(town, req):
    if isinstance(req.get("pocketTone"), str):
        town.pocket_tone = req["pocketTone"]


def radio(town, query):
    # Only a test of the device (it names its tone) gets this directory; others get the town's.
    if not town.pocket_tone or ("q" not in query and "tag" not in query):
        return None
    tag = (query.get("tag") or [""])[0]
    if tag == "down":
        return 500, {"error": "down"}
    if tag == "empty":
        return 200, {"stations": []}
    return 200, {"stations": STATIONS}


def react(town, session, msg, account):
    if msg.get("t") != "pocket":
        return False
    device = msg.get("device") if isinstance(msg.get("device"), str) else ""
    if msg.get("kind") == "radio":
        station = next((s for s in STATIONS if s["id"] == msg.get("station")), None)
        if station is not None:
            music = {"kind": "radio", "url": getattr(town, "pocket_tone", ""), "name": station["name"]}
            town.queue_to(session, [{"t": "pocket", "device": device, "music": music}])
    elif msg.get("kind") == "yt" and isinstance(msg.get("url"), str):
        town.queue_to(session, [{"t": "pocket", "device": device,
                                 "music": {"kind": "yt", "id": "vid1", "title": "A video"}}])
    return True
