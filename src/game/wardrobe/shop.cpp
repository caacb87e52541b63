// The clothes shop and the wardrobe. The city store (kept by oriel) sells catalogue pieces for
// coins or TamberBucks, a player-run store at its own coin prices, and the wardrobe shows only
// owned pieces. Every mode tries pieces on a preview figure; "Wear this outfit" sends the outfit
// and the server's "look" dresses the figure.
#include "game/wardrobe/shop.h"

#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/look_textures.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "world/person.h"

namespace game {

using ui::u;

// Slots whose grid may begin with a "Nothing" card that sets the slot to the empty id; the other
// slots never get that card.
const std::set<std::string> accessorySlots = {"hat", "glasses", "extra", "bag"};

// shopMatches applies this to both the search text and each name, so "Hat" finds "hAT"; bytes
// outside A-Z, including UTF-8, must match exactly.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Ids the catalogue does not know are skipped, not counted. The result drives the tour's bag check
// and whether its Done choice is enabled.
bool ownsBag() {
    for (const std::string& id : state.owned)
        if (const data::Item* it = data::item(id); it && it->slot == "bag") return true;
    return false;
}

// Only bags with no "only" restriction and a non-zero coin price count, so free and
// TamberBucks-only bags are ignored. The starting value 2^30 is replaced by any real price, and
// the result fills the tour's bag hint.
int bagPrice() {
    int lowest = 1073741824;
    for (const data::Item& it : data::items)
        if (it.slot == "bag" && it.only.empty() && it.coins != 0) lowest = std::min(lowest, it.coins);
    return lowest;
}

namespace {

bool owned(const std::string& id) { return state.owned.count(id) != 0; }

// The outfit the citizen wears now: the figure's, else the state's.
const data::Look& wornLook() {
    // me() may give no figure, and then the state's outfit is used. The reference points into
    // whichever of the two answered.
    if (world::Person* figure = me()) return figure->look;
    return state.look;
}

// A negative index from an unknown slot name becomes 0, so outfit indexing never goes negative;
// such a name reads and writes the first slot.
int slotOf(const std::string& slot) { return std::max(0, data::slotIndex(slot)); }

}  // namespace

// drawShop calls this once per frame and passes the list down, so the store's function is not run
// once per item.
PriceList storePrices(const ShopState& st) {
    if (!st.store || !st.store->prices) return {};
    return st.store->prices();
}

// The rules apply in order. The slot must match. A player store shows only listed pieces. The
// wardrobe shows only owned pieces. Restricted pieces ("only" set) appear anywhere only once
// owned.
bool inShopView(const ShopState& st, const data::Item& item, const PriceList& prices) {
    if (item.slot != st.slot) return false;
    if (st.store && prices.count(item.id) == 0) return false;
    if (st.wardrobe && !owned(item.id)) return false;
    if (!item.only.empty() && !owned(item.id)) return false;
    return true;
}

// This overload runs the store's price function on every call, so loops use the three-argument
// form.
bool inShopView(const ShopState& st, const data::Item& item) {
    return inShopView(st, item, storePrices(st));
}

// Results keep catalogue order. "coins" keeps priced pieces with a coin price, "tb" keeps priced
// pieces with a TamberBucks price, and "owned" keeps owned pieces. An empty style or search
// filters nothing.
std::vector<const data::Item*> shopMatches(const ShopState& st, const PriceList& prices) {
    std::vector<const data::Item*> out;
    const std::string search = lowered(st.search.text);
    for (const data::Item& it : data::items) {
        if (!inShopView(st, it, prices)) continue;
        if (!st.style.empty() && it.style != st.style) continue;
        if (!search.empty() && lowered(it.name).find(search) == std::string::npos) continue;
        if (st.priceFilter == "owned" && !owned(it.id)) continue;
        if (st.priceFilter == "coins" && !(it.priced && it.coins != 0)) continue;
        if (st.priceFilter == "tb" && !(it.priced && it.tb != 0)) continue;
        out.push_back(&it);
    }
    return out;
}

// Slots come in data::slotIds order. The city store and the wardrobe offer every slot, even an
// empty one; a player store offers a slot only if at least one of its items is on the price list,
// and the inner scan stops at the first hit.
std::vector<std::string> offeredSlots(const ShopState& st, const PriceList& prices) {
    std::vector<std::string> out;
    for (const char* slot : data::slotIds) {
        bool offered = !st.store;
        for (size_t i = 0; !offered && i < data::items.size(); ++i)
            offered = data::items[i].slot == slot && prices.count(data::items[i].id) != 0;
        if (offered) out.emplace_back(slot);
    }
    return out;
}

// The counts cover only pieces in view, so a style with no visible piece gets no chip. Named
// styles come in the slot's data::styles order, labelled like "Street · 3" for three pieces.
// Unnamed ids with pieces follow, labelled by the raw id.
std::vector<StyleChip> styleChips(const ShopState& st, const PriceList& prices) {
    std::map<std::string, int> counts;
    for (const data::Item& it : data::items)
        if (inShopView(st, it, prices)) ++counts[it.style];
    std::vector<StyleChip> out = {{"", "All styles"}};
    std::set<std::string> listed;
    const auto group = data::styles.find(st.slot);
    if (group != data::styles.end())
        for (const auto& [id, name] : group->second) {
            listed.insert(id);
            const auto c = counts.find(id);
            if (c != counts.end()) out.push_back({id, name + " \u00b7 " + std::to_string(c->second)});
        }
    // The map's order is ascending by id; pieces without a style are under "All styles" only.
    for (const auto& [id, n] : counts)
        if (!id.empty() && !listed.count(id)) out.push_back({id, id + " \u00b7 " + std::to_string(n)});
    return out;
}

// -1 means the chosen style has no chip, for example after a slot change, and then no chip is
// highlighted.
int styleIndex(const std::vector<StyleChip>& chips, const std::string& style) {
    for (size_t i = 0; i < chips.size(); ++i)
        if (chips[i].id == style) return static_cast<int>(i);
    return -1;
}

// filters() draws price chips only for two or more options, so the wardrobe shows none; a player
// store prices in coins only, so it gets no coins/tb split.
std::vector<std::string> priceOptions(const ShopState& st) {
    if (st.wardrobe) return {"all"};
    if (st.store) return {"all", "owned"};
    return {"all", "coins", "tb", "owned"};
}

// The style chip does not matter here; only a search or a price filter hides the card.
bool nothingCard(const ShopState& st) {
    return accessorySlots.count(st.slot) && st.search.text.empty() && st.priceFilter == "all";
}

// The checks run in this order: the Nothing card, owned, unpriced ("Arcade prize" or "Free"),
// coins, then TamberBucks, greyed when the balance is short. In a player store the coin figure is
// the store's price, or 0 when the item is not on its list.
PriceLine priceLine(const ShopState& st, const data::Item* item, const PriceList& prices) {
    if (!item) return {"Take it off", 0xff3e6e0f};
    if (owned(item->id)) return {"Owned", 0xff3e6e0f};
    if (!item->priced) return {item->only == "arcade" ? "Arcade prize" : "Free", 0xff3e6e0f};
    if (item->coins != 0) {
        int coins = item->coins;
        if (st.store) {
            const auto p = prices.find(item->id);
            coins = p == prices.end() ? 0 : p->second;
        }
        return {thousands(coins) + " coins", 0xff42393a};
    }
    return {thousands(item->tb) + " TamberBucks", state.tb < item->tb ? 0xff626a6d : 0xff42393a};
}

// Buy appears only for unowned, priced pieces outside the wardrobe; in a player store the piece
// must also be on the price list.
bool hasBuy(const ShopState& st, const data::Item& item, const PriceList& prices) {
    return !owned(item.id) && item.priced && !st.wardrobe &&
           (!st.store || prices.count(item.id) != 0);
}

std::function<void(const std::string&)> boughtHookFor(const std::string& id,
                                                      const std::string& name) {
    // The id and name are captured by value, so the hook stays usable after the card's item
    // reference is gone.
    return [id, name](const std::string& bought) {
        if (bought != id) return;
        const std::string toastText = "Bought: " + name;  // taken before the hook goes
        // Clearing the global destroys this lambda and its captures, so only the local copy is
        // used from here on.
        boughtHook = nullptr;
        toast(toastText, 0, 3200);
    };
}

// Keyed by item id and kept at namespace scope, so a pending purchase outlives the sheet.
Pendings clothesBuying;

void forgetClothesBuying() { clothesBuying.clear(); }
bool clothesBuyingHeld() { return !clothesBuying.empty(); }

bool buyHeld(const std::string& item) { return held(clothesBuying, item); }

// In a player store the coin check uses the store's price: a price of 150 against 120 coins toasts
// and returns false, and nothing is sent or tried on.
bool buy(ShopState& st, const data::Item& item, const PriceList& prices) {
    if (buyHeld(item.id)) return false;
    int price = item.coins;
    if (st.store) {
        const auto p = prices.find(item.id);
        price = p == prices.end() ? 0 : p->second;
    }
    if (item.tb != 0 && state.tb < item.tb) {
        toast("TamberBucks aren't on sale yet. Keep an eye out!", 0, 3200);
        return false;
    }
    if (item.coins != 0 && state.coins < price) {
        toast("You don't have enough coins for that yet.", 0, 3200);
        return false;
    }
    // The piece goes on the preview at once, before the server answers.
    st.tryOn.outfit[slotOf(st.slot)] = item.id;
    // Its price as its card shows it (priceLine): free, coins, else TamberBucks.
    const Price shown = !item.priced       ? Price{}
                        : item.coins != 0 ? Price{price, 0}
                                          : Price{0, item.tb};
    // The message uses "shopBuyItem" for a player store and "buy" for the city store, with the
    // item id JSON-quoted. The expected answer is built from the price shown on the card.
    hold(clothesBuying[item.id],
         [&] {
             return townSend(std::string(R"({"t":")") + (st.store ? "shopBuyItem" : "buy") +
                             R"(","item":)" + json::quote(item.id) + "}");
         },
         pricedAt(shown, ownedAnswer(item.id)));
    // This replaces any earlier hook, so only the latest purchase toasts.
    boughtHook = boughtHookFor(item.id, item.name);
    return true;
}

// Empty slots never block. The choice is enabled only when every chosen piece is owned and the
// outfit differs from the worn one.
Choice wearChoice(const ShopState& st) {
    bool allOwned = true;
    for (const std::string& id : st.tryOn.outfit)
        if (!id.empty() && !owned(id)) allOwned = false;
    const bool same = st.tryOn.outfit == wornLook().outfit;
    const char* label = same ? "Wearing this" : allOwned ? "Wear this outfit" : "Buy it to wear it";
    return {label, 0, allOwned && !same};
}

// In the tour, Done stays disabled, with other text, until some bag is owned. Index 1 tells it
// apart from the wear choice at 0 in choiceRow.
Choice doneChoice(const ShopState& st) {
    if (!st.tour) return {"Done", 1, true};
    const bool bag = ownsBag();
    return {text(bag ? "tutorial.finishShopping" : "bag.doneNeedsBag"), 1, bag};
}

// The whole try-on goes to the server; nothing is changed locally here.
void wear(const ShopState& st) {
    townSend(R"({"t":"wear","outfit":)" + data::outfitToJson(st.tryOn) + "}");
}

namespace {

// The city store's row appears only when "oriel" is in data::npcs. It uses the first counter line
// with the player's name filled in, or an empty line when there is none.
void header(ImDrawList* dl, Sheet& s, const ShopState& st) {
    if (st.store) {
        sheetTitle(dl, s, st.store->name);
        if (!st.store->tagline.empty()) sheetNote(dl, s, st.store->tagline);
        sheetNote(dl, s, fill(text("business.panel.visitor"),
                              {{"owner", st.store->owner}, {"kind", "clothing store"}}));
    } else if (st.wardrobe) {
        sheetTitle(dl, s, "Your clothes");
    } else if (const auto oriel = data::npcs.find("oriel"); oriel != data::npcs.end()) {
        const std::vector<std::string> lines = texts("people.oriel.counter");
        const std::string line = lines.empty() ? "" : fill(lines[0], {{"name", state.name}});
        personRow(dl, s, oriel->second.look, "Tamber Threads", oriel->second.name + " \u00b7 " + line);
    }
    if (st.wardrobe) sheetBody(dl, s, "Everything you own. Pick an outfit and wear it.");
    else if (st.store)
        sheetBody(dl, s, st.store->welcome.empty()
                             ? "Tap anything to try it on. You pay the store's price, in coins."
                             : st.store->welcome);
    else
        sheetBody(dl, s, "Pick a style, or search. Tap anything to try it on. Coins are earned "
                         "around the city; TamberBucks are for special pieces.");
}

// Shown only on the tour. The chip jumps to the bag slot and resets style and paging, just as a
// slot chip does.
void bagCheck(ImDrawList* dl, Sheet& s, ShopState& st) {
    if (ownsBag()) {
        sheetText(dl, s, "\u2713 " + text("bag.checkBagDone"), 0xff3e6e0f, 15);
        return;
    }
    sheetText(dl, s, "\u2610 " + text("bag.checkBag") + " \u00b7 " +
                         fill(text("bag.checkBagHint"), {{"coins", std::to_string(bagPrice())}}),
              0xff42393a, 15);
    if (chips(dl, s, {data::slotNames[data::SlotBag]}, -1) == 0) {
        st.slot = "bag";
        st.style.clear();
        st.shown = 36;
    }
}

// Any change of slot, style or price filter resets shown to 36, so the grid starts again at its
// first page.
void filters(ImDrawList* dl, Sheet& s, ShopState& st, const PriceList& prices) {
    const std::vector<std::string> slots = offeredSlots(st, prices);
    // A player store may not offer the current slot; the first offered slot is then chosen and the
    // style cleared.
    if (!slots.empty() && std::find(slots.begin(), slots.end(), st.slot) == slots.end()) {
        st.slot = slots.front();
        st.style.clear();
    }
    std::vector<std::string> labels;
    int current = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        labels.push_back(data::slotNames[slotOf(slots[i])]);
        if (slots[i] == st.slot) current = static_cast<int>(i);
    }
    const int slotTap = chips(dl, s, labels, current);
    if (slotTap >= 0 && slotTap != current && static_cast<size_t>(slotTap) < slots.size()) {
        st.slot = slots[slotTap];
        st.style.clear();
        st.shown = 36;
    }

    const std::vector<StyleChip> styles = styleChips(st, prices);
    labels.clear();
    for (const StyleChip& c : styles) labels.push_back(c.label);
    current = styleIndex(styles, st.style);
    const int styleTap = chips(dl, s, labels, current);
    // Tapping "All styles" stores the empty id, which turns the style filter off.
    if (styleTap >= 0 && static_cast<size_t>(styleTap) < styles.size()) {
        st.style = styles[styleTap].id;
        st.shown = 36;
    }

    const float w = std::min(u(260), s.right - s.left);
    ui::field(dl, ui::rect(s.left, s.y, w, u(42)), st.search, "Search clothes", 1);
    s.y += u(50);

    const std::vector<std::string> options = priceOptions(st);
    if (options.size() >= 2) {
        // Every option priceOptions returns has a name here, so at() finds it.
        static const std::map<std::string, std::string> names = {
            {"all", "All"}, {"coins", "Coins"}, {"tb", "TamberBucks"}, {"owned", "Owned"}};
        labels.clear();
        current = -1;
        for (size_t i = 0; i < options.size(); ++i) {
            labels.push_back(names.at(options[i]));
            if (options[i] == st.priceFilter) current = static_cast<int>(i);
        }
        const int tap = chips(dl, s, labels, current);
        if (tap >= 0 && static_cast<size_t>(tap) < options.size()) {
            st.priceFilter = options[tap];
            st.shown = 36;
        }
    }
}

void cards(ImDrawList* dl, Sheet& s, ShopState& st, const PriceList& prices,
           const std::vector<const data::Item*>& matches) {
    const int slot = slotOf(st.slot);
    std::vector<const data::Item*> list;  // null: the "Nothing" card
    if (nothingCard(st)) list.push_back(nullptr);
    // A negative shown counts as 0.
    const size_t shown = static_cast<size_t>(std::max(0, st.shown));
    list.insert(list.end(), matches.begin(), matches.begin() + std::min(shown, matches.size()));

    const float width = s.right - s.left;
    // Each column takes 126 units including an 8-unit gap. At a width of 500 units this gives
    // floor(508/126) = 4 columns, each (500 - 24) / 4 = 119 units wide.
    const float across = std::floor((width + u(8)) / u(126));
    // A zero, negative or non-finite width falls back to one column.
    const size_t columns = across >= 1 && across < 1e6f ? static_cast<size_t>(across) : 1;
    const float cw = (width - static_cast<float>(columns - 1) * u(8)) / static_cast<float>(columns);
    for (size_t i = 0; i < list.size(); ++i) {
        const data::Item* item = list[i];
        const float x = s.left + static_cast<float>(i % columns) * (cw + u(8));
        const float y = s.y + static_cast<float>(i / columns) * u(168);
        const ui::Rect card = ui::rect(x, y, cw, u(160));
        if (!inView(s, card.y0, card.y1)) continue;  // scrolled away: not drawn, takes no tap
        const std::string id = item ? item->id : "";
        const bool buyable = item && hasBuy(st, *item, prices);
        // Buy stays visible but disabled while this piece's purchase awaits its answer.
        const bool free = buyable && !buyHeld(item->id);
        const ui::Rect buyRect = ui::rect(x + (cw - u(60)) / 2, card.y1 - u(4) - u(26), u(60), u(26));
        const ui::IdScope piece(id);                // its Buy and the card act on this piece
        const bool selected = st.tryOn.outfit[slot] == id;
        ui::fill(dl, card, selected ? 0xfff5fbf1 : 0xffffffff, u(14));
        ui::outline(dl, card, selected ? 0xff66b517 : 0xffc6dce6, u(2), u(14));
        // Each card shows the worn outfit with only this slot changed, not the try-on.
        data::Look figure = wornLook();
        figure.outfit[slot] = id;
        const plat::Tex tex = figureTexture(figure);
        ui::pixelated(dl, true);
        ui::sprite(dl, tex, 0, 0, 52, 88, ui::rect(x + (cw - u(52)) / 2, y + u(6), u(52), u(88)),
                   0xffffffff);
        ui::pixelated(dl, false);
        ui::label(dl, 1, u(13), {x + cw / 2, y + u(106)}, 0xff1c1516,
                  ui::fit(1, u(13), cw - u(10), item ? item->name : "Nothing"));
        const PriceLine line = priceLine(st, item, prices);
        ui::label(dl, 1, u(12), {x + cw / 2, y + u(124)}, line.colour, line.text);
        // A Buy tap is not also taken as a card tap; buy has already put the piece on.
        bool bought = false;
        if (buyable && ui::button(dl, buyRect, "Buy", 3, free)) {
            buy(st, *item, prices);
            bought = true;
        }
        if (!bought && ui::tapped(card, "card")) st.tryOn.outfit[slot] = id;
    }
    // Ceiling division: 5 cards in 4 columns take 2 rows.
    const size_t rows = (list.size() + columns - 1) / columns;
    s.y += static_cast<float>(rows) * u(168) + u(8);
    if (matches.size() > shown) {
        if (ui::button(dl, ui::rect(s.left, s.y, width, u(42)), "Show more", 1, true))
            st.shown = static_cast<int>(std::min<size_t>(shown + 36, 1u << 30));
        s.y += u(52);
    }
}

}  // namespace

// The price list is read once per frame and passed everywhere. Content is drawn from the preview's
// edge, s.left is restored at the end, and s.y ends at least below the preview box.
void drawShop(ImDrawList* dl, Sheet& s, ShopState& st) {
    const PriceList prices = storePrices(st);
    header(dl, s, st);
    const float top = s.y;
    const float left = s.left;
    ui::Rect box;
    const float edge = placePreview(dl, s, st.preview, st.tryOn, u(28), &box);
    moneyTag(dl, box.x0 + u(14), box.y1 - u(30), state.coins, state.tb, 13, 0xff42393a);
    // When the preview moves the left edge, the content beside it starts again at the preview's
    // top.
    if (edge != left) s.y = top;
    s.left = edge;
    if (st.tour) bagCheck(dl, s, st);
    filters(dl, s, st, prices);
    const std::vector<const data::Item*> matches = shopMatches(st, prices);
    sheetNote(dl, s, matches.empty() ? std::string("Nothing matches. Try another style or search.")
                     : std::to_string(matches.size()) + (matches.size() == 1 ? " piece" : " pieces"));
    cards(dl, s, st, prices, matches);
    const Choice wearIt = wearChoice(st);
    const int tap = choiceRow(dl, s, {wearIt, doneChoice(st)});
    s.y = std::max(s.y, box.y1 + u(10));
    s.left = left;
    // Both actions run after s is restored, and closing comes last.
    if (tap == 0 && wearIt.enabled) wear(st);
    if (tap == 1) closeSheet();  // runs the close callback; st may go with the sheet
}

// The state is shared only with the draw lambda, and the try-on starts as the worn outfit.
void openShop(bool wardrobe, bool tour, std::shared_ptr<ClothesStore> store) {
    auto st = std::make_shared<ShopState>();
    st->wardrobe = wardrobe;
    st->tour = tour;
    st->store = std::move(store);
    st->tryOn = wornLook();
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 860;
    // Closing drops the bought hook, so an answer that arrives later raises no toast;
    // clothesBuying itself is kept.
    options.onClose = [tour] {
        boughtHook = nullptr;
        if (tour) tourMark(&TourMarks::shopped);
    };
    openSheet("shop", [st](ImDrawList* dl, Sheet& s) { drawShop(dl, s, *st); }, std::move(options));
}

}  // namespace game
