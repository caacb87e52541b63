// The town rules: numbered rules and a list of expectations from the game texts. A reading
// copy closes as any sheet does; the signing copy of the tour's city-hall chapter closes only
// by signing, which needs the agreement ticked and is reported to the tour.
#include <memory>

#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "game/wardrobe/counter.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game {

namespace {

constexpr ui::Colour kInk = 0xff1c1516;

}  // namespace

bool rulesBody(ImDrawList* dl, Sheet& s, bool* agreed, bool signing) {
    sheetHeader(dl, s, text("rules.title"), text("rules.intro"));
    int number = 1;
    for (const std::string& rule : texts("rules.items")) {
        ui::text(dl, ui::Medium, ui::u(15), {s.left, s.y}, kInk, std::to_string(number++) + ".");
        const float h = ui::wrapped(dl, ui::Regular, ui::u(15), {s.left + ui::u(24), s.y},
                                    s.right - s.left - ui::u(24), kInk, rule);
        s.y += h + ui::u(8);
    }
    s.y += ui::u(8);
    sheetHeading(dl, s, text("rules.expectationsTitle"));
    for (const std::string& line : texts("rules.expectations")) sheetBullet(dl, s, line);
    if (!signing) return false;
    s.y += ui::u(10);
    checkLine(dl, s, agreed, text("rules.agree"));
    return choiceRow(dl, s, {{text("rules.sign"), 0, *agreed}}) == 0;
}

void openRules(bool signing) {
    auto agreed = std::make_shared<bool>(false);
    SheetOptions options;
    options.closable = !signing;
    options.side = false;
    options.dim = true;
    options.width = 640;
    openSheet("rules", [agreed, signing](ImDrawList* dl, Sheet& s) {
        if (!rulesBody(dl, s, agreed.get(), signing)) return;
        state.panelClose = nullptr;  // signing ends the sheet without its close callback
        closeSheet();
        tourMark(&TourMarks::signedRules);
    }, std::move(options));
}

}  // namespace game
