"""Timed events and room layers in the fixture town. Controls:
- "layers" {"map", "placed"?, "npcs"?, "entrances"?, "terrain"?, "events"?}: what entering that
  map carries from now on (its "instance" is the map's name);
- "avoid" {"map", "cells": [[i, j], ...]}: the server's walks on that map go round those cells,
  as they go round the things placed there;
- "goto" {"user", "map", "cell"}: puts the citizen on a map as a door would.
Events themselves are queued by the tests with server times of their own."""
import copy


def reset(town):
    town.layers = {}


def map_members(town, session, name):
    return dict(getattr(town, "layers", {}).get(name, {}))


def control(town, what, req):
    if what == "layers":
        members = {k: v for k, v in req.items() if k != "map"}
        if not hasattr(town, "layers"):
            town.layers = {}
        town.layers[str(req.get("map", ""))] = members
        return 200, {}
    if what == "avoid":
        name = str(req.get("map", ""))
        grid = copy.copy(town.grid(name))
        walk = [list(row) for row in grid.walk]
        for c, r in req.get("cells", []):
            if 0 <= r < len(walk) and 0 <= c < len(walk[r]):
                walk[r][c] = "#"
        grid.walk = ["".join(row) for row in walk]
        town.grids[name] = grid
        return 200, {}
    if what == "goto":
        user = str(req.get("user", "")).lower()
        sessions = [s for s in town.sessions.values() if s.name.lower() == user]
        for s in sessions:
            town.queue_to(s, town.enter(s, str(req.get("map", "")), req.get("cell", [1, 1])))
        return 200, {"sessions": len(sessions)}
    return None
