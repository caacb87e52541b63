// The clothes shop and the wardrobe: one sheet for the city's store, a player-run clothing
// store and the citizen's own clothes. Here are the sheet's state, its filters and checks,
// which the tests reach, and game::openShop, which opens it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/look.h"
#include "game/core/pending.h"
#include "game/wardrobe/creator.h"
#include "interface/colours.h"
#include "interface/field.h"
#include "interface/sheet_widgets.h"

namespace game {

// What a player-run clothing store hands to the shop: read, never changed. prices returns its
// price list (item id -> coins); no function means an empty list.
struct ClothesStore {
    std::string name, owner, tagline, welcome;
    std::function<std::map<std::string, int>()> prices;
};

using PriceList = std::map<std::string, int>;

struct ShopState {
    bool wardrobe = false;
    bool tour = false;
    std::shared_ptr<ClothesStore> store;
    data::Look tryOn;
    std::string slot = "top";
    std::string style;  // empty: "All styles"
    std::string priceFilter = "all";  // "all", "coins", "tb", "owned"
    ui::Field search{"", false, 0, 40};
    int shown = 36;
    Preview preview;
};

// Purchases by item, each from "Buy" until its answer: the item among the owned ones, the
// balances lower or a notice. The item's "Buy" is drawn off meanwhile, through the sheet's close
// and reopening; sign-out drops them.
extern Pendings clothesBuying;
void forgetClothesBuying();   // sign-out: no purchase awaited
bool clothesBuyingHeld();     // some purchase awaits its answer

extern const std::set<std::string> accessorySlots;  // may be left empty: a "Nothing" card

std::string lowered(std::string text);  // ASCII A-Z to a-z, other bytes unchanged
bool ownsBag();                         // an owned id names a catalogue bag
int bagPrice();  // lowest non-zero coin price of an open bag; 1073741824 when none

PriceList storePrices(const ShopState& st);  // empty for the city store and the wardrobe
bool inShopView(const ShopState& st, const data::Item& item);
bool inShopView(const ShopState& st, const data::Item& item, const PriceList& prices);
std::vector<const data::Item*> shopMatches(const ShopState& st, const PriceList& prices);
std::vector<std::string> offeredSlots(const ShopState& st, const PriceList& prices);
struct StyleChip {
    std::string id;  // empty for "All styles"
    std::string label;
};
std::vector<StyleChip> styleChips(const ShopState& st, const PriceList& prices);
int styleIndex(const std::vector<StyleChip>& chips, const std::string& style);  // -1: none
std::vector<std::string> priceOptions(const ShopState& st);  // the price filters offered
bool nothingCard(const ShopState& st);  // the list begins with "Nothing"
struct PriceLine {
    std::string text;
    ui::Colour colour = 0;
};
PriceLine priceLine(const ShopState& st, const data::Item* item, const PriceList& prices);
bool hasBuy(const ShopState& st, const data::Item& item, const PriceList& prices);
bool buyHeld(const std::string& item);  // a purchase of it awaits its answer
// "Buy": nothing while a purchase of the item awaits its answer; the money checks (a toast and
// false when short), else the try-on, the message and the bought hook.
bool buy(ShopState& st, const data::Item& item, const PriceList& prices);
// A hook that toasts "Bought: " + name once when its item is bought and then empties itself.
std::function<void(const std::string&)> boughtHookFor(const std::string& id,
                                                      const std::string& name);
Choice wearChoice(const ShopState& st);
Choice doneChoice(const ShopState& st);
void wear(const ShopState& st);  // {"t":"wear","outfit":...}
void drawShop(ImDrawList* dl, Sheet& s, ShopState& st);  // the sheet's content, each frame


void openShop(bool wardrobe, bool tour, std::shared_ptr<ClothesStore> store);  // the clothes shop

}  // namespace game
