// Sheet widgets: the building blocks of sheet content. Each draws at the sheet's layout cursor
// y between its left and right edges and moves y down by what it used plus a fixed gap; rows of
// buttons, chips and tabs wrap by themselves. Sizes in units ("u") times the interface scale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/look.h"
#include "interface/colours.h"
#include "interface/field.h"
#include "interface/panels.h"

struct ImDrawList;

namespace json {
struct Value;
}
namespace world {
struct SheetFile;
}

namespace game {

struct Choice {
    std::string label;
    int kind = 0;  // a ui::button kind
    bool enabled = true;
};

struct NpcMenuEntry {
    std::string label;
    std::function<void()> action;
};

// Text; each returns the new y (sheetHeader: the height used). Texts are cut (ui::shown: titles
// and headings at ui::kShownBytes, bodies at four times that) before they are measured, and
// drawn only where they meet the visible body.
void sheetGap(Sheet& s, float units);
float sheetTitle(ImDrawList* dl, Sheet& s, std::string_view text);    // 20u, clear of the close button
float sheetHeader(ImDrawList* dl, Sheet& s, std::string_view title, std::string_view body);
float sheetHeading(ImDrawList* dl, Sheet& s, std::string_view text);  // 16u medium
float sheetBody(ImDrawList* dl, Sheet& s, std::string_view text);     // 15u grey
float sheetNote(ImDrawList* dl, Sheet& s, std::string_view text);     // 13u grey
float sheetText(ImDrawList* dl, Sheet& s, std::string_view text, ui::Colour col, float units);
float sheetBullet(ImDrawList* dl, Sheet& s, std::string_view text);   // a dot, then the text
float infoBox(ImDrawList* dl, Sheet& s, std::string_view text);       // cream box, left stripe

// Input. Each control is known by its label (a tab's, a card's or a row's title, a field's
// placeholder); what acts on an item is drawn within a ui::IdScope of it (interface/steady.h).
bool checkLine(ImDrawList* dl, Sheet& s, bool* value, std::string_view label);  // changed
bool textField(ImDrawList* dl, Sheet& s, std::string_view label, ui::Field& f,
               const std::string& placeholder, int lines = 1);  // submitted
// Right-aligned, first choice at the far right; the tapped index or -1.
int choiceRow(ImDrawList* dl, Sheet& s, const std::vector<Choice>& choices);
// A question under the content: infoBox, then choiceRow. In the first frame it shows, the sheet
// scrolls so that it shows whole. The tapped index or -1; its buttons look as ever but take no
// tap until it has come to rest and shown for a moment (revealWhenShown).
int questionRow(ImDrawList* dl, Sheet& s, std::string_view question,
                const std::vector<Choice>& choices);
// Left-aligned pills between x0 and x1; the tapped index or -1.
int chipRow(ImDrawList* dl, Sheet& s, float x0, float x1, const std::vector<std::string>& labels,
            const std::function<bool(int)>& selected);
int chips(ImDrawList* dl, Sheet& s, const std::vector<std::string>& labels, int selected);
int pillTabs(ImDrawList* dl, Sheet& s, const std::vector<std::string>& labels, int selected);
bool optionCard(ImDrawList* dl, Sheet& s, std::string_view title, bool enabled,
                std::string_view subtitle = {});  // tapped
// A tapped button's index, -2 for a tap on the row itself (when tappable), else -1. Title and
// subtitle are cut (ui::shown) before they are measured; a row outside the visible body is
// measured and skipped, not drawn. oneLine fits the subtitle to one line, so every such row of a
// list has the height listRowHeight gives and a long list can lay out only its rows in view.
int listRow(ImDrawList* dl, Sheet& s, std::string_view title, std::string_view subtitle,
            const std::vector<Choice>& buttons,
            const std::function<void(ImDrawList*, const ui::Rect&)>& icon = {},
            bool tappable = false, bool highlighted = false, bool oneLine = false);
float listRowHeight(const Sheet& s, const std::vector<Choice>& buttons, bool icon, bool subtitle);

// Long lists. Only what meets the visible body is drawn (a body of no height: everything).
bool inView(const Sheet& s, float y0, float y1);
struct RowSpan {
    size_t first = 0, last = 0;  // the rows [first, last) meet the body
    float top = 0;               // row i starts at top + i * step
};
// A list of n rows step apart from s.y: the rows in view; s.y moves past the whole list.
RowSpan rowsInView(Sheet& s, size_t n, float step);

// People and shared pieces.
float personRow(ImDrawList* dl, Sheet& s, const data::Look& look, std::string_view name,
                std::string_view subtitle);
void personRowByName(ImDrawList* dl, Sheet& s, const std::string& npcId);  // nothing when unknown
void npcMenu(const std::string& npcId, std::string text, std::vector<NpcMenuEntry> entries);
// Coin, coins, premium badge, premium amount at (x, y); the width drawn.
float moneyTag(ImDrawList* dl, float x, float y, int64_t coins, int64_t premium, float units,
               ui::Colour col);
// Frame [x, y, w, h] of a sprite-sheet file's picture, point-sampled into dst.
void drawFrame(ImDrawList* dl, const std::shared_ptr<world::SheetFile>& sheet,
               const json::Value& frame, const ui::Rect& dst, ui::Colour tint);

std::string thousands(int64_t n);  // "1,234,567"; "-" in front of a negative number

}  // namespace game
