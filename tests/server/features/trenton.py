"""The exploration journal of the fixture town: each citizen's found finds. "explore" {id}
with the id of a find of the "trenton" document adds it and answers "journal" {found, total,
fresh: true} (an id found before answers without "fresh"); "journal" answers the journal as it
stands; every "map" message of the area carries it as "journal"."""
import json
import os


def finds(town):
    try:
        with open(os.path.join(town.root, "shared", "trenton.json")) as f:
            return [x.get("id") for x in json.load(f).get("finds", []) if isinstance(x, dict)]
    except (OSError, ValueError, AttributeError):
        return []


def found(town, session):
    if not hasattr(town, "trenton_found"):
        town.trenton_found = {}
    return town.trenton_found.setdefault(session.name.lower(), [])


def reset(town):
    town.trenton_found = {}


def journal(town, session, fresh=False):
    j = {"found": list(found(town, session)), "total": len(finds(town))}
    if fresh:
        j["fresh"] = True
    return j


def map_members(town, session, name):
    if name == "trenton" or name.startswith("trenton-"):
        return {"journal": journal(town, session)}
    return {}


def react(town, session, msg, account):
    t = msg.get("t")
    if t == "explore":
        fid = msg.get("id")
        mine = found(town, session)
        fresh = isinstance(fid, str) and fid in finds(town) and fid not in mine
        if fresh:
            mine.append(fid)
        town.queue_to(session, [dict(journal(town, session, fresh), t="journal")])
        return True
    if t == "journal":
        town.queue_to(session, [dict(journal(town, session), t="journal")])
        return True
    return False
