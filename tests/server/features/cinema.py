"""The theater of the fixture town: one theater record (what plays now and since when, the
queue, skip votes) carried as "theater" by every "map" message of the map "theater".
"theaterQueue" {url} appends to the queue and sends "theater" to everyone on the map;
"theaterSkip" counts a vote. POST /_control/theater sets "now" ({"now": {...} or null, "ago":
seconds since "at"}), "queue", "skips" and "need". The fixture's /player.html is the player
page."""
import time

FIELDS = ("queue", "skips", "need")


def blank():
    return {"now": None, "queue": [], "skips": 0, "need": 3}


def record(town):
    if not hasattr(town, "cinema_theater"):
        town.cinema_theater = blank()
    return town.cinema_theater


def reset(town):
    town.cinema_theater = blank()


def map_members(town, session, name):
    return {"theater": record(town)} if name == "theater" else {}


def broadcast(town, session):
    town.to_map(session, [{"t": "theater", "theater": record(town)}])


def react(town, session, msg, account):
    t = msg.get("t")
    if t == "theaterQueue":
        url = msg.get("url")
        if isinstance(url, str) and session.map == "theater":
            record(town)["queue"].append({"title": url[:200], "by": account.get("name", "")})
            broadcast(town, session)
        return True
    if t == "theaterSkip":
        if session.map == "theater" and record(town)["now"] is not None:
            record(town)["skips"] += 1
            broadcast(town, session)
        return True
    return t in ("theaterLength", "theaterEnded", "theaterReport")


def control(town, what, req):
    if what != "theater":
        return None
    rec = record(town)
    if "now" in req:
        now = req["now"]
        if isinstance(now, dict):
            now = dict(now)
            ago = req.get("ago", 0)
            if isinstance(ago, (int, float)):
                now["at"] = int(time.time() * 1000 - ago * 1000)
        rec["now"] = now
    for k in FIELDS:
        if k in req:
            rec[k] = req[k]
    return 200, rec
