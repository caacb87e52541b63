// Work at the job spots of the town centre: the due time of every spot, the season, the spot
// pictures of each frame with their tap targets, a tap that works a spot at once or walks there
// first, the job each spot needs, the workers' bubbles, the dogs-out flag and the reset when a
// town is entered.
#include <algorithm>
#include <cmath>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/jobs/jobs.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "network/net.h"
#include "render/render.h"
#include "world/loader.h"
#include "world/numbers.h"
#include "world/path.h"
#include "world/person.h"

namespace game::jobs {

namespace {

// Due times by spot kind, one entry per spot index in the map's order. The four kinds are seeded
// so that onSpot, which only looks kinds up, accepts exactly these and ignores any other.
std::map<std::string, std::vector<double>> table = {
    {"trash", {}}, {"cafe", {}}, {"leaves", {}}, {"snow", {}}};
// Set by onSpots and setSeason; spotPics draws leaves only for "autumn" and snow only for
// "winter".
std::string currentSeason;
// Rebuilt by each spotPics call, so click only hits what the last frame drew.
std::vector<SpotTarget> frameTargets;
// The spot a tap set out to walk to; arrived consumes it.
std::optional<Pending> walkingTo;
bool dogs = false;

// The lists onSpots replaces. These due-list names differ from the SpotKey kinds ("bin", "table")
// that taps send.
constexpr const char* kKinds[] = {"trash", "cafe", "leaves", "snow"};
constexpr double kReach = 14;  // map units from the cell centre within which a tap works at once

// Reads a map number as float, passing 0 as num's fallback.
float coord(const json::Value& v) { return static_cast<float>(v.num(0)); }

// One row of spots drawn from the map: its positions, due list, target key and pictures.
struct Row {
    // A JSON array of [u, v] pairs, one per spot.
    const json::Value& positions;
    // The due-list name checked with due().
    const char* kind;
    // The SpotKey kind given to the tap target.
    const char* key;
    float height;
    std::string (*picture)(size_t i);
};

// Adds a picture and a tap target for each position whose due time has come. Positions past the
// end of the due list are skipped.
void addSpotPics(Pics& pics, const Row& row, double t) {
    const std::vector<json::Value>& items = row.positions.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!due(row.kind, i, t)) continue;
        // The index is clamped so it fits the key's int32_t.
        const SpotKey key{row.key, static_cast<int32_t>(std::min<size_t>(i, INT32_MAX))};
        addPic(pics, row.picture(i), coord(items[i].at(0)), coord(items[i].at(1)), row.height,
               &key);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

std::map<std::string, std::vector<double>>& spots() { return table; }
std::vector<SpotTarget>& targets() { return frameTargets; }
std::optional<Pending>& pending() { return walkingTo; }
void setSeason(const std::string& s) { currentSeason = s; }
std::string season() { return currentSeason; }
bool dogsOut() { return dogs; }

// False for an unknown kind or an index past the list, so a spot the server has not reported is
// never shown. Example: list {5, kNever} at t = 10 shows spot 0 only.
bool due(const std::string& kind, size_t i, double t) {
    const auto it = table.find(kind);
    return it != table.end() && i < it->second.size() && t >= it->second[i];
}

// Numbers are kept as they are and bools become 1 or 0. Anything else gets kNever, which no clock
// reaches.
double dueValue(const json::Value& v) {
    if (v.kind == json::KindNumber) return v.number;
    if (v.kind == json::KindBool) return v.boolean ? 1 : 0;
    return kNever;
}

// Leaves the due table, season and dogs flag as they are; only the walk, story and targets are
// dropped.
void reset() {
    walkingTo.reset();
    story().reset();
    frameTargets.clear();
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

void onSpots(const json::Value& m) {
    // Each message replaces the season and all four lists outright. Each list is cleared first, so
    // only the items this message carries remain.
    currentSeason = m.get("season").str();
    for (const char* kind : kKinds) {
        std::vector<double>& list = table[kind];
        list.clear();
        for (const json::Value& item : m.get(kind).items()) list.push_back(dueValue(item));
    }
}

void onSpot(const json::Value& m) {
    const auto it = table.find(m.get("kind").str());
    if (it == table.end()) return;
    // Unknown kinds were dropped above; the index is range-checked next.
    const int i = m.get("i").asInt();
    // A negative index names no spot, and a huge one would grow the list without bound.
    if (i < 0 || i >= kMaxSpotIndex) return;
    std::vector<double>& list = it->second;
    // Gaps opened by growth are filled with kNever. Example: size 2, i = 5 → size 6, indexes 2–4
    // never due, index 5 set from "at".
    if (static_cast<size_t>(i) >= list.size()) list.resize(static_cast<size_t>(i) + 1, kNever);
    list[static_cast<size_t>(i)] = dueValue(m.get("at"));
}

void onWorking(const json::Value& m) {
    world::Person* p = person(m.get("id").asInt());
    if (!p) return;
    // The bubble text is game text "jobs.working.<kind>"; a kind with no string there shows no
    // bubble but still stops the mouth.
    const json::Value& said = text("working").get(m.get("kind").str());
    if (said.kind == json::KindString) {
        p->speech = said.text;
        // "until" is in server time, so the time left is measured against serverNow and added to
        // the local clock. It shows for at least 400 ms. Example: until = serverNow + 3000 → now +
        // 3000; an until already past → now + 400.
        p->speechUntil = state.now + std::max(m.get("until").num(0) - net::serverNow(), 400.0);
    }
    p->talkUntil = 0;
}

void onDogsOut(const json::Value& out) { dogs = out.flag(); }

// ---------------------------------------------------------------------------------------------
// Pictures and targets
// ---------------------------------------------------------------------------------------------

void addTarget(const SpotKey& key, float u, float v, float z, float w, float h) {
    // Projection needs the map; with none, no target is added.
    if (!state.map) return;
    const auto [x, y] = world::toScreen(state.map.get(), u, v, z);
    // Box of width w centred on the screen point, extending h above it, padded 4 px on every side.
    // Example: w 32, h 30 at (100, 200) → 80, 166, 120, 204. Depth u + v lets click prefer the
    // front-most target.
    frameTargets.push_back(
        {key, u, v, x - w / 2 - 4, y - h - 4, x + w / 2 + 4, y + 4, u + v});
}

void addPic(Pics& pics, const std::string& name, float u, float v, float z, const SpotKey* key) {
    const std::shared_ptr<world::SheetFile>& sheet = state.workSheet;
    if (!sheet) return;
    const json::Value& frame = sheet->doc.get("pics").get(name);
    if (frame.kind != json::KindArray) return;
    // The footprint is keyed by the name up to the first '-', so "leaves-a" and "leaves-c" share
    // "leaves". A name with no '-' uses the whole name.
    const json::Value& fp = sheet->doc.get("fp").get(name.substr(0, name.find('-')));
    // Without a footprint entry, a 4 × 4 box centred on (u, v) is used.
    float du = -2, dv = -2, fw = 4, fh = 4;
    if (fp.kind == json::KindArray) {
        du = coord(fp.at(0));
        dv = coord(fp.at(1));
        fw = coord(fp.at(2));
        fh = coord(fp.at(3));
    }
    render::Pic pic;
    pic.tex = &sheet->image;
    for (int k = 0; k < 4; ++k) pic.src[k] = frame.at(k).asInt();
    pic.anchor[0] = frame.at(4).asInt();
    pic.anchor[1] = frame.at(5).asInt();
    pic.u = u;
    pic.v = v;
    pic.height = z;
    pic.fp[0] = u + du;
    pic.fp[1] = v + dv;
    pic.fp[2] = fw;
    pic.fp[3] = fh;
    pic.alpha = 1;
    pics.push_back(std::move(pic));
    // The tap box takes the picture's source width and height.
    if (key)
        addTarget(*key, u, v, z, static_cast<float>(pics.back().src[2]),
                  static_cast<float>(pics.back().src[3]));
}

void spotPics(Pics& pics, double t) {
    // Cleared before the early returns, so a frame that draws nothing leaves nothing tappable.
    frameTargets.clear();
    // Spots exist only on the map named "central".
    if (!state.workSheet || !state.map || state.map->name != "central") return;
    const json::Value& jobs = state.map->doc.get("jobs");
    if (jobs.kind == json::KindNull) return;
    // Bins and café tables show in every season at height 9. Leaves and snow lie flat at 0.
    addSpotPics(pics, {jobs.get("bins"), "trash", "bin", 9, [](size_t) {
                           return std::string("trashbag");
                       }}, t);
    addSpotPics(pics, {jobs.get("cafe").get("tables"), "cafe", "table", 9, [](size_t) {
                           return std::string("cups");
                       }}, t);
    if (currentSeason == "autumn")
        addSpotPics(pics, {jobs.get("leaves"), "leaves", "leaves", 0, [](size_t i) {
                               // Leaf pictures cycle a, b, c by index; snow alternates a, b.
                               return std::string("leaves-") + "abc"[i % 3];
                           }}, t);
    if (currentSeason == "winter")
        addSpotPics(pics, {jobs.get("snow"), "snow", "snow", 0, [](size_t i) {
                               return std::string("snow-") + "ab"[i % 2];
                           }}, t);
    // Dumpsters and the tub have no picture. They are only tappable for holders of the jobs that
    // use them.
    const std::string job = current();
    if (job == "trash" || job == "leaves") {
        const std::vector<json::Value>& dumps = jobs.get("dumpsters").items();
        for (size_t i = 0; i < dumps.size(); ++i)
            addTarget({"dump", static_cast<int32_t>(std::min<size_t>(i, INT32_MAX))},
                      coord(dumps[i].at(0)), coord(dumps[i].at(1)), 0, 32, 30);
    }
    if (job == "cafe") {
        const json::Value& tub = jobs.get("cafe").get("tub");
        addTarget({"tub", 0}, coord(tub.at(0)), coord(tub.at(1)), 0, 14, 22);
    }
}

// storyPics repeats the same checks itself; this return also skips it when spotPics had nothing to
// draw.
void pics(Pics& pics, double t, double now) {
    spotPics(pics, t);
    if (!state.workSheet || !state.map) return;
    storyPics(pics, t, now);
}

// ---------------------------------------------------------------------------------------------
// Taps, arrival and work
// ---------------------------------------------------------------------------------------------

bool click(float x, float y) {
    // Of all boxes containing the point, the one with the greatest depth wins.
    const SpotTarget* best = nullptr;
    for (const SpotTarget& target : frameTargets)
        if (x >= target.left && x <= target.right && y >= target.top && y <= target.bottom &&
            (!best || target.depth > best->depth))
            best = &target;
    if (!best || !state.map) return false;
    // A copy, so the choice holds whatever later calls do to frameTargets.
    const SpotTarget chosen = *best;
    const world::Cell at = myPos();
    const auto [cu, cv] = state.map->cellCenter(at.col, at.row);
    // Example: a spot 10 units from the player's cell centre is worked at once; at 20 the player
    // walks there first.
    if (std::hypot(chosen.u - cu, chosen.v - cv) <= kReach) {
        work(chosen.key);
        return true;
    }
    world::Map& map = *state.map;
    // Turns the spot's map position into its cell using the map origin and cell size.
    world::Cell cell{world::floorToInt((chosen.u - map.u0) / map.cellSize),
                     world::floorToInt((chosen.v - map.v0) / map.cellSize)};
    const world::Grid& grid = map.walkGrid(state.tourStage, ridingInTown());
    // The spot's own cell may be blocked, so the nearest walkable cell within 6 is used. When
    // there is none, the spot's cell stays.
    if (const std::optional<world::Cell> open = world::nearestWalkable(grid, cell.col, cell.row, 6))
        cell = *open;
    // Remembered so arrived() can work the spot. The tap counts as handled either way.
    walkingTo = Pending{chosen, cell};
    walkTo(cell, false);
    return true;
}

bool arrived(world::Cell cell) {
    if (!walkingTo) return false;
    const Pending p = *walkingTo;
    // Any arrival clears the walk, so stopping on a different cell cancels the work instead of
    // deferring it.
    walkingTo.reset();
    if (!(cell == p.cell)) return false;
    work(p.target.key);
    return true;
}

std::string neededJob(const std::string& kind) {
    if (kind == "bin") return "trash";
    if (kind == "table" || kind == "tub") return "cafe";
    if (kind == "leaves") return "leaves";
    if (kind == "snow") return "snow";
    // A dumpster serves both trash and leaf workers, so it needs whichever of the two is held.
    if (kind == "dump") return current() == "leaves" ? "leaves" : "trash";
    return {};
}

void work(const SpotKey& key) {
    const std::string need = neededJob(key.kind);
    // Only a local gate with a toast; the server still decides what the "work" message achieves.
    if (!need.empty() && current() != need) {
        toast(fill(textString("needJob"), {{"job", displayName(need)}}), 0, 4200);
        return;
    }
    std::string m;
    json::addString(m, "t", "work");
    json::addString(m, "kind", key.kind);
    json::addNumber(m, "i", key.index);
    townSend(json::wrapObject(m));
}

}  // namespace game::jobs
