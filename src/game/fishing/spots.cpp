// Fishing spots and bites: the feature's document and texts, the list of lines in the water
// with their bite windows, the spot test behind the cast button, the four line messages and the
// reset when a place is entered.
#include <memory>
#include <unordered_set>

#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/fishing/fishing.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "world/map.h"
#include "world/numbers.h"
#include "world/person.h"

namespace game::fishing {

namespace {

// Citizens with a line in the water, keyed by person id. Having a key is what makes tap() reel
// rather than cast and makes hud() show the reel button. enter() fills this map, onFishing adds to
// it, and onCaught and onStop remove from it.
std::map<int32_t, Fisher> gFishers;
// Every catch seen since the last enter(), appended by onCaught with the local clock, for any
// citizen.
std::vector<Catch> gCatches;

// The spots of the map they were read from. The map is held weakly: a map loaded later at the
// same address must not be taken for the one the cache was built for.
struct SpotCache {
    std::weak_ptr<world::Map> map;
    std::unordered_set<int32_t> cells;
};
// The spot set for canFish. It is rebuilt only when the current map is a different object from the
// cached one, or when the cached map has expired.
SpotCache gSpots;

// A missing or non-numeric member reads as 0.
float num(const json::Value& v) { return static_cast<float>(v.num(0)); }

void setHolding(int32_t id, bool on) {
    // Does nothing for an id whose figure is not in the place.
    if (world::Person* p = person(id)) p->holding = on;
}

}  // namespace

const json::Value& doc() { return data::doc("fishing"); }

std::string text(const std::string& key) { return dataAt(("fishing." + key).c_str()).str(); }

// Linear search of the document's "fish" array by "id". It returns a pointer into the document, or
// null when no entry matches.
const json::Value* findFish(const std::string& id) {
    for (const json::Value& f : doc().get("fish").items())
        if (f.get("id").str() == id) return &f;
    return nullptr;
}

std::map<int32_t, Fisher>& fishers() { return gFishers; }
std::vector<Catch>& catches() { return gCatches; }

void enter(world::Map*, const json::Value& msg) {
    // A place's fishers come only from this message: records from the previous place are dropped,
    // not merged.
    gFishers.clear();
    gCatches.clear();
    // The bite window falls back to 1500 ms. For example, a bite at 10000 gets biteUntil 11500.
    const double window = doc().get("windowMs").num(1500);
    for (const json::Value& e : msg.get("fishers").items()) {
        const int32_t id = e.get("id").asInt(0);
        Fisher f;
        f.bobberU = num(e.get("bobber").at(0));
        f.bobberV = num(e.get("bobber").at(1));
        // Any non-null "bite" counts as a bite, a bite at 0 included; without one, biteUntil stays
        // 0.
        f.bite = e.get("bite").kind != json::KindNull;
        f.biteAt = e.get("bite").num(0);
        f.biteUntil = f.bite ? f.biteAt + window : 0;
        gFishers[id] = f;
        setHolding(id, true);
    }
}

// The cast test needs a map and the citizen's own figure, standing still and not seated. A map
// whose document lists "fishing.spots" cells is tested against them; only the map named "central"
// falls back to its "fishing" zone areas.
bool canFish(double now) {
    world::Person* figure = me();
    if (!state.map || !figure) return false;
    figure->posAt(now);  // folds a walk that has ended into the figure's cell
    if (!figure->path.empty() || figure->sit) return false;
    const world::Map& map = *state.map;
    const json::Value& spots = map.doc.get("fishing").get("spots");
    if (spots.kind != json::KindNull) {
        if (gSpots.map.lock() != state.map) {
            gSpots.cells.clear();
            gSpots.map = state.map;
            for (const json::Value& s : spots.items()) {
                int32_t k;
                // A spot for which cellIndex gives no index is left out of the set.
                if (world::cellIndex(s.at(0).asInt(0), s.at(1).asInt(0), map.cols, k))
                    gSpots.cells.insert(k);
            }
        }
        // The figure's current cell decides the result, so standing next to a spot cell is not
        // enough.
        const world::Cell c = figure->cellAt(now);
        int32_t k;
        return world::cellIndex(c.col, c.row, map.cols, k) && gSpots.cells.count(k) > 0;
    }
    if (map.name != "central") return false;
    const auto zone = map.zones.find("fishing");
    if (zone == map.zones.end()) return false;
    // The zone test uses the exact map position, not the cell.
    const world::Pos pose = figure->posAt(now);
    for (const world::Area& a : zone->second)
        if (a.contains(pose.u, pose.v)) return true;
    return false;
}

bool goldAt(const Fisher& f, double now) {
    // The button shows as gold from the bite start until 250 ms after the window ends. For
    // example, biteAt 10000 and biteUntil 11500 give gold from 10000 to 11750.
    return f.bite && f.biteAt <= now && now <= f.biteUntil + 250;
}

void tap() {
    // One button does both jobs: reel while the citizen has a line out, cast otherwise.
    townSend(gFishers.count(state.myId) ? R"({"t":"fishReel"})" : R"({"t":"fishCast"})");
}

void hud(double now) {
    const auto mine = gFishers.find(state.myId);
    if (mine != gFishers.end()) {
        // A line out always shows the reel button, with style 3 during the gold time and 1
        // otherwise, whether or not the figure still stands on a spot.
        hudAction(text("reel"), tap, goldAt(mine->second, now) ? 3 : 1);
        return;
    }
    if (canFish(now)) hudAction(text("cast"), tap, 0);
}

void onFishing(const json::Value& msg) {
    const int32_t id = msg.get("id").asInt(0);
    // A fresh cast starts with no bite and replaces any earlier record for the same id.
    Fisher f;
    f.bobberU = num(msg.get("bobber").at(0));
    f.bobberV = num(msg.get("bobber").at(1));
    gFishers[id] = f;
    if (world::Person* p = person(id)) {
        const std::string& dir = msg.get("dir").str();
        // An empty "dir" keeps the figure's current facing.
        if (!dir.empty()) p->facing = dir;
        p->holding = true;
    }
}

void onBite(const json::Value& msg) {
    const auto f = gFishers.find(msg.get("id").asInt(0));
    // A bite for an id without a line is ignored. Its window comes from the message, not from
    // "windowMs".
    if (f == gFishers.end()) return;
    f->second.bite = true;
    f->second.biteAt = msg.get("at").num(0);
    f->second.biteUntil = msg.get("until").num(0);
}

void onCaught(const json::Value& msg) {
    const int32_t id = msg.get("id").asInt(0);
    gFishers.erase(id);
    setHolding(id, false);
    const std::string fish = msg.get("fish").str();
    // The catch is recorded at the message's "from" position for every citizen; the toast below is
    // only for the citizen's own catch.
    gCatches.push_back({id, fish, num(msg.get("from").at(0)), num(msg.get("from").at(1)), state.now});
    if (id != state.myId) return;
    const json::Value* def = findFish(fish);
    // Without a definition, the fish id stands in as the name and the price is 0.
    const std::string name = def ? def->get("name").str() : fish;
    const json::Value& p = def ? def->get("price") : json::Value::null();
    const int64_t price = p.kind == json::KindNumber ? wholeNumber(p.number) : 0;
    // "junk" wins over "rare"; a fish with neither flag uses the "caught" text. The chosen text is
    // filled with {fish} and {price}.
    const char* key = def && def->get("junk").flag() ? "junk"
                      : def && def->get("rare").flag() ? "rare"
                                                        : "caught";
    toast(fill(text(key), {{"fish", name}, {"price", std::to_string(price)}}), 0, 3800);
}

void onStop(const json::Value& msg) {
    const int32_t id = msg.get("id").asInt(0);
    gFishers.erase(id);
    setHolding(id, false);
    const std::string& why = msg.get("why").str();
    // Only the citizen's own stop with reason "soon" or "away" gets a toast, whose text key is
    // that reason. Other stops only remove the line.
    if (id == state.myId && (why == "soon" || why == "away")) toast(text(why), 0, 3200);
}

void gus() {
    // Nothing happens when no figure named "gus" is in the place.
    if (world::Person* figure = findByName("gus")) talkTo(figure, texts("people.gus.hello"), nullptr);
}

}  // namespace game::fishing
