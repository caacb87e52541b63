// The boarding scene: Johnny and Haith walk up to the boarding citizen, say their lines and walk
// with the citizen to the train's door, timed by the server clock so every client on the place
// sees the same walk. Also the train's HUD chips and the server's announcements.
#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/train/train.h"
#include "network/net.h"
#include "world/path.h"
#include "world/person.h"

namespace game::train {

namespace {

// Walk speed in ms per path cell, passed to setPath: 2000 / 9 ≈ 222 ms, so nine cells take two
// seconds.
constexpr double kWalkMsPerCell = 2000.0 / 9;

// Server numbers pass through here, so a NaN or infinite t0 or ms reads as def and every step time
// stays finite.
double finiteOr(double x, double def) { return std::isfinite(x) ? x : def; }

// The two escort guests carry these fixed ids. endEscort removes extras by this test, and speak
// drives only figures that pass it.
bool isGuestId(int32_t id) { return id == kJohnnyId || id == kHaithId; }

// Adds in 64 bits and clamps back into the int32 range. A column of INT32_MAX with dc = 1
// therefore stays at INT32_MAX instead of overflowing.
world::Cell offset(world::Cell c, int32_t dc, int32_t dr) {
    const auto add = [](int32_t a, int32_t b) {
        const int64_t s = static_cast<int64_t>(a) + b;
        return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
    };
    return {add(c.col, dc), add(c.row, dr)};
}

// Every extra whose npcId equals speaker and whose id is a guest id gets the line, turned toward
// the escorted citizen's cell at server time when that citizen is found. The bubble lasts 30% of
// the scene length, capped at 2600 ms: ms = 5000 gives 1500 ms and ms = 10000 gives 2600. The talk
// animation lasts 1400 ms either way.
void speak(const std::string& speaker, const std::string& line, int32_t escorted, double ms) {
    world::Person* citizen = person(escorted);
    for (world::Person& g : state.extras) {
        if (g.npcId != speaker || !isGuestId(g.id)) continue;
        if (citizen) {
            const double now = net::serverNow();
            g.facing = facing(g.cellAt(now), citizen->cellAt(now));
        }
        g.speech = line;
        g.speechUntil = state.now + std::min(0.3 * ms, 2600.0);
        g.talkUntil = state.now + 1400;
    }
}

}  // namespace

// Function-local static, so there is one escort state for the process, built on first use.
Escort& escort() {
    static Escort e;
    return e;
}

// The id becomes kJohnnyId - n, so n = 0 gives kJohnnyId and n = 1 gives kHaithId. A known npcId
// takes its name, title and look from the catalogue. An unknown one uses the id as the name and a
// default look. Each call appends a new extra, so the same n twice gives two figures with one id.
void addGuest(world::Map* map, const std::string& npcId, world::Cell cell, int n) {
    world::Person p;
    p.id = kJohnnyId - n;
    p.npc = true;
    p.npcId = npcId;
    p.map = map;
    const auto known = data::npcs.find(npcId);
    if (known != data::npcs.end()) {
        p.name = known->second.name;
        p.title = known->second.title;
        p.setLook(known->second.look);
    } else {
        p.name = npcId;
        p.setLook(data::Look{});
    }
    p.setCell(cell);
    p.facing = "dl";
    p.homeCell = cell;
    p.homeFacing = "dl";
    state.extras.push_back(std::move(p));
}

// The signed-in citizen is found through me(). Any other id is looked for among the extras first
// and then through person(). The target is snapped to a walkable cell with 6 as the search bound.
// The path runs from the cell the figure holds at server time now, with 30000 as the search limit.
// A path shorter than two cells leaves the figure as it is.
void walkFigure(world::Map* map, int32_t id, world::Cell target) {
    if (!map) return;
    world::Person* figure = nullptr;
    if (id == state.myId) {
        figure = me();
    } else {
        for (world::Person& g : state.extras)
            if (g.id == id) figure = &g;  // the last one with that id
        if (!figure) figure = person(id);
    }
    if (!figure) return;
    const double now = net::serverNow();
    const std::optional<world::Cell> goal = world::nearestWalkable(map->walk, target.col, target.row, 6);
    if (!goal) return;
    std::vector<world::Cell> path = world::findPath(map->walk, figure->cellAt(now), *goal, 30000);
    if (path.size() > 1) figure->setPath(std::move(path), now, now, kWalkMsPerCell);
}

// Removes both guests and resets the escort to idle. It runs before a new scene starts and again
// as each scene's last step.
void endEscort() {
    state.extras.remove_if([](const world::Person& p) { return isGuestId(p.id); });
    Escort& e = escort();
    e.id = 0;
    e.t0 = 0;
    e.ms = 0;
    e.steps.clear();
    e.active = false;
}

// Acts only on a map whose document has a rail, and only when the escorted citizen is known. Any
// scene already running is ended first, so guests are never doubled.
void onEscort(const json::Value& m) {
    world::Map* map = state.map.get();
    if (!map || map->doc.get("rail").kind == json::KindNull) return;
    const int32_t id = m.get("id").asInt(0);
    world::Person* citizen = person(id);
    if (!citizen) return;
    endEscort();
    const double now = net::serverNow();
    const world::Door* door = map->door("train");
    const bool hasDoor = door && !door->cells.empty();
    const world::Cell at = citizen->cellAt(now);

    // The second guest's start is the rail's escort.haith pair [col, row] when given, else one
    // column left and four rows below the citizen. It is then snapped to a walkable cell, or falls
    // back to the citizen's own cell when none is near.
    const json::Value& haithAt = map->doc.get("rail").get("escort").get("haith");
    world::Cell haith = haithAt.kind != json::KindNull
                            ? world::Cell{haithAt.at(0).asInt(0), haithAt.at(1).asInt(0)}
                            : offset(at, -1, 4);
    haith = world::nearestWalkable(map->walk, haith.col, haith.row, 6).value_or(at);

    // The first guest starts at the train door's first cell, or at the citizen's cell when there
    // is no door. Both guests then walk to cells beside the citizen.
    addGuest(map, "johnny", hasDoor ? door->cells.front() : at, 0);
    addGuest(map, "haith", haith, 1);
    walkFigure(map, kJohnnyId, offset(at, 1, 0));
    walkFigure(map, kHaithId, offset(at, 0, 1));

    Escort& e = escort();
    e.active = true;
    e.id = id;
    e.t0 = finiteOr(m.get("t0").num(0), 0);
    e.ms = finiteOr(m.get("ms").num(0), 0);
    const double t0 = e.t0, ms = e.ms;
    const json::Value& lines = text("escort");
    // Line i is due at t0 + (0.18 + 0.2·i)·ms. With ms = 10000, lines fall 1800, 3800 and 5800 ms
    // after t0. The lambda captures by value because it outlives this call.
    for (size_t i = 0; i < lines.items().size(); ++i) {
        const json::Value& line = lines.items()[i];
        const std::string speaker = line.at(0).str(), said = line.at(1).str();
        e.steps.push_back({t0 + (0.18 + 0.2 * static_cast<double>(i)) * ms,
                           [speaker, said, id, ms] { speak(speaker, said, id, ms); }});
    }
    // At 0.76 of the scene, the citizen and both guests walk to the door. The step reads the map
    // current when it runs, not the one held at scheduling.
    if (hasDoor) {
        const world::Cell d = door->cells.front();
        e.steps.push_back({t0 + 0.76 * ms, [id, d] {
                               world::Map* here = state.map.get();
                               walkFigure(here, id, d);
                               walkFigure(here, kJohnnyId, d);
                               walkFigure(here, kHaithId, offset(d, 1, 1));
                           }});
    }
    // The scene ends 4% past its nominal length, at 1.04·ms.
    e.steps.push_back({t0 + 1.04 * ms, [] { endEscort(); }});
}

// Steps are moved out first because a running step may call endEscort, which clears e.steps. Due
// steps run in list order. The rest are put back only while the escort is still active, so the
// ending step drops any steps still waiting.
void runSteps(double now) {
    Escort& e = escort();
    if (!e.active) return;
    std::vector<EscortStep> steps = std::move(e.steps);
    e.steps.clear();
    std::vector<EscortStep> kept;
    for (EscortStep& s : steps) {
        if (s.at <= now) {
            s.run();
        } else {
            kept.push_back(std::move(s));
        }
    }
    if (e.active)
        for (EscortStep& s : kept) e.steps.push_back(std::move(s));
}

// True only for the signed-in citizen being escorted, and until 400 ms past the scene's nominal
// end.
bool escortingMe(double t) {
    const Escort& e = escort();
    return e.active && e.id == state.myId && t < e.t0 + e.ms + 400;
}

// ---------------------------------------------------------------------------------------------
// HUD chips and announcements
// ---------------------------------------------------------------------------------------------

std::string chipText(double now) {
    // No chip without a train state or a map. onLine holds in a car and on the three listed maps.
    const json::Value& s = current();
    world::Map* map = state.map.get();
    if (s.kind == json::KindNull || !map) return "";
    const bool onLine = inCar(map) || map->name == "depot" || map->name == "halifax" ||
                        map->name == "halifax-station";
    const std::string home = doc().get("home").str();
    const json::Value& at = s.get("at");
    const json::Value& leaves = s.get("leaves");
    const bool standing = at.kind == json::KindString;
    // The escort chip takes precedence over every other chip.
    if (escortingMe(now)) return textOf("chipEscort");
    // A departure countdown also shows at central. A non-finite departure time counts as 0 left.
    // The home station uses chipLeaves, and any other station chipAt with its name.
    if (standing && leaves.kind != json::KindNull && (onLine || map->name == "central")) {
        const double l = leaves.num(0);
        const std::string in = minSec(std::isfinite(l) ? l - now : 0);
        if (at.text == home) return fill(textOf("chipLeaves"), {{"in", in}});
        return fill(textOf("chipAt"), {{"at", atName()}, {"in", in}});
    }
    // Standing with no departure time: home shows chipHome, and another station shows chipAt with
    // a fixed text in place of the countdown.
    if (standing && onLine) {
        if (at.text == home) return textOf("chipHome");
        return fill(textOf("chipAt"), {{"at", atName()}, {"in", "\xE2\x80\x94"}});
    }
    // Running: the countdown is to the arrival time, read as 0 when it is not finite.
    if (!standing && onLine) {
        const double a = s.get("arrives").num(0);
        return fill(textOf("chipRun"), {{"to", toName()},
                                        {"in", minSec(std::isfinite(a) ? a - now : 0)}});
    }
    return "";
}

void hudChips(double t) {
    const std::string label = chipText(t);
    // An empty label draws no chip.
    if (!label.empty()) hudChip(label, nullptr, 0xDC5A3F2A, 0xFFFFFFFF);
}

void onAnnounce(const json::Value& m) { toast(m.get("text").str(), 1, 7000); }

}  // namespace game::train
