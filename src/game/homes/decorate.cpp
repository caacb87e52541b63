// Decorate mode: the owner arranges the home's furniture. A held piece follows the pointer as a
// green or red preview and is proposed to the server with "place"; a selected piece can be
// moved, turned or put away. Nothing changes locally until the server's "furni" answers.
#include <algorithm>
#include <climits>
#include <cmath>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/living.h"
#include "game/homes/room.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/numbers.h"

namespace game::homes {

namespace {

// gOn is decorate mode; gHeld is the piece being carried, empty when none is.
bool gOn = false;
std::optional<Held> gHeld;

const char* kNoFit = "That doesn't fit there.";

int32_t sat(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Falls back to 1 when "rots" is missing, not a number or not above 1.
int32_t rotsOf(const json::Value& entry) {
    const json::Value& r = entry.get("rots");
    return r.kind == json::KindNumber && r.asInt(0) > 1 ? r.asInt(0) : 1;
}

// The overlay is cleared only while the renderer shows the home map.
void hidePreview() {
    const std::shared_ptr<world::Map> m = homeMapShared();
    render::Renderer& r = state.renderer;
    if (m && r.map == m.get() && r.dragOverlay) r.dragOverlay.reset();
}

// id is what hold read from the piece, 0 when it had no number; the cell goes out as [x, y].
void sendPlaceOf(int32_t id, int32_t x, int32_t y, int32_t rot) {
    std::string m;
    json::addString(m, "t", "place");
    json::addNumber(m, "id", id);
    json::addRaw(m, "cell", "[" + json::intText(x) + "," + json::intText(y) + "]");
    json::addNumber(m, "rot", rot);
    townSend(json::wrapObject(m));
}

// Shows the reason validate stored, or the generic line when there is none.
void noFitToast() { toast(gHeld && !gHeld->why.empty() ? gHeld->why : kNoFit, 0, 3200); }

// The piece's icon and name on the bar.
void barLabel(ImDrawList* dl, const ui::Rect& bar, float& x, const std::string& item,
              const std::string& finish, const std::string& name) {
    // x moves past the 46-unit icon slot and the name, whose width counts as at most 140 units.
    const float s = ui::u(1);
    drawIcon(dl, item, finish, ui::rect(x, bar.y0 + 8 * s, 40 * s, 40 * s));
    x += 46 * s;
    const std::string shown = ui::fit(ui::Medium, 14 * s, 140 * s, name);
    ui::text(dl, ui::Medium, 14 * s, ImVec2(x, bar.y0 + bar.h() / 2 - 9 * s), ui::ink, shown);
    x += std::min(140 * s, ui::textWidth(ui::Medium, 14 * s, shown)) + 10 * s;
}

bool barButton(ImDrawList* dl, const ui::Rect& bar, float& x, const std::string& label, int kind,
               bool enabled = true) {
    const float s = ui::u(1);
    const float w = ui::buttonWidth(label, 14);
    const bool tapped = ui::button(dl, ui::rect(x, bar.y0 + 6 * s, w, 44 * s), label, kind, enabled);
    x += w + 6 * s;
    return tapped;
}

// The bar has three states: a held piece, a selected piece, or neither. Its fill is the panel
// colour with alpha set to 247.
void drawBar(ImDrawList* dl, const ui::Rect& bar) {
    const float s = ui::u(1);
    ui::shadow(dl, bar, 16 * s, 6);
    ui::fill(dl, bar, (ui::panel & 0x00FFFFFFu) | (static_cast<uint32_t>(0.97f * 255) << 24), 16 * s);
    ui::block(bar);
    float x = bar.x0 + 8 * s;
    if (gHeld) {
        const json::Value* entry = decor::findFurniture(gHeld->item);
        if (!entry) return;
        barLabel(dl, bar, x, gHeld->item, gHeld->finish, entry->get("name").str());
        // Turn is offered only for pieces that rotate or sit on a wall.
        if ((rotsOf(*entry) > 1 || decor::isWall(*entry)) && barButton(dl, bar, x, text("turn"), 1)) turn();
        // Put stays disabled while validate says the piece doesn't fit.
        if (barButton(dl, bar, x, text("put"), 0, gHeld && gHeld->ok)) sendPlace();
        if (barButton(dl, bar, x, text("cancel"), 1)) dropHeld();
        return;
    }
    const auto sel = placed().find(selectedPiece());
    if (selectedPiece() != 0 && sel != placed().end()) {
        const Item it = sel->second;
        const json::Value* entry = decor::findFurniture(it.item);
        if (!entry) return;
        barLabel(dl, bar, x, it.item, it.finish, entry->get("name").str());
        // Move rebuilds the piece with its id, so hold starts it from its placed cell and turn.
        if (barButton(dl, bar, x, text("move"), 1)) {
            json::Value piece = json::objectValue();
            piece.set("id", json::numberValue(it.id));
            piece.set("item", json::stringValue(std::string(it.item)));
            piece.set("finish", json::stringValue(std::string(it.finish)));
            hold(piece);
            return;
        }
        if (barButton(dl, bar, x, text("turn"), 1)) turn();
        // Counters get no put-away button; kit pieces go to the stockroom instead.
        if (entry->get("use").str() != "counter") {
            const std::string label = it.kit ? game::text("business.decor.toStockroom") : text("putAway");
            if (barButton(dl, bar, x, label, 1)) {
                std::string m;
                json::addString(m, "t", "pickup");
                json::addNumber(m, "id", it.id);
                townSend(json::wrapObject(m));
            }
        }
        // The cross clears the selection.
        if (barButton(dl, bar, x, "\xE2\x9C\x95", 1)) {
            selectPiece(0);
            rebuild();
        }
        return;
    }
    if (barButton(dl, bar, x, text("things"), 1)) openThings();
    if (barButton(dl, bar, x, text("make"), 1)) openMake();
    if (barButton(dl, bar, x, text("settings"), 1)) openRoom();
    // Done turns decorate mode off via editHint(0).
    if (barButton(dl, bar, x, text("done"), 0)) editHint(0);
}

}  // namespace

bool decorateOn() { return gOn; }
const std::optional<Held>& held() { return gHeld; }
bool decorating() { return gHeld.has_value(); }

void hud() {
    // Only the home's owner sees the button.
    if (!isMine()) return;
    hudButton(gOn ? text("done") : text("decorate"), [] { editHint(-1); }, 0);
    if (gOn) hudBottomPanel(56, drawBar);
}

void editHint(int mode) {
    if (!isMine()) return;
    // -1 toggles, 1 turns on, and anything else turns off. Each call drops the held piece and
    // selection, and validate then clears the preview.
    gOn = mode == -1 ? !gOn : mode == 1;
    gHeld.reset();
    selectPiece(0);
    rebuild();
    validate();
    if (gOn) toast(text("editHint"), 0, 3600);
}

void hold(const json::Value& piece) {
    const json::Value* entry = decor::findFurniture(piece.get("item").str());
    if (!entry) return;
    if (panelOpen()) closeSheet();
    gOn = true;
    selectPiece(0);
    Held h;
    const json::Value& idv = piece.get("id");
    h.id = idv.kind == json::KindNumber ? idv.asInt(0) : 0;
    h.item = piece.get("item").str();
    h.finish = piece.get("finish").str();
    // A piece already placed keeps its cell and turn. A new one starts by the player: wall pieces
    // one column left, floor pieces one column right and two rows up, each held at 0. A player at
    // column 5, row 1 puts a floor piece at (6, 0).
    if (const auto p = placed().find(h.id); h.id != 0 && p != placed().end()) {
        h.rot = p->second.rot, h.x = p->second.x, h.y = p->second.y;
    } else {
        const world::Cell me = myPos();
        if (decor::isWall(*entry)) {
            h.x = me.col - 1 > 0 ? me.col - 1 : 0;
        } else {
            h.x = sat(int64_t{me.col} + 1);
            h.y = me.row - 2 > 0 ? me.row - 2 : 0;
        }
    }
    const bool wall = decor::isWall(*entry);
    gHeld = std::move(h);
    rebuild();
    validate();
    toast(text(wall ? "wallHint" : "placeHint"), 0, 3600);
}

void moveHeld(float px, float py) {
    if (!gHeld) return;
    const json::Value* entry = decor::findFurniture(gHeld->item);
    const std::shared_ptr<world::Map> m = homeMapShared();
    if (!entry || !m) return;
    // Right of the map origin the piece goes on the back wall (rot 0, along x), left of it on the
    // end wall (rot 1, along y). Its middle follows the pointer: 160 units right with width 2
    // gives x = 10 - 1 = 9.
    if (decor::isWall(*entry)) {
        const float ox = static_cast<float>(m->originX);
        const json::Value& w0 = entry->get("size").at(0);
        const double w = w0.kind == json::KindNumber ? w0.num(0) : 0;
        if (px >= ox) {
            gHeld->rot = 0;
            gHeld->x = world::floorToInt(std::round((px - ox) * 0.5 * 0.125 - w * 0.5));
            gHeld->y = 0;
        } else {
            gHeld->rot = 1;
            gHeld->x = 0;
            gHeld->y = world::floorToInt(std::round((ox - px) * 0.5 * 0.125 - w * 0.5));
        }
    } else {
        const auto [w, h] = decor::footprintSize(*entry, gHeld->rot);
        const world::Cell c = m->screenToCell(px, py);
        // The pointer's cell becomes the footprint's middle: width 3 at column 10 gives x = 9.
        gHeld->x = sat(int64_t{c.col} - (w - 1) / 2);
        gHeld->y = sat(int64_t{c.row} - (h - 1) / 2);
    }
    validate();
}

void validate() {
    const std::shared_ptr<world::Map> m = homeMapShared();
    render::Renderer& r = state.renderer;
    // A preview needs both a held piece and the furniture sheet; without them any overlay goes.
    if (!gHeld || !state.furnitureSheet) {
        if (m && r.map == m.get() && r.dragOverlay) r.dragOverlay.reset();
        return;
    }
    if (!m || r.map != m.get()) return;
    const json::Value* entry = decor::findFurniture(gHeld->item);
    if (!entry) return;
    const std::vector<decor::Piece> pieces = placedList(0);
    const Room& plain = roomModel();
    decor::Verdict v;
    // In a shop the piece must keep other counters' customer cells clear, and a counter must also
    // leave its own customer room.
    if (isShop()) {
        v = decor::fits(decor::withServedCells(plain, pieces, gHeld->id), pieces, *entry, gHeld->x,
                        gHeld->y, gHeld->rot, gHeld->id);
        if (!v) v = decor::counterRoom(plain, pieces, *entry, gHeld->x, gHeld->y, gHeld->rot, gHeld->id);
    } else {
        v = decor::fits(plain, pieces, *entry, gHeld->x, gHeld->y, gHeld->rot, gHeld->id);
    }
    // ok and why feed the put button and the no-fit toast.
    gHeld->ok = !v.has_value();
    gHeld->why = v ? *v : std::string();
    render::DragOverlay o;
    for (const SpritePiece& p : spritesOf(gHeld->item, gHeld->finish, true, gHeld->x, gHeld->y, gHeld->rot)) {
        render::PicturePiece piece;
        piece.tex = *p.tex;
        piece.sx = render::toPixel(p.sx), piece.sy = render::toPixel(p.sy);
        piece.w = render::toPixel(p.sw), piece.h = render::toPixel(p.sh);
        piece.x = p.x, piece.y = p.y;
        o.pieces.push_back(piece);
    }
    o.cells = cellsOf(gHeld->item, {gHeld->x, gHeld->y}, gHeld->rot);
    o.valid = gHeld->ok;
    r.dragOverlay = std::move(o);
}

void dragTo(float x, float y) { moveHeld(x, y); }

void placeHere(float x, float y) {
    if (!gHeld) return;
    moveHeld(x, y);
    if (gHeld->ok)
        sendPlace();
    else
        noFitToast();
}

// The hold is kept after sending; placedArrived ends it when the server's answer names the same
// id.
void sendPlace() {
    if (!gHeld) return;
    if (!gHeld->ok) {
        noFitToast();
        return;
    }
    sendPlaceOf(gHeld->id, gHeld->x, gHeld->y, gHeld->rot);
}

void turn() {
    if (gHeld) {
        if (const json::Value* entry = decor::findFurniture(gHeld->item)) {
            // A wall piece switches walls and keeps its place along the wall: rot 0 at x = 4
            // becomes rot 1 at y = 4.
            if (decor::isWall(*entry)) {
                if (gHeld->rot == 1) {
                    gHeld->x = gHeld->y;
                    gHeld->y = 0;
                } else {
                    gHeld->y = gHeld->x;
                    gHeld->x = 0;
                }
                gHeld->rot = gHeld->rot == 1 ? 0 : 1;
            } else {
                const int32_t rots = rotsOf(*entry);
                // Floor pieces cycle through their rotations; the cell is not re-centred.
                gHeld->rot = static_cast<int32_t>((int64_t{gHeld->rot} + 1) % rots);
                if (gHeld->rot < 0) gHeld->rot = 0;
            }
            validate();
            return;
        }
    }
    // With nothing held, or a held item missing from the catalogue, the selected piece is turned
    // by proposing its next rotation at the same cell.
    const auto sel = placed().find(selectedPiece());
    if (selectedPiece() == 0 || sel == placed().end()) return;
    const Item& it = sel->second;
    const json::Value* entry = decor::findFurniture(it.item);
    if (entry && !decor::isWall(*entry) && rotsOf(*entry) > 1) {
        const int32_t rots = rotsOf(*entry);
        int32_t next = static_cast<int32_t>((int64_t{it.rot} + 1) % rots);
        if (next < 0) next += rots;
        sendPlaceOf(it.id, it.x, it.y, next);
        return;
    }
    // Wall pieces and pieces with one rotation end here.
    toast("That one doesn't turn.", 0, 3200);
}

void dropHeld() {
    gHeld.reset();
    hidePreview();
    rebuild();
}

// Also forgets pending requests, so a late answer no longer changes the view.
void resetDecorate() {
    gOn = false;
    gHeld.reset();
    selectPiece(0);
    forgetPending();
    hidePreview();
}

void placedArrived(int32_t id) {
    // Only the answer for the carried piece ends the hold; that piece then becomes the selection.
    if (!gHeld || gHeld->id != id) return;
    gHeld.reset();
    hidePreview();
    selectPiece(id);
}

}  // namespace game::homes
