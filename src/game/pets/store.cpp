// Rodod's pet store (the species in two tabs, a species page with its variants, a name and the
// adopt button, checked against the limit and the balances first) and Rodod's counter menu.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/jobs/jobs.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::pets {

namespace {

constexpr ui::Colour kCard = 0xffffffff, kRest = 0xffc6dce6, kPressed = 0xff66b517;
constexpr ui::Colour kChosenFill = 0xfff5fbf1, kPictureBox = 0xffecf7e5, kName = 0xff1c1516;
constexpr ui::Colour kAfford = 0xff42393a, kShort = 0xff626a6d, kFollows = 0xff3e6e0f;

// Anything that is not a number, or is NaN, gives 0. Values are clamped to ±9e18 so the cast stays
// inside int64, and the rest truncate toward zero: 12.9 gives 12 and -3.7 gives -3.
int64_t truncated(const json::Value& v) {
    if (v.kind != json::KindNumber || std::isnan(v.number)) return 0;
    if (v.number >= 9.0e18) return static_cast<int64_t>(9.0e18);
    if (v.number <= -9.0e18) return static_cast<int64_t>(-9.0e18);
    return static_cast<int64_t>(v.number);
}

// Byte-wise ASCII case folding, so "Cat" matches "cAT" but strings of different lengths never
// match. The unsigned char cast keeps tolower's argument non-negative for bytes above 127.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void centred(ImDrawList* dl, int slot, float units, float cx, float cy, ui::Colour col,
             const std::string& s) {
    ui::label(dl, slot, ui::u(units), ImVec2(cx, cy), col, s);
}

void listPage(ImDrawList* dl, Sheet& s, StoreState& st) {
    sheetBody(dl, s, textString("lead"));
    moneyTag(dl, s.left, s.y, game::state.coins, game::state.tb, 14, kAfford);
    s.y += ui::u(30);
    // A negative result means no tab was tapped this frame, so the current tab is kept.
    const int tab = pillTabs(dl, s, {textString("everyday"), textString("exotic")}, st.tab);
    if (tab >= 0) st.tab = tab;
    const float w = s.right - s.left;
    // Columns are counted in layout units, and each card widens to fill the row less its gaps. For
    // example, 600 units gives (600 + 8) / 138 = 4.4, so 4 columns of (600 - 24) / 4 = 144 units
    // each.
    const int columns = gridColumns(w / ui::u(1), 138);
    const float gap = ui::u(8);
    const float c = (w - (columns - 1) * gap) / columns;
    int n = 0;
    for (const StoreCard& card : storeCards(st.tab)) {
        const json::Value* sp = species(card.id);
        const float x0 = s.left + (n % columns) * (c + gap);
        const float y0 = s.y + (n / columns) * ui::u(158);
        const ui::Rect r{x0, y0, x0 + c, y0 + ui::u(150)};
        ui::fill(dl, r, kCard, ui::u(12));
        ui::outline(dl, r, ui::pressedIn(r) ? kPressed : kRest, ui::u(1.5f), ui::u(12));
        drawPic(dl, card.id, card.firstVariant,
                {x0 + ui::u(8), y0 + ui::u(6), x0 + c - ui::u(8), y0 + ui::u(70)});
        const float cx = x0 + c / 2;
        centred(dl, 1, 14, cx, y0 + ui::u(82), kName, card.name);
        // A species missing from the pets document is priced from null, which shows 0 TamberBucks.
        // Affordability here only picks the text colour, and adopt checks the balance again.
        const Price price = priceOf(sp ? *sp : json::Value::null());
        const bool affordable =
            price.coins ? game::state.coins >= price.amount : game::state.tb >= price.amount;
        centred(dl, 1, 12, cx, y0 + ui::u(104), affordable ? kAfford : kShort,
                thousands(price.amount) + (price.coins ? " coins" : " TamberBucks"));
        const bool canFollow = sp && sp->get("follows").flag();
        centred(dl, 0, 11, cx, y0 + ui::u(126), canFollow ? kFollows : kShort,
                canFollow ? textString("follows") : std::string("A homebody"));
        // Choosing a card opens its species page on the first variant, with the sheet scrolled
        // back to the top.
        if (ui::tapped(r, card.id)) {
            st.chosenSpecies = card.id;
            st.chosenVariant = card.firstVariant;
            resetSheetScroll();
        }
        ++n;
    }
    // Moves s.y past the rows used, rounding up: 5 cards in 4 columns take 2 rows, which is 316
    // units.
    s.y += static_cast<float>((n + columns - 1) / columns) * ui::u(158);
}

void speciesPage(ImDrawList* dl, Sheet& s, StoreState& st) {
    const json::Value* sp = species(st.chosenSpecies);
    const json::Value& entry = sheetSpecies(st.chosenSpecies);
    const json::Value& v = entry.get("variants").get(st.chosenVariant);
    // Nothing is drawn when the species or the chosen variant cannot be found.
    if (!sp || v.kind == json::KindNull) return;
    const float left = s.left;
    const ui::Rect box{left, s.y, left + ui::u(150), s.y + ui::u(100)};
    ui::fill(dl, box, kPictureBox, ui::u(14));
    drawPic(dl, st.chosenSpecies, st.chosenVariant,
            {box.x0 + ui::u(6), box.y0 + ui::u(6), box.x1 - ui::u(6), box.y1 - ui::u(6)});
    Sheet column = s;
    column.left = left + ui::u(164);
    sheetTitle(dl, column, v.get("name").str());
    sheetNote(dl, column, sp->get("about").str());
    if (sp->get("follows").flag())
        sheetText(dl, column, textString("follows"), kFollows, 13);
    else
        sheetText(dl, column, fill(textString("homebody"), {{"name", v.get("name").str()}}),
                  kShort, 13);
    // The variant grid starts below whichever is taller, the picture box or the text column.
    s.y = std::max(column.y, box.y1) + ui::u(10);
    sheetNote(dl, s, textString("breed"));

    const float w = s.right - s.left;
    const int columns = gridColumns(w / ui::u(1), 104);
    const float gap = ui::u(8);
    const float c = (w - (columns - 1) * gap) / columns;
    int j = 0;
    for (const json::Entry& member : entry.get("variants").members()) {
        const float x0 = left + (j % columns) * (c + gap);
        const float y0 = s.y + (j / columns) * ui::u(104);
        const ui::Rect r{x0, y0, x0 + c, y0 + ui::u(96)};
        const bool chosen = member.first == st.chosenVariant;
        ui::fill(dl, r, chosen ? kChosenFill : kCard, ui::u(12));
        ui::outline(dl, r, chosen ? kPressed : kRest, ui::u(chosen ? 2 : 1), ui::u(12));
        drawPic(dl, st.chosenSpecies, member.first,
                {x0 + ui::u(6), y0 + ui::u(6), x0 + c - ui::u(6), y0 + ui::u(62)});
        centred(dl, 0, 11, x0 + c / 2, y0 + ui::u(76), kAfford,
                ui::fit(0, ui::u(11), c - ui::u(6), member.second.get("name").str()));
        // Picking another variant keeps the typed name, and the list order follows the sheet
        // entry's "variants" members.
        if (ui::tapped(r, member.first)) st.chosenVariant = member.first;
        ++j;
    }
    s.y += static_cast<float>((j + columns - 1) / columns) * ui::u(104) + ui::u(4);

    // An empty name field falls back to the variant's name when adopt sends "buyPet".
    textField(dl, s, textString("name"), st.newName, v.get("name").str(), 1);
    moneyTag(dl, s.left, s.y, game::state.coins, game::state.tb, 14, kAfford);
    s.y += ui::u(30);
    // The adopt button is disabled while an adoption awaits its answer. Back clears the species,
    // so the next frame draws the list page again.
    const int tapped = choiceRow(
        dl, s, {{adoptLabel(st.chosenSpecies, st.chosenVariant), 3, !adoptHeld()},
                {"\u2039 Back", 1, true}});
    if (tapped == 1) st.chosenSpecies.clear();
    if (tapped == 0) adopt(st);
}

}  // namespace

// A positive coin price wins. Otherwise the truncated "tb" amount is used, so {coins: 0, tb: 500}
// gives 500 TamberBucks, and a record with neither gives 0 TamberBucks.
Price priceOf(const json::Value& record) {
    const json::Value& price = record.get("price");
    const int64_t coins = truncated(price.get("coins"));
    if (coins > 0) return {coins, true};
    return {truncated(price.get("tb")), false};
}

// The + 8 allows for the gap the last card does not need. NaN or widths too small for one card
// give 1 column, and the count is capped at 64.
int gridColumns(float width, float cardStep) {
    const float n = (width + 8) / cardStep;
    if (!(n >= 1)) return 1;
    return n > 64 ? 64 : static_cast<int>(n);
}

// Tab 1 lists species with a positive TamberBucks price and tab 0 lists all others. Species with
// no sheet entry or no variants are left out, and a card's picture is its first variant member.
std::vector<StoreCard> storeCards(int tab) {
    std::vector<StoreCard> cards;
    for (const json::Value& s : data::doc("pets").get("species").items()) {
        const int64_t tb = truncated(s.get("price").get("tb"));
        if ((tb > 0) != (tab == 1)) continue;
        const std::string id = s.get("id").str();
        const json::Value& entry = sheetSpecies(id);
        const std::vector<json::Entry>& vs = entry.get("variants").members();
        if (entry.kind == json::KindNull || vs.empty()) continue;
        cards.push_back({id, vs.front().first, entry.get("name").str()});
    }
    return cards;
}

// When the variant's name equals the species name ignoring case, the species name is used instead.
// The label then appends a middle dot, the grouped amount and "coins" or "TB".
std::string adoptLabel(const std::string& speciesId, const std::string& variantId) {
    const std::string speciesName = sheetSpecies(speciesId).get("name").str();
    const std::string name = variants(speciesId, variantId).get("name").str();
    const json::Value* sp = species(speciesId);
    const Price price = priceOf(sp ? *sp : json::Value::null());
    return fill(textString("buy"),
                {{"name", sameIgnoringCase(speciesName, name) ? speciesName : name}}) +
           " \u00b7 " + thousands(price.amount) + (price.coins ? " coins" : " TB");
}

Pending adopting;

bool adoptHeld() { return held(adopting); }

// Checks run in this order: an adoption already waiting, the species and variant existing, the pet
// limit, then the balance in the charged currency. Only the last three raise a toast, for 3200 ms.
// For example, 6 pets against a limit of 6 shows the "full" toast.
bool adopt(StoreState& st) {
    if (adoptHeld()) return false;
    const json::Value* sp = species(st.chosenSpecies);
    const json::Value& v = variants(st.chosenSpecies, st.chosenVariant);
    if (!sp || v.kind == json::KindNull) return false;
    if (static_cast<int64_t>(petCount()) >= maxPets) {
        toast(fill(textString("full"), {{"max", std::to_string(maxPets)}}), 0, 3200);
        return false;
    }
    const Price price = priceOf(*sp);
    if (price.coins && game::state.coins < price.amount) {
        toast(textString("noCoins"), 0, 3200);
        return false;
    }
    if (!price.coins && game::state.tb < price.amount) {
        toast(textString("noTb"), 0, 3200);
        return false;
    }
    std::string m;
    json::addString(m, "t", "buyPet");
    json::addString(m, "species", st.chosenSpecies);
    json::addString(m, "variant", st.chosenVariant);
    json::addString(m, "name", st.newName.text.empty() ? v.get("name").str() : st.newName.text);
    // The charge goes into the first field for coins or the second for TamberBucks.
    const game::Price shown = price.coins ? game::Price{price.amount, 0} : game::Price{0, price.amount};
    // hold sends the request and marks adopting as waiting for the kAdoptAnswer report, along with
    // the price shown. adoptHeld stays true until then.
    hold(adopting, [&] { return townSend(json::wrapObject(m)); }, pricedAt(shown, kAdoptAnswer));
    return true;
}

// The store's state lives in a shared pointer owned by the draw callback, so the tab, choice and
// name persist while the sheet is open. Each call starts fresh on tab 0 of the list page.
void store() {
    auto st = std::make_shared<StoreState>();
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 640;
    openSheet("petstore", [st](ImDrawList* dl, Sheet& s) {
        // Rodod's look comes from the npc data, with a default look if that entry is absent.
        const auto npc = data::npcs.find("rodod");
        personRow(dl, s, npc != data::npcs.end() ? npc->second.look : data::Look{},
                  textString("title"), haveText());
        if (st->chosenSpecies.empty())
            listPage(dl, s, *st);
        else
            speciesPage(dl, s, *st);
    }, std::move(o));
}

// ---------------------------------------------------------------------------------------------
// Rodod's counter
// ---------------------------------------------------------------------------------------------

std::string greeting() {
    // Only the first "counter" line is used, with the player's name filled in. With no lines the
    // greeting is empty.
    const std::vector<std::string> lines = strings(text("counter"));
    return lines.empty() ? std::string() : fill(lines.front(), {{"name", game::state.name}});
}

std::vector<NpcMenuEntry> counterEntries() {
    const json::Value& menu = text("menu");
    std::vector<NpcMenuEntry> entries;
    entries.push_back({menu.get("buy").str(), [] { store(); }});
    entries.push_back({menu.get("mine").str(), [] { panel(); }});
    // The leads entry appears only during the "dogs" job, and its label depends on whether the
    // player is carrying dogs. Both labels send the same "leads" work message.
    if (jobs::current() == "dogs") {
        world::Person* mine = me();
        const bool carrying = mine && mine->dogs.kind != json::KindNull;
        entries.push_back({menu.get(carrying ? "dogsBack" : "dogs").str(),
                           [] { townSend(R"({"t":"work","kind":"leads"})"); }});
    }
    entries.push_back({menu.get("how").str(),
                       [] { talkTo(findByName("rodod"), texts("pets.how"), nullptr); }});
    return entries;
}

void counter() {
    // Rodod turns to face the player only when his figure is in the town, but the menu opens
    // either way.
    if (world::Person* rodod = findByName("rodod")) faceMe(*rodod);
    npcMenu("rodod", greeting(), counterEntries());
}

}  // namespace game::pets
