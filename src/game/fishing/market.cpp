// The fish market: Marisol's counter menu, the sell panel built every frame from the inventory
// and the fish list (rows of the player's fish, one "sell all" button, the price list), her
// explanation of the cap, and the one-toast report of a sale.
#include <limits>

#include "game/bag/bag.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/fishing/fishing.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "world/person.h"

namespace game::fishing {

namespace {

// Bounds that the saturating coin arithmetic below clamps to instead of wrapping.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Coins never wrap: a huge price or count saturates.
int64_t times(int64_t a, int64_t b) {
    int64_t out;
    // On overflow the sign of the true product picks the bound: unlike signs give kMin, like signs
    // give kMax. For example, a price of 10^18 times a count of 10 returns kMax.
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kMin : kMax;
    return out;
}
int64_t plus(int64_t a, int64_t b) {
    int64_t out;
    // Addition can only overflow when both operands share a sign, so the sign of b alone picks the
    // bound.
    if (__builtin_add_overflow(a, b, &out)) return b < 0 ? kMin : kMax;
    return out;
}

// A missing or non-number member reads as 0; a number goes through wholeNumber.
int64_t member(const json::Value& msg, const char* key) {
    const json::Value& v = msg.get(key);
    return v.kind == json::KindNumber ? wholeNumber(v.number) : 0;
}

// A document without a numeric "sellCap" shows the cap as "0".
std::string cap() { return std::to_string(member(doc(), "sellCap")); }

void iconOf(const std::string& key, ImDrawList* dl, const ui::Rect& r) { bag::drawIcon(dl, key, r); }

// The panel callback runs each frame, so rows and total always reflect the current inventory. The
// total comes from the same rows the list shows.
void sellPanel(ImDrawList* dl, Sheet& s) {
    const std::vector<SellRow> rows = sellList();
    const int64_t total = sellTotal(rows);
    sheetTitle(dl, s, text("sellTitle"));
    sheetBody(dl, s, fill(text("sellLead"), {{"cap", cap()}}));
    if (rows.empty()) sheetNote(dl, s, text("nothing"));
    for (const SellRow& row : rows) {
        const std::string sub = isJunk(row.def)
                                    ? text("junkEach")
                                    : fill(text("each"), {{"price", std::to_string(price(row.def))}});
        // The icon callback captures its own copy of the key rather than a reference into rows.
        const std::string key = row.key;
        listRow(dl, s, rowTitle(row), sub, {},
                [key](ImDrawList* d, const ui::Rect& r) { iconOf(key, d, r); }, false,
                row.def.get("rare").flag());
    }
    const std::string label = fill(text("sellAll"), {{"coins", thousands(total)}});
    // The button is disabled when there are no rows, and the send is guarded by the same test. The
    // server performs the sale and answers with the message onSold reports.
    if (choiceRow(dl, s, {{label, 0, !rows.empty()}}) == 0 && !rows.empty())
        townSend(R"({"t":"fishSell"})");
    sheetHeading(dl, s, text("pays"));
    // The price list covers every non-junk fish in the document, whether or not the player holds
    // any.
    for (const json::Value& f : doc().get("fish").items()) {
        if (isJunk(f)) continue;
        const std::string key = "fish:" + f.get("id").str();
        listRow(dl, s, f.get("name").str() + " · " + std::to_string(price(f)), "", {},
                [key](ImDrawList* d, const ui::Rect& r) { iconOf(key, d, r); }, false, false);
    }
}

}  // namespace

int64_t price(const json::Value& def) { return member(def, "price"); }

bool isJunk(const json::Value& def) { return def.get("junk").flag(); }

// Skips inventory keys without the "fish:" prefix, non-number counts, counts that are zero or less
// after wholeNumber, and ids with no fish entry. substr(5) drops the prefix, so "fish:trout" looks
// up "trout". Rows follow the inventory's member order.
std::vector<SellRow> sellList() {
    std::vector<SellRow> out;
    for (const auto& [key, count] : homes::inventory().get("materials").members()) {
        if (key.rfind("fish:", 0) != 0) continue;
        if (count.kind != json::KindNumber) continue;
        const int64_t n = wholeNumber(count.number);
        if (n <= 0) continue;
        const json::Value* def = findFish(key.substr(5));
        if (!def) continue;
        out.push_back({key, n, *def});
    }
    return out;
}

// Junk adds nothing. For example, 3 fish at price 15 plus 2 junk items gives 45.
int64_t sellTotal(const std::vector<SellRow>& rows) {
    int64_t total = 0;
    for (const SellRow& r : rows)
        if (!isJunk(r.def)) total = plus(total, times(price(r.def), r.count));
    return total;
}

// The amount uses the same saturating product as sellTotal, so each row matches its share of the
// "sell all" label.
std::string rowTitle(const SellRow& row) {
    return std::to_string(row.count) + " × " + row.def.get("name").str() + "   " +
           (isJunk(row.def) ? std::string("—") : thousands(times(price(row.def), row.count)));
}

void openSell() {
    SheetOptions options;
    options.closable = true;
    options.side = false;
    options.dim = true;
    options.width = 560;
    openSheet("fishSell", sellPanel, options);
}

// Marisol turns to face the player only when her figure is found. The menu opens either way.
void marisol() {
    if (world::Person* figure = findByName("marisol")) faceMe(*figure);
    const std::vector<std::string> lines = texts("people.marisol.counter");
    // Without counter lines the menu shows no greeting; the entries still work.
    const std::string greeting = lines.empty() ? "" : fill(lines.front(), {{"name", state.name}});
    npcMenu("marisol", greeting, {{text("sellMenu"), openSell}, {text("howMenu"), howTo}});
}

void howTo() {
    // The cap is filled into every explanation line, and the lines are spoken by whatever
    // findByName returns.
    talkTo(findByName("marisol"), fillAll(texts("people.marisol.how"), {{"cap", cap()}}), nullptr);
}

// The lead text is "sold" when any fish sold, otherwise "soldNone" when some were kept. Junk and
// kept notes are then appended with spaces. For example, fish 0, kept 2 and junk 1 gives soldNone,
// tookJunk, then kept. All zeros give an empty string.
std::string soldText(const json::Value& msg) {
    const int64_t fish = member(msg, "fish"), coins = member(msg, "coins");
    const int64_t kept = member(msg, "kept"), junk = member(msg, "junk");
    std::string out;
    if (fish != 0)
        out = fill(text("sold"), {{"coins", std::to_string(coins)}, {"n", std::to_string(fish)}});
    else if (kept != 0)
        out = text("soldNone");
    auto append = [&out](const std::string& part) {
        if (!out.empty()) out += " ";
        out += part;
    };
    if (junk != 0) append(text("tookJunk"));
    if (kept != 0) append(fill(text("kept"), {{"n", std::to_string(kept)}}));
    return out;
}

void onSold(const json::Value& msg) {
    const std::string report = soldText(msg);
    if (!report.empty()) toast(report, 0, 5000);  // nothing sold, kept or taken: nothing to say
}

}  // namespace game::fishing
