// The showroom: the hardware store's ready-made pieces (no recipe, a price), listed by group or
// found by name, one piece shown large with its finishes and bought for coins or TamberBucks.
// Buying is only an intent; the server's "crafted" with "bought" says it happened.
#include <algorithm>
#include <memory>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::homes {

namespace {

// Page size for the list: the first view shows this many matches, each "Show more" adds this many
// again, and choosing a group resets to one page.
constexpr int32_t kPage = 48;

// A piece with no string "group" member is filed under "Classics", so every piece lands in exactly
// one group.
std::string groupOf(const json::Value& piece) {
    const json::Value& g = piece.get("group");
    return g.kind == json::KindString ? g.text : "Classics";
}

// The integer part of a number member, 0 for any other kind.
int64_t whole(const json::Value& v) { return v.kind == json::KindNumber ? wholeNumber(v.num(0)) : 0; }

// The price's amount and whether it is in TamberBucks.
std::pair<int64_t, bool> priceOf(const json::Value& piece) {
    // A nonzero "tb" amount wins, so a price such as {"coins":120} gives {120, false}, and one
    // with both members is read as TamberBucks. A price with neither member reads as 0 coins.
    const json::Value& price = piece.get("price");
    if (const int64_t tb = whole(price.get("tb")); tb != 0) return {tb, true};
    return {whole(price.get("coins")), false};
}

// One detail: the piece large, its price, its finishes and the buy button, which stays off
// while a purchase of the piece awaits its answer.
void drawDetail(ImDrawList* dl, Sheet& s, ShowroomPanel& p, const json::Value& piece) {
    const float u = ui::u(1);
    ui::Rect square;
    // Nothing more is drawn when the top part reports false.
    if (!pieceDetailTop(dl, s, "\xE2\x80\xB9 The showroom", p.item, p.finish, square)) return;
    Sheet beside = s;
    beside.left = square.x1 + 14 * u;
    sheetTitle(dl, beside, piece.get("name").str());
    const std::string price = priceText(piece);
    sheetText(dl, beside, price, ui::ink, 15);
    // The finishes start below whichever is lower: the text column beside the picture or the
    // picture square itself.
    s.y = std::max(beside.y, square.y1) + 12 * u;
    finishChips(dl, s, piece, p.finish, [](const json::Value& f) { return f.get("name").str(); });
    // The button needs enough of the price's currency and no purchase of this item already held
    // under pieceBuying.
    const bool can =
        affordable(piece, state.coins, state.tb) && !held(pieceBuying, p.item);
    // The hold is released by the answer key pieceUp(item), the same key that onCrafted answers
    // for a bought piece.
    if (choiceRow(dl, s, {{text("buy") + " \xC2\xB7 " + price, 0, can}}) == 0 && can)
        hold(pieceBuying[p.item], [&] { return buyPiece(p.item, p.finish); },
             pricedAt(priceOfPiece(piece), pieceUp(p.item)));
}

void drawList(ImDrawList* dl, Sheet& s, ShowroomPanel& p) {
    const float u = ui::u(1);
    // The view is rebuilt from the catalogue on every frame, so the groups, counts and matches
    // follow the current search text and group.
    const ShowroomView view = showroomView(p);
    sheetTitle(dl, s, text("readyTitle"));
    sheetBody(dl, s, text("readyLead"));
    std::vector<std::string> labels;
    for (size_t i = 0; i < view.groups.size(); ++i)
        labels.push_back(view.groups[i] + " \xC2\xB7 " + std::to_string(view.counts[i]));
    const int chip = chips(dl, s, labels, view.selected);
    // The index is range-checked because the chips call can return a negative value.
    if (chip >= 0 && chip < static_cast<int>(view.groups.size())) pickGroup(p, view.groups[static_cast<size_t>(chip)]);
    const float w = std::min(280 * u, s.right - s.left);
    ui::field(dl, ui::rect(s.left, s.y, w, 42 * u), p.search, "Search the showroom");
    s.y += 52 * u;
    sheetNote(dl, s, view.note);
    std::vector<Tile> tiles;
    // Only the first view.visible matches become tiles. Each tile's finish is the piece's first
    // finish, or empty when it has none.
    for (size_t i = 0; i < view.visible; ++i) {
        const json::Value& piece = *view.matches[i];
        const std::vector<json::Value>& finishes = decor::finishesOf(piece);
        tiles.push_back({false, priceText(piece), piece.get("name").str(),
                         finishes.empty() ? std::string() : finishes.front().get("id").str(),
                         piece.get("id").str()});
    }
    if (openTile(tiles, drawTiles(dl, s, tiles), p.item, p.finish)) return;
    // This is reached only when no tile was opened this frame.
    if (view.more && choiceRow(dl, s, {{"Show more", 1, true}}) == 0) p.shown += kPage;
}

}  // namespace

// The pointer to the "recipe" member is returned even when it is null; the flag tells whether it
// holds anything.
std::pair<const json::Value*, bool> hasRecipe(const json::Value& piece) {
    const json::Value& recipe = piece.get("recipe");
    return {&recipe, recipe.kind != json::KindNull};
}

// The showroom offers only pieces with no recipe and a non-null price, in catalogue order.
std::vector<const json::Value*> showroomPieces() {
    std::vector<const json::Value*> out;
    for (const json::Value* piece : decor::allFurniture())
        if (!hasRecipe(*piece).second && piece->get("price").kind != json::KindNull) out.push_back(piece);
    return out;
}

// Groups are collected in first-seen order with a count for each. For example, pieces in groups A,
// B, A give groups {A, B} and counts {2, 1}.
ShowroomView showroomView(ShowroomPanel& panel) {
    ShowroomView view;
    const std::vector<const json::Value*> pieces = showroomPieces();
    for (const json::Value* piece : pieces) {
        const std::string g = groupOf(*piece);
        const auto it = std::find(view.groups.begin(), view.groups.end(), g);
        if (it == view.groups.end()) {
            view.groups.push_back(g);
            view.counts.push_back(1);
        } else {
            ++view.counts[static_cast<size_t>(it - view.groups.begin())];
        }
    }
    // With no group chosen yet, the first group becomes the choice. This writes into the panel, so
    // it persists.
    if (panel.group.empty() && !view.groups.empty()) panel.group = view.groups.front();
    const std::string key = lowered(panel.search.text);
    for (const json::Value* piece : pieces) {
        // With search text, names are matched case-insensitively as substrings across every group,
        // and the chosen group is ignored. Without search text, the matches are the chosen group.
        const bool match = key.empty() ? groupOf(*piece) == panel.group
                                       : lowered(piece->get("name").str()).find(key) != std::string::npos;
        if (match) view.matches.push_back(piece);
    }
    // The selected chip is set only when not searching; otherwise view.selected keeps its default.
    if (key.empty()) {
        const auto it = std::find(view.groups.begin(), view.groups.end(), panel.group);
        if (it != view.groups.end()) view.selected = static_cast<int>(it - view.groups.begin());
        view.note = std::to_string(view.matches.size()) + " pieces";
    } else {
        view.note = view.matches.empty() ? "Nothing by that name" : std::to_string(view.matches.size()) + " found";
    }
    // A negative shown count counts as 0. For example, 100 matches with shown 48 give visible 48
    // and more true; after two "Show more" taps shown is 144, visible 100 and more false.
    view.visible = std::min(view.matches.size(), static_cast<size_t>(std::max(panel.shown, 0)));
    view.more = view.visible < view.matches.size();
    return view;
}

// Choosing a group clears the search, because any search text would override the group filter, and
// goes back to one page.
void pickGroup(ShowroomPanel& panel, const std::string& group) {
    panel.group = group;
    panel.search.text.clear();
    panel.shown = kPage;
}

std::string priceText(const json::Value& piece) {
    const auto [amount, tb] = priceOf(piece);
    return std::to_string(amount) + (tb ? " TamberBucks" : " coins");
}

Price priceOfPiece(const json::Value& piece) {
    const auto [amount, inTb] = priceOf(piece);
    // A TamberBucks amount goes in the second field and coins in the first, with the other field
    // zero.
    return inTb ? Price{0, amount} : Price{amount, 0};
}

bool affordable(const json::Value& piece, int64_t coins, int64_t tb) {
    const auto [amount, inTb] = priceOf(piece);
    // Only the balance in the price's currency is compared, so a piece costing 50 TamberBucks is
    // affordable with 50 TamberBucks and no coins.
    return (inTb ? tb : coins) >= amount;
}

// Returns townSend's result, which hold keeps while it waits for the answer.
uint64_t buyPiece(const std::string& item, const std::string& finish) {
    std::string m;
    json::addString(m, "t", "buyPiece");
    json::addString(m, "item", item);
    json::addString(m, "finish", finish);
    return townSend(json::wrapObject(m));
}

void openShowroom() {
    // The panel is shared into the draw callback so its group, search, page and open item persist
    // from frame to frame.
    auto panel = std::make_shared<ShowroomPanel>();
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 720;
    openSheet("showroom", [panel](ImDrawList* dl, Sheet& s) {
        if (panel->item.empty()) {
            drawList(dl, s, *panel);
            return;
        }
        // If the open item is no longer in the catalogue, the sheet draws nothing.
        if (const json::Value* piece = decor::findFurniture(panel->item))
            drawDetail(dl, s, *panel, *piece);
    }, o);
}

}  // namespace game::homes
