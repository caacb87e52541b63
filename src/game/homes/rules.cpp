// Placement rules and furniture geometry: whether a piece fits where the player holds it and
// why not, the two extra rules of shops, and what a placed piece brings to the room (footprint,
// wall span, customer cells, seats, light, display points, walk blocking). A cell is 8 map units;
// a piece at cell (x, y) has its corner at (8x + u0, 8y + v0).
#include <algorithm>
#include <cmath>

#include "game/homes/decor.h"

namespace game::decor {

namespace {

constexpr const char* kFacings[4] = {"dl", "dr", "ur", "ul"};
// The one-cell step in front of a piece for each rotation (0: row + 1, 1: col + 1, 2: row - 1, 3:
// col - 1). Seats use it for approach cells and counters for customer cells.
constexpr int32_t kSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

int32_t saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The catalogue size [w, h] in cells, 0 where missing.
std::pair<int32_t, int32_t> sizeOf(const json::Value& entry) {
    const json::Value& size = entry.get("size");
    return {size.at(0).asInt(0), size.at(1).asInt(0)};
}

// Oversized pieces have an empty footprint and never pass fits.
bool tooLarge(const json::Value& entry) {
    const auto [w, h] = sizeOf(entry);
    return w > kMaxPieceCells || h > kMaxPieceCells;
}

// Maps any rotation into 0 to 3: -1 gives 3, 5 gives 1.
int32_t mod4(int32_t rot) { return ((rot % 4) + 4) % 4; }

bool inside(const homes::Room& room, int32_t col, int32_t row) {
    return col >= 0 && row >= 0 && col < room.width && row < room.height;
}

// Callers check inside first; this does no bounds check.
int32_t index(const homes::Room& room, int32_t col, int32_t row) { return col + row * room.width; }

// Floors rather than truncates: 12 gives cell 1, -0.5 gives cell -1.
int32_t cellFloor(float v) { return saturate(static_cast<int64_t>(std::floor(v / 8))); }

// The pieces other than the one being moved whose item the catalogue knows.
std::vector<std::pair<const Piece*, const json::Value*>> others(const std::vector<Piece>& pieces,
                                                                int32_t movingId) {
    std::vector<std::pair<const Piece*, const json::Value*>> out;
    for (const Piece& p : pieces)
        if (p.id != movingId)
            if (const json::Value* e = findFurniture(p.item)) out.emplace_back(&p, e);
    return out;
}

// The corner of a piece in map units.
std::pair<float, float> corner(int32_t x, int32_t y, float u0, float v0) {
    return {8.0f * static_cast<float>(x) + u0, 8.0f * static_cast<float>(y) + v0};
}

}  // namespace

const char* facingOf(int32_t rot) { return kFacings[mod4(rot)]; }

// Odd rotations swap width and height.
std::pair<int32_t, int32_t> footprintSize(const json::Value& entry, int32_t rot) {
    const auto [w, h] = sizeOf(entry);
    return rot % 2 != 0 ? std::make_pair(h, w) : std::make_pair(w, h);
}

// Cells are listed row by row from (x, y). For example, a 2 by 1 piece at (3, 4) with rotation 1
// gives (3, 4) and (3, 5).
std::vector<world::Cell> footprint(const json::Value& entry, int32_t x, int32_t y, int32_t rot) {
    std::vector<world::Cell> cells;
    if (tooLarge(entry)) return cells;
    const auto [w, h] = footprintSize(entry, rot);
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j)
            cells.push_back({saturate(int64_t{x} + j), saturate(int64_t{y} + i)});
    return cells;
}

// The half-open range along the wall in map units: x for the back wall (rotation 0), y for the end
// wall otherwise. Only the width counts; for example, x = 2 with w = 3 gives [16, 40).
std::pair<int32_t, int32_t> wallSpan(const json::Value& entry, int32_t x, int32_t y, int32_t rot) {
    const int64_t p = rot != 0 ? y : x;
    const int64_t w = sizeOf(entry).first;
    return {saturate(8 * p), saturate(8 * (p + w))};
}

// Moves a point from the unrotated W by H local space into the rotated one, measured from the
// corner. For example, with w = 2 and h = 1 (W = 16, H = 8), the point (4, 4) with rotation 1
// gives (4, 12). Any other rotation value is treated as 0.
std::pair<float, float> rotated(const json::Value& entry, int32_t rot, float px, float py) {
    const auto [w, h] = sizeOf(entry);
    const float W = 8.0f * static_cast<float>(w), H = 8.0f * static_cast<float>(h);
    switch (rot) {
        case 1: return {py, W - px};
        case 2: return {W - px, H - py};
        case 3: return {H - py, px};
        default: return {px, py};
    }
}

// Only rotations below the entry's "rots" are allowed, and only 0 without it. A nullopt result
// means the piece fits; otherwise the result is the message to show. Wall pieces are checked
// against their wall's length, its blocked ranges and other pieces on the same wall. Floor pieces
// must lie on floor cells away from cells kept clear, and may overlap only pieces of the other
// layer (rugs under furniture).
Verdict fits(const homes::Room& room, const std::vector<Piece>& pieces, const json::Value& entry,
             int32_t x, int32_t y, int32_t rot, int32_t movingId) {
    const json::Value& rots = entry.get("rots");
    const int32_t allowed = rots.kind == json::KindNumber ? rots.asInt(0) : 1;
    if (rot < 0 || rot >= allowed || tooLarge(entry)) return "That doesn't fit there.";
    const auto rest = others(pieces, movingId);

    if (isWall(entry)) {
        const auto [s, e] = wallSpan(entry, x, y, rot);
        const homes::Wall& wall = rot != 0 ? room.end : room.back;
        // The span must end at least 2 units short of the wall's length: with a length of 48, e
        // may be at most 46.
        if (s < 0 || int64_t{e} > int64_t{wall.length} - 2) return "That doesn't fit on the wall there.";
        for (const auto& [a, b] : wall.blocked)
            if (s < b && a < e) return "There's a window or a door in the way.";
        for (const auto& [p, other] : rest) {
            if (!isWall(*other) || p->rot != rot) continue;
            const auto [s2, e2] = wallSpan(*other, p->x, p->y, p->rot);
            if (s < e2 && s2 < e) return "Something already hangs there.";
        }
        return std::nullopt;
    }

    const std::vector<world::Cell> cells = footprint(entry, x, y, rot);
    for (const world::Cell& c : cells) {
        if (!inside(room, c.col, c.row) || !room.floor[index(room, c.col, c.row)])
            return "That doesn't fit there.";
        if (room.doors.count(index(room, c.col, c.row))) return "Keep the doorway clear.";
    }
    const bool rug = isRug(entry);
    std::set<std::pair<int32_t, int32_t>> occupied;
    for (const auto& [p, other] : rest) {
        if (isWall(*other) || isRug(*other) != rug) continue;
        for (const world::Cell& c : footprint(*other, p->x, p->y, p->rot)) occupied.insert({c.col, c.row});
    }
    for (const world::Cell& c : cells)
        if (occupied.count({c.col, c.row})) return rug ? "Rugs can't overlap." : "Something's already there.";
    return std::nullopt;
}

// Each "serves" cell's centre is rotated, floored to a cell, added to (x, y), then moved one step
// in front. For example, serves [0, 0] on a 1 by 1 piece at (5, 5) with rotation 0 gives (5, 6).
std::vector<world::Cell> servedCells(const json::Value& entry, int32_t x, int32_t y, int32_t rot) {
    std::vector<world::Cell> out;
    const int32_t* step = kSteps[mod4(rot)];
    for (const json::Value& s : entry.get("serves").items()) {
        const float c = static_cast<float>(s.at(0).asInt(0)), r = static_cast<float>(s.at(1).asInt(0));
        const auto [rx, ry] = rotated(entry, rot, 8 * c + 4, 8 * r + 4);
        out.push_back({saturate(int64_t{x} + step[0] + cellFloor(rx)),
                       saturate(int64_t{y} + step[1] + cellFloor(ry))});
    }
    return out;
}

// A skipId of 0 skips nothing.
std::vector<world::Cell> allServedCells(const std::vector<Piece>& pieces, int32_t skipId) {
    std::vector<world::Cell> out;
    for (const Piece& p : pieces) {
        if (skipId != 0 && p.id == skipId) continue;
        const json::Value* e = findFurniture(p.item);
        if (!e || e->get("serves").kind == json::KindNull) continue;
        for (const world::Cell& c : servedCells(*e, p.x, p.y, p.rot)) out.push_back(c);
    }
    return out;
}

// Cells where customers stand are added to those kept clear, so fits rejects floor pieces that
// cover them with "Keep the doorway clear."
homes::Room withServedCells(const homes::Room& room, const std::vector<Piece>& pieces,
                            int32_t movingId) {
    homes::Room copy = room;
    for (const world::Cell& c : allServedCells(pieces, movingId))
        copy.doors.insert(saturate(int64_t{c.col} + int64_t{c.row} * room.width));
    return copy;
}

// Each customer cell must be walkable among the other pieces and outside the counter's own
// footprint. The moving piece is left out of the walk mask.
Verdict counterRoom(const homes::Room& room, const std::vector<Piece>& pieces,
                    const json::Value& entry, int32_t x, int32_t y, int32_t rot, int32_t movingId) {
    if (entry.get("serves").kind == json::KindNull) return std::nullopt;
    std::vector<Piece> rest;
    for (const Piece& p : pieces)
        if (movingId == 0 || p.id != movingId) rest.push_back(p);
    const world::Grid mask = walkMask(room, rest);
    const std::vector<world::Cell> own = footprint(entry, x, y, rot);
    for (const world::Cell& c : servedCells(entry, x, y, rot)) {
        const bool mine = std::find(own.begin(), own.end(), c) != own.end();
        if (!mask.walkable(c.col, c.row) || mine) return "Customers need room in front of the counter.";
    }
    return std::nullopt;
}

Verdict fitsInShop(const homes::Room& room, const std::vector<Piece>& pieces,
                   const json::Value& entry, int32_t x, int32_t y, int32_t rot, int32_t movingId) {
    // General fit comes first, checked with every counter's customer cells kept clear; then the
    // moved piece's own counter room is checked.
    if (Verdict v = fits(withServedCells(room, pieces, movingId), pieces, entry, x, y, rot, movingId))
        return v;
    return counterRoom(room, pieces, entry, x, y, rot, movingId);
}

// Starts from the room's floor and clears cells under pieces that block walking. Cells outside the
// room are ignored.
world::Grid walkMask(const homes::Room& room, const std::vector<Piece>& pieces) {
    world::Grid grid{room.width, room.height, room.floor};
    for (const Piece& p : pieces) {
        const json::Value* e = findFurniture(p.item);
        if (!e || !blocksWalking(*e)) continue;
        for (const world::Cell& c : footprint(*e, p.x, p.y, p.rot))
            if (inside(room, c.col, c.row)) grid.cells[index(room, c.col, c.row)] = 0;
    }
    return grid;
}

// The seat cell comes from the rotated centre of "cell", and the approach cell is one step in
// front of it. The sitting point is "at", rotated and added to the corner.
std::vector<Seat> seatsOf(const json::Value& entry, int32_t x, int32_t y, int32_t rot, float u0,
                          float v0) {
    std::vector<Seat> out;
    const int32_t* step = kSteps[mod4(rot)];
    const auto [cu, cv] = corner(x, y, u0, v0);
    for (const json::Value& s : entry.get("seats").items()) {
        const json::Value& cell = s.get("cell");
        const json::Value& at = s.get("at");
        const auto [rx, ry] = rotated(entry, rot, 8.0f * static_cast<float>(cell.at(0).asInt(0)) + 4,
                                      8.0f * static_cast<float>(cell.at(1).asInt(0)) + 4);
        Seat seat;
        seat.col = saturate(int64_t{x} + cellFloor(rx));
        seat.row = saturate(int64_t{y} + cellFloor(ry));
        seat.approachCol = saturate(int64_t{seat.col} + step[0]);
        seat.approachRow = saturate(int64_t{seat.row} + step[1]);
        const auto [au, av] = rotated(entry, rot, static_cast<float>(at.at(0).num(0)),
                                      static_cast<float>(at.at(1).num(0)));
        seat.u = cu + au;
        seat.v = cv + av;
        seat.facing = facingOf(rot);
        seat.use = entry.get("use").str();
        out.push_back(std::move(seat));
    }
    return out;
}

// Light is [l0, l1, l2] with l2 the height. On the back wall the light sits 1 unit off the wall at
// 8x + u0 + l0. On the end wall it is measured back from the span's far end: y = 2, w = 3, l0 = 4
// gives v = 36 + v0.
Light lightOf(const json::Value& entry, int32_t x, int32_t y, int32_t rot, float u0, float v0) {
    const json::Value& l = entry.get("light");
    if (l.kind == json::KindNull) return {};
    const float l0 = static_cast<float>(l.at(0).num(0)), l1 = static_cast<float>(l.at(1).num(0));
    const float l2 = static_cast<float>(l.at(2).num(0));
    const float w = static_cast<float>(sizeOf(entry).first);
    if (isWall(entry)) {
        if (rot == 0) return {8.0f * static_cast<float>(x) + u0 + l0, v0 + 1, l2, true};
        return {u0 + 1, 8.0f * (static_cast<float>(y) + w) + v0 - l0, l2, true};
    }
    const auto [cu, cv] = corner(x, y, u0, v0);
    const auto [ru, rv] = rotated(entry, rot, l0, l1);
    return {cu + ru, cv + rv, l2, true};
}

std::vector<Display> displaysOf(const json::Value& entry, int32_t x, int32_t y, int32_t rot,
                                float u0, float v0) {
    std::vector<Display> out;
    const float w = static_cast<float>(sizeOf(entry).first);
    const auto [cu, cv] = corner(x, y, u0, v0);
    for (const json::Value& d : entry.get("displays").items()) {
        const float d0 = static_cast<float>(d.at(0).num(0)), d1 = static_cast<float>(d.at(1).num(0));
        const float d2 = static_cast<float>(d.at(2).num(0));
        // Wall pieces place displays like lightOf does, but they use d1 as the distance from the
        // wall instead of 1.
        if (isWall(entry) && rot == 0) {
            out.push_back({8.0f * static_cast<float>(x) + u0 + d0, v0 + d1, d2});
        } else if (isWall(entry)) {
            out.push_back({u0 + d1, 8.0f * (static_cast<float>(y) + w) + v0 - d0, d2});
        } else {
            const auto [ru, rv] = rotated(entry, rot, d0, d1);
            out.push_back({cu + ru, cv + rv, d2});
        }
    }
    return out;
}

// Displays are ordered by piece id, with ties kept in the input order.
std::vector<Display> allDisplays(const std::vector<Piece>& pieces, float u0, float v0) {
    std::vector<const Piece*> sorted;
    for (const Piece& p : pieces) sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Piece* a, const Piece* b) { return a->id < b->id; });
    std::vector<Display> out;
    for (const Piece* p : sorted)
        if (const json::Value* e = findFurniture(p->item))
            for (const Display& d : displaysOf(*e, p->x, p->y, p->rot, u0, v0)) out.push_back(d);
    return out;
}

}  // namespace game::decor
