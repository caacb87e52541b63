"""The bag in the town server: control "bag" {user, inventory} replaces a citizen's inventory
(the one the homes feature keeps, {"materials", "pieces"}) and queues it to their sessions, so
tests fill a bag or take a good away. The trade feature moves things between these inventories."""


def inventory_of(town, name):
    town.home_inventory = getattr(town, "home_inventory", {})
    return town.home_inventory.setdefault(
        name.lower(), {"t": "inventory", "pieces": [], "materials": {}})


def send_inventory(town, name):
    inv = inventory_of(town, name)
    for s in town.sessions.values():
        if s.name.lower() == name.lower() and not s.closing:
            town.queue_to(s, [inv])


def control(town, what, req):
    if what != "bag":
        return None
    name = req.get("user")
    inv = req.get("inventory")
    if not isinstance(name, str) or not isinstance(inv, dict):
        return 400, {"error": "user and inventory"}
    town.home_inventory = getattr(town, "home_inventory", {})
    town.home_inventory[name.lower()] = dict(inv, t="inventory")
    send_inventory(town, name)
    return 200, town.home_inventory[name.lower()]
