// Room look and layouts: the room panel (theme, wallpaper, floor, view, music for visitors and
// the apartment's layout) and the layout picker with a small picture of every layout built
// from its room shell. Every choice is a "homeSet"; the look changes when "homeLook" arrives.
#include <algorithm>
#include <array>
#include <map>

#include "data/json_write.h"
#include "data/names.h"
#include "game/core/helpers.h"
#include "game/homes/living.h"
#include "game/homes/room.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/textures.h"

namespace game::homes {

namespace {

// Draws the room panel and the layout picker, and turns each choice into a "homeSet" message for
// the town server. Nothing local changes here; the look changes only when the server answers.
// Layout pictures load lazily: the first draw of a card fetches the layout's JSON description.
// described() then loads its floor, walls and optional view pictures into gPreviews, and
// layoutPicture() shows a placeholder until every piece has finished, then fits them into the card
// with previewFrame(). When furniture is placed, a layout change waits in a pending id owned by
// the open room sheet until the player answers the question.
struct PreviewPiece {
    plat::Tex tex;
    int32_t width = 0, height = 0;
    float x = 0, y = 0;
};
// requested stops a second fetch of the same id; ready turns true only after every piece's load
// has finished, whether it succeeded or not.
struct LayoutPreview {
    bool requested = false, ready = false;
    std::vector<PreviewPiece> pieces;
};
// Kept for the whole run, keyed by layout id; an entry is created the first time a card with that
// id is drawn.
std::map<std::string, LayoutPreview> gPreviews;

// valueJson goes in as raw JSON text, so callers pass "true", "false" or an already quoted string.
void sendRaw(const std::string& key, const std::string& valueJson) {
    std::string m;
    json::addString(m, "t", "homeSet");
    json::addRaw(m, key.c_str(), valueJson);
    townSend(json::wrapObject(m));
}

// The record's "shop" field may be a bool or a number; any nonzero number counts as a shop, and
// any other kind counts as an apartment.
bool shopRecord() {
    const json::Value& shop = current().get("shop");
    return shop.kind == json::KindBool ? shop.flag(false) : shop.kind == json::KindNumber && shop.num(0) != 0;
}

// Returns the index of the last matching entry, or -1 when none match or the list has no items.
int selectedIndex(const json::Value& list, const std::function<bool(const json::Value&)>& match) {
    int sel = -1;
    for (size_t i = 0; i < list.items().size(); ++i)
        if (match(list.items()[i])) sel = static_cast<int>(i);
    return sel;
}

std::vector<std::string> names(const json::Value& list) {
    std::vector<std::string> out;
    for (const json::Value& e : list.items()) out.push_back(e.get("name").str());
    return out;
}

// A failed fetch returns before an entry is touched, so the layout keeps its placeholder, and
// requested (already set) stops any retry this run.
void described(const std::string& id, bool ok, std::vector<uint8_t>& bytes) {
    if (!ok) return;
    const json::Value doc = json::parseRange(bytes.data(), bytes.data() + bytes.size());
    const json::Value& shell = doc.get("shell");
    std::vector<json::Value> pieces = {pick(shell.get("floor"), "oak"), pick(shell.get("walls"), "plaster")};
    // The view piece is added only when the shell names one, so a layout has two or three pieces.
    if (shell.get("view").kind != json::KindNull) pieces.push_back(pick(shell.get("view"), decor::defaultView(id)));
    LayoutPreview& p = gPreviews[id];
    // Each slot starts empty (width 0); a slot whose picture fails stays empty, and the drawing
    // and framing code skip it.
    p.pieces.assign(pieces.size(), {});
    // Shared by every callback so the last piece to finish, successful or not, marks the preview
    // ready.
    auto left = std::make_shared<size_t>(pieces.size());
    const std::string version = doc.get("version").str();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string file = pieces[i].get("file").str();
        const float x = static_cast<float>(pieces[i].get("at").at(0).num(0));
        const float y = static_cast<float>(pieces[i].get("at").at(1).num(0));
        const auto done = [id, i, left]() {
            if (--*left == 0) gPreviews[id].ready = true;
        };
        // Names from the server become paths: an unsafe one counts as a failed picture.
        if (!data::safeAssetPath(file)) {
            done();
            continue;
        }
        net::picture("/assets/maps/" + file, version, [id, i, x, y, done](bool ok, net::Pixels& px) {
            if (ok && px.width > 0 && px.height > 0) {
                // Looked up again by id, because the map entry is reached from an asynchronous
                // callback rather than through a held reference.
                PreviewPiece& piece = gPreviews[id].pieces[i];
                piece.tex = world::makeTexture(px.rgba.data(), px.width, px.height);
                piece.width = px.width, piece.height = px.height, piece.x = x, piece.y = y;
            }
            done();
        });
    }
}

void layoutPicture(ImDrawList* dl, const std::string& id, const ui::Rect& r) {
    LayoutPreview& p = gPreviews[id];
    if (!p.requested) {
        p.requested = true;
        // Only ids that are safe file names are asked for; others keep the placeholder.
        if (data::safePathName(id))
            net::fetch("/assets/maps/home-" + id + ".json", "",
                       [id](bool ok, std::vector<uint8_t>& bytes) { described(id, ok, bytes); });
    }
    // The placeholder fill is drawn every frame; the pieces are drawn over it once ready.
    ui::fill(dl, r, 0xffd0e2e9, ui::u(10));
    if (!p.ready || p.pieces.empty() || r.w() <= 0 || r.h() <= 0) return;
    std::vector<std::array<float, 4>> boxes;
    // Only the first two pieces (floor and walls) set the frame, so the view piece is drawn at the
    // same scale and offset without sizing it.
    for (size_t i = 0; i < p.pieces.size() && i < 2; ++i) {
        const PreviewPiece& q = p.pieces[i];
        boxes.push_back({q.x, q.y, q.x + static_cast<float>(q.width), q.y + static_cast<float>(q.height)});
    }
    const PreviewFrame f = previewFrame(boxes, r.w(), r.h());
    if (f.scale <= 0) return;
    ui::pixelated(dl, true);
    for (const PreviewPiece& q : p.pieces) {
        if (q.width <= 0) continue;
        // Maps picture coordinates into the card: subtract the frame's top-left corner, scale,
        // then add the centring offset.
        const float x = r.x0 + f.dx + (q.x - f.left) * f.scale, y = r.y0 + f.dy + (q.y - f.top) * f.scale;
        ui::sprite(dl, q.tex, 0, 0, static_cast<float>(q.width), static_cast<float>(q.height),
                   ui::rect(x, y, static_cast<float>(q.width) * f.scale, static_cast<float>(q.height) * f.scale),
                   0xffffffff);
    }
    ui::pixelated(dl, false);
}

// pending holds a layout id awaiting confirmation; it is empty when no question is open.
void drawRoom(ImDrawList* dl, Sheet& s, std::string& pending) {
    const json::Value& home = current();
    const json::Value& doc = decor::catalogue();
    // A local copy that checkLine toggles; the server's value comes back on the next "homeLook",
    // not through this variable.
    bool music = home.get("musicOpen").flag(false);
    const bool shop = shopRecord();
    if (shop) {
        sheetTitle(dl, s, home.get("name").str());
        sheetBody(dl, s, game::text("business.decor.lookLead"));
    } else {
        sheetTitle(dl, s, fill(text("apartment"), {{"apt", home.get("apt").kind == json::KindString
                                                              ? home.get("apt").str()
                                                              : toText(home.get("apt"))}}));
    }
    sheetHeading(dl, s, text("themes"));
    themeRow(dl, s, shop ? shopThemes() : doc.get("themes"));
    sheetHeading(dl, s, text("wallpaper"));
    lookRow(dl, s, doc.get("wallpapers"), home.get("wallpaper").str(), "wallpaper");
    sheetHeading(dl, s, text("floor"));
    lookRow(dl, s, doc.get("floors"), home.get("floor").str(), "floor");
    if (!shop) {
        sheetHeading(dl, s, text("view"));
        const std::string view = home.get("view").str();
        // A record with no view set shows the layout's default view as the selected chip.
        lookRow(dl, s, doc.get("views"), view.empty() ? decor::defaultView(home.get("layout").str()) : view, "view");
    }
    if (checkLine(dl, s, &music, shop ? game::text("business.decor.musicOpen") : text("musicOpen")))
        sendRaw("musicOpen", music ? "true" : "false");
    if (shop) return;
    sheetHeading(dl, s, text("layout"));
    sheetNote(dl, s, text("layoutWarn"));
    const json::Value& layouts = doc.get("layouts");
    const std::string now = home.get("layout").str();
    const int sel = selectedIndex(layouts, [&](const json::Value& e) { return e.get("id").str() == now; });
    const int tapped = chips(dl, s, names(layouts), sel);
    // Tapping the current layout does nothing; layoutChip either sends at once or opens the
    // question below.
    if (tapped >= 0 && tapped != sel) layoutChip(layouts.at(tapped).get("id").str(), pending);
    if (!pending.empty()) {
        // Asked as every question that loses something is: shown whole, and answered only once
        // it has rested, not by a tap meant for the chip that asked it.
        const int c = questionRow(dl, s, text("layoutWarn"),
                                  {{"Change the layout", 0, true}, {"Keep this one", 1, true}});
        // Answer 0 sends the change; any answer (0 or 1) clears pending, and -1 means no answer
        // yet, so the question stays.
        if (c == 0) sendHomeSet("layout", pending);
        if (c >= 0) pending.clear();
    }
}

}  // namespace

// Quotes value as a JSON string before sending, unlike sendRaw.
void sendHomeSet(const std::string& key, const std::string& value) { sendRaw(key, json::quote(value)); }

// An empty room changes layout at once; with anything placed, the id waits in pending for the
// confirmation question in drawRoom.
void layoutChip(const std::string& id, std::string& pending) {
    if (placed().empty())
        sendHomeSet("layout", id);
    else
        pending = id;
}

void lookRow(ImDrawList* dl, Sheet& s, const json::Value& list, const std::string& current,
             const std::string& key) {
    const int sel = selectedIndex(list, [&](const json::Value& e) { return e.get("id").str() == current; });
    const int tapped = chips(dl, s, names(list), sel);
    if (tapped >= 0) lookTapped(list, current, key, tapped);
}

// Recomputes the selection so a tap on the chip already chosen sends nothing.
void lookTapped(const json::Value& list, const std::string& current, const std::string& key, int index) {
    const int sel = selectedIndex(list, [&](const json::Value& e) { return e.get("id").str() == current; });
    if (index != sel) sendHomeSet(key, list.at(index).get("id").str());
}

// Unlike lookTapped, any tapped theme is sent, even the one already shown as selected.
void themeRow(ImDrawList* dl, Sheet& s, const json::Value& list) {
    const int tapped = chips(dl, s, names(list), themeSelected(list));
    if (tapped >= 0) sendHomeSet("theme", list.at(tapped).get("id").str());
}

// A theme counts as selected when both its wallpaper and its floor match the current record; with
// several matches, the last one wins.
int themeSelected(const json::Value& list) {
    const std::string wp = current().get("wallpaper").str(), fl = current().get("floor").str();
    return selectedIndex(list, [&](const json::Value& e) {
        return e.get("wallpaper").str() == wp && e.get("floor").str() == fl;
    });
}

// Example: width 600 gives 2 columns of (600 - 10) / 2 = 295 units, and a height of 60 + 0.7 × 295
// = 266.5. Any width of 480 or less gives one full-width column.
LayoutCards layoutCards(float width) {
    LayoutCards c;
    c.columns = width > 480 ? 2 : 1;
    c.width = c.columns == 2 ? (width - 10) / 2 : width;
    c.height = 60 + 0.7f * c.width;
    return c;
}

// Example: boxes {0,0,100,50} and {20,10,140,60} in a 200×100 slot give a bounding box of 140×60.
// The scale is min(100/60, 200/140) ≈ 1.43, so dx = 0 and dy ≈ 7.1. A zero scale tells the caller
// to draw nothing.
PreviewFrame previewFrame(const std::vector<std::array<float, 4>>& boxes, float w, float h) {
    PreviewFrame f;
    if (boxes.empty() || w <= 0 || h <= 0) return f;
    // A slot whose picture failed or was refused is {0, 0, 0, 0}: it must not widen the frame.
    const auto empty = [](const std::array<float, 4>& b) { return !(b[2] > b[0]); };
    const auto first = std::find_if_not(boxes.begin(), boxes.end(), empty);
    if (first == boxes.end()) return f;
    f.left = (*first)[0], f.top = (*first)[1];
    float right = (*first)[2], bottom = (*first)[3];
    for (const auto& b : boxes) {
        if (empty(b)) continue;
        f.left = std::min(f.left, b[0]), f.top = std::min(f.top, b[1]);
        right = std::max(right, b[2]), bottom = std::max(bottom, b[3]);
    }
    // Guards against zero-width or zero-height bounds, which would divide by zero below.
    if (right <= f.left || bottom <= f.top) return f;
    f.scale = std::min(h / (bottom - f.top), w / (right - f.left));
    f.dx = (w - (right - f.left) * f.scale) / 2;
    f.dy = (h - (bottom - f.top) * f.scale) / 2;
    return f;
}

void openRoom() {
    SheetOptions o;
    o.side = true;
    o.dim = false;
    o.width = 600;
    // The pending id lives as long as the sheet's draw callback, so it persists across frames.
    auto pending = std::make_shared<std::string>();
    openSheet("room", [pending](ImDrawList* dl, Sheet& s) { drawRoom(dl, s, *pending); }, o);
}

void pickLayout(std::function<void()> then) {
    SheetOptions o;
    o.side = false;
    o.dim = true;
    o.width = 720;
    // Nobody is locked behind a picker that has nothing to pick.
    // The cards come from the array's items: an object of layouts shows none.
    o.closable = decor::catalogue().get("layouts").items().empty();
    // then runs only after a layout is picked; the sheet closes first and the return stops this
    // frame's drawing at once.
    openSheet("layout", [then](ImDrawList* dl, Sheet& s) {
        const float u = ui::u(1);
        sheetTitle(dl, s, text("pickLayout"));
        sheetBody(dl, s, text("pickLayoutLead"));
        const json::Value& layouts = decor::catalogue().get("layouts");
        const LayoutCards c = layoutCards((s.right - s.left) / u);
        for (size_t i = 0; i < layouts.items().size(); ++i) {
            const json::Value& e = layouts.items()[i];
            // Cards are placed in unit space and multiplied by u; index i fills columns left to
            // right, then wraps to a new row.
            const float x = s.left + static_cast<float>(i % static_cast<size_t>(c.columns)) * (c.width + 10) * u;
            const float y = s.y + static_cast<float>(i / static_cast<size_t>(c.columns)) * (c.height + 10) * u;
            const ui::Rect card = ui::rect(x, y, c.width * u, c.height * u);
            const bool tapped = ui::tapped(card, e.get("id").str());
            ui::fill(dl, card, 0xffffffff, 14 * u);
            ui::outline(dl, card, ui::pressedIn(card) ? 0xff66b517 : 0xffc6dce6, 2 * u, 14 * u);
            layoutPicture(dl, e.get("id").str(),
                          ui::Rect{card.x0 + 8 * u, card.y0 + 8 * u, card.x1 - 8 * u, card.y0 + 0.7f * c.width * u});
            ui::text(dl, ui::Medium, 15 * u, ImVec2(card.x0 + 12 * u, card.y1 - 50 * u), ui::ink, e.get("name").str());
            ui::text(dl, ui::Regular, 12 * u, ImVec2(card.x0 + 12 * u, card.y1 - 28 * u), 0xff626a6d,
                     ui::fit(ui::Regular, 12 * u, (c.width - 24) * u, e.get("about").str()));
            if (tapped) {
                const std::string id = e.get("id").str();
                // Cleared before closeSheet, so no close action left on the state runs for this
                // forced pick.
                state.panelClose = nullptr;
                closeSheet();
                sendHomeSet("layout", id);
                if (then) then();
                return;
            }
        }
        // Rows are rounded up: 5 layouts in 2 columns take 3 rows.
        const size_t rows = (layouts.items().size() + static_cast<size_t>(c.columns) - 1) / static_cast<size_t>(c.columns);
        s.y += static_cast<float>(rows) * (c.height + 10) * u;
    }, o);
}

}  // namespace game::homes
