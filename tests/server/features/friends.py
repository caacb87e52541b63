"""The town server's friends: requests by name or citizen id, answers, removal and presence.

    friends                  -> "friends" {friends: [{id, name, look, online, district}],
                                           incoming: [{id, name, look}], outgoing: [{id, name}]}
    friendAsk {name | id}    a request to that citizen (none to oneself, a friend or twice):
                             "friendAsked" {name} to the other's sessions; "friends" to both
    friendAccept {id}        the request of citizen id becomes a friendship; "friends" to both
    friendDecline {id}       drops citizen id's request; friendCancel {id} drops one's own
                             request to citizen id; friendRemove {id} ends a friendship

Request ids are the other citizen's id. Entering a map sends "friend" {id, online: true,
district: the map} to every friend's session; /_control/friendLeave {name} sends "friend"
{id, online: false} to them. /_control/friendAccept {by, of} accepts as `by` without a session.
"""


def reset(town):
    town.friendships = set()   # frozenset({lower name, lower name})
    town.friend_asks = []      # (asker lower name, asked lower name), in order


def account_by_id(town, value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return None
    for a in town.accounts.values():
        if a["id"] == int(value):
            return a
    return None


def sessions_of(town, who):
    return [s for s in town.sessions.values() if s.name.lower() == who and not s.closing]


def place_of(town, who):
    for s in sessions_of(town, who):
        if s.map is not None:
            return s.map
    return None


def friends_of(town, who):
    return sorted(next(iter(p - {who})) for p in town.friendships if who in p)


def lists(town, who):
    def acc(name):
        return town.accounts.get(name, {})
    friends = []
    for f in friends_of(town, who):
        place = place_of(town, f)
        friends.append({"id": acc(f).get("id", 0), "name": acc(f).get("name", f),
                        "look": acc(f).get("look"), "online": place is not None,
                        "district": place or ""})
    incoming = [{"id": acc(a).get("id", 0), "name": acc(a).get("name", a), "look": acc(a).get("look")}
                for a, b in town.friend_asks if b == who]
    outgoing = [{"id": acc(b).get("id", 0), "name": acc(b).get("name", b)}
                for a, b in town.friend_asks if a == who]
    return {"t": "friends", "friends": friends, "incoming": incoming, "outgoing": outgoing}


def send_lists(town, *names):
    for who in names:
        for s in sessions_of(town, who):
            town.queue_to(s, [lists(town, who)])


def relation(town, me, other):
    if frozenset((me, other)) in town.friendships:
        return "friends"
    if (me, other) in town.friend_asks:
        return "asked"
    if (other, me) in town.friend_asks:
        return "asked-you"
    return "none"


def accept(town, by, of):
    if (of, by) in town.friend_asks:
        town.friend_asks.remove((of, by))
        town.friendships.add(frozenset((by, of)))
    send_lists(town, by, of)


def enter(town, session, name):
    who = session.name.lower()
    a = town.accounts.get(who, {})
    for f in friends_of(town, who):
        for s in sessions_of(town, f):
            town.queue_to(s, [{"t": "friend", "id": a.get("id", 0), "online": True,
                               "district": name}])
    return []


def control(town, what, req):
    if what == "friendLeave":
        who = str(req.get("name", "")).lower()
        a = town.accounts.get(who, {})
        for f in friends_of(town, who):
            for s in sessions_of(town, f):
                town.queue_to(s, [{"t": "friend", "id": a.get("id", 0), "online": False}])
        return 200, {}
    if what == "friendAccept":
        accept(town, str(req.get("by", "")).lower(), str(req.get("of", "")).lower())
        return 200, {}
    return None


def react(town, session, msg, account):
    t = msg.get("t")
    me = session.name.lower()
    if t == "friends":
        town.queue_to(session, [lists(town, me)])
        return True
    if t == "friendAsk":
        other = account_by_id(town, msg.get("id")) if "id" in msg else \
            town.accounts.get(str(msg.get("name", "")).strip().lower())
        if other is not None:
            them = other["name"].lower()
            if them != me and relation(town, me, them) == "none":
                town.friend_asks.append((me, them))
                for s in sessions_of(town, them):
                    town.queue_to(s, [{"t": "friendAsked", "name": session.name}])
            send_lists(town, me, them)
        else:
            town.queue_to(session, [lists(town, me)])
        return True
    if t in ("friendAccept", "friendDecline", "friendCancel", "friendRemove"):
        other = account_by_id(town, msg.get("id"))
        them = other["name"].lower() if other else ""
        if t == "friendAccept":
            accept(town, me, them)
            return True
        if t == "friendDecline" and (them, me) in town.friend_asks:
            town.friend_asks.remove((them, me))
        if t == "friendCancel" and (me, them) in town.friend_asks:
            town.friend_asks.remove((me, them))
        if t == "friendRemove":
            town.friendships.discard(frozenset((me, them)))
        send_lists(town, me, them)
        return True
    return False
