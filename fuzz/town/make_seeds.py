#!/usr/bin/env python3
"""Writes the town fuzzer's seed corpus and dictionary from the sources.

Corpus: one file per message type of the dispatcher's table, holding the fullest example of that
message found in the tests and the town server (JSON texts in C++ raw strings, dict literals in
Python), else the bare {"t": type}; plus a few recorded streams that mix types.
Dictionary: every type name and every member name the client's handlers read.

    python3 fuzz/town/make_seeds.py        (rewrites fuzz/town/corpus and fuzz/town/town.dict)
"""
import ast
import glob
import json
import os
import re
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def table_types():
    text = read(os.path.join(ROOT, "src", "game", "features.cpp"))
    body = text[text.index("const MessageRow messageTable[]"):]
    body = body[:body.index("};")]
    return re.findall(r'^\s*\{"([A-Za-z0-9_]+)",', body, re.M)


def balanced(text, start):
    """The {...} text starting at start, braces balanced outside strings; None when unbalanced."""
    depth, i, quote = 0, start, None
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
        i += 1
    return None


def examples():
    """Every message-like object in the tests and the server, as (type, compact JSON text)."""
    found = []
    sources = glob.glob(os.path.join(ROOT, "tests", "**", "*.cpp"), recursive=True) + \
        glob.glob(os.path.join(ROOT, "tests", "**", "*.py"), recursive=True) + \
        glob.glob(os.path.join(ROOT, "bench", "**", "*.cpp"), recursive=True)
    for path in sources:
        text = read(path)
        python = path.endswith(".py")
        for m in re.finditer(r'\{\s*"t"\s*:', text):
            chunk = balanced(text, m.start())
            if not chunk or len(chunk) > 4000:
                continue
            try:
                value = ast.literal_eval(chunk) if python else json.loads(chunk)
            except (ValueError, SyntaxError, MemoryError, RecursionError):
                continue
            if isinstance(value, dict) and isinstance(value.get("t"), str):
                try:
                    found.append((value["t"], json.dumps(value, separators=(",", ":"))))
                except (TypeError, ValueError):
                    pass
    return found


def member_names():
    names = set()
    for path in glob.glob(os.path.join(ROOT, "src", "game", "**", "*.cpp"), recursive=True):
        text = read(path)
        names.update(re.findall(r'\.get\("([A-Za-z0-9_]+)"\)', text))
        names.update(re.findall(r'\b(?:str|num|flag|integer|number|cellOf|wholeOf)\(\s*\w+\s*,\s*"([A-Za-z0-9_]+)"', text))
    return names


# The records that once made a frame slow or a list grow without end, as streams. "~~big~~"
# stands for 16 MB of text in the fuzzer (the first one of an input; 64 KB after it),
# "~~rep N~~text~~end~~" for N copies of the text joined by commas ("~~i~~" numbering them), and
# a line that is a JSON array for a burst of messages.
BIG = "~~big~~"


def hostile_seeds():
    people = [{"id": i, "name": "Citizen %d" % i, "place": "Park", "visitable": True}
              for i in range(1, 901)]
    ribbons = {"t": "ribbons", "pinsMax": 3, "live": ["r%d" % i for i in range(3000)],
               "earned": {"r%d" % i: 1 for i in range(0, 3000, 2)}}
    return [
        ("chat-line", [{"t": "chat", "id": 8, "name": "Bob", "text": BIG}]),
        ("names", [{"t": "who", "n": 5000, "people": [{"id": 8, "name": BIG, "place": BIG}]},
                   {"t": "friends", "friends": [{"id": 8, "name": BIG, "online": True}]},
                   {"t": "clubMine", "invites": [{"id": 1, "name": BIG, "motto": BIG,
                                                  "emblem": BIG, "back": BIG}]}]),
        ("who-rows", [{"t": "who", "n": 5000, "people": people}]),
        ("bag", [{"t": "inventory", "materials": {"wood": 1e12, BIG: 1e12}}]),
        ("pool", [{"t": "pool", "table": {"id": "t1", "phase": "play", "turn": 7,
                                          "seats": [{"id": 7, "name": BIG}, {"id": 8, "name": "B"}],
                                          "balls": [{"n": 0, "x": 1e7, "y": 12}]}}] +
                 [{"t": "poolShot", "table": "x%d" % i, "dir": [1, 0], "power": 0.5,
                   "before": [{"n": 0, "x": 12, "y": 12}]} for i in range(40)]),
        ("hoops", [{"t": "shot", "hoop": "h1", "from": [1e30, 0], "made": True}] +
                  [{"t": "shot", "hoop": "h1", "from": [20, 28], "miss": "rim"}] * 50),
        ("train", [{"t": "train", "train": {"from": "tamber", "to": "halifax", "t0": 0,
                                            "departMs": 0, "rideMs": 1e308, "approachMs": 0,
                                            "arrives": 3}}]),
        ("ribbons", [ribbons]),
        ("friend-offline", [{"t": "friends", "friends": [{"id": 8, "name": BIG, "online": False}]}]),
        ("pet-records", [{"t": "pets", "pets": [{"id": 12, "name": BIG, "species": BIG,
                                                 "variant": "gold"}]}]),
        ("pets", [{"t": "petAct", "pet": "p%d" % i, "a": "pet"} for i in range(60)]),
        ("card", [{"t": "profile", "id": 8, "name": BIG, "bio": BIG}]),
        ("looks", [{"t": "join", "p": {"id": 100, "name": "Big", "cell": [17, 23],
                                       "look": {"hair": BIG, "skin": 1e30, "height": -5,
                                                "outfit": {"hat": BIG}}}}] +
                  [{"t": "join", "p": {"id": 101 + i, "name": "C%d" % i, "cell": [16, 20 + i % 5],
                                       "look": {"skin": i % 6, "hairColour": i % 5,
                                                "outfit": {"hat": "hat-%d" % i}}}}
                   for i in range(63)]),
        # Unknown station ids: named in the chip (standing) and the ticket window (riding).
        ("train-at", [{"t": "train", "train": {"at": BIG, "leaves": 9e15}}]),
        ("train-to", [{"t": "train", "train": {"from": "tamber", "to": BIG, "t0": 0,
                                               "arrives": 9e15}}]),
        # A table of far more seats than its two, in its own hall; as many as an input holds.
        ("pool-seats", [{"t": "map", "map": "poolhall", "you": {"cell": [5, 5]}, "players": []},
                        {"t": "pool", "table": {"id": "t1", "phase": "play", "turn": 8,
                                                "seats": [{}] * 22000}}]),
        # The newest toast, which the console's state answer carries every frame.
        ("announce", [{"t": "announce", "text": BIG}]),
        ("shop-kind", [{"t": "shop", "shop": {"kindName": BIG, "ownerName": "Ann", "open": True,
                                              "goods": []}}]),
        ("theater-video", [{"t": "map", "map": "theater", "you": {"cell": [5, 4]}, "players": []},
                           {"t": "theater", "theater": {"queue": [], "now": {
                               "id": BIG, "at": 0, "by": "Bo", "title": "T"}}}]),
        ("jail-rule", [{"t": "jail", "until": 9e15, "why": {"rule": 3, "name": BIG}}]),
        # 20,000 citizens joining in one burst: only as many as a place holds are taken.
        ("joins", ['[~~rep 20000~~{"t":"join","p":{"id":~~i~~,"name":"C~~i~~","cell":[17,23],'
                   '"look":{"skin":1,"hair":"bob","outfit":{"hat":"hat-1","top":"tee"}},'
                   '"path":[[17,23],[18,23],[19,23]],"t0":0}}~~end~~]']),
        # A place entered with a roster of 20,000 citizens: the message is taken over, not copied.
        ("map-roster", ['{"t":"map","map":"central","you":{"cell":[17,22]},"players":['
                        '~~rep 20000~~{"id":~~i~~,"name":"C~~i~~","cell":[17,23],"look":{"skin":1,'
                        '"hair":"bob","outfit":{"hat":"hat-1","top":"tee"}},'
                        '"path":[[17,23],[18,23],[19,23]],"t0":0}~~end~~]}']),
        # 100,000 copies of one prop on one spot: the room takes a bounded number, ordered
        # without a pair between copies.
        ("props-stack", ['{"t":"placed","placed":[~~rep 100000~~{"id":1,"lib":"props",'
                         '"item":"shop","i":6,"j":4}~~end~~]}']),
        # 2,000 things of a five-frame prop on one spot, and 1,000 shops with 1,000 benches on
        # one cell (they tie: the list order decides): stacks ordered as chains, no pair made.
        ("props-frames", ['{"t":"placed","placed":[~~rep 2000~~{"id":1,"lib":"props",'
                          '"item":"stall","i":6,"j":4}~~end~~]}']),
        ("props-tie", ['{"t":"placed","placed":[~~rep 1000~~{"id":1,"lib":"props","item":"shop",'
                       '"i":6,"j":4},{"id":2,"lib":"props","item":"bench","i":6,"j":4}~~end~~]}']),
        # A prop of 1,000 frames 2,000 times: the room stops at its bound of props.
        ("props-fence", ['{"t":"placed","placed":[~~rep 2000~~{"id":1,"lib":"props",'
                         '"item":"fence","i":6,"j":4}~~end~~]}']),
        # A home entered with 100,000 pieces, then 50 more put: it keeps a bounded number,
        # drawn while their pictures stay within a bound.
        ("home-items", ['{"t":"map","map":"apt-test","you":{"cell":[4,8]},"players":[],"home":{'
                        '"owner":7,"items":[~~rep 100000~~{"id":~~i~~,"item":"sofa","finish":"oak",'
                        '"cell":[2,2]}~~end~~]}}',
                        '[~~rep 50~~{"t":"furni","put":{"id":-~~i~~,"item":"table","finish":"oak",'
                        '"cell":[5,5]}}~~end~~]']),
        # A shop entered with 1,000 thrones, each listing 10,000 seats and display points in a
        # catalogue of 100,011 pieces, its goods in stock, then 50 thrones moved: each piece
        # brings a bounded number of seats and places, found through the catalogue's index, and
        # the goods' places are not made again in every frame.
        ("shop-thrones", ['{"t":"map","map":"shop","you":{"cell":[4,8]},"players":[],"home":{'
                          '"owner":7,"shop":true,"items":[~~rep 1000~~{"id":~~i~~,"item":"throne",'
                          '"finish":"oak","cell":[2,2]}~~end~~]}}',
                          '{"t":"shop","shop":{"owner":7,"role":"owner","type":"goods","open":true,'
                          '"tidy":50,"goods":[{"id":"cake","n":40},{"id":"pie","n":40}]}}',
                          '[~~rep 50~~{"t":"furni","put":{"id":~~i~~,"item":"throne","finish":"oak",'
                          '"cell":[3,3]}}~~end~~]']),
        # A tower of 3,000 frames placed first, then 100 shops, benches and trees: the tower
        # brings a bounded number of frames and the things after it show.
        ("props-tower", ['{"t":"placed","placed":[{"id":1,"lib":"props","item":"tower","i":6,"j":4},'
                         '~~rep 100~~{"id":2,"lib":"props","item":"shop","i":2,"j":3},{"id":3,'
                         '"lib":"props","item":"bench","i":8,"j":6},{"id":4,"lib":"props",'
                         '"item":"tree","i":9,"j":2}~~end~~]}']),
        # 40 events of 1,000 townsfolk each, on show for good beside the citizen: the last
        # events are kept and the first actors of each shown.
        ("event-actors", ['{"t":"event","ev":{"id":"e","t1":9e15,"actors":[~~rep 1000~~{"what":'
                          '"person","npc":"n~~i~~","show":[0,9e15],"keys":[[0,140,180,0,"dl"]]}'
                          '~~end~~]}}'] * 40),
        # 100,000 shops on lots, megabytes of text, on the street of lots: no frame writes
        # them out again, and a rebuild reads a bounded number.
        ("lots-text", ['{"t":"map","map":"mainstreet","you":{"cell":[5,5]},"players":[]}',
                       '{"t":"lots","lots":[~~rep 100000~~{"lot":"lot-~~i~~","name":"Shop number '
                       '~~i~~","open":true,"front":{"wall":"brick","awning":"stripes"}}~~end~~]}']),
        # A pool hall entered with 100,000 table records, none seating the citizen: a bounded
        # number are kept for the frames to ask.
        ("pool-records", ['{"t":"map","map":"poolhall","you":{"cell":[5,5]},"players":[],"pool":['
                          '~~rep 100000~~{"id":"t~~i~~","phase":"play","seats":[{"id":8},{"id":9}]}'
                          '~~end~~]}']),
        # Chat lines of 600 characters none of which was drawn before: Chinese, Korean and
        # the extension blocks, each a glyph to rasterise at every size it shows in.
        ("chat-glyphs", [{"t": "chat", "id": 8, "name": "Bob",
                          "text": "".join(chr(base + 600 * (i % 6) + k) for k in range(600))}
                         for i, base in enumerate([0x4E00] * 6 + [0xAC00] * 4 + [0x3400] * 2 +
                                                  [0x20000] * 2)]),
        # 300 citizens in one place each saying a line of 2 KB (40 Chinese characters, then
        # words): a frame draws a bounded number of bubbles, each the head of its line.
        ("speaking-crowd", ['{"t":"map","map":"central","you":{"cell":[17,22]},"players":['
                            '~~rep 300~~{"id":~~i~~,"name":"C~~i~~","cell":[17,23]}~~end~~]}',
                            '[~~rep 300~~{"t":"chat","id":~~i~~,"name":"C~~i~~","text":' +
                            json.dumps("".join(chr(0x5000 + k) for k in range(40)) +
                                       ("the lamp by the fountain " * 78)[:1928]) +
                            '}~~end~~]']),
    ]


def main():
    types = table_types()
    best = {}
    for t, text in examples():
        if t in types and len(text) > len(best.get(t, "")):
            best[t] = text
    corpus = os.path.join(HERE, "corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    for t in types:
        with open(os.path.join(corpus, t + ".txt"), "w") as f:
            f.write(best.get(t, json.dumps({"t": t})) + "\n")
    # Streams that mix types: every example in turn, a map change in the middle, the session's
    # end and a repeat after it.
    ordered = [best.get(t, json.dumps({"t": t})) for t in types]
    with open(os.path.join(corpus, "stream-all.txt"), "w") as f:
        f.write("\n".join(ordered[:60]) + "\n")
    with open(os.path.join(corpus, "stream-rest.txt"), "w") as f:
        f.write("\n".join(ordered[60:]) + "\n")
    with open(os.path.join(corpus, "stream-twice.txt"), "w") as f:
        kicked = json.dumps({"t": "kicked", "reason": "test"})
        f.write("\n".join(ordered[:20] + [kicked] + ordered[:20]) + "\n")
    with open(os.path.join(corpus, "chat-long.txt"), "w") as f:
        f.write(json.dumps({"t": "chat", "id": 8, "name": "Bob", "text": "w" * 60000}) + "\n")
    for name, lines in hostile_seeds():
        with open(os.path.join(corpus, "hostile-" + name + ".txt"), "w") as f:
            # A text is a line as it stands (a burst or a repeated list).
            f.write("\n".join(m if isinstance(m, str) else json.dumps(m, separators=(",", ":"))
                              for m in lines) + "\n")
    words = sorted(set(types) | member_names())
    with open(os.path.join(HERE, "town.dict"), "w") as f:
        f.write("# Message types and the member names the client's handlers read.\n")
        for w in words:
            f.write('"\\"%s\\""\n' % w)
        for token in ("{", "}", "[", "]", ":", ",", "null", "true", "false", "-1", "1e308",
                      "-2147483649", "9007199254740993", "NaN", "\\u0000", "\"\""):
            f.write("%s\n" % json.dumps(token))
    print("%d types (%d with examples), %d dictionary words" % (len(types), len(best), len(words)))


if __name__ == "__main__":
    main()
