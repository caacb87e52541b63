"""Chess and checkers tables of the fixture town: two tables stand in the cafe, "b1" (chess) and
"c1" (checkers). Their records go out in the cafe's "map" message under "boards" and, after
every change, to everyone on the map as "board" {table}.

    boardSit {table, game, side}   seats the sender on a free side (getting up from any other
                                   table first); an empty table takes the game asked for
    boardMove {table, from, to}    the table's scripted game goes one step on: the next "st"
                                   with "last" the move sent (chess: a promotion comes up;
                                   checkers: the table starts with a double jump for Dark)
    boardNew {table, game}         a new game of that kind
    boardResign {table}            the game is over; "said" tells who resigned
    boardStand {table}             the sender gets up
"""
import copy

MAP = "cafe"
START_CHESS = (["bR", "bN", "bB", "bQ", "bK", "bB", "bN", "bR"] + ["bP"] * 8 + [""] * 32 +
               ["wP"] * 8 + ["wR", "wN", "wB", "wQ", "wK", "wB", "wN", "wR"])


def board(pieces):
    b = [""] * 64
    for square, code in pieces.items():
        b[square] = code
    return b


def checkers_start():
    b = [""] * 64
    for s in range(64):
        r, c = divmod(s, 8)
        if (r + c) % 2 == 1:
            b[s] = "bM" if r <= 2 else "wM" if r >= 5 else ""
    return b


# Each step: the state after the step's move. Chess: after White's first move the server
# answers with a position where a white pawn on b7 may promote; then the promoted knight.
CHESS = [
    {"kind": "chess", "b": START_CHESS, "turn": "w", "castle": "KQkq", "ep": None},
    {"kind": "chess", "b": board({4: "bK", 9: "wP", 60: "wK"}), "turn": "w", "castle": "",
     "ep": None},
    {"kind": "chess", "b": board({4: "bK", 1: "wN", 60: "wK"}), "turn": "b", "castle": "",
     "ep": None},
]
# Checkers: Dark to move with a double jump from 17 over 26 and 44 to 53.
DOUBLE = board({**{s: "bM" for s in (1, 3, 5, 7, 8, 10, 12, 14, 17, 19, 21, 23)},
                **{s: "wM" for s in (26, 44, 49, 51, 55, 56, 58, 60, 62)}})
AFTER = board({**{s: "bM" for s in (1, 3, 5, 7, 8, 10, 12, 14, 19, 21, 23, 53)},
               **{s: "wM" for s in (49, 51, 55, 56, 58, 60, 62)}})
CHECKERS = [
    {"kind": "checkers", "b": DOUBLE, "turn": "b", "castle": "", "ep": None},
    {"kind": "checkers", "b": AFTER, "turn": "w", "castle": "", "ep": None},
]
SCRIPTS = {"chess": CHESS, "checkers": CHECKERS}


def new_table(table_id, game):
    return {"id": table_id, "game": game, "seats": {"w": None, "b": None},
            "st": copy.deepcopy(SCRIPTS[game][0]), "said": "", "step": 0}


def tables(town):
    if not hasattr(town, "boards"):
        reset(town)
    return town.boards


def reset(town):
    town.boards = {"b1": new_table("b1", "chess"), "c1": new_table("c1", "checkers")}


def record(table):
    """The record as the client gets it (without the script's step)."""
    return {k: v for k, v in table.items() if k != "step"}


def map_members(town, session, name):
    if name != MAP:
        return {}
    return {"boards": [record(t) for t in tables(town).values()]}


def broadcast(town, session, table):
    message = {"t": "board", "table": record(table)}
    for s in [session] + town.around(session):
        town.queue_to(s, [message])


def react(town, session, msg, account):
    t = msg.get("t")
    if t not in ("boardSit", "boardMove", "boardNew", "boardResign", "boardStand"):
        return False
    table = tables(town).get(msg.get("table"))
    if table is None:
        return True
    me = {"id": account.get("id", 0), "name": session.name}
    mine = [side for side in ("w", "b") if (table["seats"][side] or {}).get("id") == me["id"]]
    if t == "boardSit":
        side = msg.get("side")
        if side not in ("w", "b") or table["seats"][side] is not None:
            return True
        for other in tables(town).values():
            for s in ("w", "b"):
                if other is not table and (other["seats"][s] or {}).get("id") == me["id"]:
                    other["seats"][s] = None
                    broadcast(town, session, other)
        if table["seats"]["w"] is None and table["seats"]["b"] is None and \
                msg.get("game") in SCRIPTS and msg.get("game") != table["game"]:
            table.update(new_table(table["id"], msg["game"]))
        table["seats"][side] = me
    elif t == "boardMove":
        if not mine:
            return True
        script = SCRIPTS[table["game"]]
        table["step"] = min(table["step"] + 1, len(script) - 1)
        table["st"] = dict(copy.deepcopy(script[table["step"]]), last=[msg.get("from"), msg.get("to")])
    elif t == "boardNew":
        if not mine:
            return True
        game = msg.get("game") if msg.get("game") in SCRIPTS else table["game"]
        seats = table["seats"]
        table.update(new_table(table["id"], game))
        table["seats"] = seats
    elif t == "boardResign":
        if not mine:
            return True
        table["st"]["over"] = True
        table["said"] = session.name + " resigned."
    elif t == "boardStand":
        for side in mine:
            table["seats"][side] = None
    broadcast(town, session, table)
    return True
