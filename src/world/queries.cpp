// The look-ups the rest of the client asks a loaded map, and keyframe tracks.
#include <algorithm>
#include <cmath>

#include "data/registry.h"
#include "world/map.h"
#include "world/numbers.h"

namespace world {

// Gives the centre of a cell in map units: with cellSize 32 and u0 = 0, column 2 centres at u =
// 80.
std::pair<float, float> Map::cellCenter(int32_t col, int32_t row) const {
    return {static_cast<float>(col) * cellSize + u0 + cellSize * 0.5f,
            static_cast<float>(row) * cellSize + v0 + cellSize * 0.5f};
}

const Grid& Map::walkGrid(const std::string& purpose, bool withRide) {
    // An override grid wins over every purpose and ride.
    if (walkOverride) return *walkOverride;
    // The town centre keeps shoppers and strollers to their own zones (doors stay reachable).
    if (name == "central" && (purpose == "store" || purpose == "walk")) {
        // Each purpose grid is built on first request and kept in purposeGrids for later calls.
        auto found = purposeGrids.find(purpose);
        if (found != purposeGrids.end()) return found->second;
        Grid g = walk;
        auto zone = zones.find(purpose);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                const int32_t k = c + r * cols;
                if (!g.cells[k]) continue;
                const auto [cu, cv] = cellCenter(c, r);
                // A walkable cell stays open when it is a door or its centre lies in one of the
                // purpose's zone areas. With no zone for the purpose, only doors stay open.
                bool open = doorIndex.count(k) > 0;
                if (!open && zone != zones.end()) {
                    for (const Area& a : zone->second) {
                        if (a.contains(cu, cv)) {
                            open = true;
                            break;
                        }
                    }
                }
                g.cells[k] = open;
            }
        }
        return purposeGrids.emplace(purpose, std::move(g)).first->second;
    }
    if (withRide && !ride.empty()) {
        // walkOrRide is rebuilt on each such call, so the returned reference shows the walk grid
        // plus every ride cell as of the latest call.
        walkOrRide = walk;
        for (size_t k = 0; k < walkOrRide.cells.size() && k < ride.size(); ++k)
            if (ride[k]) walkOrRide.cells[k] = 1;
        return walkOrRide;
    }
    return walk;
}

// Bilinear interpolation of the height field. It gives 0 with no map or field, outside the field,
// or for NaN coordinates.
float Map::heightAt(const Map* map, float u, float v) {
    if (!map || !map->heightField) return 0;
    const HeightField& f = *map->heightField;
    const double fx = (double(u) - f.u0) / f.step;
    const double fy = (double(v) - f.v0) / f.step;
    // The negated tests also reject NaN, and the upper bounds keep i + 1 and j + 1 inside the
    // field.
    if (!(fx >= 0) || !(fy >= 0) || fx >= f.cols - 1 || fy >= f.rows - 1) return 0;
    const int32_t i = static_cast<int32_t>(std::floor(fx));
    const int32_t j = static_cast<int32_t>(std::floor(fy));
    // A field shorter than its size never loads; this keeps a bare parse safe all the same.
    const size_t last = static_cast<size_t>(i + 1) + static_cast<size_t>(j + 1) * f.cols;
    if (last >= f.z.size()) return 0;
    const float s = static_cast<float>(fx - i);
    const float t = static_cast<float>(fy - j);
    auto z = [&](int32_t a, int32_t b) { return f.z[a + static_cast<size_t>(b) * f.cols]; };
    // s blends along columns and t along rows: s = 0.25 and t = 0 give 0.75 z(i, j) + 0.25 z(i +
    // 1, j).
    return ((1 - s) * z(i, j + 1) + s * z(i + 1, j + 1)) * t +
           ((1 - s) * z(i, j) + s * z(i + 1, j)) * (1 - t);
}

bool Map::isOutdoors(float u, float v) const {
    // Only town maps have an outdoors, and a town without zones is outdoors everywhere. Otherwise
    // a point is indoors when it lies inside any area of a zone whose name starts with one of the
    // rides document's indoor prefixes.
    if (kind != "town") return false;
    if (zones.empty()) return true;
    const json::Value& indoor = data::doc("rides").get("indoor");
    for (const auto& [zoneName, areas] : zones) {
        bool prefixed = false;
        for (const json::Value& p : indoor.items()) {
            if (zoneName.compare(0, p.str().size(), p.str()) == 0) {
                prefixed = true;
                break;
            }
        }
        if (!prefixed) continue;
        for (const Area& a : areas)
            if (a.contains(u, v)) return false;
    }
    return true;
}

Cell Map::screenToCell(float x, float y) const {
    // Undoes the ground-level projection: x - originX = 64 and y - originY = 48 give a = 32 and b
    // = 48, so u = 40 and v = 8.
    const float a = (x - static_cast<float>(originX)) * 0.5f;
    const float b = y - static_cast<float>(originY);
    float u = (b + a) * 0.5f;
    float v = (b - a) * 0.5f;
    if (heightField && heightField->top > 0) {
        // Search down from the highest ground for the raised point that shows at (x, y).
        // The loader refuses fields whose top would make this loop long; the cap keeps a bare
        // parse of such a field from looping for ever.
        const float top = heightField->top;
        // Tries the levels top, top - 1 and so on while they stay above zero. The first level the
        // ground reaches at the shifted point gives the point shown; otherwise the ground-zero
        // point stays.
        for (int n = 0; n < 4096 && top - static_cast<float>(n) > 0; ++n) {
            const float g = top - static_cast<float>(n);
            const float ug = (2 * g + b + a) * 0.5f;
            const float vg = (2 * g + b - a) * 0.5f;
            if (heightAt(this, ug, vg) >= g) {
                u = ug;
                v = vg;
                break;
            }
        }
    }
    // Points off the grid give cells off it, negative ones included, since nothing is clamped
    // here.
    return {floorToInt((double(u) - u0) / cellSize), floorToInt((double(v) - v0) / cellSize)};
}

const Seat* Map::cellInfo(Cell cell) const {
    if (cell.col < 0 || cell.row < 0 || cell.col >= cols || cell.row >= rows) return nullptr;
    const int32_t k = cell.col + cell.row * cols;
    // An extra seat on a cell takes precedence over a map seat there.
    if (auto e = extraSeats.find(k); e != extraSeats.end()) return &e->second;
    if (auto s = seatIndex.find(k); s != seatIndex.end()) return &seats[s->second];
    return nullptr;
}

const Spot* Map::spotAt(Cell cell) const {
    int32_t k;
    if (!cellIndex(cell.col, cell.row, cols, k)) return nullptr;
    auto s = spotIndex.find(k);
    return s == spotIndex.end() ? nullptr : &spots[s->second];
}

const Door* Map::door(const std::string& id) const {
    for (const Door& d : doors)
        if (d.id == id) return &d;
    return nullptr;
}

std::vector<Cell> Map::interactCells(const std::string& id) const {
    std::vector<Cell> cells;
    for (const Spot& s : spots)
        if (s.id == id) cells.insert(cells.end(), s.cells.begin(), s.cells.end());
    return cells;
}

bool Map::isIce(float u, float v) const {
    if (ice.empty()) return false;
    int32_t k;
    if (!cellIndex(floorToInt((double(u) - u0) / cellSize), floorToInt((double(v) - v0) / cellSize),
                   cols, k))
        return false;
    return ice.count(k) > 0;
}

TrackPose sampleTrack(const std::vector<TrackKey>& track, double t) {
    TrackPose pose;
    if (track.empty()) return pose;
    const TrackKey& first = track.front();
    // Before the first key, and past the last key below, the pose rests on that key with moving
    // false.
    if (t <= first.t) return {first.u, first.v, first.h, first.facing, false, 0, 0};
    for (size_t i = 0; i + 1 < track.size(); ++i) {
        const TrackKey& a = track[i];
        const TrackKey& b = track[i + 1];
        // Pairs that end before t are passed over. So are keys with equal times, which would
        // divide by zero.
        if (b.t < t || b.t == a.t) continue;
        const float f = static_cast<float>((t - a.t) / (b.t - a.t));
        pose.u = a.u + (b.u - a.u) * f;
        pose.v = a.v + (b.v - a.v) * f;
        pose.h = a.h + (b.h - a.h) * f;
        pose.facing = b.facing.empty() ? a.facing : b.facing;
        // With keys at t = 0, u = 0 and t = 100, u = 10, a time of t = 25 gives u = 2.5, moving
        // true, and the later key's facing unless that facing is empty.
        pose.moving = a.u != b.u || a.v != b.v || a.h != b.h;
        pose.du = b.u - a.u;
        pose.dv = b.v - a.v;
        return pose;
    }
    const TrackKey& last = track.back();
    return {last.u, last.v, last.h, last.facing, false, 0, 0};
}

std::vector<TrackKey> readTrack(const json::Value& rows, size_t most) {
    // Reads at most "most" rows, each [t, u, v, h, facing]. Absent entries become 0 or an empty
    // facing.
    const size_t n = std::min(rows.items().size(), most);
    std::vector<TrackKey> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const json::Value& r = rows.items()[i];
        keys.push_back({r.at(0).num(0), static_cast<float>(r.at(1).num(0)),
                        static_cast<float>(r.at(2).num(0)), static_cast<float>(r.at(3).num(0)),
                        r.at(4).str()});
    }
    return keys;
}

}  // namespace world
