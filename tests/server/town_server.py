#!/usr/bin/env python3
"""The local town server: a stand-in for the game's server in every end-to-end and integration
test. Python 3 standard library only; listens on 127.0.0.1.

    python3 tests/server/town_server.py --port-file <path> [--port N] [--work <dir>]
    python3 tests/server/town_server.py --fixtures-only --work <dir>
                                        [--poll-hold SECONDS]

At start it builds its fixture tree into the work folder (default: a new temporary folder) by
running every tests/server/fixtures/make_*.py with that folder as its only argument, then serves
it, and writes its port number to the port file once it accepts connections.

Static trees (GET; any "?v=" query is ignored):
    /shared/*.json          looks, game and the named shared documents
    /assets/...             maps index, maps with their pictures, cars, sprite sheets
    /icons/...              small pictures
    any other file under the work folder is served the same way.
    /bytes?n=N              an answer of N bytes "x" (large and slow body tests)

API (JSON bodies; "Authorization: Bearer <token>" where a citizen is needed):
    POST /api/register      {name, password, age13, agree, client} -> {token, restored, user}
    POST /api/login         {name, password, client}               -> {token, restored, user}
    GET  /api/me                                                    -> {user} or 401
    POST /api/logout        {}                                      -> {}
    GET  /api/privacy/policy                                        -> {version, notice}
    POST /api/me/ack        {version}                               -> {ok}
    POST /api/me/password   {old, new}                              -> {ok} or 400/403
    GET  /api/me/privacy                                            -> {requests}
    POST /api/me/export     {password}                              -> {account, ...} or 403
    POST /api/me/delete     {password, confirm, immediate}          -> {erased} or {graceDays, ref}
    GET  /api/traffic                                               -> {at, cars}
    GET  /api/radio?q=..|tag=..                                     -> {stations}
  A user record is {id, name, owned, stage, needsPolicy, mustChange}. Errors are {"error": text}.

Real-time channel:
    POST /rt/open           (bearer) -> {sid}; queues "welcome", then the configured start
                            messages ("map" of the start map by default, with the citizens
                            already there as "players"; they get a "join"). 401 without a
                            citizen.
    GET  /rt/poll?sid=      held until a message is queued or --poll-hold seconds (default 25)
                            pass; answers a JSON array of messages. 410 for an unknown sid.
    POST /rt/send?sid=      a JSON array of messages, each matched against the reactions
                            first; one no rule takes gets the town's own answer:
                              ping {c}       "pong" {c, s} to the sender
                              move {c:[i,j]} "path" {id, path, t0, ms} to everyone on the map
                                             (a breadth-first walk over the map's walk mask;
                                             none when there is no way); a move onto a door
                                             is followed, once walked, by "map" of the door's
                                             destination, with "leave" and "join" to the
                                             citizens of both maps
                              chat {text}    "chat" {id, name, text} to everyone on the map
                              act {a, ...}   "act" {id, a, ...} to everyone on the map

Control interface for tests (JSON over HTTP, all under /_control/; not logged as requests):
    GET  /_control/requests             every request received: [{method, path, query,
                                        headers: [[name, value], ...], body, time}]
    GET  /_control/messages             every real-time message received: [{sid, user, msg}]
    GET  /_control/sessions             [{sid, user, queued, map, cell, cutting}] (cutting: a
                                        cut waits for its poll answer)
    POST /_control/clear                forgets the request and message logs
    POST /_control/queue                {messages: [...], sid?: s, user?: name} queues messages
                                        to one session, a citizen's sessions, or all sessions
    POST /_control/fault                {path, method?, contains?, delay?, status?, body?,
                                        drop?, truncate?, slow?, times?} injects a fault on
                                        requests whose path (without query) equals `path`, or
                                        starts with it when it ends in "*", and whose body
                                        holds `contains` when given:
                                          delay     seconds to wait before answering
                                          status    answer this status instead, with `body`
                                                    (JSON, or a string sent as it stands;
                                                    default {"error":"injected"})
                                          location  a Location header for that answer
                                                    (redirects)
                                          drop      close the connection without an answer
                                          truncate  announce the full body, send only this many
                                                    bytes, then close
                                          slow      seconds to wait between 1 KiB pieces of
                                                    the body
                                          after     with status: the request is handled first,
                                                    as a front that forwarded it would, and
                                                    the status then answers it
                                          times     how many requests it applies to (default:
                                                    all); used-up faults are removed
    POST /_control/faults/clear         removes every fault
    POST /_control/react                {t, match?: {...}, reply: [...], to?: "self"|"all"}:
                                        when a sent message has this "t" and every member of
                                        `match`, each reply is queued to the sender (or to
                                        every session). In a reply, a string "{{key}}" is
                                        replaced by the sent message's member `key` (any JSON
                                        value); "{{$id}}" and "{{$name}}" by the sender's.
                                        Later rules for the same "t" are tried first; the first
                                        match wins.
    POST /_control/reactions/clear      removes every reaction
    POST /_control/account              {name, password, ...user members} creates or replaces
                                        a citizen; answers {token, user}
    POST /_control/config               {pollHold?, startMap?, startCell?: [i, j],
                                        openMessages?: [...], front?: {paths, how?}}:
                                        openMessages replaces what follows "welcome" on open
                                        (the town then keeps no place for that session);
                                        front stands a front before the town that closes kept
                                        connections without saying so: a request to one of
                                        `paths` that comes on a connection which already
                                        carried one is closed unread ("drop", the default) or
                                        reset ("reset") and never reaches the town (null: none)
    GET  /_control/front                {dropped}: the requests the front closed unread
    POST /_control/join                 {name, cell?: [i, j], map?, look?}: a citizen with no
                                        client (created when missing) enters a map; the
                                        citizens there get "join". Answers {sid, id}
    POST /_control/act                  {user | sid, messages: [...]}: handles the messages as
                                        if that session had sent them (walks, chat, acts)
    POST /_control/kick                 {user | sid, reason?}: queues "kicked" {reason}; the
                                        session ends once its poll has taken it, and the
                                        others on its map get "leave"
    POST /_control/hold                 {user, answers: [t, ...]}: what the town answers to
                                        that citizen's messages of those types waits, as a slow
                                        town's answers do; {user, answers: [], then?: [...]}
                                        queues what waited, then `then`, at once (one poll
                                        takes them all)
    POST /_control/cut                  {user | sid, carrying?: t, how?: "truncate" | "502" |
                                        "drop"}: the next poll answer of those sessions that
                                        carries messages (one of type `carrying` among them,
                                        when given) loses them all: cut after a byte of its
                                        body (default), answered 502, or closed unanswered
    POST /_control/restart              {user | sid, messages?: [...]}: the town forgets those
                                        sessions as a restart does, once each poll has taken
                                        what is queued (the messages are queued first, a
                                        held poll answers at once); their later polls and
                                        sends answer 410
    POST /_control/reset                all of the above back to the start state


Features: every tests/server/features/*.py module is loaded at start and may define
    react(town, session, msg, account) -> bool   answers a sent message no reaction rule took
                                                  (True when it did; lock held)
    control(town, what, req) -> (status, payload) or None
                                                  answers /_control/<what> (lock held)
    enter(town, session, name) -> [messages]      extra messages after a "map" (lock held)
    start_place(town, session, account) -> (name, cell) or None
                                                  where a new session opens instead of the
                                                  start map (lock held)
    map_members(town, session, name) -> {members} members added to that "map" (lock held)
    person_members(town, session) -> {members}    members added to a citizen's person data
                                                  ("join", "players") and "you" (lock held)
    welcome_members(town, account) -> {members}   members added to "welcome"'s "you" (lock
                                                  held)
    radio(town, query) -> (status, payload) or None
                                                  answers a radio directory query first
    reset(town)                                   clears the feature's state on reset
    config(town, req)                             reads its own members of /_control/config
  Fixture scripts under tests/server/fixtures/features/*.py run after the main ones, with the
  work folder as their only argument, and may add to what those wrote (maps, documents).

The server keeps everything in memory; nothing survives a restart. It ends by itself when the
process that started it ends.
"""
import argparse
import copy
import importlib.util
import fcntl
import glob
import hashlib
import json
import os
import re
import runpy
import secrets
import shutil
import socket
import struct
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
NAME_RE = re.compile(r"^[A-Za-z0-9_]{3,16}$")
POLICY_VERSION = "2024-06"


def now_ms():
    return int(time.time() * 1000)


def hash_password(salt, password):
    return hashlib.sha256((salt + password).encode("utf-8", "surrogateescape")).hexdigest()


# ---------------------------------------------------------------------------------------------
# Town state: accounts, tokens, real-time sessions, logs, faults and reactions
# ---------------------------------------------------------------------------------------------

class Session:
    def __init__(self, sid, name):
        self.sid, self.name = sid, name
        self.queue = []
        self.map = None         # the map this session stands on; None when the town keeps none
        self.cell = [0, 0]
        self.dir = "dr"
        self.closing = False    # kicked: ends once its poll has taken the queue
        self.held = []          # its answers held back (see "hold")
        self.cut = None         # how its next poll answer is lost (see "cut")


MS_PER_CELL = 1000 / 4.5
MAX_QUEUED = 5000  # messages a session's queue holds before the oldest are dropped


def load_features():
    """The feature modules of tests/server/features/, in name order."""
    modules = []
    for path in sorted(glob.glob(os.path.join(HERE, "features", "*.py"))):
        name = "town_feature_" + os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        modules.append(module)
    return modules


FEATURES = load_features()


def feature_hooks(name):
    return [getattr(m, name) for m in FEATURES if hasattr(m, name)]


class Grid:
    """A map's walk mask and doors, read from the served map document."""

    def __init__(self, doc):
        grid = doc.get("grid") or {}
        self.cols, self.rows = int(grid.get("cols", 0)), int(grid.get("rows", 0))
        self.walk = [str(r) for r in grid.get("walk", [])]
        self.doors = doc.get("doors") or []
        self.spawns = doc.get("spawns") or {}

    def walkable(self, c, r):
        return 0 <= r < len(self.walk) and 0 <= c < min(self.cols, len(self.walk[r])) and \
            self.walk[r][c] == "."

    def path(self, start, goal):
        """Cells from start to goal, both included, by four-way steps; [] when none."""
        start, goal = tuple(start), tuple(goal)
        if not self.walkable(*goal):
            return []
        before = {start: None}
        frontier = [start]
        while frontier and goal not in before:
            following = []
            for c, r in frontier:
                for n in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
                    if n not in before and self.walkable(*n):
                        before[n] = (c, r)
                        following.append(n)
            frontier = following
        if goal not in before:
            return []
        cells, at = [], goal
        while at is not None:
            cells.append(list(at))
            at = before[at]
        return cells[::-1]

    def door_at(self, cell):
        for door in self.doors:
            if list(cell) in [list(c) for c in door.get("cells", [])]:
                return door
        return None

    def arrival(self, spawn):
        """Where someone coming through a door appears: the map's named spawn, else the cell
        beside the first door that leads back, else the first walkable cell."""
        if isinstance(self.spawns.get(spawn), list):
            return list(self.spawns[spawn])[:2]
        for door in self.doors:
            for c, r in door.get("cells", []):
                for n in ((c, r - 1), (c - 1, r), (c + 1, r), (c, r + 1)):
                    if self.walkable(*n) and not self.door_at(n):
                        return list(n)
        for r in range(self.rows):
            for c in range(self.cols):
                if self.walkable(c, r):
                    return [c, r]
        return [0, 0]


class Town:
    def __init__(self, root, poll_hold):
        self.root = root
        self.lock = threading.Condition()
        self.default_poll_hold = poll_hold
        self.reset()

    def reset(self):
        with self.lock:
            for timer in getattr(self, "timers", []):
                timer.cancel()
            self.accounts = {}      # lower-case name -> account dict
            self.tokens = {}        # token -> lower-case name
            self.sessions = {}      # sid -> Session
            self.requests = []
            self.messages = []
            self.faults = []
            self.reactions = []
            self.next_id = 1
            self.poll_hold = self.default_poll_hold
            self.front = None
            self.front_dropped = 0
            self.start_map = "central"
            self.start_cell = [0, 0]
            self.open_messages = None
            self.holding = {}       # lower-case name -> sent types whose answers wait
            self.answering = None   # (session, type) of the sent message being handled
            self.grids = {}
            self.timers = []
            for hook in feature_hooks("reset"):
                hook(self)
            self.lock.notify_all()

    # -- accounts --------------------------------------------------------------------------

    def create_account(self, name, password, **extra):
        salt = secrets.token_hex(8)
        account = {
            "id": self.next_id, "name": name, "salt": salt,
            "hash": hash_password(salt, password), "owned": [], "stage": "create",
            "needsPolicy": False, "mustChange": False, "coins": 100, "tb": 0,
            "deleted": False,
        }
        account.update(extra)
        self.next_id += 1
        self.accounts[name.lower()] = account
        return account

    def new_token(self, account):
        token = secrets.token_urlsafe(24)
        self.tokens[token] = account["name"].lower()
        return token

    def account_for(self, headers):
        auth = headers.get("Authorization", "")
        if not auth.startswith("Bearer "):
            return None
        name = self.tokens.get(auth[len("Bearer "):])
        return self.accounts.get(name) if name else None

    @staticmethod
    def box_number(a):
        """The citizen's P.O. box: "welcome" and the mailbox ("mail") give the same number."""
        return 1000 + a["id"]

    @staticmethod
    def user_record(a):
        return {"id": a["id"], "name": a["name"], "owned": list(a["owned"]), "stage": a["stage"],
                "needsPolicy": a["needsPolicy"], "mustChange": a["mustChange"]}

    # -- real-time queues ------------------------------------------------------------------

    def queue_to(self, session, messages):
        """Appends messages to a session's queue; the caller holds the lock. A "stage" also
        becomes the account's tour stage, as the real town keeps it."""
        for m in messages:
            if isinstance(m, dict) and m.get("t") == "stage" and isinstance(m.get("stage"), str):
                account = self.accounts.get(session.name.lower())
                if account:
                    account["stage"] = m["stage"]
        if self.answering and self.answering[0] is session and \
                self.answering[1] in self.holding.get(session.name.lower(), ()):
            session.held.extend(copy.deepcopy(messages))
            return
        session.queue.extend(copy.deepcopy(messages))
        # A citizen with no client (see "join") never takes its queue: keep only the newest.
        if len(session.queue) > MAX_QUEUED:
            del session.queue[:-MAX_QUEUED]
        self.lock.notify_all()

    def welcome(self, a):
        """The first message of a session (lock held)."""
        you = {"id": a["id"], "name": a["name"], "look": a.get("look"),
               "coins": a["coins"], "tb": a["tb"], "box": self.box_number(a),
               "owned": list(a["owned"]), "tickets": 0, "mail": 0, "reports": 0,
               "staff": bool(a.get("staff")), "admin": bool(a.get("admin")),
               "pmod": bool(a.get("pmod")), "guise": ""}
        for hook in feature_hooks("welcome_members"):
            you.update(hook(self, a) or {})
        return {"t": "welcome", "time": now_ms(), "stage": a["stage"], "you": you}

    def open_queue(self, session, a):
        """The messages of a new session; it enters the start map unless the test configured
        its own opening. Lock held."""
        if self.open_messages is not None:
            return [self.welcome(a)] + copy.deepcopy(self.open_messages)
        name, cell = self.start_map, self.start_cell
        for hook in feature_hooks("start_place"):
            place = hook(self, session, a)
            if place:
                name, cell = place
                break
        return [self.welcome(a)] + self.enter(session, name, cell)

    # -- places: who stands where, walks, doors --------------------------------------------

    def grid(self, name):
        if name not in self.grids:
            try:
                with open(os.path.join(self.root, "assets", "maps", name + ".json")) as f:
                    self.grids[name] = Grid(json.load(f))
            except (OSError, ValueError):
                self.grids[name] = Grid({})
        return self.grids[name]

    def person(self, session):
        a = self.accounts.get(session.name.lower(), {})
        p = {"id": a.get("id", 0), "name": session.name, "look": a.get("look"),
             "cell": list(session.cell), "dir": session.dir}
        for hook in feature_hooks("person_members"):
            p.update(hook(self, session) or {})
        return p

    def around(self, session):
        """The other live sessions on session's map."""
        return [s for s in self.sessions.values()
                if s is not session and s.map is not None and s.map == session.map
                and not s.closing]

    def to_map(self, session, messages):
        for s in [session] + self.around(session):
            self.queue_to(s, messages)

    def leave(self, session):
        if session.map is not None:
            pid = self.person(session)["id"]
            for s in self.around(session):
                self.queue_to(s, [{"t": "leave", "id": pid}])
        session.map = None

    def enter(self, session, name, cell):
        """Puts session on map `name` at cell: answers its "map" message and tells the
        citizens already there. Lock held."""
        self.leave(session)
        session.map, session.cell, session.dir = name, list(cell), "dr"
        players = [self.person(s) for s in self.around(session)]
        for s in self.around(session):
            self.queue_to(s, [{"t": "join", "p": self.person(session)}])
        out = [{"t": "map", "map": name, "instance": name, "players": players,
                "you": {"cell": list(cell), "dir": session.dir}}]
        for hook in feature_hooks("person_members"):
            out[0]["you"].update(hook(self, session) or {})
        for hook in feature_hooks("map_members"):
            out[0].update(hook(self, session, name) or {})
        for hook in feature_hooks("enter"):
            out += hook(self, session, name) or []
        return out

    def move(self, session, goal):
        if session.map is None or not (isinstance(goal, list) and len(goal) >= 2 and
                                       all(isinstance(v, int) for v in goal[:2])):
            return
        grid = self.grid(session.map)
        cells = grid.path(session.cell, goal[:2])
        if len(cells) < 2:
            return
        pid = self.person(session)["id"]
        self.to_map(session, [{"t": "path", "id": pid, "path": cells, "t0": now_ms(),
                               "ms": MS_PER_CELL}])
        session.cell = cells[-1]
        door = grid.door_at(cells[-1])
        if door and door.get("to"):
            # Through the door once the walk there is over.
            walked = (len(cells) - 1) * MS_PER_CELL / 1000
            timer = threading.Timer(walked, self.through, (session, door, cells[-1]))
            timer.daemon = True
            self.timers.append(timer)
            timer.start()

    def through(self, session, door, cell):
        with self.lock:
            if self.sessions.get(session.sid) is not session or session.cell != cell:
                return  # gone, or walked on before arriving
            to = str(door["to"])
            self.queue_to(session, self.enter(session, to,
                                              self.grid(to).arrival(door.get("spawn", ""))))

    def react(self, session, msg):
        """Queues the replies of the first reaction rule that matches msg, else the town's own
        answer; lock held."""
        if not isinstance(msg, dict):
            return
        self.answering = (session, msg.get("t"))
        try:
            self.answer_message(session, msg)
        finally:
            self.answering = None

    def answer_message(self, session, msg):
        t = msg.get("t")
        account = self.accounts.get(session.name.lower(), {})
        for rule in reversed(self.reactions):
            if rule.get("t") != t:
                continue
            if any(msg.get(k) != v for k, v in (rule.get("match") or {}).items()):
                continue
            replies = [fill_template(r, msg, account) for r in rule.get("reply", [])]
            targets = self.sessions.values() if rule.get("to") == "all" else [session]
            for s in list(targets):
                self.queue_to(s, replies)
            return
        for hook in feature_hooks("react"):
            if hook(self, session, msg, account):
                return
        if t == "ping" and isinstance(msg.get("c"), (int, float)):
            self.queue_to(session, [{"t": "pong", "c": msg["c"], "s": now_ms()}])
        elif t == "move":
            self.move(session, msg.get("c"))
        elif t == "chat" and isinstance(msg.get("text"), str) and session.map is not None:
            self.to_map(session, [{"t": "chat", "id": account.get("id", 0),
                                   "name": session.name, "text": msg["text"]}])
        elif t == "act" and isinstance(msg.get("a"), str) and session.map is not None:
            echo = dict(msg, id=account.get("id", 0))
            if msg["a"] == "sit":
                echo.setdefault("dir", session.dir)
            self.to_map(session, [echo])

    # -- faults ----------------------------------------------------------------------------

    def take_fault(self, method, path, body=b""):
        with self.lock:
            for f in self.faults:
                p = f.get("path", "")
                hit = path.startswith(p[:-1]) if p.endswith("*") else path == p
                if not hit or (f.get("method") and f["method"] != method):
                    continue
                if f.get("contains") and f["contains"].encode() not in body:
                    continue
                if "times" in f:
                    f["times"] -= 1
                    if f["times"] <= 0:
                        self.faults.remove(f)
                return dict(f)
        return None


def fill_template(value, msg, account):
    if isinstance(value, str):
        m = re.fullmatch(r"\{\{(\$?\w+)\}\}", value)
        if not m:
            return value
        key = m.group(1)
        if key == "$id":
            return account.get("id")
        if key == "$name":
            return account.get("name")
        return msg.get(key)
    if isinstance(value, list):
        return [fill_template(v, msg, account) for v in value]
    if isinstance(value, dict):
        return {k: fill_template(v, msg, account) for k, v in value.items()}
    return value


# ---------------------------------------------------------------------------------------------
# HTTP handler
# ---------------------------------------------------------------------------------------------

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body leave at once, not after a delayed ACK
    server_version = "TownServer/1.0"
    town = None  # set by main

    def log_message(self, fmt, *args):
        pass  # the request log of the control interface replaces access logging

    # -- plumbing --------------------------------------------------------------------------

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def do_PUT(self):
        self.dispatch("PUT")

    def do_DELETE(self):
        self.dispatch("DELETE")

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def dispatch(self, method):
        url = urllib.parse.urlsplit(self.path)
        path, query = url.path, urllib.parse.parse_qs(url.query)
        body = self.read_body()
        if path.startswith("/_control/"):
            return self.control(path[len("/_control/"):], body, query)
        body_in = body
        town = self.town
        kept = getattr(self, "served", 0) > 0  # this connection already carried a request
        self.served = getattr(self, "served", 0) + 1
        with town.lock:
            front = town.front
            closing = bool(front) and kept and path in front.get("paths", [])
            if closing:
                town.front_dropped += 1
        if closing:
            if front.get("how") == "reset":
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                           struct.pack("ii", 1, 0))
            self.close_connection = True
            return
        with town.lock:
            town.requests.append({
                "method": method, "path": path, "query": url.query,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("utf-8", "replace"), "time": time.time()})
        fault = town.take_fault(method, path, body)
        if fault:
            if fault.get("delay"):
                time.sleep(float(fault["delay"]))
            if fault.get("drop"):
                self.close_connection = True
                return
            if "status" in fault:
                body = fault.get("body", {"error": "injected"})
                if fault.get("after"):
                    self.discard = True
                    try:
                        self.route(method, path, query, body_in)
                    finally:
                        self.discard = False
                return self.answer(int(fault["status"]),
                                   body.encode() if isinstance(body, str) else body, fault)
        self.fault = fault
        try:
            self.route(method, path, query, body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def answer(self, status, payload, fault=None, content_type="application/json"):
        if getattr(self, "discard", False):
            return  # the route's own answer to a request a fault answers after handling it
        if fault is None:
            fault = getattr(self, "fault", None)
        data = payload if isinstance(payload, bytes) else \
            json.dumps(payload, separators=(",", ":")).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        if fault and fault.get("location"):
            self.send_header("Location", fault["location"])
        self.end_headers()
        if fault and "truncate" in fault:
            self.wfile.write(data[:int(fault["truncate"])])
            self.wfile.flush()
            self.close_connection = True
            return
        if fault and fault.get("slow"):
            for i in range(0, len(data), 1024):
                self.wfile.write(data[i:i + 1024])
                self.wfile.flush()
                time.sleep(float(fault["slow"]))
            return
        self.wfile.write(data)

    def json_body(self, body):
        try:
            value = json.loads(body.decode("utf-8")) if body else {}
        except (ValueError, UnicodeDecodeError):
            return None
        return value

    # -- routes ----------------------------------------------------------------------------

    def route(self, method, path, query, body):
        if path.startswith("/api/"):
            return self.api(method, path, query, self.json_body(body))
        if path.startswith("/rt/"):
            return self.realtime(method, path, query, body)
        if (method, path) == ("GET", "/bytes"):
            return self.answer(200, b"x" * int((query.get("n") or ["0"])[0]),
                               content_type="application/octet-stream")
        if method == "GET":
            return self.static(path)
        self.answer(404, {"error": "not found"})

    def static(self, path):
        rel = urllib.parse.unquote(path).lstrip("/")
        full = os.path.realpath(os.path.join(self.town.root, rel))
        root = os.path.realpath(self.town.root)
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")  # a folder's page, such as "/staff/"
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return self.answer(404, {"error": "not found"})
        with open(full, "rb") as f:
            data = f.read()
        kind = {".json": "application/json", ".png": "image/png",
                ".html": "text/html"}.get(os.path.splitext(full)[1], "application/octet-stream")
        self.answer(200, data, content_type=kind)

    def api(self, method, path, query, req):
        town = self.town
        if req is None:
            return self.answer(400, {"error": "That didn't work."})
        with town.lock:
            account = town.account_for(self.headers)
            key = (method, path)
            if key == ("POST", "/api/register"):
                return self.register(req)
            if key == ("POST", "/api/login"):
                return self.login(req)
            if key == ("GET", "/api/privacy/policy"):
                return self.answer(200, {"version": POLICY_VERSION,
                                         "notice": "We keep your name and your town."})
            if key == ("GET", "/api/traffic"):
                return self.answer(200, {"at": now_ms(), "cars": []})
            if key == ("GET", "/api/radio"):
                for hook in feature_hooks("radio"):
                    answer = hook(town, query)
                    if answer is not None:
                        return self.answer(*answer)
                # Without a feature's answer, a search finds the town's two stations (ids a
                # number and a text); a genre finds them too, except jazz, which has none.
                tag = (query.get("tag") or [""])[0]
                return self.answer(200, {"stations": [] if tag == "jazz" else [
                    {"id": 42, "name": "Town FM", "tags": ["pop", "rock"], "country": "US",
                     "bitrate": 128},
                    {"id": "abc", "name": "Abc Radio", "tags": [], "country": "", "bitrate": 0}]})
            if account is None or account["deleted"]:
                return self.answer(401, {"error": "Sign in again."})
            if key == ("GET", "/api/me"):
                return self.answer(200, {"user": town.user_record(account)})
            if key == ("POST", "/api/logout"):
                auth = self.headers.get("Authorization", "")
                town.tokens.pop(auth[len("Bearer "):], None)
                return self.answer(200, {})
            if key == ("POST", "/api/me/ack"):
                account["needsPolicy"] = False
                return self.answer(200, {"ok": True})
            if key == ("GET", "/api/me/privacy"):
                return self.answer(200, {"requests": account.get("requests", [])})
            if key == ("POST", "/api/me/password"):
                if hash_password(account["salt"], str(req.get("old", ""))) != account["hash"]:
                    return self.answer(403, {"error": "That's not your current password."})
                new = str(req.get("new", ""))
                if len(new) < 8:
                    return self.answer(400, {"error": "Pick 8 characters or more."})
                account["hash"] = hash_password(account["salt"], new)
                account["mustChange"] = False
                return self.answer(200, {"ok": True})
            if key in (("POST", "/api/me/export"), ("POST", "/api/me/delete")):
                if hash_password(account["salt"], str(req.get("password", ""))) != account["hash"]:
                    return self.answer(403, {"error": "That's not your password."})
                if path.endswith("export"):
                    return self.answer(200, {"account": town.user_record(account),
                                             "exported": now_ms()})
                if not req.get("confirm"):
                    return self.answer(400, {"error": "Please confirm."})
                account.setdefault("requests", []).append({"kind": "delete", "at": now_ms()})
                if req.get("immediate"):
                    account["deleted"] = True
                    return self.answer(200, {"erased": True})
                return self.answer(200, {"graceDays": 30, "ref": "DEL-%d" % account["id"]})
        self.answer(404, {"error": "not found"})

    def register(self, req):
        town = self.town
        name, password = str(req.get("name", "")), str(req.get("password", ""))
        if req.get("age13") is not True or req.get("agree") is not True:
            return self.answer(400, {"error": "You need to be 13 or older to join."})
        if not NAME_RE.match(name):
            return self.answer(400, {"error": "Names are 3 to 16 letters, numbers or "
                                              "underscores."})
        if len(password) < 8:
            return self.answer(400, {"error": "Pick a password of 8 characters or more."})
        if name.lower() in town.accounts:
            return self.answer(409, {"error": "That name is taken."})
        # Marked as made through the form: a newcomer, whom the tour opens in the closet.
        account = town.create_account(name, password, registered=True)
        self.answer(200, {"token": town.new_token(account), "restored": False,
                          "user": town.user_record(account)})

    def login(self, req):
        town = self.town
        name, password = str(req.get("name", "")), str(req.get("password", ""))
        account = town.accounts.get(name.lower())
        if account is None or hash_password(account["salt"], password) != account["hash"]:
            return self.answer(401, {"error": "That name and password don't match."})
        restored = account["deleted"]
        account["deleted"] = False
        self.answer(200, {"token": town.new_token(account), "restored": restored,
                          "user": town.user_record(account)})

    def realtime(self, method, path, query, body):
        town = self.town
        sid = (query.get("sid") or [""])[0]
        if (method, path) == ("POST", "/rt/open"):
            with town.lock:
                account = town.account_for(self.headers)
                if account is None or account["deleted"]:
                    return self.answer(401, {"error": "Sign in again."})
                session = Session(secrets.token_hex(8), account["name"])
                town.sessions[session.sid] = session
                town.queue_to(session, town.open_queue(session, account))
            return self.answer(200, {"sid": session.sid})
        if (method, path) == ("GET", "/rt/poll"):
            deadline = time.time() + town.poll_hold
            with town.lock:
                while True:
                    session = town.sessions.get(sid)
                    if session is None:
                        return self.answer(410, {"error": "gone"})
                    if session.queue or session.closing or time.time() >= deadline:
                        out, session.queue = session.queue, []
                        if session.closing:
                            del town.sessions[sid]
                        break
                    town.lock.wait(max(0.0, deadline - time.time()))
                cut = session.cut
                carrying = cut and cut.get("carrying")
                if cut and out and (not carrying or any(
                        isinstance(m, dict) and m.get("t") == carrying for m in out)):
                    session.cut = None
                else:
                    cut = None
            if cut:
                how = cut.get("how", "truncate")
                if how == "drop":
                    self.close_connection = True
                    return None
                if how == "502":
                    return self.answer(502, {"error": "cut"})
                return self.answer(200, out, {"truncate": 1})
            return self.answer(200, out)
        if (method, path) == ("POST", "/rt/send"):
            try:
                batch = json.loads(body.decode("utf-8"))
            except (ValueError, UnicodeDecodeError):
                return self.answer(400, {"error": "bad batch"})
            with town.lock:
                session = town.sessions.get(sid)
                if session is None:
                    return self.answer(410, {"error": "gone"})
                for msg in batch if isinstance(batch, list) else []:
                    town.messages.append({"sid": sid, "user": session.name, "msg": msg})
                    town.react(session, msg)
            return self.answer(200, {"ok": True})
        self.answer(404, {"error": "not found"})

    # -- control interface -----------------------------------------------------------------

    def control(self, what, body, query):
        town = self.town
        req = self.json_body(body) or {}
        with town.lock:
            if what == "requests":
                return self.answer(200, town.requests)
            if what == "messages":
                return self.answer(200, town.messages)
            if what == "front":
                return self.answer(200, {"dropped": town.front_dropped})
            if what == "sessions":
                return self.answer(200, [{"sid": s.sid, "user": s.name, "queued": len(s.queue),
                                          "map": s.map, "cell": s.cell,
                                          "cutting": s.cut is not None}
                                         for s in town.sessions.values()])
            if what == "clear":
                town.requests, town.messages = [], []
                return self.answer(200, {})
            if what == "queue":
                targets = [s for s in town.sessions.values()
                           if (not req.get("sid") or s.sid == req["sid"]) and
                           (not req.get("user") or s.name.lower() == req["user"].lower())]
                for s in targets:
                    town.queue_to(s, req.get("messages", []))
                return self.answer(200, {"queued": len(targets)})
            if what == "fault":
                town.faults.append(req)
                return self.answer(200, {})
            if what == "faults/clear":
                town.faults = []
                return self.answer(200, {})
            if what == "react":
                town.reactions.append(req)
                return self.answer(200, {})
            if what == "reactions/clear":
                town.reactions = []
                return self.answer(200, {})
            if what == "account":
                extra = {k: v for k, v in req.items() if k not in ("name", "password")}
                account = town.create_account(str(req.get("name", "")),
                                              str(req.get("password", "")), **extra)
                return self.answer(200, {"token": town.new_token(account),
                                         "user": town.user_record(account)})
            if what == "join":
                name = str(req.get("name", ""))
                account = town.accounts.get(name.lower()) or \
                    town.create_account(name, secrets.token_hex(8))
                if "look" in req:
                    account["look"] = req["look"]
                session = Session(secrets.token_hex(8), account["name"])
                town.sessions[session.sid] = session
                town.enter(session, str(req.get("map", town.start_map)),
                           req.get("cell", town.start_cell))
                return self.answer(200, {"sid": session.sid, "id": account["id"]})
            if what == "hold":
                name = str(req.get("user", "")).lower()
                town.holding[name] = set(req.get("answers", []))
                if not town.holding[name]:
                    for s in town.sessions.values():
                        if s.name.lower() == name:
                            held, s.held = s.held, []
                            town.queue_to(s, held + list(req.get("then", [])))
                return self.answer(200, {})
            if what == "cut":
                targets = [s for s in town.sessions.values()
                           if (not req.get("sid") or s.sid == req["sid"]) and
                           (not req.get("user") or s.name.lower() == req["user"].lower())]
                for s in targets:
                    s.cut = req
                return self.answer(200, {"sessions": len(targets)})
            if what == "restart":
                targets = [s for s in town.sessions.values()
                           if (not req.get("sid") or s.sid == req["sid"]) and
                           (not req.get("user") or s.name.lower() == req["user"].lower())]
                for s in targets:
                    town.queue_to(s, req.get("messages", []))
                    s.closing = True
                town.lock.notify_all()
                return self.answer(200, {"sessions": len(targets)})
            if what in ("act", "kick"):
                targets = [s for s in town.sessions.values()
                           if (not req.get("sid") or s.sid == req["sid"]) and
                           (not req.get("user") or s.name.lower() == req["user"].lower())]
                for s in targets:
                    if what == "act":
                        for msg in req.get("messages", []):
                            town.react(s, msg)
                    else:
                        town.queue_to(s, [{"t": "kicked", "reason": str(req.get("reason", ""))}])
                        town.leave(s)
                        s.closing = True
                return self.answer(200, {"sessions": len(targets)})
            if what == "config":
                if "pollHold" in req:
                    town.poll_hold = float(req["pollHold"])
                if "startMap" in req:
                    town.start_map = str(req["startMap"])
                if "startCell" in req:
                    town.start_cell = [int(v) for v in req["startCell"][:2]]
                if "openMessages" in req:
                    town.open_messages = req["openMessages"]
                if "front" in req:
                    town.front = req["front"]
                for hook in feature_hooks("config"):
                    hook(town, req)
                return self.answer(200, {})
            for hook in feature_hooks("control"):
                answer = hook(town, what, req)
                if answer is not None:
                    return self.answer(*answer)
        if what == "reset":
            town.reset()
            return self.answer(200, {})
        self.answer(404, {"error": "no such control"})


# ---------------------------------------------------------------------------------------------
# Fixtures and start-up
# ---------------------------------------------------------------------------------------------

def build_fixtures(root):
    """Runs the fixture scripts into root, unless root already holds what these very scripts
    made (a stamp of their text): servers that share a work folder build it once."""
    os.makedirs(root, exist_ok=True)
    scripts = sorted(glob.glob(os.path.join(HERE, "fixtures", "make_*.py"))) + \
        sorted(glob.glob(os.path.join(HERE, "fixtures", "features", "*.py")))
    digest = hashlib.sha256()
    for script in scripts:
        with open(script, "rb") as f:
            digest.update(script.encode() + b"\0" + f.read())
    stamp = os.path.join(root, ".fixtures")
    with open(os.path.join(root, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(stamp):
            if open(stamp).read() == digest.hexdigest():
                return
            # Made by other scripts: start afresh so no file of theirs lingers.
            for name in os.listdir(root):
                if name != ".lock":
                    path = os.path.join(root, name)
                    shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        # In this process, one after the other: an interpreter start per script cost more than
        # the scripts themselves, and on a loaded machine much more.
        saved_argv, saved_path = sys.argv, list(sys.path)
        try:
            for script in scripts:
                sys.argv = [script, root]
                sys.path[:] = [os.path.dirname(script)] + saved_path
                runpy.run_path(script, run_name="__main__")
        finally:
            sys.argv, sys.path[:] = saved_argv, saved_path
        index = os.path.join(root, "assets", "maps", "index.json")
        if not os.path.exists(index):
            # A town without maps still answers the index, so loaders see "no maps", not an error.
            os.makedirs(os.path.dirname(index), exist_ok=True)
            with open(index, "w") as f:
                f.write("{}")
        with open(stamp, "w") as f:
            f.write(digest.hexdigest())


def watch_parent():
    """Ends the server when the process that started it is gone (a test that crashed), so no
    orphan keeps a port or the test runner's output pipe open."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)
    threading.Thread(target=watch, daemon=True).start()


class TownHTTPServer(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128  # a pool of clients opening connections at once is not refused


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--port-file")
    ap.add_argument("--fixtures-only", action="store_true",
                    help="build the fixture tree into --work and exit")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--work")
    ap.add_argument("--poll-hold", type=float, default=25.0)
    args = ap.parse_args()
    root = args.work or tempfile.mkdtemp(prefix="town-")
    build_fixtures(root)
    if args.fixtures_only:
        return
    if not args.port_file:
        ap.error("--port-file is required")
    Handler.town = Town(root, args.poll_hold)
    server = TownHTTPServer(("127.0.0.1", args.port), Handler)
    watch_parent()
    port_tmp = args.port_file + ".tmp"
    with open(port_tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_tmp, args.port_file)
    print("town server on 127.0.0.1:%d serving %s" % (server.server_address[1], root), flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
