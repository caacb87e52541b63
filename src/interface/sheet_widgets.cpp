// Sheet widgets.
//
//   [SECTION] Text        titles, body text, notes, bullets, info boxes
//   [SECTION] Input       check lines, text fields, choice rows, chips, tabs, cards, list rows
//   [SECTION] People      person rows, the NPC menu
//   [SECTION] Shared      money tag, sprite frames, thousands
#include "interface/sheet_widgets.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "data/catalogue.h"
#include "data/json.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/look_textures.h"
#include "interface/widgets.h"
#include "world/loader.h"

namespace game {
namespace {

using ui::u;

// Fill of a highlighted list row, paired in listRow with a green outline in place of the usual
// border.
constexpr ui::Colour kHighlightRow = 0xFFF5FBF1;
// Fill behind the head sprite in the 64u portrait square of personRow.
constexpr ui::Colour kPortraitBack = 0xFFECF4E7;

// Body texts (a book page, a reported line) may be longer than a name or a title; both are cut
// before they are measured, so no server text is laid out whole.
constexpr size_t kBodyBytes = 4 * ui::kShownBytes;

// The width most widgets wrap or fit their text to, less their own insets.
float width(const Sheet& s) { return s.right - s.left; }

// The text when it holds at most maxBytes; else its start, cut on a whole character, and "…",
// maxBytes in all, so a long page shows that it goes on. `hold` keeps a cut text for the frame.
std::string_view cut(std::string_view text, size_t maxBytes, std::string& hold) {
    // A text that fits comes back as it is, with no copy. A cut text lives in `hold`, so the
    // returned view is valid only while the caller keeps `hold`. With maxBytes 100, ui::shown gets
    // 97 bytes for the text before the ellipsis, and the result may be shorter if a character
    // would be split.
    if (text.size() <= maxBytes) return text;
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    hold.assign(ui::shown(text, maxBytes - kEllipsis.size()));
    hold += kEllipsis;
    return hold;
}

// Wrapped text at the cursor; the cursor moves by its height plus the gap. Measured always,
// drawn only where it meets the visible body.
float textBlock(ImDrawList* dl, Sheet& s, int slot, float units, ui::Colour col,
                std::string_view text, float wrap, float gapUnits, size_t maxBytes) {
    // Declared here so the cut text outlives both the measuring and the drawing below.
    std::string hold;
    text = cut(text, maxBytes, hold);
    // Measured even when the block is off screen, so the cursor, and with it the content height,
    // is the same whether or not it is drawn.
    const float h = ui::wrappedHeight(slot, u(units), wrap, text);
    if (inView(s, s.y, s.y + h)) ui::wrapped(dl, slot, u(units), ImVec2(s.left, s.y), wrap, col, text);
    s.y += h + u(gapUnits);
    return s.y;
}

}  // namespace

// Tests whether a span overlaps the body, edges included, so a block that only touches the body's
// top or bottom still counts as in view and is drawn.
bool inView(const Sheet& s, float y0, float y1) {
    if (s.body.y1 <= s.body.y0) return true;  // no body yet: nothing to clip against
    return y1 >= s.body.y0 && y0 <= s.body.y1;
}

// Returns the rows to lay out, but s.y moves past the whole list first, so the content height
// counts every row even when none is in view. `!(step > 0)` also catches a NaN step.
RowSpan rowsInView(Sheet& s, size_t n, float step) {
    RowSpan span{0, 0, s.y};
    s.y += step * static_cast<float>(n);
    if (n == 0 || !(step > 0)) return span;
    if (s.body.y1 <= s.body.y0) {
        span.last = n;
        return span;
    }
    // Worked in doubles and clamped to n before the cast, so content scrolled far away cannot
    // overflow size_t. With body 100..400, top 50, step 40 and n 20: above is 1.25, giving first 1
    // (row 1 spans 90..130); below is 9.75, giving last 9 (row 8 spans 370..410).
    const double above = std::max(0.0, double(s.body.y0 - span.top) / step);
    const double below = std::max(0.0, double(s.body.y1 - span.top) / step + 1);
    span.first = static_cast<size_t>(std::min(above, double(n)));
    // max with first keeps the span empty rather than reversed when the list lies wholly above the
    // body, where both values clamp to n.
    span.last = std::max(span.first, static_cast<size_t>(std::min(below, double(n))));
    return span;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------------------------

void sheetGap(Sheet& s, float units) { s.y += u(units); }

float sheetTitle(ImDrawList* dl, Sheet& s, std::string_view text) {
    // Wraps 50u short of the right edge; this is the only text block given less than the full
    // width.
    return textBlock(dl, s, ui::Medium, 20, ui::ink, text, width(s) - u(50), 8, ui::kShownBytes);
}

// Unlike the other text widgets, this returns the height used rather than the new y. An empty body
// adds neither text nor its gap.
float sheetHeader(ImDrawList* dl, Sheet& s, std::string_view title, std::string_view body) {
    const float top = s.y;
    sheetTitle(dl, s, title);
    if (!body.empty()) sheetBody(dl, s, body);
    return s.y - top;
}

float sheetHeading(ImDrawList* dl, Sheet& s, std::string_view text) {
    // Adds 4u above, on top of whatever gap the block before it left.
    s.y += u(4);
    return textBlock(dl, s, ui::Medium, 16, ui::ink, text, width(s), 6, ui::kShownBytes);
}

float sheetBody(ImDrawList* dl, Sheet& s, std::string_view text) {
    // Bodies, notes and free text are cut at kBodyBytes; only titles and headings are cut at
    // ui::kShownBytes.
    return textBlock(dl, s, ui::Regular, 15, ui::grey, text, width(s), 12, kBodyBytes);
}

float sheetNote(ImDrawList* dl, Sheet& s, std::string_view text) {
    return textBlock(dl, s, ui::Regular, 13, ui::grey, text, width(s), 10, kBodyBytes);
}

float sheetText(ImDrawList* dl, Sheet& s, std::string_view text, ui::Colour col, float units) {
    return textBlock(dl, s, ui::Regular, units, col, text, width(s), 10, kBodyBytes);
}

float sheetBullet(ImDrawList* dl, Sheet& s, std::string_view text) {
    std::string hold;
    text = cut(text, kBodyBytes, hold);
    const float h = ui::wrappedHeight(ui::Regular, u(15), width(s) - u(22), text);
    // The view test uses at least 12u so the dot, which reaches 12u below y, still draws when the
    // text has no height.
    if (inView(s, s.y, s.y + std::max(h, u(12)))) {
        dl->AddCircleFilled(ImVec2(s.left + u(8), s.y + u(9)), u(3), ui::dark, 8);
        ui::wrapped(dl, ui::Regular, u(15), ImVec2(s.left + u(22), s.y), width(s) - u(22), ui::ink,
                    text);
    }
    s.y += h + u(8);
    return s.y;
}

float infoBox(ImDrawList* dl, Sheet& s, std::string_view text) {
    std::string hold;
    text = cut(text, kBodyBytes, hold);
    const float wrap = width(s) - u(28);
    // 8u of padding above and below the text. The text is inset 16u on the left, and the wrap is
    // 28u narrower, leaving 12u on the right.
    const float h = ui::wrappedHeight(ui::Regular, u(15), wrap, text) + u(16);
    // Off screen, the box takes the same advance as when it is drawn, so the layout does not jump.
    if (!inView(s, s.y, s.y + h)) {
        s.y += h + u(12);
        return s.y;
    }
    ui::fill(dl, {s.left, s.y, s.right, s.y + h}, ui::cream, u(10));
    // The stripe is drawn over the left edge of the box's own fill.
    ui::fill(dl, {s.left, s.y, s.left + u(4), s.y + h}, ui::border, u(2));
    ui::wrapped(dl, ui::Regular, u(15), ImVec2(s.left + u(16), s.y + u(8)), wrap, ui::dark, text);
    s.y += h + u(12);
    return s.y;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Input
// ---------------------------------------------------------------------------------------------

bool checkLine(ImDrawList* dl, Sheet& s, bool* value, std::string_view label) {
    // ui::check changes *value in place, so a change is found by comparing before and after. A
    // null value reads as false both times, so it never reports a change.
    const bool before = value && *value;
    const float h =
        std::max(ui::wrappedHeight(ui::Regular, u(15), width(s) - u(40), label) + u(8), u(32));
    ui::check(dl, {s.left, s.y, s.right, s.y + h}, value, label);
    s.y += h + u(8);
    return (value && *value) != before;
}

bool textField(ImDrawList* dl, Sheet& s, std::string_view label, ui::Field& f,
               const std::string& placeholder, int lines) {
    if (!label.empty()) {
        ui::text(dl, ui::Medium, u(14), ImVec2(s.left, s.y), ui::ink, label);
        s.y += u(22);
    }
    // A single line is 46u high; more lines take 22u each plus 20u, so 3 lines give 86u.
    const float h = lines < 2 ? u(46) : u(22) * float(lines) + u(20);
    const bool submitted = ui::field(dl, {s.left, s.y, s.right, s.y + h}, f, placeholder.c_str(),
                                     lines);
    s.y += h + u(12);
    return submitted;
}

int choiceRow(ImDrawList* dl, Sheet& s, const std::vector<Choice>& choices) {
    if (choices.empty()) {
        s.y += u(58);
        return -1;
    }
    int result = -1;
    // `a` is the current line's top and `b` the right edge left free. Buttons are placed right to
    // left, so the first choice sits at the far right.
    float a = s.y, b = s.right;
    for (size_t i = 0; i < choices.size(); ++i) {
        const Choice& c = choices[i];
        const float w = std::min(ui::buttonWidth(c.label, 15), width(s));
        if (s.left > b - w && b < s.right) {  // does not fit and is not first on its line
            b = s.right;
            a += u(54);
        }
        b -= w;
        if (ui::button(dl, {b, a, b + w, a + u(46)}, c.label, c.kind, c.enabled)) result = int(i);
        b -= u(8);
    }
    // 46u of button plus a 12u gap below the last line. An empty list also advances 58u, as one
    // line would.
    s.y = a + u(58);
    return result;
}

int questionRow(ImDrawList* dl, Sheet& s, std::string_view question,
                const std::vector<Choice>& choices) {
    // Recorded before infoBox, so the rectangle passed below spans the question and its buttons
    // together.
    const float top = s.y;
    infoBox(dl, s, question);
    const int tapped = choiceRow(dl, s, choices);
    // Named by its text's hash: a question may quote a long name from the server. A tap its
    // buttons took too soon (see revealWhenShown) is swallowed: it answers nothing.
    const bool answerable = revealWhenShown(
        std::to_string(std::hash<std::string_view>{}(question)), {s.left, top, s.right, s.y});
    return answerable ? tapped : -1;
}

int chipRow(ImDrawList* dl, Sheet& s, float x0, float x1, const std::vector<std::string>& labels,
            const std::function<bool(int)>& selected) {
    if (labels.empty()) {
        s.y += u(52);
        return -1;
    }
    int result = -1;
    float x = x0;
    for (size_t i = 0; i < labels.size(); ++i) {
        // Labels are cut before they are measured, and each width is capped at the row's span.
        const std::string_view label = ui::shown(labels[i]);
        const float w = std::min(ui::pillWidth(label), x1 - x0);
        if (x + w > x1 && x > x0) {
            s.y += u(44);
            x = x0;
        }
        // An empty `selected` leaves every pill off.
        const bool on = selected && selected(int(i));
        if (ui::pill(dl, {x, s.y, x + w, s.y + u(38)}, label, on)) result = int(i);
        x += w + u(6);
    }
    s.y += u(52);
    return result;
}

int chips(ImDrawList* dl, Sheet& s, const std::vector<std::string>& labels, int selected) {
    // At most one pill is on; -1 or any index out of range selects none.
    return chipRow(dl, s, s.left, s.right, labels, [selected](int i) { return i == selected; });
}

int pillTabs(ImDrawList* dl, Sheet& s, const std::vector<std::string>& labels, int selected) {
    // Starts at the current selection, so the caller can assign the result directly: it changes
    // only on a tap.
    int result = selected;
    float x = s.left;
    for (size_t i = 0; i < labels.size(); ++i) {
        const float w = ui::textWidth(ui::Medium, u(14), labels[i]) + u(24);
        if (x + w > s.right && x > s.left) {
            s.y += u(42);
            x = s.left;
        }
        const ui::Rect tab{x, s.y, x + w, s.y + u(36)};
        const bool on = int(i) == selected;
        ui::fill(dl, tab, on ? ui::ink : ui::cream, u(18));
        ui::label(dl, ui::Medium, u(14), ImVec2((tab.x0 + tab.x1) / 2, (tab.y0 + tab.y1) / 2),
                  on ? ui::white : ui::dark, labels[i]);
        // Each tab is identified by its label, so two tabs with the same label share one identity.
        if (ui::tapped(tab, labels[i])) result = int(i);
        x += w + u(6);
    }
    s.y += u(50);
    return result;
}

bool optionCard(ImDrawList* dl, Sheet& s, std::string_view title, bool enabled,
                std::string_view subtitle) {
    title = ui::shown(title);
    subtitle = ui::shown(subtitle);
    const bool two = !subtitle.empty();
    const ui::Rect card{s.left, s.y, s.right, s.y + (two ? u(64) : u(50))};
    // The cursor moves before drawing: 64u for a card with a subtitle, 50u without, plus a 6u gap.
    s.y = card.y1 + u(6);
    ui::fill(dl, card, enabled ? ui::white : ui::cream, u(12));
    ui::outline(dl, card, enabled && ui::pressedIn(card) ? ui::green : ui::border, u(2), u(12));
    const float fitW = card.w() - u(28);
    const float top = two ? card.y0 + u(11) : (card.y0 + card.y1) / 2 - u(9);
    ui::text(dl, ui::Medium, u(15), ImVec2(card.x0 + u(14), top), enabled ? ui::ink : ui::grey,
             ui::fit(ui::Medium, u(15), fitW, title));
    if (two) {
        ui::text(dl, ui::Regular, u(13), ImVec2(card.x0 + u(14), top + u(22)), ui::grey,
                 ui::fit(ui::Regular, u(13), fitW, subtitle));
    }
    // A disabled card never asks ui::tapped, so it reports no tap and shows no green press
    // outline.
    return enabled && ui::tapped(card, title);
}

namespace {

struct RowLayout {
    std::vector<float> widths;  // the buttons'
    float sum = 0;              // their widths and gaps
    bool stacked = false;       // the buttons take a line of their own under the texts
    // Start and width of the column for the title and subtitle, beside the icon and left of any
    // buttons not stacked.
    float textX = 0, textW = 0;
};

RowLayout rowLayout(const Sheet& s, const std::vector<Choice>& buttons, bool icon) {
    RowLayout l;
    for (const Choice& c : buttons) {
        // Button widths are capped at 150u; the sum counts a 6u gap after each button.
        l.widths.push_back(std::min(ui::buttonWidth(ui::shown(c.label), 14), u(150)));
        l.sum += l.widths.back() + u(6);
    }
    // Buttons move to their own line once they would take over 55% of the width. With a 400u sheet
    // and two 120u buttons, the sum of 252 exceeds 220, so they stack and the text gets the full
    // width.
    l.stacked = l.sum > 0.55f * width(s);
    l.textX = s.left + u(10) + (icon ? u(62) : 0);
    l.textW = s.right - u(10) - l.textX - (l.stacked ? 0 : l.sum);
    return l;
}

float rowHeight(const RowLayout& l, bool icon, bool buttons, float subtitleH) {
    // At least 64u with an icon (52u of icon plus 6u above and below) or 52u without. Stacked
    // buttons add a 46u line, but only when there are buttons.
    float h = std::max(u(46) + subtitleH, icon ? u(64) : u(52));
    if (l.stacked && buttons) h += u(46);
    return h;
}

}  // namespace

float listRowHeight(const Sheet& s, const std::vector<Choice>& buttons, bool icon, bool subtitle) {
    const RowLayout l = rowLayout(s, buttons, icon);
    // The subtitle is measured as one line of "Ag" at an unbounded wrap, exactly as listRow does
    // for oneLine. Only oneLine rows are sure to match this height.
    return rowHeight(l, icon, !buttons.empty(),
                     subtitle ? ui::wrappedHeight(ui::Regular, u(13), 1e6f, "Ag") : 0);
}

int listRow(ImDrawList* dl, Sheet& s, std::string_view title, std::string_view subtitle,
            const std::vector<Choice>& buttons,
            const std::function<void(ImDrawList*, const ui::Rect&)>& icon, bool tappable,
            bool highlighted, bool oneLine) {
    title = ui::shown(title);
    subtitle = ui::shown(subtitle);
    const RowLayout l = rowLayout(s, buttons, bool(icon));
    const float f = l.textX, g = l.textW;
    std::string line;
    if (oneLine && !subtitle.empty()) {
        line = ui::fit(ui::Regular, u(13), g, subtitle);
        // `line` holds the fitted text for the rest of the call, since subtitle now views it. A
        // fit that leaves nothing shows the ellipsis alone.
        subtitle = line.empty() ? std::string_view("\u2026") : std::string_view(line);
    }
    const float sub = subtitle.empty() ? 0
                      : oneLine        ? ui::wrappedHeight(ui::Regular, u(13), 1e6f, "Ag")
                                       : ui::wrappedHeight(ui::Regular, u(13), g, subtitle);
    const float h = rowHeight(l, bool(icon), !buttons.empty(), sub);
    const ui::Rect row{s.left, s.y, s.right, s.y + h};
    // The cursor moves before the view test, so a skipped row still counts in the content height.
    s.y = row.y1 + u(6);
    if (!inView(s, row.y0, row.y1)) return -1;  // scrolled away: measured, not drawn

    ui::fill(dl, row, highlighted ? kHighlightRow : ui::white, u(12));
    ui::outline(dl, row, highlighted ? ui::green : ui::border, u(1.5f), u(12));
    if (icon) icon(dl, ui::rect(row.x0 + u(8), row.y0 + u(6), u(52), u(52)));
    ui::text(dl, ui::Medium, u(15), ImVec2(f, row.y0 + u(10)), ui::ink,
             ui::fit(ui::Medium, u(15), g, title));
    if (!subtitle.empty())
        ui::wrapped(dl, ui::Regular, u(13), ImVec2(f, row.y0 + u(32)), g, ui::grey, subtitle);

    int result = -1;
    // Stacked buttons sit in the extra line at the row's bottom; otherwise 36u buttons are centred
    // vertically.
    const float top = l.stacked ? row.y1 - u(44) : (row.y0 + row.y1) / 2 - u(18);
    float x = row.x1 - u(8);
    for (size_t i = 0; i < buttons.size(); ++i) {
        x -= l.widths[i];
        const Choice& c = buttons[i];
        if (ui::button(dl, ui::rect(x, top, l.widths[i], u(36)), ui::shown(c.label), c.kind,
                       c.enabled) &&
            result < 0)
            result = int(i);
        x -= u(6);
    }
    // The row itself counts as tapped only when no button took the tap.
    if (result < 0 && tappable && ui::tapped(row, title)) result = -2;
    return result;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] People
// ---------------------------------------------------------------------------------------------

float personRow(ImDrawList* dl, Sheet& s, const data::Look& look, std::string_view name,
                std::string_view subtitle) {
    const ui::Rect square = ui::rect(s.left, s.y, u(64), u(64));
    ui::fill(dl, square, kPortraitBack, u(14));
    ui::pixelated(dl, true);
    // The head is drawn from a 72 by 72 region, point-sampled; sampling is set back afterwards so
    // later drawing is not pixelated.
    ui::sprite(dl, headTexture(look), 0, 0, 72, 72, square, ui::white);
    ui::pixelated(dl, false);
    const float tx = square.x1 + u(12);
    ui::text(dl, ui::Medium, u(17), ImVec2(tx, s.y + u(10)), ui::ink,
             ui::fit(ui::Medium, u(17), width(s) - u(130), ui::shown(name)));
    if (!subtitle.empty()) {
        ui::text(dl, ui::Medium, u(13), ImVec2(tx, s.y + u(34)), ui::darkGreen,
                 ui::fit(ui::Medium, u(13), width(s) - u(80), ui::shown(subtitle)));
    }
    // A fixed 76u advance, whether or not there is a subtitle.
    s.y += u(76);
    return s.y;
}

void personRowByName(ImDrawList* dl, Sheet& s, const std::string& npcId) {
    const auto npc = data::npcs.find(npcId);
    // An unknown id draws nothing and leaves the cursor where it was.
    if (npc == data::npcs.end()) return;
    personRow(dl, s, npc->second.look, npc->second.name, npc->second.title);
}

void npcMenu(const std::string& npcId, std::string text, std::vector<NpcMenuEntry> entries) {
    SheetOptions options;
    options.closable = true;
    options.side = false;
    options.dim = true;
    options.width = 520;
    // The lambda takes the id, text and entries by value, so it outlives this call and is drawn
    // each frame by the sheet.
    auto draw = [npcId, text = std::move(text), entries = std::move(entries)](ImDrawList* dl,
                                                                              Sheet& s) {
        personRowByName(dl, s, npcId);
        sheetBody(dl, s, text);
        for (const NpcMenuEntry& entry : entries) {
            if (optionCard(dl, s, entry.label, true)) {
                // Closed first, so an action that opens another sheet is not undone.
                const std::function<void()> action = entry.action;
                closeSheet();
                if (action) action();
                return;
            }
        }
    };
    // The sheet is identified as "npc:" followed by the id.
    openSheet("npc:" + npcId, std::move(draw), std::move(options));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Shared
// ---------------------------------------------------------------------------------------------

float moneyTag(ImDrawList* dl, float x, float y, int64_t coins, int64_t premium, float units,
               ui::Colour col) {
    // `s` is the text size and `r` half of it. The coin and the premium badge are each 2r wide,
    // with 4u between an icon and its amount and 10u before the badge.
    const float s = u(units), r = 0.5f * s;
    dl->AddCircleFilled(ImVec2(x + r, y + 0.6f * s), r, ui::gold, 16);
    const std::string coinText = thousands(coins);
    const float coinX = x + 2 * r + u(4);
    ui::text(dl, ui::Medium, s, ImVec2(coinX, y), col, coinText);
    const float c = coinX + ui::textWidth(ui::Medium, s, coinText) + u(10);
    const ui::Rect badge = ui::rect(c, y + 0.1f * s, 2 * r, 2 * r);
    ui::fill(dl, badge, ui::green, u(3));
    ui::label(dl, ui::Medium, 0.7f * s, ImVec2(c + r, badge.y0 + r), ui::white, "T");  // TamberBucks
    const std::string premiumText = thousands(premium);
    const float premiumX = c + 2 * r + u(4);
    ui::text(dl, ui::Medium, s, ImVec2(premiumX, y), col, premiumText);
    // The result is measured from x, so a caller can place the next item after the tag.
    return premiumX + ui::textWidth(ui::Medium, s, premiumText) - x;
}

void drawFrame(ImDrawList* dl, const std::shared_ptr<world::SheetFile>& sheet,
               const json::Value& frame, const ui::Rect& dst, ui::Colour tint) {
    // Nothing is drawn for a missing sheet or picture or a null frame. Elements 0 to 3 give the
    // source x, y, width and height.
    if (!sheet || !sheet->image || frame.kind == json::KindNull) return;
    // Each element as a number; a boolean counts as 0 or 1, anything else as 0.
    auto at = [&](int i) { return float(frame.at(i).num(0)); };
    ui::pixelated(dl, true);
    ui::sprite(dl, sheet->image, at(0), at(1), at(2), at(3), dst, tint);
    ui::pixelated(dl, false);
}

std::string thousands(int64_t n) {
    // Digits of the magnitude, unsigned so the most negative value has one too.
    uint64_t m = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    std::string digits = std::to_string(m);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit with a multiple of three digits after it. For 1234567,
        // which has 7 digits, commas fall before index 1 and index 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace game
