// Room layers: the module state of the entered room, the four layer messages, the ground types
// of the "terrain" document, sprite pages, and the rebuild that turns the layers into the walk
// mask, the layer props, the height field and the room's townsfolk.
#include "game/placed/placed.h"
#include "game/placed/inner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/look.h"
#include "data/names.h"
#include "data/registry.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/state.h"
#include "world/loader.h"
#include "world/numbers.h"
#include "world/textures.h"
#include "game/placed/plug.h"

namespace game::placed {

namespace {

// Keeps the entered room's layers in one module-level state and updates it from room messages.
// onEnter resets everything; onPlaced, onNpcs, onEntrances and onTerrain act only when the message
// names the entered instance. Setters store things, entrances, terrain cells, corner heights and
// townsfolk, then rebuild recomputes the walk mask from a saved copy of the map's own mask, blocks
// footprints, townsfolk cells, unwalkable ground and cliffs, and replaces the map's layer props.
// Sprite pages past page 0 download asynchronously; a completion from an earlier entry is dropped
// by comparing entry counters, and a successful one rebuilds.
Layers L;
// When set, page downloads go through it instead of net::picture.
PageLoader pageLoader;

int32_t saturate(int64_t x) {
    return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// A number truncated (saturated); anything else, true and false included, is 0.
int32_t wholeNumber(const json::Value& v) { return v.kind == json::KindNumber ? v.asInt(0) : 0; }

// Requires an entered room; the message's "room" must equal the "instance" from the enter message.
bool forThisRoom(const json::Value& msg) { return L.map && msg.get("room").str() == L.instance; }

// "#rrggbb" (at least seven characters) as 0xRRGGBB, else the fallback.
int32_t colourOf(const json::Value& v, int32_t fallback) {
    const std::string& s = v.str();
    if (s.size() < 7 || s[0] != '#') return fallback;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return fallback;
    return static_cast<int32_t>(std::strtol(s.substr(1, 6).c_str(), nullptr, 16));
}

// Fills the types from the "terrain" document once, when rebuild finds none. If the document is
// absent nothing is added, so the next rebuild tries again.
void loadTerrainTypes() {
    const json::Value& doc = data::doc("terrain");
    if (doc.kind == json::KindNull) return;
    // An absent "cliff" gives 7: a cell whose corners differ by more than that is closed to
    // walking.
    L.cliff = doc.get("cliff").kind == json::KindNull ? 7 : doc.get("cliff").num(0);
    for (const json::Value& t : doc.get("types").items()) {
        TerrainType type;
        type.colour = colourOf(t.get("colour"), 0);
        type.speck = colourOf(t.get("speck"), 0);
        type.light = colourOf(t.get("light"), 0);
        type.walk = t.get("walk").flag(false);
        type.water = t.get("group").str() == "Water";
        // An absent grain gives 4 specks; a given one is clamped to 0..64.
        const json::Value& grain = t.get("grain");
        // The specks are drawn per visible cell every frame, so a huge grain is capped.
        type.grain = grain.kind == json::KindNull ? 4 : std::clamp(wholeNumber(grain), 0, 64);
        // The pattern is looked up by the type's pattern name; an unknown name gives no strokes.
        const json::Value& pattern = doc.get("patterns").get(t.get("pattern").str());
        for (const json::Value& s : pattern.items()) {
            if (type.pattern.size() >= 64) break;  // drawn per visible cell: capped like the grain
            const std::string& kind = s.at(0).str();
            const std::string& colour = s.at(1).str();
            const json::Value& at = s.at(2);
            // Each stroke is [kind, colour, [a, b, c, d]]; only the first character of kind and
            // colour is kept, and an empty string gives '\0'.
            type.pattern.push_back({kind.empty() ? '\0' : kind[0], colour.empty() ? '\0' : colour[0],
                                    static_cast<float>(at.at(0).num(0)), static_cast<float>(at.at(1).num(0)),
                                    static_cast<float>(at.at(2).num(0)), static_cast<float>(at.at(3).num(0))});
        }
        L.types.push_back(std::move(type));
    }
}

bool inGrid(int32_t c, int32_t r) { return L.map && c >= 0 && r >= 0 && c < L.map->cols && r < L.map->rows; }

// Sets cell (c, r) to type t; cells outside the grid are ignored, as their key would alias
// another cell.
void setCell(const json::Value& e, bool removeNegative) {
    // Each entry is [column, row, type].
    const int32_t c = e.at(0).asInt(0), r = e.at(1).asInt(0), t = e.at(2).asInt(0);
    if (!inGrid(c, r)) return;
    const int32_t key = c + r * L.map->cols;
    // Terrain edits pass removeNegative, so a negative type drops the override and the cell shows
    // the base again. A full terrain load stores negatives, and such a cell draws nothing.
    if (removeNegative && t < 0) L.cells.erase(key);
    else L.cells[key] = t;
}

// Each point is [i, j, height], with i in 0..cols and j in 0..rows; the heights must already be
// sized by zeroCorners.
void setCorners(const json::Value& pts) {
    const int32_t w = L.map->cols + 1;
    for (const json::Value& p : pts.items()) {
        const int32_t i = p.at(0).asInt(0), j = p.at(1).asInt(0);
        if (i < 0 || j < 0 || i > L.map->cols || j > L.map->rows) continue;
        L.heights[static_cast<size_t>(i) + static_cast<size_t>(j) * w] = p.at(2).asInt(0);
    }
}

void zeroCorners() {
    // One height per grid corner: a 4 by 3 map has 5 * 4 = 20.
    L.heights.assign(static_cast<size_t>(L.map->cols + 1) * static_cast<size_t>(L.map->rows + 1), 0);
}

// Turns the corner heights into the map's height field, with one sample per corner 8 units apart
// and top the greatest height. Without heights the field is dropped, except on the two named maps.
void applyHeights() {
    world::Map& m = *L.map;
    if (L.heights.empty()) {
        if (m.name != "riverpark" && m.name != "riverpark-winter") m.heightField.reset();
        return;
    }
    world::HeightField f;
    f.u0 = m.u0;
    f.v0 = m.v0;
    f.step = 8;
    f.cols = m.cols + 1;
    f.rows = m.rows + 1;
    f.z.reserve(L.heights.size());
    for (int32_t h : L.heights) {
        f.z.push_back(static_cast<float>(h));
        f.top = std::max(f.top, static_cast<float>(h));
    }
    m.heightField = std::move(f);
}

// Replaces all terrain: the base is -1 when absent, and heights exist only when "pts" is a
// non-empty array, with unlisted corners at 0.
void setTerrain(const json::Value& t) {
    L.base = -1;
    L.cells.clear();
    L.heights.clear();
    if (t.kind != json::KindNull) {
        L.base = wholeNumber(t.get("base"));
        for (const json::Value& e : t.get("cells").items()) setCell(e, false);
        if (t.get("pts").kind == json::KindArray && t.get("pts").size() > 0) {
            zeroCorners();
            setCorners(t.get("pts"));
        }
    }
    applyHeights();
}

// Replaces the things, keeping at most kMaxThings and noting the excess on stderr.
void setThings(const json::Value& list) {
    L.things.clear();
    if (list.size() > kMaxThings)
        std::fprintf(stderr, "placed: a room message placed %zu things; the first %zu are shown\n",
                     list.size(), kMaxThings);
    for (const json::Value& v : list.items()) {
        if (L.things.size() == kMaxThings) break;
        Thing t;
        t.id = v.get("id").asInt(0);
        t.lib = v.get("lib").str();
        t.item = v.get("item").str();
        t.finish = v.get("finish").str();
        t.i = v.get("i").asInt(0);
        t.j = v.get("j").asInt(0);
        t.rot = v.get("rot").asInt(0);
        t.draft = v.get("draft").flag(false);
        L.things.push_back(std::move(t));
    }
}

void setEntrances(const json::Value& list) {
    L.entrances.clear();
    for (const json::Value& v : list.items())
        L.entrances.push_back({v.get("id").asInt(0), v.get("i").asInt(0), v.get("j").asInt(0),
                               v.get("name").str()});
}

// Replaces only the numbered room townsfolk in state.npcs, adds at most kMaxFiguresPerMessage new
// ones, and records their cells for rebuild to block.
void setNpcs(const json::Value& list) {
    std::erase_if(state.npcs, [](const world::Person& p) { return p.npcNumber != 0; });
    L.npcCells.clear();
    size_t added = 0;
    for (const json::Value& v : list.items()) {
        if (added == world::kMaxFiguresPerMessage) break;
        world::Person p;
        const int32_t id = v.get("id").asInt(0);
        // Only numbered room townsfolk are replaced by the next list: one without a number
        // would stay for good and be added again by every repeat.
        if (id == 0) continue;
        // The figure id is derived from the number: 5 gives -1005.
        p.id = saturate(-1000 - static_cast<int64_t>(id));
        p.npcNumber = id;
        p.name = v.get("name").str();
        p.title = v.get("title").str();
        p.npc = true;
        p.npcId = "custom-" + std::to_string(id);
        p.map = L.map;
        p.setLook(data::lookFromJson(v.get("look")));
        p.setCell({v.get("i").asInt(0), v.get("j").asInt(0)});
        p.homeCell = p.cell;
        // An absent "dir" faces "dr".
        p.facing = v.get("dir").str("dr");
        p.homeFacing = p.facing;
        p.mode = v.get("mode").str();
        for (const json::Value& line : v.get("lines").items()) p.lines.push_back(line.str());
        L.npcCells.push_back(p.cell);
        state.npcs.push_back(std::move(p));
        ++added;
    }
}

// "props" uses the props sheet; any other library uses the furniture sheet.
const world::SheetFile* sheetFor(const std::string& lib) {
    return lib == "props" ? state.propsSheet.get() : state.furnitureSheet.get();
}

// The sheet's own picture as a CPU copy, made once per sheet for the props that use it.
const world::Picture* sheetPicture(const world::SheetFile* sheet) {
    // One copy per sheet pointer, kept for the rest of the run.
    static std::map<const world::SheetFile*, world::Picture> copies;
    auto found = copies.find(sheet);
    if (found == copies.end()) {
        world::Picture p{sheet->imageWidth, sheet->imageHeight, sheet->imagePixels};
        found = copies.emplace(sheet, std::move(p)).first;
    }
    return &found->second;
}

// Releases every downloaded page texture; page 0 belongs to the sheet and is never here.
void freePages() {
    for (auto& [lib, pages] : L.pages)
        for (auto& [n, page] : pages) world::freeTexture(page.tex);
    L.pages.clear();
}

// The footprint cells of a frame at origin cell (i, j), clamped to the grid.
template <class F>
void footprintCells(const Thing& t, const json::Value& frame, F f) {
    // Frame entries 6 to 9 are the footprint's x, y, width and height in world units from the
    // thing's origin cell.
    const double fx = frame.at(6).num(0), fy = frame.at(7).num(0);
    const double fw = frame.at(8).num(0), fh = frame.at(9).num(0);
    if (!(fw > 0 && fh > 0) || !L.map) return;
    // Cells from floor(x / 8) to ceil((x + w) / 8) - 1: x = 4 and w = 8 cover cells 0 and 1, while
    // x = 0 and w = 8 covers cell 0 only. A non-positive size covers none.
    const int64_t x0 = static_cast<int64_t>(t.i) + world::floorToInt(fx / 8);
    const int64_t x1 = static_cast<int64_t>(t.i) + world::floorToInt(std::ceil((fx + fw) / 8)) - 1;
    const int64_t y0 = static_cast<int64_t>(t.j) + world::floorToInt(fy / 8);
    const int64_t y1 = static_cast<int64_t>(t.j) + world::floorToInt(std::ceil((fy + fh) / 8)) - 1;
    const int64_t cx0 = std::max<int64_t>(x0, 0), cx1 = std::min<int64_t>(x1, L.map->cols - 1);
    const int64_t cy0 = std::max<int64_t>(y0, 0), cy1 = std::min<int64_t>(y1, L.map->rows - 1);
    for (int64_t y = cy0; y <= cy1; ++y)
        for (int64_t x = cx0; x <= cx1; ++x) f(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

}  // namespace

void forEachFootprint(const Thing& t, const json::Value& frame,
                      const std::function<void(int32_t, int32_t)>& f) {
    footprintCells(t, frame, f);
}

const Layers& layers() { return L; }

void setPageLoader(PageLoader loader) { pageLoader = std::move(loader); }

// The definition is the named entry of the sheet's "items"; it is null when the sheet is missing
// or the item is absent.
const json::Value* findDef(const std::string& lib, const std::string& item) {
    const world::SheetFile* sheet = sheetFor(lib);
    if (!sheet) return nullptr;
    const json::Value& def = sheet->doc.get("items").get(item);
    return def.kind == json::KindNull ? nullptr : &def;
}

// Drafts never block. For props, a missing "block" blocks, a bool or number blocks by its flag,
// and any other kind does not. Furniture blocks when decor has no entry for it or says it blocks.
bool blocks(const Thing& t) {
    if (t.draft) return false;
    const json::Value* def = findDef(t.lib, t.item);
    if (!def) return false;
    if (t.lib == "props") {
        const json::Value& b = def->get("block");
        if (b.kind == json::KindNull) return true;
        if (b.kind == json::KindBool || b.kind == json::KindNumber) return b.flag(false);
        return false;
    }
    const json::Value* furniture = decor::findFurniture(t.item);
    return !furniture || decor::blocksWalking(*furniture);
}

// Returns the sheet image for page 0. Other pages come from L.pages: once made they are returned,
// and until then null, with one download started per page and a failed page retried only after
// kPageRetryMs.
std::pair<const plat::Tex*, const world::Picture*> pageOf(const std::string& lib, const json::Value& def) {
    const world::SheetFile* sheet = sheetFor(lib);
    if (!sheet) return {nullptr, nullptr};
    const int32_t n = def.get("page").asInt(0);
    if (n == 0) return {&sheet->image, sheetPicture(sheet)};
    // Creates the entry on first use, so pending and failure are kept per library and page.
    Page& page = L.pages[lib][n];
    if (page.tex) return {&page.tex, &page.pixels};
    if (page.pending) return {nullptr, nullptr};
    // A page that failed (a missing file, a broken picture) is not asked for every frame.
    if (page.failedAt >= 0 && game::state.now - page.failedAt < kPageRetryMs) return {nullptr, nullptr};
    const std::string& path = sheet->doc.get("pages").at(n).str();
    // The path from the sheet's "pages" list must pass the asset path check, or nothing is
    // fetched.
    if (!data::safeAssetPath(path)) return {nullptr, nullptr};
    page.pending = true;
    // The entry count is captured so a completion after leaving or re-entering is dropped.
    const uint32_t entry = L.entry;
    const std::string key = lib;
    auto done = [entry, key, n](bool ok, net::Pixels& px) {
        if (entry != L.entry) return;  // the room was left meanwhile
        Page& p = L.pages[key][n];
        p.pending = false;
        p.failedAt = game::state.now;  // cleared below once the page is made
        if (!ok || px.width <= 0 || px.height <= 0) return;
        p.tex = world::makeTexture(px.rgba.data(), px.width, px.height);
        if (!p.tex) return;
        p.failedAt = -1;
        p.pixels = world::Picture{px.width, px.height, std::move(px.rgba)};
        // Rebuilding gives the waiting things their props now that the page exists.
        rebuild();
    };
    const std::string version = sheet->doc.get("version").str();
    if (pageLoader) pageLoader("/assets/" + path, version, done);
    else net::picture("/assets/" + path, version, done);
    return {nullptr, nullptr};
}

// Falls back to the first sprite set when the thing's finish has none, and to rotation 0 when the
// rotation has no frames.
const json::Value& framesOf(const Thing& t, const json::Value& def) {
    const json::Value& sprites = def.get("sprites");
    const json::Value* set = &sprites.get(t.finish);
    if (set->kind == json::KindNull) set = sprites.members().empty() ? &json::Value::null() : &sprites.members().front().second;
    const json::Value& byRot = set->at(t.rot);
    return byRot.kind == json::KindNull ? set->at(0) : byRot;
}

// The span points into the definition's list, so it is valid only while the sheet document is.
std::span<const json::Value> shownFrames(const Thing& t, const json::Value& def) {
    const std::vector<json::Value>& list = framesOf(t, def).items();
    return {list.data(), std::min(list.size(), kMaxThingFrames)};
}

// Entering no map clears the last room's props and pages and bumps the entry count.
void forget() { onEnter(nullptr, json::Value::null()); }

bool holdsCitizen() { return L.map != nullptr; }

void onEnter(world::Map* map, const json::Value& msg) {
    // Props of the last room point into its pages: clear them where that map is still drawn.
    if (L.map && (L.map == map || L.map == state.backdrop.get())) {
        // Clearing and bumping the version makes the map drop props that point into the pages
        // freed next.
        L.map->placedProps.clear();
        ++L.map->placedVersion;
    }
    freePages();
    // Invalidates downloads still running for the room being left.
    ++L.entry;
    L.map = map;
    L.instance = msg.get("instance").str();
    // Emptied so the next rebuild snapshots the new map's own walk mask.
    L.savedWalk.clear();
    if (!map) return;
    // All setters run before the single rebuild, which reads what they stored, including the
    // townsfolk cells.
    setThings(msg.get("placed"));
    setEntrances(msg.get("entrances"));
    setTerrain(msg.get("terrain"));
    setNpcs(msg.get("npcs"));
    rebuild();
}

void onPlaced(const json::Value& msg) {
    if (!forThisRoom(msg)) return;
    setThings(msg.get("placed"));
    rebuild();
}

void onNpcs(const json::Value& msg) {
    if (!forThisRoom(msg)) return;
    setNpcs(msg.get("npcs"));
    rebuild();
}

void onEntrances(const json::Value& msg) {
    if (!forThisRoom(msg)) return;
    setEntrances(msg.get("entrances"));
}

// Applies a terrain edit on top of the current layers: the base only when given, cell overrides
// where a negative type removes one, and corner points creating heights if there were none.
void onTerrain(const json::Value& msg) {
    if (!forThisRoom(msg)) return;
    if (msg.get("base").kind != json::KindNull) L.base = wholeNumber(msg.get("base"));
    for (const json::Value& e : msg.get("cells").items()) setCell(e, true);
    const json::Value& pts = msg.get("pts");
    if (pts.kind == json::KindArray && pts.size() > 0) {
        if (L.heights.empty()) zeroCorners();
        setCorners(pts);
        // Heights that are all 0 after the edit are dropped, so the map loses its height field and
        // counts as flat.
        if (std::all_of(L.heights.begin(), L.heights.end(), [](int32_t h) { return h == 0; }))
            L.heights.clear();
    }
    applyHeights();
    rebuild();
}

// Recomputes the walk mask and the layer props from the stored layers. Each call bumps the rebuild
// count that invalidates drawLayer's cached looks.
void rebuild() {
    if (!L.map) return;
    ++L.rebuilds;
    world::Map& m = *L.map;
    if (L.types.empty()) loadTerrainTypes();
    // The first rebuild after entering keeps the map's own mask; later ones start from it, so
    // blocked cells do not pile up across edits.
    if (L.savedWalk.empty()) L.savedWalk = m.walk.cells;
    m.walk.cells = L.savedWalk;
    // Every edit below indexes the mask by cell; a mask shorter than the grid is left alone.
    const bool sized = m.walk.cells.size() >= static_cast<size_t>(m.cols) * static_cast<size_t>(std::max(m.rows, 0));

    // Each frame of a thing that fits becomes one prop, until kMaxProps would be passed.
    std::vector<world::Prop> props;
    size_t frames = 0;  // of the things taken
    // L.shown ends as the number of things taken; hitTest ignores the rest. A thing without a
    // definition counts as taken but adds nothing.
    for (L.shown = 0; L.shown < L.things.size(); ++L.shown) {
        const Thing& t = L.things[L.shown];
        const json::Value* def = findDef(t.lib, t.item);
        if (!def) continue;
        const std::span<const json::Value> list = shownFrames(t, *def);
        // Written as a subtraction, since frames never exceeds kMaxProps: with a limit of 10 and 8
        // frames taken, a thing with 3 frames stops the loop.
        if (list.size() > kMaxProps - frames) {
            std::fprintf(stderr, "placed: the room's things make more than %zu props; the first %zu things are shown\n",
                         kMaxProps, L.shown);
            break;
        }
        frames += list.size();
        // A page still downloading gives no texture: the thing still blocks walking, and its props
        // appear after the rebuild that follows the download.
        const auto [tex, pixels] = pageOf(t.lib, *def);
        const bool blocking = blocks(t);
        const float ou = static_cast<float>(t.i) * 8 + m.u0, ov = static_cast<float>(t.j) * 8 + m.v0;
        const auto [px, py] = world::toScreen(&m, ou, ov, world::Map::heightAt(&m, ou + 4, ov + 4));
        const json::Value& size = def->get("size");
        // Footprints of 4 cells or more, or things tagged "tree", are marked xray: a size of (2,
        // 2) is, (1, 3) is not.
        bool xray = size.at(0).num(0) * size.at(1).num(0) >= 4;
        for (const json::Value& tag : def->get("tags").items()) xray = xray || tag.str() == "tree";
        for (const json::Value& f : list) {
            if (blocking && sized)
                footprintCells(t, f, [&](int32_t c, int32_t r) {
                    m.walk.cells[static_cast<size_t>(c) + static_cast<size_t>(r) * m.cols] = 0;
                });
            if (!tex || !*tex) continue;
            world::Prop p;
            for (int k = 0; k < 4; ++k) p.src[k] = f.at(k).asInt(0);
            p.page = tex;
            p.pagePicture = pixels;
            // The rounded anchor plus the frame's offset, saturated into int32.
            p.at[0] = saturate(static_cast<int64_t>(std::lround(px)) + f.at(4).asInt(0));
            p.at[1] = saturate(static_cast<int64_t>(std::lround(py)) + f.at(5).asInt(0));
            // The prop footprint in world units, from the thing's origin point.
            p.fp[0] = ou + static_cast<float>(f.at(6).num(0));
            p.fp[1] = ov + static_cast<float>(f.at(7).num(0));
            p.fp[2] = static_cast<float>(f.at(8).num(0));
            p.fp[3] = static_cast<float>(f.at(9).num(0));
            p.xray = xray;
            // Drafts draw at half alpha; they never block, since blocks() returns false for them.
            p.alpha = t.draft ? 0.5f : 1.0f;
            props.push_back(std::move(p));
        }
    }
    // Each room townsperson's cell is closed to walking.
    for (const world::Cell& c : L.npcCells)
        if (sized && inGrid(c.col, c.row)) m.walk.cells[static_cast<size_t>(c.col) + static_cast<size_t>(c.row) * m.cols] = 0;

    // Ground is checked only when a base or at least one cell override exists.
    if (sized && (L.base >= 0 || !L.cells.empty())) {
        const int32_t w = m.cols + 1;
        auto corner = [&](int32_t i, int32_t j) {
            return L.heights.empty() ? 0 : L.heights[static_cast<size_t>(i) + static_cast<size_t>(j) * w];
        };
        for (int32_t r = 0; r < m.rows; ++r) {
            for (int32_t c = 0; c < m.cols; ++c) {
                const auto own = L.cells.find(c + r * m.cols);
                const int32_t type = own != L.cells.end() ? own->second : L.base;
                bool closed = type >= 0 && type < static_cast<int32_t>(L.types.size()) &&
                              !L.types[static_cast<size_t>(type)].walk;
                if (!closed && !L.heights.empty()) {
                    const int32_t hs[4] = {corner(c, r), corner(c + 1, r), corner(c, r + 1), corner(c + 1, r + 1)};
                    const auto [lo, hi] = std::minmax_element(hs, hs + 4);
                    // A cell with corners 0, 0, 3 and 10 spans 10, more than the default cliff of
                    // 7, so it is closed.
                    closed = static_cast<double>(*hi) - *lo > L.cliff;
                }
                if (closed) m.walk.cells[static_cast<size_t>(c) + static_cast<size_t>(r) * m.cols] = 0;
            }
        }
    }
    // The version bump lets the map notice the new props.
    m.placedProps = std::move(props);
    ++m.placedVersion;
    m.purposeGrids.clear();  // zone grids are cut from the walk mask; make them again
    homes::refreshRoom();    // a home's floor is the walk mask these layers just changed
}

}  // namespace game::placed
