// Pool tables: the placed tables of the place, the server's records, shot animations, relayed
// aims and the announcements waiting for their shot to end; which table is the player's and
// which balls to draw now.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/pool/pool.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/pages.h"
#include "network/net.h"
#include "world/person.h"

namespace game::pool {

std::vector<MapTable> tables;
std::map<std::string, json::Value> states;
std::map<std::string, Anim> anims;
std::map<std::string, RemoteAim> aims;
std::map<std::string, std::string> said;
std::vector<Said> saidQueue;
MyAim aim;
// Starts far in the past, so no send is on record at first.
double lastAimSent = -1000000000;
double lastTick = -1;
std::string watched;

namespace {

// Members that are missing, not numbers or not finite read 0 before the float conversion saturates
// them.
MapTable readTable(const json::Value& e) {
    MapTable t;
    t.id = e.get("id").str();
    t.feltX = toFloat(finiteNum(e.get("felt").at(0)));
    t.feltY = toFloat(finiteNum(e.get("felt").at(1)));
    t.z = toFloat(finiteNum(e.get("z")));
    for (int i = 0; i < 4; ++i) t.zone[i] = toFloat(finiteNum(e.get("zone").at(i)));
    return t;
}

// A half-open rectangle: its lower edges belong to the zone, its upper edges do not, and a zone
// with x0 >= x1 or y0 >= y1 holds nothing.
bool zoneHolds(const MapTable& t, float u, float v) {
    return t.zone[0] <= u && u < t.zone[2] && t.zone[1] <= v && v < t.zone[3];
}

}  // namespace

float toFloat(double v) {
    constexpr double top = std::numeric_limits<float>::max();
    // Only NaN differs from itself, so NaN becomes 0; other values clamp to the float range.
    return v != v ? 0.0f : static_cast<float>(std::clamp(v, -top, top));
}

// ---------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------

const json::Value& doc() { return data::doc("pool"); }

std::string text(const std::string& key) { return game::text(("pool." + key).c_str()); }

// Non-objects come back as they are. An object is copied entry by entry, and only a "seats" array
// is cut: three seats keep the first two.
json::Value keptRecord(const json::Value& record) {
    if (record.kind != json::KindObject) return record;
    json::Value out;
    out.kind = json::KindObject;
    out.entries.reserve(record.entries.size());
    for (const json::Entry& e : record.entries) {
        if (e.first != "seats" || e.second.kind != json::KindArray) {
            out.entries.push_back(e);
            continue;
        }
        json::Value seats;
        seats.kind = json::KindArray;
        const std::vector<json::Value>& all = e.second.elements;
        seats.elements.assign(all.begin(), all.begin() + std::min(all.size(), maxSeats));
        out.entries.emplace_back(e.first, std::move(seats));
    }
    return out;
}

// The pointer is into the map, valid until that entry is erased or the records are cleared.
const json::Value* stateOf(const std::string& id) {
    const auto it = states.find(id);
    return it == states.end() ? nullptr : &it->second;
}

bool hasSeat(const json::Value& record, int32_t citizen) {
    for (const json::Value& seat : record.get("seats").items())
        if (seat.get("id").asInt(0) == citizen) return true;
    return false;
}

// The map iterates in id order, so when several records seat the player the smallest id wins.
const json::Value* seatedTable() {
    for (const auto& [id, record] : states)
        if (hasSeat(record, state.myId)) return &record;
    return nullptr;
}

// Null unless the player's seated table is in play or practice, it is their turn, no shot is still
// animating and the server is within 300 ms of busyUntil. When this table is not the active aim
// yet, it also resets the aim to the record's default direction, so callers see a ready aim.
const json::Value* myTableAt(double serverMs) {
    const json::Value* t = seatedTable();
    if (!t) return nullptr;
    const std::string& phase = t->get("phase").str();
    if (phase != "play" && phase != "practice") return nullptr;
    if (t->get("turn").asInt(0) != state.myId) return nullptr;
    const std::string& id = t->get("id").str();
    if (anims.count(id)) return nullptr;
    // The negated form makes a NaN time fail too; with busyUntil 10000 a time of 9700 already
    // passes.
    if (!(serverMs >= t->get("busyUntil").num(0) - 300)) return nullptr;
    if (!aim.active || aim.table != id) {
        const auto [x, y] = defaultAim(*t);
        std::tie(aim.dx, aim.dy) = unit(x, y);
        aim.table = id;
        aim.active = true;
    }
    return t;
}

const json::Value* myTable() { return myTableAt(net::serverNow()); }

const MapTable* tableById(const std::string& id) {
    for (const MapTable& t : tables)
        if (t.id == id) return &t;
    return nullptr;
}

// The figure's position at the current server time, checked against each table's zone in placement
// order; the first match wins.
const MapTable* tableAt(world::Person* figure) {
    if (!figure || !state.map) return nullptr;
    const world::Pos p = figure->posAt(net::serverNow());
    for (const MapTable& t : tables)
        if (zoneHolds(t, p.u, p.v)) return &t;
    return nullptr;
}

// While a shot animates, positions come from its frames; otherwise they come from the record's
// balls that are not pocketed.
std::vector<BallPos> ballsAt(const std::string& id, double now) {
    std::vector<BallPos> out;
    const json::Value* record = stateOf(id);
    if (!record) return out;
    const auto it = anims.find(id);
    if (it != anims.end()) {
        const Anim& a = it->second;
        const double t = now - a.start;
        // The animation is dropped 80 ms after its duration, and then the record's balls are
        // drawn.
        if (t > a.durationMs + 80 || a.frames.empty()) {
            anims.erase(it);
        } else {
            // Interpolates between frames: with frameMs 8.33 and t = 20, f = 2.4, so frame 2
            // blends 40% toward frame 3. The index is clamped to the last frame.
            const double f = a.frameMs > 0 ? t / a.frameMs : 0;
            const size_t last = a.frames.size() - 1;
            const double fi = std::clamp(std::floor(f), 0.0, static_cast<double>(last));
            const size_t i = static_cast<size_t>(fi);
            const double frac = std::clamp(f - fi, 0.0, 1.0);
            const std::vector<float>& f0 = a.frames[i];
            const std::vector<float>& f1 = a.frames[std::min(i + 1, last)];
            // Entries are read only while both the ids and the frame hold them.
            for (size_t k = 0; k < a.ids.size() && 2 * k + 1 < f0.size(); ++k) {
                const double x0 = f0[2 * k], y0 = f0[2 * k + 1];
                // A ball already pocketed (the -99 marker) is skipped; one pocketed by the next
                // frame stays at its last position instead of sliding toward -99.
                if (x0 < -50) continue;
                const double x1 = f1[2 * k], y1 = f1[2 * k + 1];
                if (x1 < -50)
                    out.push_back({a.ids[k], x0, y0});
                else
                    out.push_back({a.ids[k], x0 + (x1 - x0) * frac, y0 + (y1 - y0) * frac});
            }
            // Requests another frame so the animation keeps playing without input.
            ui::wake();
            return out;
        }
    }
    for (const Ball& b : parseBalls(record->get("balls")))
        if (!b.in) out.push_back({b.n, b.x, b.y});
    return out;
}

std::string tableTitle(const std::string& id) {
    std::string upper(ui::shown(id));  // a map's table id is drawn, so it is cut first
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The upper-cased id fills the "id" slot of the title text.
    return fill(text("title"), {{"id", upper}});
}

// 0, and any number outside 1..15, counts as the cue.
std::string groupOf(int32_t n) {
    if (n >= 1 && n <= 7) return "solids";
    if (n >= 9 && n <= 15) return "stripes";
    if (n == 8) return "eight";
    return "cue";
}

// Sends {"t": type, "table": id} to the town.
void sendTable(const std::string& type, const std::string& id) {
    std::string m;
    json::addString(m, "t", type);
    json::addString(m, "table", id);
    townSend(json::wrapObject(m));
}

void sit(const std::string& id) { sendTable("poolSit", id); }

// True only while it is the player's shot, and through myTable it also readies the aim.
bool atTable() { return myTable() != nullptr; }

// ---------------------------------------------------------------------------------------------
// Entering a place and the messages
// ---------------------------------------------------------------------------------------------

void enter(world::Map* map, const json::Value& m) {
    tables.clear();
    // Without a map no tables are read.
    const std::vector<json::Value>& placed = map ? map->doc.get("pool").items() : json::Value::null().items();
    if (placed.size() > maxTables)
        std::fprintf(stderr, "pool: a map of %zu tables; the first %zu are read\n", placed.size(), maxTables);
    for (size_t i = 0; i < placed.size() && i < maxTables; ++i) tables.push_back(readTable(placed[i]));
    states.clear();
    anims.clear();
    aims.clear();
    saidQueue.clear();
    clearAim();
    aim.charging = false;
    aim.rotateDir = 0;
    if (!watched.empty() && isPageOpen(watchPage())) closePage();
    watched.clear();
    said.clear();
    // Announcements already made when the place is entered are never shown.
    const std::vector<json::Value>& records = m.get("pool").items();
    if (records.size() > maxTables)
        std::fprintf(stderr, "pool: a place of %zu table records; the first %zu are kept\n", records.size(),
                     maxTables);
    for (size_t i = 0; i < records.size() && i < maxTables; ++i) {
        const std::string& id = records[i].get("id").str();
        states[id] = keptRecord(records[i]);
        said[id] = records[i].get("said").str();
    }
}

void onTable(const json::Value& m) {
    const json::Value& record = m.get("table");
    const std::string id = record.get("id").str();
    const json::Value* old = stateOf(id);
    // Only this place's tables (its own, those its "map" message listed, or a pool table placed
    // in this home, "f" and the piece's number): a record for another place opens nothing and
    // is not kept, so the records stay as many as the place's tables.
    const auto homeTable = [&] {
        // A home table's id is "f" followed by the placed piece's number.
        for (const auto& [n, piece] : homes::placed())
            if (id == "f" + json::intText(n)) return isTablePiece(piece.item);
        return false;
    };
    if (!old && !tableById(id) && !homeTable()) return;
    const bool wasSeated = old && hasSeat(*old, state.myId);
    states[id] = keptRecord(record);
    const json::Value& stored = states[id];

    // The turn moved off the player, so their aim on this table is dropped.
    if (stored.get("turn").asInt(0) != state.myId && aim.active && aim.table == id) clearAim();

    const bool seated = hasSeat(stored, state.myId);
    // Becoming seated opens the watch page on this table; losing the seat closes it if it shows
    // this table.
    if (seated && !wasSeated) {
        watch(id);
    } else if (!seated && wasSeated && watched == id && isPageOpen(watchPage())) {
        closePage();
    }

    const MapTable* placed = tableById(id);
    // Announcements show only to the seated players, the table's watcher, or someone standing in
    // its zone.
    const bool relevant = seated || watched == id || (placed && tableAt(me()) == placed);
    const std::string text = stored.get("said").str();
    if (!text.empty() && text != said[id] && relevant) {
        double delay = 0;
        const auto a = anims.find(id);
        // An announcement waits for the running shot to end: a 3000 ms shot started 1000 ms ago
        // delays it by 2000 ms.
        if (a != anims.end())
            delay = std::max(0.0, a->second.durationMs - (state.now - a->second.start));
        saidQueue.push_back({state.now + delay, text});
    }
    // Stored even when not shown, so the same text arriving later is not queued again.
    said[id] = text;
}

// The shot is replayed locally from its starting balls with the shared simulation at 4 steps per
// frame; the server sends no frames.
void onShot(const json::Value& m) {
    const std::string id = m.get("table").str();
    const json::Value& dir = m.get("dir");
    const json::Value& before = m.get("before");
    const std::vector<Ball> balls = parseBalls(before);
    SimResult r = simulate(balls, finiteNum(dir.at(0)), finiteNum(dir.at(1)),
                           m.get("power").num(0), 4);
    Anim a;
    a.frames = std::move(r.frames);
    a.frameMs = r.frameMs;
    a.durationMs = r.durationMs;
    a.start = state.now;
    // Ids follow the parsed balls, matching the order of each frame's entries.
    for (const Ball& b : balls) a.ids.push_back(b.n);
    anims[id] = std::move(a);
    // A relayed aim for this table ends once its shot is taken.
    aims.erase(id);

    const int32_t by = m.get("by").asInt(0);
    // The shooter's arm stays in the stroke pose for 380 ms.
    if (world::Person* shooter = person(by)) shooter->armUntil = state.now + 380;
    if (by == state.myId) {
        aim.charging = false;
        if (world::Person* self = me()) self->holding = false;
    }
}

void onAim(const json::Value& m) {
    const std::string id = m.get("table").str();
    const json::Value& dir = m.get("dir");
    const auto [dx, dy] = unit(finiteNum(dir.at(0)), finiteNum(dir.at(1)));
    const int32_t aimer = m.get("id").asInt(0);
    // The direction is made unit length and a non-finite power reads 0.
    aims[id] = {dx, dy, finiteNum(m.get("power")), state.now, aimer};

    // The aimer turns toward the cue ball.
    world::Person* figure = person(aimer);
    const MapTable* t = tableById(id);
    const json::Value* record = stateOf(id);
    if (!figure || !t || !record) return;
    // Looks for the first ball whose "n" is 0 or not a number, that is the cue ball.
    for (const json::Value& b : record->get("balls").items()) {
        const json::Value& n = b.get("n");
        if (n.kind == json::KindNumber && n.asInt(0) != 0) continue;
        const double pu = t->feltX + finiteNum(b.get("x"));
        const double pv = t->feltY + finiteNum(b.get("y"));
        const world::Pos pose = figure->posAt(net::serverNow());
        // A seated figure keeps its facing.
        if (pose.seated) return;
        const double du = pu - pose.u, dv = pv - pose.v;
        // The larger offset picks one of the four diagonal facings.
        if (std::fabs(du) >= std::fabs(dv))
            figure->facing = du >= 0 ? "dr" : "ul";
        else
            figure->facing = dv >= 0 ? "dl" : "ur";
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Tables at home
// ---------------------------------------------------------------------------------------------

bool isTablePiece(const std::string& pieceId) {
    const json::Value& pieces = doc().get("homePieces");
    // Without a "homePieces" list only "game-pool" counts; with one, only its string entries
    // match, exactly.
    if (pieces.kind == json::KindNull) return pieceId == "game-pool";
    for (const json::Value& p : pieces.items())
        if (p.kind == json::KindString && p.str() == pieceId) return true;
    return false;
}

// Watches when the player already sits at this home table or when both seats are taken; otherwise
// asks the server to sit.
void useAtHome(int32_t n) {
    const std::string id = "f" + json::intText(n);
    const json::Value* mine = seatedTable();
    if (mine && mine->get("id").str() == id) {
        watch(id);
        return;
    }
    const json::Value* record = stateOf(id);
    if (record && record->get("seats").items().size() >= 2)
        watch(id);
    else
        sit(id);
}

}  // namespace game::pool
