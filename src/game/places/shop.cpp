// The place shop: goods of the business catalogue for coins and furniture pieces of the homes
// catalogue for coins or TamberBucks, each piece in a chosen finish; and the bookshop's shelves,
// one random line at a time.
#include <optional>

#include "data/json_write.h"
#include "game/bag/bag.h"
#include "game/business/goods.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/places/places.h"
#include "game/state.h"
#include "interface/steady.h"

namespace game::places {

// Consulted only where a place sells both kinds, and kept from one place to the next.
int shopTab = 0;
// Kept across frames and places; shopRows stores the first finish for a piece the first time it
// shows one.
std::map<std::string, std::string> pieceFinish;

// Decided by which lists the current place has: goods only gives 0 whatever shopTab holds, pieces
// only gives 1, and neither also gives 1.
int effectiveTab() {
    const json::Value& place = findPlace(current);
    const bool goods = place.get("goods").kind != json::KindNull;
    const bool pieces = place.get("pieces").kind != json::KindNull;
    if (goods && pieces) return shopTab;
    return goods ? 0 : 1;
}

// Goods unknown to the business catalogue are skipped. A button is enabled only while its purchase
// is not held and the wallet covers the price, e.g. price 30 with 25 coins stays off.
std::vector<ShopRow> shopRows() {
    const json::Value& place = findPlace(current);
    std::vector<ShopRow> rows;
    if (effectiveTab() == 0) {
        for (const json::Value& idValue : place.get("goods").items()) {
            const std::string id = idValue.str();
            const json::Value* good = business::findGood(id);
            if (!good) continue;
            const int32_t price = number(good->get("price"));
            const bool free = !buyHeld("good:" + id);
            rows.push_back({id, good->get("name").str(), {},
                            {coinsText(price), 0, free && state.coins >= price}, {price}, {}, {}});
        }
        return rows;
    }
    for (const json::Value& idValue : place.get("pieces").items()) {
        const std::string id = idValue.str();
        const json::Value* piece = decor::findFurniture(id);
        // A piece without a "price" is not for sale and gets no row.
        if (!piece || piece->get("price").kind == json::KindNull) continue;
        ShopRow row;
        row.id = id;
        row.title = piece->get("name").str();
        for (const json::Value& f : decor::finishesOf(*piece)) {
            row.finishIds.push_back(f.get("id").str());
            row.finishNames.push_back(f.get("name").str());
        }
        // operator[] inserts an empty entry for a new piece, which the first finish then fills so
        // the chips and the sent finish agree. A piece with no finishes keeps "" and sends it.
        std::string& chosen = pieceFinish[id];
        if (chosen.empty() && !row.finishIds.empty()) chosen = row.finishIds.front();
        row.finish = chosen;
        const bool free = !buyHeld("piece:" + id);
        // A nonzero TamberBucks price wins over coins, e.g. {"tb":5,"coins":40} sells for 5
        // TamberBucks.
        const int32_t tb = number(piece->get("price").get("tb"));
        if (tb != 0) {
            row.button = {std::to_string(tb) + " TamberBucks", 0, free && state.tb >= tb};
            row.price = {0, tb};
        } else {
            const int32_t coins = number(piece->get("price").get("coins"));
            row.button = {coinsText(coins), 0, free && state.coins >= coins};
            row.price = {coins, 0};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The key matches the one shopRows checks, so the button stays off until the answer. Rows are
// built before the tap, so the buyHeld check stops a second send in the same frame. The held
// purchase keeps the price the button showed.
void pressShop(const ShopRow& row) {
    const std::string key = (effectiveTab() == 0 ? "good:" : "piece:") + row.id;
    if (!row.button.enabled || buyHeld(key)) return;
    std::string m;
    if (effectiveTab() == 0) {
        json::addString(m, "t", "placeGood");
        json::addString(m, "good", row.id);
    } else {
        json::addString(m, "t", "placePiece");
        json::addString(m, "item", row.id);
        json::addString(m, "finish", row.finish);
    }
    hold(buying[key], [&] { return townSend(json::wrapObject(m)); }, pricedAt(row.price));
}

// The tabs appear only where the place sells both kinds, and they update shopTab before the rows
// are built, so rows and presses use the same tab.
void drawShop(ImDrawList* dl, Sheet& s) {
    const json::Value& place = findPlace(current);
    personRowByName(dl, s, place.get("keeper").str());
    if (place.get("goods").kind != json::KindNull && place.get("pieces").kind != json::KindNull)
        shopTab = pillTabs(dl, s, {text("goods"), text("pieces")}, shopTab);
    const int tab = effectiveTab();
    sheetBody(dl, s, tab == 1 ? text("pieceLead") : place.get("lead").str());
    for (const ShopRow& row : shopRows()) {
        // Copied for the icon lambda, which captures by value.
        const std::string id = row.id, finish = row.finish;
        const ui::IdScope item(id);  // its button and finishes act on this good or piece
        const int tapped = listRow(dl, s, row.title, {}, {row.button},
                                   [tab, id, finish](ImDrawList* d, const ui::Rect& r) {
                                       if (tab == 0) bag::drawIcon(d, "good:" + id, r);
                                       else homes::drawIcon(d, id, finish, r);
                                   });
        if (tapped == 0) pressShop(row);
        // Finish chips appear only with two or more finishes; a tap stores the choice, and the
        // next frame's rows and presses use it.
        if (tab == 1 && row.finishIds.size() >= 2) {
            int selected = 0;
            // A stored finish no longer listed falls back to highlighting the first chip.
            for (size_t i = 0; i < row.finishIds.size(); ++i)
                if (row.finishIds[i] == row.finish) selected = static_cast<int>(i);
            const int chip = chips(dl, s, row.finishNames, selected);
            if (chip >= 0 && static_cast<size_t>(chip) < row.finishIds.size())
                pieceFinish[row.id] = row.finishIds[static_cast<size_t>(chip)];
        }
    }
    // The place's own "browse" entry only shows the button; the lines always come from the
    // bookshop's shelves.
    if (place.get("browse").kind != json::KindNull &&
        choiceRow(dl, s, {{"Browse the shelves", 1, true}}) == 0)
        browse();
}

// Each entry is shown as "first: second". The index is a raw draw modulo the shelf count, e.g. 3
// entries and a draw of 10 give entry 1. The engine is seeded once, on the first browse.
void browse() {
    const json::Value& shelves = findPlace("bookshop").get("browse");
    const size_t n = shelves.items().size();
    if (n == 0) return;
    static std::optional<std::mt19937> random;
    if (!random) random.emplace(std::random_device{}());
    const json::Value& entry = shelves.at((*random)() % n);
    toast(entry.at(0).str() + ": " + entry.at(1).str(), 0, 7000);
}

}  // namespace game::places
