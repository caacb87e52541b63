"""Basketball in the fixture town: a "shoot" {power} that no reaction rule took is answered to
everyone on the map with "shot": made when the power lands within 0.1 of 0.6, else a miss
"short" below it or "long" above it. Tests that need a particular outcome add reaction rules,
which are tried first."""


def react(town, session, msg, account):
    if msg.get("t") != "shoot":
        return False
    power = msg.get("power")
    if session.map is None or not isinstance(power, (int, float)):
        return True
    c, r = session.cell
    shot = {"t": "shot", "id": account.get("id", 0), "hoop": "h1", "dir": "dr",
            "from": [c * 8 + 4, r * 8 + 4], "at": account.get("id", 0)}
    if abs(power - 0.6) <= 0.1:
        shot.update(made=True, streak=1)
    else:
        shot.update(made=False, miss="short" if power < 0.6 else "long")
    town.to_map(session, [shot])
    return True
