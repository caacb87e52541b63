// The placed furniture and what is derived from it, rebuilt together from scratch: the walk
// grid in which furniture blocks walking, the seats figures can use, flat pictures for wall
// pieces and rugs, depth-sorted props for everything else, and lamp lights.
#include <cmath>
#include <cstdio>

#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/homes/room.h"
#include "game/state.h"
#include "render/render.h"

namespace game::homes {

namespace {

std::map<int32_t, Item> gPlaced;
std::vector<SpritePiece> gFlat;
std::vector<world::Prop> gProps;
int32_t gSelected = 0;

// std::round sends halves away from zero (2.5 becomes 3, -2.5 becomes -3), so the screen corner
// lands on a whole pixel before the sprite offsets are added.
float roundAway(float v) { return std::round(v); }

// The rotation's list of sprite pieces of a sprite entry, with the key chosen as for drawing.
const json::Value& rotationList(const json::Value& def, const std::string& finishId, bool lit,
                                int32_t rot) {
    // Lookup falls back in three steps: "<finish>:on" when lit, then "<finish>", then the first
    // sprite list in the object. For example, finish "oak", lit, rotation 3 tries "oak:on", then
    // "oak", then the first member. Inside the list found, the rotation's entry is used, or entry
    // 0 when that rotation has none.
    const json::Value& sprites = def.get("sprites");
    const json::Value* list = &sprites.get(finishId + (lit ? ":on" : ""));
    if (list->kind == json::KindNull) list = &sprites.get(finishId);
    if (list->kind == json::KindNull && sprites.kind == json::KindObject && sprites.size() > 0)
        list = &sprites.members()[0].second;
    const json::Value& r = list->at(rot);
    return r.kind != json::KindNull ? r : list->at(0);
}

}  // namespace

const std::map<int32_t, Item>& placed() { return gPlaced; }
std::map<int32_t, Item>& placedForEdit() { return gPlaced; }

const std::vector<SpritePiece>& flatPictures() { return gFlat; }
const std::vector<world::Prop>& furnitureProps() { return gProps; }
int32_t selectedPiece() { return gSelected; }
void selectPiece(int32_t id) { gSelected = id; }

// Pieces come out in ascending id order, because gPlaced is a std::map. rebuild passes 0 so that
// every piece whose id is not 0 is listed.
std::vector<decor::Piece> placedList(int32_t skipId) {
    std::vector<decor::Piece> out;
    for (const auto& [id, it] : gPlaced)
        if (id != skipId) out.push_back({id, it.item, it.x, it.y, it.rot});
    return out;
}

// Returns nothing when the catalogue entry, the sprite definition, the home map or the page
// texture is missing, so a page that has not arrived yet simply draws nothing. The lit key is used
// only if the entry has a light. Each sprite entry is [sx, sy, sw, sh, dx, dy, ...]: a source
// rectangle and an offset from the piece's corner on screen. The corner sits at map units (8x +
// u0, 8y + v0); for example, x = 2 with u0 = 4 gives u = 20.
std::vector<SpritePiece> spritesOf(const std::string& itemId, const std::string& finishId, bool lit,
                                   int32_t x, int32_t y, int32_t rot) {
    std::vector<SpritePiece> out;
    const json::Value* entry = decor::findFurniture(itemId);
    const json::Value* def = spriteDef(itemId);
    const std::shared_ptr<world::Map> m = homeMapShared();
    if (!entry || !def || !m) return out;
    const Page page = pageOf(*def);
    if (!page.tex) return out;
    const bool hasLight = entry->get("light").kind != json::KindNull;
    const json::Value& list = rotationList(*def, finishId, lit && hasLight, rot);
    const auto [cx, cy] = world::toScreen(m.get(), 8.0f * static_cast<float>(x) + m->u0,
                                          8.0f * static_cast<float>(y) + m->v0, 0);
    for (const json::Value& e : list.items()) {
        // This is the same per-piece cap that rebuild uses when it counts pictures, so the two
        // counts agree.
        if (out.size() == kMaxPiecePictures) break;
        SpritePiece p;
        p.tex = page.tex;
        p.pixels = page.pixels;
        p.sx = static_cast<float>(e.at(0).num(0)), p.sy = static_cast<float>(e.at(1).num(0));
        p.sw = static_cast<float>(e.at(2).num(0)), p.sh = static_cast<float>(e.at(3).num(0));
        p.x = roundAway(cx) + static_cast<float>(e.at(4).num(0));
        p.y = roundAway(cy) + static_cast<float>(e.at(5).num(0));
        out.push_back(p);
    }
    return out;
}

// Sprite entry fields 6 and 7 are footprint offsets from the piece's corner in map units, and
// fields 8 and 9 are used as given. owner is copied from piece.id, so the piece's id must already
// be set; rebuild sets it before calling.
world::Prop makeProp(const SpritePiece& piece, float cornerU, float cornerV,
                     const json::Value& spriteEntry) {
    world::Prop p;
    p.src[0] = render::toPixel(piece.sx), p.src[1] = render::toPixel(piece.sy);
    p.src[2] = render::toPixel(piece.sw), p.src[3] = render::toPixel(piece.sh);
    p.page = piece.tex;
    p.pagePicture = piece.pixels;
    p.at[0] = render::toPixel(piece.x), p.at[1] = render::toPixel(piece.y);
    p.fp[0] = static_cast<float>(spriteEntry.at(6).num(0)) + cornerU;
    p.fp[1] = static_cast<float>(spriteEntry.at(7).num(0)) + cornerV;
    p.fp[2] = static_cast<float>(spriteEntry.at(8).num(0));
    p.fp[3] = static_cast<float>(spriteEntry.at(9).num(0));
    p.owner = piece.id;
    return p;
}

// Pictures that overlap are ordered by the renderer's footprint rule; among those free to go,
// the smallest footprint x + y + z / 1000 goes first: the renderer's own prop order.
std::vector<world::Prop> depthSort(std::vector<world::Prop> props) { return render::sortProps(std::move(props)); }

// Floor pieces give their footprint. Wall pieces give the cells along their wall span: row 0 for
// rotation 0 (back wall), otherwise column 0. For example, the span [16, 40) gives cells 2, 3 and
// 4.
std::vector<world::Cell> cellsOf(const std::string& itemId, world::Cell cell, int32_t rot) {
    const json::Value* entry = decor::findFurniture(itemId);
    if (!entry) return {};
    if (!decor::isWall(*entry)) return decor::footprint(*entry, cell.col, cell.row, rot);
    std::vector<world::Cell> out;
    const auto [s, e] = decor::wallSpan(*entry, cell.col, cell.row, rot);
    // A span far outside any wall lists nothing rather than billions of cells.
    if (int64_t{e} - int64_t{s} > 8 * decor::kMaxPieceCells) return out;
    for (int32_t i = s / 8; i < e / 8; ++i) out.push_back(rot == 0 ? world::Cell{i, 0} : world::Cell{0, i});
    return out;
}

// When there is no home map, nothing happens. Outside a home, only the renderer lists owned here
// are cleared, and only if the renderer is bound to this map. Otherwise the walk grid and seats
// are always set. Pictures, props and lights follow only once the furniture sheet has arrived;
// catchUpRoom finishes the job later.
void rebuild() {
    const std::shared_ptr<world::Map> m = homeMapShared();
    if (!m) return;
    render::Renderer& r = state.renderer;
    const bool bound = r.map == m.get();
    if (current().kind == json::KindNull) {
        if (bound) {
            r.groundPictures.clear();
            r.picturePieces.clear();
            r.indoorLights.clear();
            r.dragOverlay.reset();
            r.amberCells.clear();
            r.overrideProps = nullptr;
        }
        return;
    }
    const Room& room = roomModel();
    const std::vector<decor::Piece> pieces = placedList(0);
    m->walkOverride = decor::walkMask(room, pieces);
    m->extraSeats.clear();
    // Seats are keyed by their approach cell (col + row * cols). A seat whose approach cell is
    // blocked is dropped. When two seats share an approach cell, the one from the higher piece id
    // wins, because it is written last.
    for (const auto& [id, it] : gPlaced) {
        const json::Value* entry = decor::findFurniture(it.item);
        if (!entry) continue;
        for (const decor::Seat& s : decor::seatsOf(*entry, it.x, it.y, it.rot, m->u0, m->v0)) {
            if (!m->walkOverride->walkable(s.approachCol, s.approachRow)) continue;
            world::Seat seat;
            seat.col = s.col;
            seat.row = s.row;
            seat.dir = s.facing;
            seat.at[0] = s.u, seat.at[1] = s.v;
            seat.extra = s.use;
            m->extraSeats[s.approachCol + s.approachRow * m->cols] = seat;
        }
    }
    loadShell();
    if (!state.furnitureSheet) {
        validate();
        return;
    }

    // Starting from a copy of the map's own props means the furniture is depth-sorted together
    // with them.
    std::vector<world::Prop> props = m->props;
    std::vector<SpritePiece> walls, rugs;
    std::vector<render::IndoorLight> lights;
    size_t pictures = 0, taken = 0;  // sprites of the pieces taken so far, and those pieces
    for (const auto& [id, it] : gPlaced) {
        const json::Value* entry = decor::findFurniture(it.item);
        // An unknown item still counts as taken, so the "first N pieces" in the message counts it
        // too.
        if (!entry) {
            ++taken;
            continue;
        }
        const json::Value* def = spriteDef(it.item);
        const bool lit = it.on && entry->get("light").kind != json::KindNull;
        const json::Value& list = def ? rotationList(*def, it.finish, lit, it.rot) : json::Value::null();
        // The count uses the same list and cap as spritesOf, so shown equals the number of
        // pictures made. The check is written as a subtraction, and pictures never passes
        // kMaxPictures. At the first piece that does not fit, everything after it is skipped too,
        // which keeps "the first N pieces" true.
        const size_t shown = std::min(list.items().size(), kMaxPiecePictures);
        if (shown > kMaxPictures - pictures) {
            std::fprintf(stderr, "homes: the pieces make more than %zu pictures; the first %zu pieces are drawn\n",
                         kMaxPictures, taken);
            break;
        }
        pictures += shown;
        ++taken;
        std::vector<SpritePiece> made = spritesOf(it.item, it.finish, it.on, it.x, it.y, it.rot);
        for (SpritePiece& p : made) p.id = id;
        // Props need def, because each picture's footprint is read from list.at(i). made[i]
        // corresponds to list entry i because both walk the same list in order.
        if (decor::isWall(*entry)) {
            walls.insert(walls.end(), made.begin(), made.end());
        } else if (decor::isRug(*entry)) {
            rugs.insert(rugs.end(), made.begin(), made.end());
        } else if (def) {
            const float cu = 8.0f * static_cast<float>(it.x) + m->u0;
            const float cv = 8.0f * static_cast<float>(it.y) + m->v0;
            for (size_t i = 0; i < made.size(); ++i) props.push_back(makeProp(made[i], cu, cv, list.at(i)));
        }
        // Lights are gathered apart from the picture kind. lightOf reports present only for
        // entries that have a light.
        if (it.on) {
            const decor::Light l = decor::lightOf(*entry, it.x, it.y, it.rot, m->u0, m->v0);
            if (l.present) lights.push_back({l.u, l.v, l.height});
        }
    }
    // Wall pictures come before rug pictures in gFlat, and that is the order in which they are
    // handed to the renderer.
    gFlat = std::move(walls);
    gFlat.insert(gFlat.end(), rugs.begin(), rugs.end());
    gProps = depthSort(std::move(props));
    // Rebuilt in place, often at the same size (a moved piece, a lamp switched): the renderer
    // sorts its drawing list again when the map's prop generation moves on.
    ++m->placedVersion;

    // Only a renderer bound to this map gets the lists. Setting overrideProps to &gProps is also
    // what tells catchUpRoom that nothing is left to catch up.
    if (bound) {
        r.picturePieces.clear();
        for (const SpritePiece& p : gFlat) {
            render::PicturePiece piece;
            piece.tex = *p.tex;
            piece.sx = render::toPixel(p.sx), piece.sy = render::toPixel(p.sy);
            piece.w = render::toPixel(p.sw), piece.h = render::toPixel(p.sh);
            piece.x = p.x, piece.y = p.y;
            r.picturePieces.push_back(piece);
        }
        r.overrideProps = &gProps;
        r.indoorLights = std::move(lights);
        r.amberCells.clear();
        // The selection is highlighted only when it still names a placed piece.
        if (const auto sel = gPlaced.find(gSelected); gSelected != 0 && sel != gPlaced.end())
            r.amberCells = cellsOf(sel->second.item, {sel->second.x, sel->second.y}, sel->second.rot);
    }
    validate();
}

// Catches a furniture sheet that arrived late and a renderer bound to the home's map again.
void catchUpRoom() {
    const std::shared_ptr<world::Map> m = homeMapShared();
    if (!m || m != state.map || state.renderer.map != m.get()) return;
    if (current().kind == json::KindNull || !state.furnitureSheet) return;
    if (state.renderer.overrideProps != &gProps) rebuild();
}

// The renderer lists are left alone here; overrideProps may still point at the now empty gProps.
void forgetPlaced() {
    gPlaced.clear();
    gFlat.clear();
    gProps.clear();
    gSelected = 0;
}

}  // namespace game::homes
