// Using placed furniture: a tap outside decorate mode uses a game table, arcade cabinet, music
// player, seat, lamp or shop counter, walking next to it first when it is farther than two
// cells; in decorate mode in the own home a tap selects the piece. Arrivals run a waiting
// action or let a shop counter serve.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/json_write.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "world/numbers.h"

namespace game::homes {

namespace {

// A walk-then-act request: the cell walked to and what to run on arrival.
struct Pending {
    world::Cell target;
    std::function<void()> action;
};
// Holds at most one request; a new walkThen replaces it.
std::optional<Pending> gPending;

// The differences are taken in 64-bit, so extreme 32-bit coordinates cannot overflow.
int64_t manhattan(world::Cell a, world::Cell b) {
    return std::llabs(int64_t{a.col} - b.col) + std::llabs(int64_t{a.row} - b.row);
}

// Chebyshev distance of at most 2: a 5×5 square around a, not a diamond.
bool within2(world::Cell a, world::Cell b) {
    return std::llabs(int64_t{a.col} - b.col) <= 2 && std::llabs(int64_t{a.row} - b.row) <= 2;
}

// The nearest cell of a list to the player by Manhattan distance; the first on a tie.
std::optional<world::Cell> nearest(const std::vector<world::Cell>& cells) {
    // An empty list gives nullopt. The strict comparison keeps the earliest cell on a tie.
    const world::Cell me = myPos();
    std::optional<world::Cell> best;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    for (const world::Cell& c : cells)
        if (const int64_t d = manhattan(c, me); d < bestD) best = c, bestD = d;
    return best;
}

// True for a true bool or any nonzero number; a missing member or any other kind counts as false.
bool musicFlag(const json::Value& entry) {
    const json::Value& m = entry.get("music");
    return m.kind == json::KindBool ? m.flag(false) : m.kind == json::KindNumber && m.num(0) != 0;
}

// The cases are tried in a fixed order, and the first that applies wins: a game piece, a shop
// counter, music, a free seat, and then a name toast for non-lights. Only a lit piece reaches the
// "use" message.
void use(const Item& piece) {
    const json::Value* entry = decor::findFurniture(piece.item);
    if (!entry) return;
    // A game piece (an arcade cabinet, a board or pool table): the feature that plays it.
    const int32_t id = piece.id;
    for (const PieceGame& game : composition().pieceGames) {
        if (!game.is(piece.item)) continue;
        // The game plays only after the walk, or at once when the player is already near.
        walkThen(piece, [game, item = piece.item, id] { game.play(item, id); });
        return;
    }
    if (entry->get("use").str() == "counter" && isShop()) {
        // A counter with no served cell falls through to the later cases.
        if (const auto c = nearest(decor::servedCells(*entry, piece.x, piece.y, piece.rot))) {
            walkTo(*c, false);
            return;
        }
    }
    if (musicFlag(*entry)) {
        openMusic();
        return;
    }
    if (entry->get("seats").kind != json::KindNull) {
        if (world::Map* m = homeMap()) {
            std::vector<world::Cell> approaches;
            for (const decor::Seat& s : decor::seatsOf(*entry, piece.x, piece.y, piece.rot, m->u0, m->v0)) {
                int32_t k = 0;
                // Only seats whose approach cell lies inside the map and is listed in extraSeats
                // are offered. With none, the piece falls through to the light check.
                if (world::cellIndex(s.approachCol, s.approachRow, m->cols, k) && m->extraSeats.count(k))
                    approaches.push_back({s.approachCol, s.approachRow});
            }
            if (const auto c = nearest(approaches)) {
                walkTo(*c, true);
                return;
            }
        }
    }
    if (entry->get("light").kind == json::KindNull) {
        toast(entry->get("name").str(), 0, 3200);
        return;
    }
    std::string m;
    json::addString(m, "t", "use");
    json::addNumber(m, "id", id);
    townSend(json::wrapObject(m));
}

}  // namespace

// Returns whether the picture's pixel under a point is solid. A missing picture, or one of zero
// width, counts as solid everywhere, so the whole rectangle hits.
bool opaqueAt(float x, float y, float sx, float sy, const world::Picture* pixels) {
    if (!pixels || pixels->width <= 0) return true;
    // The offset into the picture plus the point gives the pixel. For example, x 3.2 with sx 16
    // gives column 19.
    const double col = std::floor(static_cast<double>(x) + sx), row = std::floor(static_cast<double>(y) + sy);
    if (!(col >= 0 && row >= 0 && col < pixels->width && row < pixels->height)) return false;
    const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(pixels->width) + static_cast<size_t>(col)) * 4 + 3;
    // Byte 3 of each 4-byte RGBA pixel is alpha. A pixel counts as solid when its alpha is above
    // 40, so faint edges let taps through.
    return i < pixels->rgba.size() && pixels->rgba[i] > 40;
}

// Returns the placed piece under a point, optionally limited by a filter. Props are searched
// first, then flat pictures, each from the end of its list, and a piece is hit only on a solid
// pixel.
const Item* pieceAt(float px, float py, const std::function<bool(const Item&)>& filter) {
    const auto candidate = [&](int32_t id) -> const Item* {
        // Owner or id 0 means the picture belongs to no placed piece.
        if (id == 0) return nullptr;
        const auto it = placed().find(id);
        if (it == placed().end() || (filter && !filter(it->second))) return nullptr;
        return &it->second;
    };
    const std::vector<world::Prop>& props = furnitureProps();
    for (auto p = props.rbegin(); p != props.rend(); ++p) {
        const Item* item = candidate(p->owner);
        if (!item) continue;
        const float x = static_cast<float>(p->at[0]), y = static_cast<float>(p->at[1]);
        if (!(x <= px && px < x + static_cast<float>(p->src[2]) && y <= py && py < y + static_cast<float>(p->src[3])))
            continue;
        if (opaqueAt(px - x, py - y, static_cast<float>(p->src[0]), static_cast<float>(p->src[1]), p->pagePicture))
            return item;
    }
    const std::vector<SpritePiece>& flat = flatPictures();
    for (auto p = flat.rbegin(); p != flat.rend(); ++p) {
        const Item* item = candidate(p->id);
        if (!item) continue;
        if (!(p->x <= px && px < p->x + p->sw && p->y <= py && py < p->y + p->sh)) continue;
        if (opaqueAt(px - p->x, py - p->y, p->sx, p->sy, p->pixels)) return item;
    }
    return nullptr;
}

// Mirrors the cases in use, so that taps on pieces use would ignore fall through to other pieces
// or to the floor.
bool usable(const Item& piece) {
    const json::Value* entry = decor::findFurniture(piece.item);
    if (!entry) return false;
    for (const PieceGame& game : composition().pieceGames)
        if (game.is(piece.item)) return true;
    return musicFlag(*entry) ||
           entry->get("seats").kind != json::KindNull || entry->get("light").kind != json::KindNull ||
           (entry->get("use").str() == "counter" && isShop());
}

bool useAt(float px, float py) {
    if (current().kind == json::KindNull || !homeMap()) return false;
    // Selection applies only while decorating one's own home. Selecting accepts any piece, while
    // using accepts only usable ones.
    const bool select = decorateOn() && isMine();
    const Item* piece = select ? pieceAt(px, py, nullptr) : pieceAt(px, py, usable);
    if (!piece) {
        // In decorate mode, a tap on empty floor clears the current selection and consumes the
        // tap. Otherwise the tap is left for the caller.
        if (!decorateOn() || selectedPiece() == 0) return false;
        selectPiece(0);
        rebuild();
        return true;
    }
    if (select) {
        selectPiece(piece->id);
        rebuild();
        return true;
    }
    // use works on its own copy of the piece rather than a pointer into placed().
    const Item copy = *piece;
    use(copy);
    return true;
}

// Without a catalogue entry or a home map, the action runs at once. Otherwise, if any footprint
// cell is within 2 of the player, it also runs at once.
void walkThen(const Item& piece, std::function<void()> action) {
    const json::Value* entry = decor::findFurniture(piece.item);
    world::Map* m = homeMap();
    if (!entry || !m) {
        action();
        return;
    }
    const world::Cell me = myPos();
    bool near = false;
    std::optional<world::Cell> best;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    for (const world::Cell& c : decor::footprint(*entry, piece.x, piece.y, piece.rot)) {
        near = near || within2(c, me);
        // The candidate cells are the walkable four-neighbours of each footprint cell inside the
        // map. The nearest one to the player is the goal.
        const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& st : steps) {
            const int64_t nc = int64_t{c.col} + st[0], nr = int64_t{c.row} + st[1];
            if (nc < 0 || nr < 0 || nc >= m->cols || nr >= m->rows) continue;
            const world::Cell n{static_cast<int32_t>(nc), static_cast<int32_t>(nr)};
            if (!m->walk.walkable(n.col, n.row)) continue;
            if (const int64_t d = manhattan(n, me); d < bestD) best = n, bestD = d;
        }
    }
    // When no neighbour is walkable, the action runs without a walk instead of being dropped.
    if (near || !best) {
        action();
        return;
    }
    // Any earlier pending request is replaced.
    gPending = Pending{*best, std::move(action)};
    walkTo(*best, false);
}

std::optional<world::Cell> pendingTarget() {
    return gPending ? std::optional<world::Cell>(gPending->target) : std::nullopt;
}
void forgetPending() { gPending.reset(); }

bool clickShopCell(world::Cell cell) {
    // A click within 2 of the pending target runs the pending action. It is moved out and cleared
    // before it runs, so the action may queue a new one.
    if (gPending && within2(gPending->target, cell)) {
        const std::function<void()> action = std::move(gPending->action);
        gPending.reset();
        if (action) action();
        return true;
    }
    // Otherwise, in a shop with no panel open, a click on any counter's served cell serves.
    if (isShop() && !panelOpen()) {
        for (const world::Cell& c : decor::allServedCells(placedList(0), 0))
            if (c.col == cell.col && c.row == cell.row) {
                if (const auto serve = composition().shopCounter) serve();
                return true;
            }
    }
    return false;
}

std::vector<decor::Display> displayPoints() {
    world::Map* m = homeMap();
    // Returns an empty list unless a home is current and has a map.
    if (current().kind == json::KindNull || !m) return {};
    return decor::allDisplays(placedList(0), m->u0, m->v0);
}

}  // namespace game::homes
