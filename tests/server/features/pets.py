"""The town server's pets: every citizen's pets list, the pet walking with each citizen, the
store's dogs a citizen walks, adopting at the pet store and the answers of pets.

    buyPet {species, variant, name}  a species and variant of the fixture, under the limit and
                                     within the coins or TamberBucks: "pets" {pets, max} and
                                     "adopted" {follows, pet} to the buyer (new pets stay home;
                                     ids count up from 31)
    petOut {id}                      an own pet of a species that follows: "pets" to the owner
                                     and "pet" {id, pet} to everyone on the map
    petHome                          the same with no pet walking
    petName {id, name}               a name of 1 to 16 characters: "pets", and "pet" when the
                                     pet walks with its owner
    petAct {pet, a}                  "pet", "play" or "treat" on a pet of the map: "petAct"
                                     {pet, a, says, by} to everyone on the map

Entering a map queues "pets" with the citizen's list. A citizen's person data ("join", the
"players" of "map" and "you") carry "pet" (the pet walking with them, or null) and "dogs" (the
store's dogs they walk, or null).

    /_control/pets {user, pets?, out?, dogs?}   sets a citizen's list, the id of the pet
                                                walking with them (null: none) and their dogs
"""

MAX_PETS = 6
FIRST_ID = 31
# species -> (follows, coins, TamberBucks, sound)
SPECIES = {"hamster": (True, 50, 0, "Squeak!"), "turtle": (False, 0, 3, "Blub."),
           "dog": (True, 0, 0, "Woof!")}
VARIANTS = {"hamster": ["gold", "white"], "turtle": ["green"], "dog": ["brown", "spotted"]}
YARD = {"rex": "dog", "bella": "dog"}  # the store's dogs: id -> species


def reset(town):
    town.pets_lists = {}   # citizen name (lower case) -> [pet records]
    town.pets_out = {}     # citizen name (lower case) -> id of the pet walking with them
    town.pets_dogs = {}    # citizen name (lower case) -> [dog records]
    town.pets_next = FIRST_ID


def mine(town, session):
    return town.pets_lists.setdefault(session.name.lower(), [])


def walking(town, session):
    out = town.pets_out.get(session.name.lower())
    return next((p for p in mine(town, session) if p.get("id") == out), None)


def person_members(town, session):
    return {"pet": walking(town, session),
            "dogs": town.pets_dogs.get(session.name.lower())}


def pets_message(town, session):
    return {"t": "pets", "pets": mine(town, session), "max": MAX_PETS}


def enter(town, session, name):
    return [pets_message(town, session)]


def tell_pet(town, session, account):
    town.queue_to(session, [pets_message(town, session)])
    if session.map is not None:
        town.to_map(session, [{"t": "pet", "id": account.get("id", 0),
                               "pet": walking(town, session)}])


def species_of(town, session, pet):
    """The species of a pet on the session's map (an own or another citizen's pet, or one of
    the store's dogs), else None."""
    if isinstance(pet, str) and pet in YARD:
        return YARD[pet]
    for s in [session] + town.around(session):
        for p in mine(town, s):
            if p.get("id") == pet:
                return p.get("species")
        for d in town.pets_dogs.get(s.name.lower()) or []:
            if d.get("id") == pet:
                return d.get("species")
    return None


def buy(town, session, msg, account):
    species, variant, name = msg.get("species"), msg.get("variant"), msg.get("name")
    if species not in SPECIES or variant not in VARIANTS[species] or \
            not isinstance(name, str) or not 1 <= len(name.strip()) <= 16:
        return
    pets = mine(town, session)
    follows, coins, tb, _ = SPECIES[species]
    if len(pets) >= MAX_PETS or account.get("coins", 0) < coins or account.get("tb", 0) < tb:
        return
    account["coins"] = account.get("coins", 0) - coins
    account["tb"] = account.get("tb", 0) - tb
    pet = {"id": town.pets_next, "name": name.strip(), "species": species, "variant": variant}
    town.pets_next += 1
    pets.append(pet)
    town.queue_to(session, [pets_message(town, session),
                            {"t": "adopted", "follows": follows, "pet": pet}])


def react(town, session, msg, account):
    t = msg.get("t")
    if t == "buyPet":
        buy(town, session, msg, account)
        return True
    if t == "petOut":
        pet = next((p for p in mine(town, session) if p.get("id") == msg.get("id")), None)
        if pet and SPECIES.get(pet.get("species"), (False,))[0]:
            town.pets_out[session.name.lower()] = pet["id"]
            tell_pet(town, session, account)
        return True
    if t == "petHome":
        town.pets_out.pop(session.name.lower(), None)
        tell_pet(town, session, account)
        return True
    if t == "petName":
        pet = next((p for p in mine(town, session) if p.get("id") == msg.get("id")), None)
        name = msg.get("name")
        if pet and isinstance(name, str) and 1 <= len(name.strip()) <= 16:
            pet["name"] = name.strip()
            if walking(town, session) is pet:
                tell_pet(town, session, account)
            else:
                town.queue_to(session, [pets_message(town, session)])
        return True
    if t == "petAct":
        pet, a = msg.get("pet"), msg.get("a")
        species = species_of(town, session, pet)
        if a in ("pet", "play", "treat") and species in SPECIES and session.map is not None:
            town.to_map(session, [{"t": "petAct", "pet": pet, "a": a,
                                   "says": SPECIES[species][3], "by": account.get("id", 0)}])
        return True
    return False


def control(town, what, req):
    if what != "pets":
        return None
    who = str(req.get("user", "")).lower()
    if "pets" in req:
        town.pets_lists[who] = list(req["pets"])
    if "out" in req:
        if req["out"] is None:
            town.pets_out.pop(who, None)
        else:
            town.pets_out[who] = req["out"]
    if "dogs" in req:
        town.pets_dogs[who] = req["dogs"]
    return 200, {}
