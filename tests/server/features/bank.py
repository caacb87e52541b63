"""The town server's bank: each citizen's account in coins and TamberBucks beside the wallet,
deposits, withdrawals and transfers with a fee, and the statement.

    bank                        -> "bank" {coins, tb, wallet: {coins, tb}, fees, statement}
    bankDeposit {coins | tb}    wallet to account: "bank" and "wallet"
    bankWithdraw {coins | tb}   account to wallet: "bank" and "wallet"
    bankSend {to, coins, tb, note}
                                account to another citizen's account, the fee of each currency
                                (ceil(amount x rate), at least "minFee") taken from the sender's
                                account as well: "bank" to the sender, and "bank" to the
                                receiver's sessions
A refused operation (no amount, not a whole positive number, more than there is, an unknown
or one's own name) answers "notice" {text} and the unchanged "bank".

Statement entries, newest first: {kind: "in" | "out" | "sent" | "received", coins, tb,
feeCoins, feeTb, note, other, at}.

    /_control/bank {user, coins?, tb?}   sets that citizen's account balances
    /_control/bank {hold: true}          answers to bankSend wait (the transfer is made)
    /_control/bank {hold: name}          that citizen's bankSend messages wait whole: each
                                         transfer is made, and answered, when released
    /_control/bank {hold: false}         the held answers go out and the held transfers are
                                         made, in order
"""
import math
import time

FEES = {"coins": 0.02, "tb": 0.05}
MIN_FEE = 1
LIMIT = 999999999


def now_ms():
    return int(time.time() * 1000)


def reset(town):
    town.bank_accounts = {}  # citizen name (lower case) -> {"coins", "tb", "statement"}
    town.bank_hold = False
    town.bank_held = []      # what goes out (or is made) when the hold ends, in order


def account_of(town, name):
    return town.bank_accounts.setdefault(name.lower(), {"coins": 0, "tb": 0, "statement": []})


def record(town, who, citizen):
    acct = account_of(town, who)
    return {"t": "bank", "coins": acct["coins"], "tb": acct["tb"],
            "wallet": {"coins": citizen.get("coins", 0), "tb": citizen.get("tb", 0)},
            "fees": dict(FEES), "statement": list(acct["statement"])}


def wallet(citizen):
    return {"t": "wallet", "coins": citizen.get("coins", 0), "tb": citizen.get("tb", 0)}


def fee(amount, rate):
    return 0 if amount <= 0 else max(MIN_FEE, math.ceil(amount * rate))


def whole(value):
    """A typed amount as the client sends it: a whole number from 0 to the limit, else None."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return None
    if value != int(value) or not 0 <= value <= LIMIT:
        return None
    return int(value)


def refuse(town, session, who, citizen, text):
    town.queue_to(session, [{"t": "notice", "text": text}, record(town, who, citizen)])
    return True


def move(town, session, msg, citizen, withdraw):
    who = session.name
    acct = account_of(town, who)
    keys = [k for k in ("coins", "tb") if k in msg]
    if len(keys) != 1 or whole(msg[keys[0]]) is None:
        return refuse(town, session, who, citizen, "That amount doesn't work.")
    key, amount = keys[0], whole(msg[keys[0]])
    if amount == 0:
        return refuse(town, session, who, citizen, "Type an amount first.")
    source = acct if withdraw else citizen
    if source.get(key, 0) < amount:
        return refuse(town, session, who, citizen, "There isn't that much to move.")
    source[key] = source.get(key, 0) - amount
    target = citizen if withdraw else acct
    target[key] = target.get(key, 0) + amount
    entry = {"kind": "out" if withdraw else "in", "coins": 0, "tb": 0, "at": now_ms()}
    entry[key] = amount
    acct["statement"].insert(0, entry)
    town.queue_to(session, [record(town, who, citizen), wallet(citizen)])
    return True


def send(town, session, msg, citizen):
    who = session.name
    if isinstance(town.bank_hold, str) and town.bank_hold.lower() == who.lower():
        town.bank_held.append(lambda: send(town, session, msg, citizen))
        return True
    to = msg.get("to")
    coins, tb = whole(msg.get("coins", 0)), whole(msg.get("tb", 0))
    note = msg.get("note") if isinstance(msg.get("note"), str) else ""
    other = town.accounts.get(to.lower()) if isinstance(to, str) else None
    if other is None or other is citizen or other.get("deleted"):
        return refuse(town, session, who, citizen, "There is no citizen by that name.")
    if coins is None or tb is None or coins + tb == 0:
        return refuse(town, session, who, citizen, "That amount doesn't work.")
    acct, theirs = account_of(town, who), account_of(town, other["name"])
    fee_coins, fee_tb = fee(coins, FEES["coins"]), fee(tb, FEES["tb"])
    if acct["coins"] < coins + fee_coins or acct["tb"] < tb + fee_tb:
        return refuse(town, session, who, citizen, "Your account doesn't hold that much.")
    acct["coins"] -= coins + fee_coins
    acct["tb"] -= tb + fee_tb
    theirs["coins"] += coins
    theirs["tb"] += tb
    at = now_ms()
    acct["statement"].insert(0, {"kind": "sent", "coins": coins, "tb": tb, "feeCoins": fee_coins,
                                 "feeTb": fee_tb, "note": note, "other": other["name"], "at": at})
    theirs["statement"].insert(0, {"kind": "received", "coins": coins, "tb": tb, "note": note,
                                   "other": citizen["name"], "at": at})
    answer = [record(town, who, citizen)]
    if town.bank_hold is True:
        town.bank_held.append(lambda: town.queue_to(session, answer))
    else:
        town.queue_to(session, answer)
    for s in list(town.sessions.values()):
        if s.name.lower() == other["name"].lower() and not s.closing:
            town.queue_to(s, [record(town, other["name"], other)])
    return True


def react(town, session, msg, account):
    t = msg.get("t")
    if t == "bank":
        town.queue_to(session, [record(town, session.name, account)])
        return True
    if t in ("bankDeposit", "bankWithdraw"):
        return move(town, session, msg, account, t == "bankWithdraw")
    if t == "bankSend":
        return send(town, session, msg, account)
    return False


def control(town, what, req):
    if what != "bank":
        return None
    if "hold" in req:
        hold = req["hold"]
        town.bank_hold = hold if isinstance(hold, str) and hold else bool(hold)
        if not town.bank_hold:
            held, town.bank_held = town.bank_held, []
            for release in held:
                release()
    if isinstance(req.get("user"), str):
        acct = account_of(town, req["user"])
        for key in ("coins", "tb"):
            if isinstance(req.get(key), int):
                acct[key] = req[key]
    return 200, {}
