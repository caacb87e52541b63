// A figure read from the server's person JSON, and the operations that change its walk, look
// and visibility.
#include <cstdlib>

#include "data/registry.h"
#include "world/person.h"

namespace world {

// Fields that are missing or of another kind take the defaults given here. The map pointer is
// stored as given and is not owned.
Person Person::fromJson(const json::Value& v, Map* onMap) {
    Person p;
    p.id = v.get("id").asInt(0);
    p.name = v.get("name").str();
    p.title = v.get("title").str();
    p.staff = v.get("staff").flag(false);
    const json::Value& npc = v.get("npc");
    // A string "npc" also marks the figure as one, and that string becomes npcId on the next line.
    p.npc = npc.flag(false) || npc.kind == json::KindString;
    p.npcId = npc.str();
    p.crown = v.get("crown").str();
    p.pet = v.get("pet");
    p.dogs = v.get("dogs");
    p.look = data::lookFromJson(v.get("look"));
    p.sheet = sheetFor(p.look);
    p.cell = {v.get("cell").at(0).asInt(0), v.get("cell").at(1).asInt(0)};
    const json::Value& dir = v.get("dir");
    p.facing = dir.kind == json::KindString ? dir.text : "dr";
    for (const json::Value& c : v.get("path").items()) p.path.push_back({c.at(0).asInt(0), c.at(1).asInt(0)});
    p.t0 = v.get("t0").num(0);
    // A zero or negative "ms" is kept as given here, unlike in setPath, and pathPos then treats
    // any walk as finished at once.
    p.msPerCell = v.get("ms").num(kMsPerCell);
    const json::Value& ride = v.get("ride");
    p.rideKind = ride.get("kind").str();
    p.rideStyle = ride.get("style").str();
    const json::Value& hand = v.get("hand");
    p.handItem = hand.get("item").str();
    p.handColour = hand.get("colour").str();
    p.handLit = hand.get("lit").flag(false);
    const json::Value& mark = v.get("mark");
    p.mark = mark.get("mark").str();
    p.markColour = mark.get("colour").str();
    p.markUntil = mark.get("until").num(0);
    p.sit = v.get("sit").flag(false);
    // The id spreads this over 0 to 3999, so figures with different ids start poseAt's 4200 ms
    // blink cycle at different moments.
    p.blinkPhase = static_cast<int32_t>(std::llabs(int64_t(p.id) * 2654435761LL) % 4000);
    p.map = onMap;
    p.setUnseen(v.get("unseen").flag(false));
    return p;
}

// The deferred walk is cleared too, so pathPos has only this cell to place the figure at.
void Person::setCell(Cell c) {
    path.clear();
    prevPath.clear();
    hasPrev = false;
    cell = c;
}

void Person::setPath(std::vector<Cell> cells, double start, double now, double ms) {
    // A later start defers the switch: with start = now + 300, the old walk keeps showing until
    // pathPos reaches prevUntil. A start at or before now, or no walk in progress, drops any
    // deferred walk.
    if (!path.empty() && start > now) {
        // The walk in progress goes on until the new one starts.
        prevPath = path;
        prevT0 = t0;
        prevMsPerCell = msPerCell;
        prevUntil = start;
        hasPrev = true;
    } else {
        prevPath.clear();
        hasPrev = false;
    }
    path = std::move(cells);
    t0 = start;
    // A value of 0, a negative value or NaN all fall back to the default speed.
    msPerCell = ms > 0 ? ms : kMsPerCell;
    sit = false;
}

void Person::setLook(const data::Look& l) {
    look = l;
    sheet = sheetFor(look);
}

void Person::setUnseen(bool on) {
    unseen = on;
    alpha = on ? 0.45f : 1.0f;
}

// Scans the rides list in order and returns the first object entry with that id. Entries that are
// not objects are skipped.
const json::Value* rideDef(const std::string& id) {
    for (const json::Value& r : data::doc("rides").get("rides").items()) {
        if (r.kind == json::KindObject && r.get("id").str() == id)
            return &r;
    }
    return nullptr;
}

}  // namespace world
