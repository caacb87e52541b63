// The "trade" sheet: both sides as tiles with their prices and totals, the ready ticks, ready
// and cancel, and the picker tabs (bag, furniture, clothes, pets, money) from which the player
// adds to the offer. Tapping a tile of the player's own side takes the thing out again. Each
// frame draws afresh from the record, the player's offer, the inventory and the pets list.
#include <algorithm>

#include "data/catalogue.h"
#include "game/bag/bag.h"
#include "game/core/helpers.h"
#include "game/homes/homes.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/trade/trade.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/look_textures.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "world/person.h"

namespace game::trade {

namespace {

// An id as the town sends it, for a tile's identity.
std::string idText(const json::Value& id) { return std::to_string(id.asInt(0)); }

using ui::u;

// The same linear search as contains in state.cpp, used by the tabs to hide things already
// offered.
bool has(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each icon maker captures its strings by value, so the icon does not depend on the record entry
// it came from. tile calls it with the tile's icon square.
IconFn itemIcon(const std::string& id) {
    return [id](ImDrawList* dl, const ui::Rect& r) { bag::drawIcon(dl, id, r); };
}
IconFn pieceIcon(const std::string& item, const std::string& finish) {
    return [item, finish](ImDrawList* dl, const ui::Rect& r) { homes::drawIcon(dl, item, finish, r); };
}
IconFn clothesIcon(const std::string& id) {
    return [id](ImDrawList* dl, const ui::Rect& r) { clothesPreview(dl, id, r); };
}
IconFn petIcon(const std::string& species, const std::string& variant) {
    return [species, variant](ImDrawList* dl, const ui::Rect& r) { pets::drawPic(dl, species, variant, r); };
}
void coinIcon(ImDrawList* dl, const ui::Rect& r) {
    // A filled circle, 0.4 times the rect's width in radius and 24 segments, centred in the rect.
    dl->AddCircleFilled({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, 0.4f * r.w(), 0xff41b3e3, 24);
}

std::string pieceTitle(const json::Value& piece) {
    const json::Value* def = decor::findFurniture(piece.get("item").str());
    // Falls back to the raw item id when the catalogue has no such furniture.
    return def ? def->get("name").str() : piece.get("item").str();
}

// The tile row ends: the sheet's cursor moves below the last row when a tile was drawn.
void endTiles(Sheet& s, const TileCursor& c, bool any) {
    // 98 is the tile height of 92 plus the 6 gap, the same step tile uses to wrap a row.
    if (any) s.y = c.y + u(98);
}

void side(ImDrawList* dl, Sheet& s, const std::string& label, const json::Value& record, bool mine,
          bool ready, ui::Field& money) {
    // When mine is true the tiles are tappable, and a tap removes that thing from myOffer and
    // schedules a send. The partner's side draws the same tiles disabled.
    sheetHeading(dl, s, ready ? "\u2713 " + label : label);
    // What is offered, by kind: the tabs below show the same items as what may be added.
    const ui::IdScope offered("offered");
    // One cursor serves all kinds, so materials, pieces, clothes, pets and coins flow in one run
    // of rows.
    TileCursor c{s.left, s.y};
    bool any = false;
    for (const json::Entry& e : record.get("materials").members()) {
        const int64_t count = wholeNumber(e.second.num(0));
        any = true;
        const std::string title = std::to_string(count) + " \u00d7 " + bag::itemName(e.first);
        // The subtitle is the stack's worth: 4 units at 25 show 100 coins. A tap drops the whole
        // stack, not one unit.
        if (tile(dl, s, c, itemIcon(e.first), title,
                 priceText({mulSat(count, unitPrice(e.first)), 0}), mine, "material:" + e.first)) {
            myOffer.materials.erase(e.first);
            changed();
        }
    }
    for (const json::Value& piece : record.get("pieces").items()) {
        any = true;
        const std::string item = piece.get("item").str(), finish = piece.get("finish").str();
        if (tile(dl, s, c, pieceIcon(item, finish), pieceTitle(piece),
                 priceText(piecePrice(item, finish)), mine, "piece:" + idText(piece.get("id")))) {
            std::erase(myOffer.pieces, piece.get("id").asInt(0));
            changed();
        }
    }
    for (const json::Value& cl : record.get("clothes").items()) {
        // An entry that is not a string, or that the catalogue lacks, draws nothing and does not
        // set any.
        const data::Item* item = cl.kind == json::KindString ? data::item(cl.str()) : nullptr;
        if (!item) continue;
        any = true;
        if (tile(dl, s, c, clothesIcon(cl.str()), item->name, priceText(clothesPrice(cl.str())), mine,
                 "clothes:" + cl.str())) {
            std::erase(myOffer.clothes, cl.str());
            changed();
        }
    }
    for (const json::Value& pet : record.get("pets").items()) {
        any = true;
        const std::string species = pet.get("species").str();
        if (tile(dl, s, c, petIcon(species, pet.get("variant").str()), pet.get("name").str(),
                 priceText(petPrice(species)), mine, "pet:" + idText(pet.get("id")))) {
            std::erase(myOffer.pets, pet.get("id").asInt(0));
            changed();
        }
    }
    // Only a nonzero coin amount gets a tile. tb has no tile here but still counts in the worth
    // line.
    if (const int64_t coins = wholeNumber(record.get("coins").num(0)); coins != 0) {
        any = true;
        if (tile(dl, s, c, coinIcon, thousands(coins) + " coins", "", mine, "coins")) {
            myOffer.coins = 0;
            money.text.clear();  // else the money tab reads the old amount back
            changed();
        }
    }
    // With no tile drawn the cursor has not moved, and the "nothing" note takes the tiles' place.
    if (any)
        endTiles(s, c, true);
    else
        sheetNote(dl, s, textString("nothing"));
    // The worth line sums the whole side, including entries that drew no tile.
    sheetText(dl, s, textString("worth") + " " + priceText(worth(record)), 0xff42393a, 14);
}

void bagTab(ImDrawList* dl, Sheet& s) {
    // Lists each material held in a larger count than is offered, and each tap adds one unit. With
    // 5 held and 2 offered the tile reads "3 left", and it disappears once all 5 are offered.
    const json::Value& materials = homes::inventory().get("materials");
    TileCursor c{s.left, s.y};
    bool any = false;
    for (const json::Entry& e : materials.members()) {
        const int32_t have = e.second.asInt(0);
        const auto at = myOffer.materials.find(e.first);
        const int32_t offered = at == myOffer.materials.end() ? 0 : at->second;
        if (offered >= have) continue;
        any = true;
        if (tile(dl, s, c, itemIcon(e.first), bag::itemName(e.first),
                 std::to_string(int64_t{have} - offered) + " left", true, e.first)) {
            myOffer.materials[e.first] = offered + 1;
            changed();
        }
    }
    endTiles(s, c, any);
    // The button shows whenever the inventory holds any materials, even when all of them are
    // already offered.
    if ((materials.kind == json::KindObject || materials.kind == json::KindArray) && materials.size() > 0 &&
        choiceRow(dl, s, {{"Put in everything", 1, true}}) == 0)
        putEverything();
    if (!any) sheetNote(dl, s, textString("noneOf"));
}

void furnitureTab(ImDrawList* dl, Sheet& s) {
    TileCursor c{s.left, s.y};
    bool any = false;
    // Pieces already offered are hidden, so each piece can be added only once. The tile's identity
    // is the piece id.
    for (const json::Value& piece : homes::inventory().get("pieces").items()) {
        const int32_t id = piece.get("id").asInt(0);
        if (has(myOffer.pieces, id)) continue;
        any = true;
        const std::string item = piece.get("item").str(), finish = piece.get("finish").str();
        const json::Value* def = decor::findFurniture(item);
        const json::Value* fin = def ? decor::findFinish(*def, finish) : nullptr;
        if (tile(dl, s, c, pieceIcon(item, finish), def ? def->get("name").str() : item,
                 fin ? fin->get("name").str() : "", true, std::to_string(id))) {
            myOffer.pieces.push_back(id);
            changed();
        }
    }
    endTiles(s, c, any);
    if (!any) sheetNote(dl, s, textString("noneOf"));
}

bool wearing(const std::string& id) {
    const world::Person* p = me();
    return p && std::find(p->look.outfit.begin(), p->look.outfit.end(), id) != p->look.outfit.end();
}

void clothesTab(ImDrawList* dl, Sheet& s) {
    TileCursor c{s.left, s.y};
    bool any = false;
    for (const std::string& id : state.owned) {
        const data::Item* item = data::item(id);
        // Skips ids the catalogue lacks, unpriced items, items with neither a positive coin nor a
        // positive tb price, items whose only list is not empty, anything the citizen wears, and
        // anything already offered.
        if (!item || !item->priced || (item->coins <= 0 && item->tb <= 0) || !item->only.empty() ||
            wearing(id) || std::find(myOffer.clothes.begin(), myOffer.clothes.end(), id) != myOffer.clothes.end())
            continue;
        any = true;
        if (tile(dl, s, c, clothesIcon(id), item->name, "", true, id)) {
            myOffer.clothes.push_back(id);
            changed();
        }
    }
    endTiles(s, c, any);
    if (!any) sheetNote(dl, s, textString("noneOf"));
}

void petsTab(ImDrawList* dl, Sheet& s) {
    TileCursor c{s.left, s.y};
    bool any = false;
    // Each offered pet is hidden from this tab; the rest come from the pets state in its order.
    for (const json::Value& pet : pets::state().items()) {
        const int32_t id = pet.get("id").asInt(0);
        if (has(myOffer.pets, id)) continue;
        any = true;
        const std::string species = pet.get("species").str(), variant = pet.get("variant").str();
        if (tile(dl, s, c, petIcon(species, variant), pet.get("name").str(),
                 pets::variantName(species, variant), true, std::to_string(id))) {
            myOffer.pets.push_back(id);
            changed();
        }
    }
    endTiles(s, c, any);
    if (!any) sheetNote(dl, s, textString("noneOf"));
}

void moneyTab(ImDrawList* dl, Sheet& s, ui::Field& money) {
    // An empty field with coins offered is refilled from the offer. Tapping the coin tile clears
    // both together, so no old amount comes back.
    if (money.text.empty() && myOffer.coins != 0) money.text = std::to_string(myOffer.coins);
    textField(dl, s, "Coins (you have " + thousands(state.coins) + ")", money, "0");
    // The typed text is read again every frame, but only a changed amount counts as an edit, so an
    // idle field schedules no send.
    const int64_t amount = moneyAmount(money.text, state.coins);
    if (amount != myOffer.coins) {
        myOffer.coins = amount;
        changed();
    }
    sheetNote(dl, s, textString("noTb"));
}

}  // namespace

// Non-digits are skipped and each step is held at the balance. For "2a50" with a balance of 100,
// the amount goes 2, 25, then min(250, 100) = 100. Saturation keeps a long run of digits from
// wrapping before the clamp.
int64_t moneyAmount(const std::string& typed, int64_t balance) {
    int64_t amount = 0;
    for (const char ch : typed)
        if (ch >= '0' && ch <= '9') amount = std::min(addSat(mulSat(amount, 10), ch - '0'), balance);
    return amount;
}

void putEverything() {
    // Sets each material to its full held count, replacing any count already offered. A single
    // changed() call covers the lot.
    for (const json::Entry& e : homes::inventory().get("materials").members())
        myOffer.materials[e.first] = e.second.asInt(0);
    changed();
}

bool tile(ImDrawList* dl, Sheet& s, TileCursor& c, const IconFn& icon, const std::string& title,
          const std::string& subtitle, bool enabled, const std::string& item) {
    // Tiles are 112 by 92 with a 6 gap. A tile that would cross the right edge starts a new row,
    // unless it is already first in its row.
    const float w = u(112), h = u(92);
    if (c.x + w > s.right && c.x > s.left) {
        c.x = s.left;
        c.y += u(98);
    }
    const ui::Rect r = ui::rect(c.x, c.y, w, h);
    // The cursor advances before the visibility test, so tiles scrolled out of view still take
    // their place in the layout.
    c.x += w + u(6);
    if (!inView(s, r.y0, r.y1)) return false;  // scrolled away: its place is kept, nothing drawn
    ui::fill(dl, r, 0xffffffff, u(10));
    // A press only tints the outline green; whether the tile was tapped is decided at the end.
    const bool pressed = enabled && ui::pressedIn(r);
    ui::outline(dl, r, pressed ? 0xff66b517 : 0xffc6dce6, u(1.5f), u(10));
    const float cx = (r.x0 + r.x1) / 2;
    // The icon is a 36-unit square centred near the top. The title and subtitle are cut to the
    // tile width less 8.
    if (icon) icon(dl, ui::rect(cx - u(18), r.y0 + u(6), u(36), u(36)));
    ui::label(dl, ui::Medium, u(12), {cx, r.y0 + u(54)}, 0xff1c1516,
              ui::fit(ui::Medium, u(12), w - u(8), ui::shown(title)));
    if (!subtitle.empty())
        ui::label(dl, ui::Regular, u(11), {cx, r.y0 + u(72)}, 0xff626a6d,
                  ui::fit(ui::Regular, u(11), w - u(8), subtitle));
    // The tap is checked inside the item's id scope, so it follows the thing the tile acts on
    // rather than its place or title.
    const ui::IdScope scope(item);
    return enabled && ui::tapped(r);
}

void clothesPreview(ImDrawList* dl, const std::string& itemId, const ui::Rect& r) {
    const data::Item* item = data::item(itemId);
    const world::Person* p = me();
    if (!item || !p) return;
    data::Look look = p->look;
    // The item is shown on a copy of the player's own look with only its slot replaced.
    const int slot = data::slotIndex(item->slot);
    if (slot < 0) return;  // not an outfit piece: the figure as it is would mislead
    look.outfit[size_t(slot)] = itemId;
    const plat::Tex tex = figureTexture(look);
    // The width keeps the 52 by 88 figure frame's proportions: a rect 36 high gives a figure about
    // 21 wide, centred in the rect.
    const float h = r.y1 - r.y0, w = h * 52.0f / 88.0f;
    const float x = (r.x0 + r.x1) / 2 - w / 2;
    // Pixelated drawing is turned on for this sprite only and turned off again afterwards.
    ui::pixelated(dl, true);
    ui::sprite(dl, tex, 0, 0, 52, 88, ui::rect(x, r.y0, w, h), 0xffffffff);
    ui::pixelated(dl, false);
}

void drawWindow(ImDrawList* dl, Sheet& s, ui::Field& money) {
    // Without a record the window draws nothing. sendPending runs first so an edit due this frame
    // goes out before the sides are drawn.
    if (current.kind == json::KindNull) return;
    sendPending();
    const std::string name = current.get("with").get("name").str();
    sheetTitle(dl, s, fill(textString("title"), {{"name", name}}));
    sheetNote(dl, s, textString("lead"));
    // The player's side comes from mySide(), the local offer; the partner's side comes from the
    // record.
    side(dl, s, textString("you"), mySide(), true, ticked(0), money);
    side(dl, s, fill(textString("them"), {{"name", name}}), current.get("theirs"), false, ticked(1),
         money);
    // When both are ticked, the partner's ready note shows instead of the player's waiting note.
    if (ticked(1))
        sheetText(dl, s, fill(textString("theyReady"), {{"name", name}}), 0xff3e6e0f, 14);
    else if (ticked(0))
        sheetText(dl, s, fill(textString("waiting"), {{"name", name}}), 0xff626a6d, 14);
    const std::string fair = textString("fair");
    // The ready button shows a check mark while ticked, and readyEnabled() decides whether it can
    // be pressed.
    const int picked = choiceRow(dl, s, {{ticked(0) ? "\u2713 " + fair : fair, ticked(0) ? 0 : 1, readyEnabled()},
                                         {textString("cancel"), 1, true}});
    if (picked == 0) tapReady();
    if (picked == 1) townSend(R"({"t":"tradeCancel"})");  // the window waits for the server's end
    sheetHeading(dl, s, textString("add"));
    // Tabs come from game text in their stored order: each entry's key picks the tab's drawing and
    // its value is the label.
    const json::Value& tabs = text("tabs");
    std::vector<std::string> labels;
    for (const json::Entry& e : tabs.members()) labels.push_back(e.second.str());
    tabIndex = pillTabs(dl, s, labels, tabIndex);
    // With no tabs configured the bag tab is drawn. An index outside the tabs gives no key, which
    // falls to the noneOf note.
    const std::string key = tabs.members().empty() ? "bag"
                            : size_t(tabIndex) < tabs.members().size() && tabIndex >= 0
                                ? tabs.members()[size_t(tabIndex)].first
                                : "";
    if (key == "bag") bagTab(dl, s);
    else if (key == "furniture") furnitureTab(dl, s);
    else if (key == "clothes") clothesTab(dl, s);
    else if (key == "pets") petsTab(dl, s);
    else if (key == "money") moneyTab(dl, s, money);
    else sheetNote(dl, s, textString("noneOf"));
}

}  // namespace game::trade
