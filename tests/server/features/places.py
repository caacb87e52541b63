"""The town server's places kept by townsfolk: the diner's food and jukebox, the bookshop's goods
and furniture, the church's candles and guest book, and the fire station's safety quiz. Every
sale is checked against the citizen's coins and the place the citizen stands in.

    placeFood {item, go}        at "ogdiner": a food of the menu ("go" only for a food with a
                                good), the special one coin cheaper, never below 1: "wallet"
    placeJukebox {song}         at "ogdiner": a song index of the list: "wallet"
    placeGood {good}            a good the place sells: "wallet"
    placePiece {item, finish}   a piece the place sells in one of its finishes: "wallet"
    placeCandle                 at "church", below the limit: "wallet", and "place" {id,
                                candles} to everyone in the church
    placeBook                   at "church": "placeBook" {canSign, entries}
    placeSign {line}            at "church", a line index, once a citizen: "placeBook"
    placeQuiz {asked, answers}  at "firestation": as many distinct questions of the pool as one
                                quiz asks, one whole-number answer each, graded against the
                                pool: "placeQuiz" {right, n, paid}; the first full pass is paid
                                REWARD coins. Anything else is refused without an answer.

Entering a place queues "place" {id, ...}: the diner's special, the church's candles.

    /_control/places {candles?, entries?}   sets the church's candles and guest book
"""

# The fixture's places document is written from these (fixtures/features/places.py).
FOOD = [{"id": "pancakes", "name": "Pancakes", "coins": 5},
        {"id": "coffee", "name": "Coffee", "coins": 2, "go": 3, "good": "coffee"},
        {"id": "cobbler", "name": "Cobbler", "coins": 4}]
SPECIAL = "pancakes"
SONGS = ["Blue Moon Diner", "Jukebox Jive", "Rainy Day Swing"]
SONG_COINS = 2
GOODS = {"bookshop": {"novel": 8}, "ogdiner": {"coffee": 3}}
PIECES = {"bookshop": {"stool": (40, ["oak", "walnut"])}}
CANDLE_COINS, CANDLE_MAX, CANDLES_AT_START = 1, 10, 2
LINES = ["Peace to all who pass.", "Thank you for the quiet.", "See you on Sunday!"]
ASK = 4
REWARD = 25
QUIZ = [("Where should a smoke alarm go?", ["In the garage", "On every floor", "Outside"], 1),
        ("What number do you call in a fire?", ["The fire line", "A friend", "Nobody"], 0),
        ("If your clothes catch fire you...", ["Run", "Stop, drop and roll", "Jump"], 1),
        ("Before opening a door in a fire...", ["Feel it first", "Kick it", "Knock"], 0),
        ("Where do you meet after getting out?", ["Back inside", "The meeting spot",
                                                    "Anywhere"], 1),
        ("How often to test a smoke alarm?", ["Never", "Every month", "Once in ten years"], 1),
        ("Smoke fills a room: you...", ["Stand tall", "Crawl low", "Hide"], 1),
        ("A pan of oil catches fire: you...", ["Pour water", "Cover it with a lid", "Fan it"],
         1),
        ("Matches and lighters are...", ["Toys", "Tools for grown-ups", "Snacks"], 1),
        ("An escape plan should have...", ["Two ways out", "No ways out", "One window"], 0)]


def reset(town):
    town.places_candles = CANDLES_AT_START
    town.places_book = []        # [{"name", "line"}] in signing order
    town.places_passed = set()   # citizens (lower case) paid for a full pass


def _state(town):
    if not hasattr(town, "places_candles"):
        reset(town)


def place_message(town, name):
    _state(town)
    if name == "ogdiner":
        return {"t": "place", "id": "ogdiner", "special": SPECIAL}
    if name == "church":
        return {"t": "place", "id": "church", "candles": town.places_candles}
    return {"t": "place", "id": name}


def enter(town, session, name):
    if name in ("ogdiner", "church", "firestation", "bookshop"):
        return [place_message(town, name)]
    return []


def _pay(town, session, account, coins):
    if not isinstance(coins, int) or coins < 0 or account.get("coins", 0) < coins:
        return False
    account["coins"] = account.get("coins", 0) - coins
    town.queue_to(session, [{"t": "wallet", "coins": account["coins"],
                             "tb": account.get("tb", 0)}])
    return True


def _index(value, size):
    """A whole number within [0, size), else None (booleans are not numbers here)."""
    if isinstance(value, bool) or not isinstance(value, int) or not 0 <= value < size:
        return None
    return value


def _book(town, session):
    signed = any(e["name"].lower() == session.name.lower() for e in town.places_book)
    return {"t": "placeBook", "canSign": not signed, "entries": list(town.places_book)}


def _quiz(town, session, msg, account):
    asked, answers = msg.get("asked"), msg.get("answers")
    if not isinstance(asked, list) or not isinstance(answers, list) or \
            len(asked) != min(ASK, len(QUIZ)) or len(answers) != len(asked):
        return
    asked = [_index(a, len(QUIZ)) for a in asked]
    if None in asked or len(set(asked)) != len(asked):
        return  # out of the pool, or a question twice
    answers = [a if isinstance(a, int) and not isinstance(a, bool) else -1 for a in answers]
    right = sum(1 for q, a in zip(asked, answers) if QUIZ[q][2] == a)
    paid = 0
    who = session.name.lower()
    if right == len(asked) and who not in town.places_passed:
        town.places_passed.add(who)
        account["coins"] = account.get("coins", 0) + REWARD
        paid = REWARD
        town.queue_to(session, [{"t": "wallet", "coins": account["coins"],
                                 "tb": account.get("tb", 0)}])
    town.queue_to(session, [{"t": "placeQuiz", "right": right, "n": len(asked), "paid": paid}])


def react(town, session, msg, account):
    _state(town)
    t = msg.get("t")
    here = session.map
    if t == "placeFood":
        food = next((f for f in FOOD if f["id"] == msg.get("item")), None)
        go = msg.get("go")
        if here != "ogdiner" or food is None or not isinstance(go, bool) or \
                (go and "good" not in food):
            return True
        price = food["go"] if go else food["coins"]
        _pay(town, session, account, max(price - (1 if food["id"] == SPECIAL else 0), 1))
        return True
    if t == "placeJukebox":
        if here == "ogdiner" and _index(msg.get("song"), len(SONGS)) is not None:
            _pay(town, session, account, SONG_COINS)
        return True
    if t == "placeGood":
        price = GOODS.get(here, {}).get(msg.get("good"))
        if price is not None:
            _pay(town, session, account, price)
        return True
    if t == "placePiece":
        piece = PIECES.get(here, {}).get(msg.get("item"))
        if piece is not None and msg.get("finish") in piece[1]:
            _pay(town, session, account, piece[0])
        return True
    if t == "placeCandle":
        if here == "church" and town.places_candles < CANDLE_MAX and \
                _pay(town, session, account, CANDLE_COINS):
            town.places_candles += 1
            town.to_map(session, [place_message(town, "church")])
        return True
    if t == "placeBook":
        if here == "church":
            town.queue_to(session, [_book(town, session)])
        return True
    if t == "placeSign":
        line = _index(msg.get("line"), len(LINES))
        if here == "church" and line is not None and _book(town, session)["canSign"]:
            town.places_book.append({"name": session.name, "line": line})
            town.queue_to(session, [_book(town, session)])
        return True
    if t == "placeQuiz":
        if here == "firestation":
            _quiz(town, session, msg, account)
        return True
    return False


def control(town, what, req):
    if what != "places":
        return None
    _state(town)
    if isinstance(req.get("candles"), int):
        town.places_candles = req["candles"]
    if isinstance(req.get("entries"), list):
        town.places_book = list(req["entries"])
    return 200, {}
