// Reading the room layers: the terrain drawn under everything, the door of the placed thing under
// a tap, a room townsperson's next line and the props drawn under riders in town.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "game/placed/inner.h"
#include "imgui_internal.h"
#include "game/placed/placed.h"
#include "game/state.h"
#include "world/numbers.h"

namespace game::placed {

namespace {

// Works out how the room layers look and what they hit. It gives each cell's light factor from its
// corner heights and a hash, finds a thing's door cell, hit-tests taps against drawn frames, picks
// a townsperson's next line, emits ride props under riders in town, and writes the terrain as raw
// quads into an ImGui draw list. Everything is read through layers(), which the rebuild fills:
// hitTest depends on its shown count, and drawLayer reuses cell looks keyed by map, size and
// rebuild counter. kCh and kRh mix a column and a row into hash seeds, so each cell's jitter and
// speck spots stay the same from frame to frame.
constexpr uint32_t kCh = 374761393u, kRh = 668265263u;

// Saturates rather than wraps, so a door offset added to an extreme origin stays at the int32
// edge.
int32_t clampCell(int64_t x) { return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); }

// Twenty-four hash bits divided by 2^24 give a value in [0, 1): the largest, 16777215, maps just
// under 1, and 24 bits fit a float exactly.
float frac24(uint32_t e) { return static_cast<float>(h24(e)) / 16777216.0f; }

// Splits 0xRRGGBB into ImGui's colour with full alpha; for example, 0x336699 gives red 0x33, green
// 0x66 and blue 0x99.
ImU32 packed(int32_t rgb) {
    return IM_COL32((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
}

// Corner height (x, y) of the layer map, 0 without heights or outside the grid.
float cornerHeight(int32_t x, int32_t y) {
    const Layers& l = layers();
    if (l.heights.empty() || !l.map || x < 0 || y < 0 || x > l.map->cols || y > l.map->rows) return 0;
    // Corners form a (cols + 1) by (rows + 1) grid, so x may equal cols; on a 4-column map corner
    // (4, 2) sits at 4 + 2 * 5 = 14.
    return static_cast<float>(l.heights[static_cast<size_t>(x) + static_cast<size_t>(y) * (l.map->cols + 1)]);
}

// Rounds half away from zero, as std::round does, for the window coordinates of visible cells.
inline float roundNear(float x) {
    // Truncation after adding ±0.5: 2.5 gives 3, -2.5 gives -3, and -0.4 gives 0.
    return static_cast<float>(static_cast<int32_t>(x + (x >= 0 ? 0.5f : -0.5f)));
}

}  // namespace

// An xor-shift and multiply mix keeping the low 24 bits; it depends only on its input, so the same
// seed always gives the same spot or jitter.
uint32_t h24(uint32_t e) {
    e ^= e >> 13;
    e *= 1274126177u;
    e ^= e >> 16;
    return e & 0xffffffu;
}

// Each 8-bit channel is scaled, truncated and clamped to 0..255; 0x808080 at factor 1.28 gives 128
// * 1.28 = 163.84, so 0xa3a3a3.
int32_t shade(int32_t colour, float factor) {
    auto ch = [&](int shift) {
        const float v = static_cast<float>((colour >> shift) & 0xff) * factor;
        return std::clamp(static_cast<int32_t>(v), 0, 255);
    };
    return (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

namespace {

// The light factor of cell (c, r) from its four corner heights.
float shadeOf(int32_t c, int32_t r, float h00, float h10, float h01, float h11) {
    // su is the mean rise across the cell along a row (right corners minus left), sv the mean rise
    // down a column.
    const float su = ((h10 + h11) - (h00 + h01)) / 2;
    const float sv = ((h01 + h11) - (h00 + h10)) / 2;
    // A flat cell gives 1; su = 4 and sv = 0 give 1 - 0.34 + 0.2 = 0.86. The result is kept within
    // 0.62..1.28.
    const float s = std::clamp(1 - (sv + su) * 0.085f + (su - sv) * 0.05f, 0.62f, 1.28f);
    const uint32_t e = static_cast<uint32_t>(c) * kCh + static_cast<uint32_t>(r) * kRh + 0x7fffffffu;
    // The hash adds a fixed per-cell jitter of 0.97..1.03 on top of the slope light.
    return s * (0.97f + 0.06f * frac24(e));
}

}  // namespace

// Corners off the grid or without heights read 0, so on flat terrain only the hash jitter varies
// the light.
float cellShade(int32_t c, int32_t r) {
    return shadeOf(c, r, cornerHeight(c, r), cornerHeight(c + 1, r), cornerHeight(c, r + 1),
                   cornerHeight(c + 1, r + 1));
}

// The door is an offset along one edge of the thing's size (w, h), placed by rotation on the cell
// just outside that edge. A missing definition, door or size gives no cell.
std::optional<world::Cell> doorCell(const Thing& t) {
    const json::Value* def = findDef(t.lib, t.item);
    if (!def) return std::nullopt;
    const json::Value& door = def->get("door");
    const json::Value& size = def->get("size");
    if (door.kind == json::KindNull || size.kind == json::KindNull) return std::nullopt;
    const double d = door.kind == json::KindNumber || door.kind == json::KindBool ? door.num(0) : 0;
    // The small epsilon makes a whole door count land on the cell before it: a door of 2 floors to
    // f = 1, and 1.5 also floors to 1.
    const double e = d - 0.000001;
    const int64_t w = size.at(0).asInt(0), h = size.at(1).asInt(0);
    // g mirrors f along the width: with w = 3 and a door of 1, f = 0 and g = floor(2.000001) = 2.
    const int64_t f = world::floorToInt(e), g = world::floorToInt(static_cast<double>(w) - e);
    const int64_t i = t.i, j = t.j;
    // The double modulo maps negative rotations into 0..3; for example, rot -1 becomes 3.
    switch (((t.rot % 4) + 4) % 4) {
        // Rotation 0 puts the door below the footprint (row j + h). Rotations 1, 2 and 3 put it
        // right of it, above it (row j - 1) and left of it (column i - 1).
        case 0: return world::Cell{clampCell(i + f), clampCell(j + h)};
        case 1: return world::Cell{clampCell(i + h), clampCell(j + g)};
        case 2: return world::Cell{clampCell(i + g), clampCell(j - 1)};
        default: return world::Cell{clampCell(i - 1), clampCell(j + f)};
    }
}

// Returns the door cell of the thing whose drawn frame contains window point (x, y), not the
// thing's own cell. With needFootprint, the tapped cell must also lie under one of its frames'
// footprints.
std::optional<world::Cell> hitTest(float x, float y, world::Cell cell, bool needFootprint) {
    const Layers& l = layers();
    if (!l.map) return std::nullopt;
    const world::Map& m = *l.map;
    // Only the things the room draws: those past the props bound are neither drawn nor hit.
    for (size_t k = std::min(l.shown, l.things.size()); k-- > 0;) {
        // Walks from the last shown thing to the first, so where several frames cover the point,
        // the later thing in the list wins.
        const Thing& t = l.things[k];
        if (t.draft) continue;
        const std::optional<world::Cell> door = doorCell(t);
        const json::Value* def = findDef(t.lib, t.item);
        if (!door || !def) continue;
        // A cell spans 8 world units from the map origin (u0, v0); the height is sampled at the
        // origin cell's centre, as the rebuild does for props.
        const float ou = static_cast<float>(t.i) * 8 + m.u0, ov = static_cast<float>(t.j) * 8 + m.v0;
        const auto [px, py] = world::toScreen(&m, ou, ov, world::Map::heightAt(&m, ou + 4, ov + 4));
        // Rounded like the prop anchors in the rebuild, so the hit box matches the drawn pixels.
        const double bx = std::round(px), by = std::round(py);
        bool hit = false, under = false;
        for (const json::Value& f : shownFrames(t, *def)) {
            const double x0 = bx + f.at(4).asInt(0), y0 = by + f.at(5).asInt(0);
            // Frame entries 4 and 5 are the offset from the anchor, and 2 and 3 the width and
            // height; the edges count as inside.
            if (x0 <= x && x <= x0 + f.at(2).num(0) && y0 <= y && y <= y0 + f.at(3).num(0)) hit = true;
            if (needFootprint)
                forEachFootprint(t, f, [&](int32_t c, int32_t r) { under = under || (world::Cell{c, r} == cell); });
        }
        // A hit without footprint matching is enough; otherwise both must hold for the same thing.
        if (hit && (!needFootprint || under)) return door;
    }
    return std::nullopt;
}

std::string nextLine(world::Person& npc) {
    const size_t n = npc.lines.size();
    if (n == 0) return {};
    int32_t index = 0;
    if (npc.mode == "order") {
        // "order" cycles: with 3 lines and lastLine 2 the next is 0; a lastLine of -1 starts at 0.
        index = static_cast<int32_t>((static_cast<int64_t>(npc.lastLine) + 1) % static_cast<int64_t>(n));
        // A lastLine far below zero gives a negative remainder in C++, which is pulled back to the
        // first line.
        if (index < 0) index = 0;
    } else if (n > 1) {
        // The seed changes only when the whole part of state.now does, so repeat calls within that
        // span begin from the same draw; a negative clock counts as 0.
        const uint32_t clock = static_cast<uint32_t>(static_cast<int64_t>(std::max(state.now, 0.0)));
        uint32_t e = static_cast<uint32_t>(npc.npcNumber) * kRh + clock * kCh +
                     static_cast<uint32_t>(npc.lastLine) * 0x7fffffffu;
        for (int tries = 0;; ++tries) {
            // frac24 stays below 1, so the product stays below n; the modulo also catches a float
            // product rounded up to n.
            index = static_cast<int32_t>(static_cast<size_t>(frac24(e) * static_cast<float>(n)) % n);
            if (index != npc.lastLine) break;
            if (tries == 16) {  // a run of repeats: take the next line instead
                index = static_cast<int32_t>((static_cast<size_t>(std::max(npc.lastLine, 0)) + 1) % n);
                break;
            }
            e += 0x9e3779b9u;
        }
    }
    npc.lastLine = index;
    return npc.lines[static_cast<size_t>(index)];
}

// turn is the ride's "turns" entry for the facing, wrapped into 0..rots-1: -1 with rots 4 gives 3.
// Fewer than two rotations means turn 0. The bias is +40 for facings listed in "over", else -40.
std::pair<int32_t, float> seatTurn(const json::Value& ride, const std::string& facing, int32_t rots) {
    int32_t turn = 0;
    if (rots >= 2) {
        // Clamping before truncation keeps a huge or non-finite number within int64 range.
        const int64_t raw = static_cast<int64_t>(std::trunc(std::clamp(ride.get("turns").get(facing).num(0), -1e9, 1e9)));
        turn = static_cast<int32_t>(((raw % rots) + rots) % rots);
    }
    float bias = -40;
    for (const json::Value& f : ride.get("over").items())
        if (f.str() == facing) bias = 40;
    return {turn, bias};
}

// Appends one picture per ride frame under each riding, unseated person standing outdoors on a
// town map. These come from the props sheet, so they draw beneath the rider.
void seatProps(std::vector<render::Pic>& pics, const std::vector<world::Person*>& people, double now) {
    world::Map* m = state.map.get();
    // Only town maps with a loaded props sheet draw ride props.
    if (!m || m->kind != "town" || !state.propsSheet) return;
    for (world::Person* p : people) {
        if (!p || p->rideKind.empty() || p->sit) continue;
        const world::Pos pose = p->posAt(now);
        // Poses that sit or strike a pose, and spots indoors, show no ride.
        if (pose.seated || pose.posed || !m->isOutdoors(pose.u, pose.v)) continue;
        const json::Value* ride = world::rideDef(p->rideKind);
        if (!ride) continue;
        // The ride's prop can be replaced by the prop of the style whose id matches the person's
        // ride style; if several match, the last one wins.
        std::string prop = ride->get("prop").str();
        for (const json::Value& s : ride->get("styles").items())
            if (s.get("id").str() == p->rideStyle) prop = s.get("prop").str();
        const json::Value* def = findDef("props", prop);
        if (!def) continue;
        const auto [tex, pixels] = pageOf("props", *def);
        if (!tex || !*tex) continue;
        // The pose's facing wins over the person's stored facing when it is set.
        const std::string facing = pose.facing.empty() ? p->facing : pose.facing;
        const int32_t rots = def->get("rots").asInt(0);
        const auto [turn, bias] = seatTurn(*ride, facing, rots);
        const json::Value& size = def->get("size");
        // Odd turns swap the footprint: a size of (3, 2) at turn 1 gives w = 2 and h = 3.
        const float w = static_cast<float>(size.at(turn % 2).num(0));
        const float h = static_cast<float>(size.at(1 - turn % 2).num(0));
        const json::Value& seat = ride->get("seat").get(facing);
        const float sx = static_cast<float>(seat.at(0).num(0)), sy = static_cast<float>(seat.at(1).num(0));
        // The rider's point is raised by the bias, the same height given to the picture below, so
        // anchor and depth agree.
        const auto [bx, by] = world::toScreen(m, pose.u, pose.v, pose.height + bias);
        // The prop's corner sits half its footprint before the rider: w cells of 8 units, halved,
        // is w * 4.
        const auto [cx, cy] = world::toScreen(m, pose.u - w * 4, pose.v - h * 4, pose.height);
        const json::Value& sprites = def->get("sprites");
        // The frame set named by the empty key is used, else the first set, else null, which
        // yields no frames.
        const json::Value* set = &sprites.get("");
        if (set->kind == json::KindNull)
            set = sprites.members().empty() ? &json::Value::null() : &sprites.members().front().second;
        const std::vector<json::Value>& frames = set->at(turn).items();
        // At most kMaxRideFrames frames are emitted per rider.
        for (size_t k = 0; k < std::min(frames.size(), kMaxRideFrames); ++k) {
            const json::Value& f = frames[k];
            render::Pic pic;
            pic.tex = tex;
            pic.pixels = pixels;
            for (int k = 0; k < 4; ++k) pic.src[k] = f.at(k).asInt(0);
            pic.anchor[0] = world::floorToInt(std::round(bx - cx - f.at(4).num(0) - sx));
            pic.anchor[1] = world::floorToInt(std::round(by - cy - f.at(5).num(0) - sy));
            pic.u = pose.u;
            pic.v = pose.v;
            // The same biased height as the anchor, so a rider's "over" facings sort the prop in
            // front.
            pic.height = pose.height + bias;
            // A 6-unit square footprint roughly centred on the rider.
            pic.fp[0] = pose.u - 3.05f;
            pic.fp[1] = pose.v - 3.05f;
            pic.fp[2] = pic.fp[3] = 6;
            pic.alpha = p->alpha;
            pics.push_back(std::move(pic));
        }
    }
}

namespace {

// What the terrain drawing reads of one cell: its ground type (-1: none drawn), its light factor
// and the three colours every cell of a type draws.
struct CellLook {
    // Type -1 means no ground is drawn: no type was set, or it lies outside the loaded types.
    int32_t type = -1;
    float shade = 1;
    ImU32 fill = 0, speck = 0, light = 0;
};

// Looks up the cell's own type in the sparse map keyed c + r * cols, else the base type, and
// shades its three colours by the cell's light factor.
CellLook lookOf(const Layers& l, int32_t c, int32_t r, float h00, float h10, float h01, float h11) {
    const auto own = l.cells.find(c + r * l.map->cols);
    const int32_t type = own != l.cells.end() ? own->second : l.base;
    // Returns the default look (type -1) for a negative or unknown type, so drawLayer skips the
    // cell.
    if (type < 0 || type >= static_cast<int32_t>(l.types.size())) return {};
    const TerrainType& tt = l.types[static_cast<size_t>(type)];
    const float s = shadeOf(c, r, h00, h10, h01, h11);
    return {type, s, packed(shade(tt.colour, s)), packed(shade(tt.speck, s)), packed(shade(tt.light, s))};
}

// The cells' looks change only with the layers: kept from one frame to the next, for maps up to
// this many cells (about 4 MB); larger ones are worked out per visible cell every frame.
constexpr int64_t kMaxCachedCells = int64_t(1) << 18;

// The looks are valid only for this map pointer, rebuild count and grid size; any change rebuilds
// them.
struct LookCache {
    const world::Map* map = nullptr;
    uint32_t rebuilds = 0;
    int32_t cols = 0, rows = 0;
    std::vector<CellLook> cells;  // c + r * cols
};

// Returns the looks of every cell, rebuilt once per change of the layers, or null for maps over
// kMaxCachedCells (2^18 = 262144 cells). In that case drawLayer computes a look for each visible
// cell.
const std::vector<CellLook>* cachedLooks(const Layers& l) {
    static LookCache cache;
    const world::Map& m = *l.map;
    // The cache is emptied so a large map does not hold a stale table.
    if (int64_t(m.cols) * m.rows > kMaxCachedCells) {
        cache = LookCache{};
        return nullptr;
    }
    // A hit needs all four keys; the rebuild counter changes on every layer message that rebuilds.
    if (cache.map == &m && cache.rebuilds == l.rebuilds && cache.cols == m.cols && cache.rows == m.rows)
        return &cache.cells;
    cache.map = &m;
    cache.rebuilds = l.rebuilds;
    cache.cols = m.cols;
    cache.rows = m.rows;
    // Stored row by row, at c + r * cols, the same index drawLayer reads.
    cache.cells.assign(static_cast<size_t>(m.cols) * static_cast<size_t>(m.rows), CellLook{});
    for (int32_t r = 0; r < m.rows; ++r)
        for (int32_t c = 0; c < m.cols; ++c)
            cache.cells[static_cast<size_t>(c) + static_cast<size_t>(r) * m.cols] =
                lookOf(l, c, r, cornerHeight(c, r), cornerHeight(c + 1, r), cornerHeight(c, r + 1),
                       cornerHeight(c + 1, r + 1));
    return &cache.cells;
}

// Quads written straight into reserved room of the draw list, in the vertex and index order of
// ImDrawList::PrimQuadUV and PrimRect.
inline void writeQuad(ImDrawList* dl, ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d, ImVec2 uv, ImU32 col) {
    // Space must already be reserved with PrimReserve; this writes two triangles (a, b, c) and (a,
    // c, d) and advances the write pointers and vertex index by four.
    const ImDrawIdx idx = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    ImDrawIdx* i = dl->_IdxWritePtr;
    i[0] = idx;
    i[1] = static_cast<ImDrawIdx>(idx + 1);
    // All four vertices share one uv, a white texel, so the quad shows flat colour.
    i[2] = static_cast<ImDrawIdx>(idx + 2);
    i[3] = idx;
    i[4] = static_cast<ImDrawIdx>(idx + 2);
    i[5] = static_cast<ImDrawIdx>(idx + 3);
    ImDrawVert* v = dl->_VtxWritePtr;
    v[0] = {a, uv, col};
    v[1] = {b, uv, col};
    v[2] = {c, uv, col};
    v[3] = {d, uv, col};
    dl->_VtxWritePtr += 4;
    dl->_VtxCurrentIdx += 4;
    dl->_IdxWritePtr += 6;
}

}  // namespace

// Draws each cell's ground fill, pattern strokes and grain specks as quads, back to front by
// diagonal. It does nothing unless the scene's map is the layers' map and there are types plus a
// base or at least one cell.
void drawLayer(ImDrawList* dl, render::Renderer& r, render::Scene& scene) {
    const Layers& l = layers();
    if (!scene.map || scene.map != l.map || (l.base < 0 && l.cells.empty()) || l.types.empty()) return;
    const world::Map& m = *l.map;
    const int32_t cols = m.cols, rows = m.rows;
    // An empty grid has no diagonals to draw.
    if (cols + rows - 1 <= 0) return;
    // Zoom below 1 counts as 1 for margins and speck sizes.
    const float z = static_cast<float>(std::max(r.zoom, 1));
    const float left = -56 * z, right = r.width + 56 * z, top = -120 * z, bottom = r.height + 40 * z;
    // The projection is affine: a corner's window point is the origin's plus a step per column,
    // per row and per unit of height.
    const ImVec2 o = r.toScreen(m.u0, m.v0, 0), oc = r.toScreen(m.u0 + 8, m.v0, 0);
    const ImVec2 orow = r.toScreen(m.u0, m.v0 + 8, 0), oh = r.toScreen(m.u0, m.v0, 1);
    // Steps in window pixels per column, per row and per height unit, taken from three projected
    // points.
    const ImVec2 sc(oc.x - o.x, oc.y - o.y), sr(orow.x - o.x, orow.y - o.y), sh(oh.x - o.x, oh.y - o.y);
    const int32_t* heights = l.heights.empty() ? nullptr : l.heights.data();
    // Height corners are cols + 1 wide; the loop never reads past column cols or row rows.
    const size_t stride = static_cast<size_t>(cols) + 1;
    auto height = [&](int32_t c, int32_t row) {
        return heights ? static_cast<float>(heights[static_cast<size_t>(c) + static_cast<size_t>(row) * stride]) : 0.0f;
    };
    // Corner (c, row) at height h is o + c * sc + row * sr + h * sh; for example, corner (2, 1) at
    // height 3 is o + 2sc + sr + 3sh.
    auto at = [&](int32_t c, int32_t row, float h) {
        const float fc = static_cast<float>(c), fr = static_cast<float>(row);
        return ImVec2(o.x + fc * sc.x + fr * sr.x + h * sh.x, o.y + fc * sc.y + fr * sr.y + h * sh.y);
    };
    // Null for large maps, in which case looks are computed per visible cell below.
    const std::vector<CellLook>* looks = cachedLooks(l);
    // How far each type's strokes reach in cell-local units (a pattern may draw outside its
    // cell), so that a cell lying wholly outside the window is skipped: none of its pixels shows.
    static thread_local std::vector<std::array<float, 4>> reach;  // u0, v0, u1, v1
    // Reused from frame to frame without reallocating; rebuilt every call because types may
    // change.
    reach.clear();
    for (const TerrainType& tt : l.types) {
        // Starts from the cell's own unit square and grows to each stroke's endpoints, which may
        // lie outside 0..1.
        std::array<float, 4> e{0, 0, 1, 1};
        for (const Stroke& st : tt.pattern) {
            e[0] = std::min({e[0], st.a, st.c});
            e[1] = std::min({e[1], st.b, st.d});
            e[2] = std::max({e[2], st.a, st.c});
            e[3] = std::max({e[3], st.b, st.d});
        }
        reach.push_back(e);
    }
    // At zoom 1 this gives 2 + 2 = 4 pixels of slack.
    const float margin = std::max(2 * z, 1.0f) + 2;  // a speck's size, a line's half width, rounding
    // Thousands of cells a frame: their shapes are written straight into the draw list as
    // plain triangles, without the outline and anti-aliasing passes of the path functions.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel(), rectWhite = dl->_Data->TexUvWhitePixel;
    // Each diagonal d holds the cells with c + row = d; drawing d in increasing order paints
    // nearer cells over farther ones.
    for (int32_t d = 0; d <= cols + rows - 2; ++d) {
        // The row range keeps c within 0..cols-1: with 3 columns and 2 rows, d = 3 gives row 1
        // only, with c = 2.
        for (int32_t row = std::max(0, d - cols + 1); row <= std::min(d, rows - 1); ++row) {
            const int32_t c = d - row;
            const float h00 = height(c, row);
            const ImVec2 p00 = at(c, row, h00);
            // A coarse cull by the cell's origin corner against the padded window, before any look
            // or corner is computed.
            if (p00.x < left || p00.x > right || p00.y < top || p00.y > bottom) continue;
            const float h10 = height(c + 1, row), h01 = height(c, row + 1), h11 = height(c + 1, row + 1);
            // From the cache when there is one, else worked out now from the corners just read.
            const CellLook look = looks ? (*looks)[static_cast<size_t>(c) + static_cast<size_t>(row) * cols]
                                        : lookOf(l, c, row, h00, h10, h01, h11);
            if (look.type < 0) continue;
            const TerrainType& tt = l.types[static_cast<size_t>(look.type)];
            const float s = look.shade;
            const ImVec2 p10 = at(c + 1, row, h10), p11 = at(c + 1, row + 1, h11), p01 = at(c, row + 1, h01);
            // The pattern maps cell-local (a, b) through the edges from p00 to p10 and to p01, a
            // parallelogram that ignores p11.
            const ImVec2 eu(p10.x - p00.x, p10.y - p00.y), ev(p01.x - p00.x, p01.y - p00.y);
            auto local = [&](float a, float b) { return ImVec2(p00.x + a * eu.x + b * ev.x, p00.y + a * eu.y + b * ev.y); };
            {
                const std::array<float, 4>& e = reach[static_cast<size_t>(look.type)];
                // p11 is added because a sloped cell's far corner can stick out of the
                // parallelogram.
                const ImVec2 k[5] = {local(e[0], e[1]), local(e[2], e[1]), local(e[0], e[3]), local(e[2], e[3]), p11};
                float x0 = k[0].x, x1 = k[0].x, y0 = k[0].y, y1 = k[0].y;
                for (const ImVec2& q : k) {
                    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
                    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
                }
                // Skipped when the box around the strokes, widened by the margin, misses the
                // window.
                if (x1 + margin < 0 || x0 - margin > r.width || y1 + margin < 0 || y0 - margin > r.height) continue;
            }
            // One fill quad, one per stroke and one per speck; the writes below must match this
            // count, since the reserved space is used as written.
            const int n = 1 + static_cast<int>(tt.pattern.size()) + tt.grain;
            dl->PrimReserve(6 * n, 4 * n);
            // Each corner is pushed out 0.6 px (top up, right out, bottom down, left out), so
            // neighbouring fills overlap and leave no seams.
            writeQuad(dl, ImVec2(p00.x, p00.y - 0.6f), ImVec2(p10.x + 0.6f, p10.y), ImVec2(p11.x, p11.y + 0.6f),
                      ImVec2(p01.x - 0.6f, p01.y), white, look.fill);
            for (const Stroke& st : tt.pattern) {
                // Strokes marked 'l' use the type's light colour; any other mark uses its speck
                // colour.
                const int32_t base = st.colour == 'l' ? tt.light : tt.speck;
                // Light-coloured quads keep their full colour; every other stroke is shaded by the
                // cell's factor.
                const ImU32 col = packed(st.kind == 'q' && st.colour == 'l' ? base : shade(base, s));
                // A 'q' stroke fills the cell-space rectangle from (a, b) to (c, d).
                if (st.kind == 'q') {
                    writeQuad(dl, local(st.a, st.b), local(st.c, st.b), local(st.c, st.d), local(st.a, st.d), white, col);
                    continue;
                }
                // A line one pixel thick: a thin quad along it.
                const ImVec2 a = local(st.a, st.b), b = local(st.c, st.d);
                const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
                // The normal is scaled to half a pixel, making a line one pixel thick. A
                // zero-length line gives a quad with no area.
                const float nx = len > 0 ? -dy / len * 0.5f : 0, ny = len > 0 ? dx / len * 0.5f : 0.5f;
                writeQuad(dl, ImVec2(a.x + nx, a.y + ny), ImVec2(b.x + nx, b.y + ny), ImVec2(b.x - nx, b.y - ny),
                          ImVec2(a.x - nx, a.y - ny), white, col);
            }
            // Speck positions depend only on column, row and index, so they stay in place from
            // frame to frame.
            const uint32_t ch = static_cast<uint32_t>(c) * kCh, rh = static_cast<uint32_t>(row) * kRh;
            // Specks are half the zoom tall, at least one pixel.
            const float qh = std::max(z / 2, 1.0f);
            for (int32_t k = 0; k < tt.grain; ++k) {
                const uint32_t kk = static_cast<uint32_t>(k) * 0x7fffffffu;
                // Each speck falls within 0.1..0.9 of the cell on both axes; the -10 and -20
                // offsets give u and v different seeds.
                const ImVec2 q = local(0.1f + 0.8f * frac24(kk + ch + rh - 10), 0.1f + 0.8f * frac24(kk + ch + rh - 20));
                // The first speck of a water type is twice as wide.
                const float w = tt.water && k == 0 ? 4 : 2;
                const float qw = std::max(w * z / 2, 1.0f);
                // Specks are snapped to whole pixels, and their colour alternates between speck
                // and light by index.
                const float x0 = roundNear(q.x), y0 = roundNear(q.y);
                writeQuad(dl, ImVec2(x0, y0), ImVec2(x0 + qw, y0), ImVec2(x0 + qw, y0 + qh), ImVec2(x0, y0 + qh), rectWhite,
                          k % 2 == 0 ? look.speck : look.light);
            }
        }
    }
}

}  // namespace game::placed
