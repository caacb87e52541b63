"""The arcade in the fixture town. "arcadeBoard" is answered with the game's board and the
citizen's best; "arcadeStart" with "arcadeGo" (a fresh seed and run id); "arcadeEnd" replays its
"inputs" on the Python copy of the games (arcade_sim.py) and answers "arcadeScore" and the new
"tickets" count; "prize" trades tickets for a prize of the "arcade" document and answers
"prized", "tickets" and "owned". Runs, boards and counts live on the town until reset; what was
sent is kept in town.arcade["ends"] and ["prizes"] for the tests (control "arcade", which with
{user, tickets} also sets a citizen's count)."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)) + "/..")
import arcade_sim  # noqa: E402

START_TICKETS = 30
PRICES = {"p-cap": ("clothes", "tee-red", 20), "p-lamp": ("furniture", "lamp", 40),
          "p-sofa": ("furniture", "sofa", 400)}


def state(town):
    if not hasattr(town, "arcade"):
        reset(town)
    return town.arcade


def reset(town):
    town.arcade = {"runs": {}, "next": 1, "seed": 1234567, "boards": {}, "best": {},
                   "tickets": {}, "ends": [], "prizes": []}


def control(town, what, req):
    if what != "arcade":
        return None
    a = state(town)
    account = town.accounts.get(str(req.get("user", "")).lower())
    if account and isinstance(req.get("tickets"), int):  # {user, tickets}: sets the count
        a["tickets"][account["id"]] = req["tickets"]
    return 200, {"ends": a["ends"], "prizes": a["prizes"], "runs": {str(k): v for k, v in
                                                                     a["runs"].items()}}


def board(a, game):
    rows = a["boards"].get(game, [])
    return sorted(rows, key=lambda r: -r["best"])[:5]


def react(town, session, msg, account):
    t = msg.get("t")
    if t not in ("arcadeBoard", "arcadeStart", "arcadeEnd", "prize"):
        return False
    a = state(town)
    pid = account.get("id", 0)
    tickets = a["tickets"].setdefault(pid, START_TICKETS)
    game = msg.get("game") if isinstance(msg.get("game"), str) else ""
    if t == "arcadeBoard":
        town.queue_to(session, [{"t": "arcadeBoard", "game": game, "board": board(a, game),
                                 "best": a["best"].get((pid, game), 0)}])
    elif t == "arcadeStart":
        if arcade_sim.make(game, 0) is None:
            return True
        run_id, seed = a["next"], a["seed"]
        a["next"] += 1
        a["seed"] = (a["seed"] * 1103515245 + 12345) & 0xFFFFFFFF
        a["runs"][run_id] = {"game": game, "seed": seed, "pid": pid}
        town.queue_to(session, [{"t": "arcadeGo", "game": game, "best": a["best"].get((pid, game), 0),
                                 "board": board(a, game), "seed": seed, "id": run_id}])
    elif t == "arcadeEnd":
        run_id = msg.get("id")
        run = a["runs"].pop(run_id, None) if isinstance(run_id, int) else None
        if run is None or run["pid"] != pid:
            return True
        g = arcade_sim.make(run["game"], run["seed"])
        arcade_sim.replay(g, msg.get("inputs"))
        score = g.score()
        a["ends"].append({"id": run_id, "game": run["game"], "seed": run["seed"],
                          "inputs": msg.get("inputs"), "score": score})
        best = a["best"].get((pid, run["game"]), 0)
        record = score > best
        if record:
            a["best"][(pid, run["game"])] = score
            rows = [r for r in a["boards"].get(run["game"], []) if r["name"] != account.get("name")]
            rows.append({"name": account.get("name", ""), "best": score})
            a["boards"][run["game"]] = rows
        won = min(score // 2 + 1, 50)
        a["tickets"][pid] = tickets + won
        town.queue_to(session, [
            {"t": "arcadeScore", "game": run["game"], "score": score, "record": record,
             "tickets": won, "capped": False, "best": max(best, score),
             "board": board(a, run["game"])},
            {"t": "tickets", "n": a["tickets"][pid]}])
    elif t == "prize":
        prize = PRICES.get(msg.get("id")) if isinstance(msg.get("id"), str) else None
        a["prizes"].append(msg.get("id"))
        if prize is None or tickets < prize[2]:
            return True
        kind, item, price = prize
        a["tickets"][pid] = tickets - price
        out = [{"t": "prized", "id": msg.get("id")}, {"t": "tickets", "n": tickets - price}]
        if kind == "clothes" and item not in account["owned"]:
            account["owned"].append(item)
            out.append({"t": "owned", "items": list(account["owned"])})
        town.queue_to(session, out)
    return True


def enter(town, session, name):
    """Entering the hall tells the citizen's ticket count."""
    if name != "arcade":
        return []
    pid = town.person(session)["id"]
    return [{"t": "tickets", "n": state(town)["tickets"].setdefault(pid, START_TICKETS)}]
