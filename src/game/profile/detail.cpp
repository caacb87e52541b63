// A ribbon's detail sheet (large picture, category and rarity, how to earn it, when it was
// earned, how many citizens have it) and the statistics line the Book shows under each ribbon.
#include <algorithm>

#include "data/json_write.h"
#include "game/profile/profile.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::profile {

namespace {

using ui::u;

// A snapshot taken when the sheet opens. The draw lambda owns a copy, so its texts do not follow
// later changes to the ribbons answer.
struct Detail {
    bool hidden = false;
    std::string name;
    bool earned = false;
    std::string categoryName, rarity, how;
    double earnedAt = 0;
    std::string id;
};

void drawDetail(ImDrawList* dl, Sheet& s, const Detail& d) {
    sheetTitle(dl, s, d.hidden ? "???" : d.name);
    const float w = std::min(u(288), s.right - s.left);
    // Looked up again: the document may have been replaced since opening.
    const json::Value* def = findRibbon(d.id);
    // The picture is fitted to a 72×24 canvas drawn at most 288 wide and 96 tall. Its flags are
    // "not earned" and "hidden".
    drawRects(dl, drawRibbon(def, !d.earned, d.hidden), ui::rect(s.left, s.y, w, u(96)),
              72, 24);
    s.y += u(108);
    sheetNote(dl, s, d.categoryName + " \u00b7 " + d.rarity);
    sheetText(dl, s, d.hidden ? "A secret. Keep your eyes open." : d.how, 0xff1c1516, 15);
    if (d.earned && d.earnedAt > 0) sheetNote(dl, s, "Earned " + dateText(d.earnedAt));
    sheetNote(dl, s, ribbonStats(d.id));
    if (choiceRow(dl, s, {Choice{"Close", 1, true}}) == 0) closeSheet();
}

}  // namespace

// Nothing opens for an id that findRibbon does not know. A ribbon counts as earned when a positive
// time is passed in, or when its id is present in the own "earned" map. Presence is tested by
// comparing the look-up's address with the shared null value.
void detail(const std::string& id, double earnedAt) {
    const json::Value* def = findRibbon(id);
    if (!def) return;
    const json::Value& own = myRibbons().get("earned");
    Detail d;
    d.id = id;
    d.name = def->get("name").str();
    d.earned = earnedAt > 0 || &own.get(id) != &json::Value::null();
    const bool secret = def->get("secret").flag();
    d.hidden = secret && !d.earned;
    const json::Value* cat = findCategory(def->get("category").str());
    d.categoryName = cat ? cat->get("name").str() : std::string();
    d.rarity = secret ? "Secret" : def->get("rarity").str();
    d.how = def->get("how").str();
    if (!(earnedAt > 0)) {
        const json::Value& v = own.get(id);
        // Without a time passed in, the stored value is used: a number is taken as the time, true
        // becomes 1, and anything else becomes 0.
        earnedAt = v.kind == json::KindNumber ? v.number : v.kind == json::KindBool && v.boolean ? 1 : 0;
    }
    d.earnedAt = earnedAt;
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 460;
    openSheet("ribbon-detail", [d](ImDrawList* dl, Sheet& s) { drawDetail(dl, s, d); },
              std::move(options));
}

// Checked in a fixed order: "few", then "n", then "pct", else an empty line. For example, "n" of
// 40 gives "Earned by 40 citizens".
std::string ribbonStats(const std::string& id) {
    const json::Value& st = myRibbons().get("stats").get(id);
    if (st.get("few").flag()) return "Fewer than 5 citizens";
    const json::Value& n = st.get("n");
    if (&n != &json::Value::null()) return "Earned by " + json::intText(n.asInt()) + " citizens";
    const json::Value& pct = st.get("pct");
    if (&pct != &json::Value::null())
        return "Earned by " + json::intText(pct.asInt()) + "% of citizens";
    return {};
}

}  // namespace game::profile
