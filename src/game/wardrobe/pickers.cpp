/*
 * Draws the look-editing pickers at a sheet's cursor, each writing the chosen value back into the
 * field it was given. Chip pickers turn their list into labels in list order and read the tap
 * through chipRow, so a tapped index is also a list index. pickChips stores the entry's id,
 * pickNum stores its num, and pickSteps stores the index itself. pickSwatch wraps colour dots onto
 * new rows. styleGrid lays out cards in columns, each showing the citizen's head rendered with
 * that entry. Every picker moves s.y past the space it took.
 */
#include "game/wardrobe/pickers.h"

#include <algorithm>
#include <cmath>

#include "game/state.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/look_textures.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game {

using ui::u;

void pickLabel(ImDrawList* dl, Sheet& s, std::string_view text) {
    // Only ASCII letters are upper-cased; other bytes pass through unchanged, so UTF-8 text stays
    // intact.
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ui::text(dl, 1, u(12), {s.left, s.y}, 0xff626a6d, upper);
    s.y += u(20);
}

namespace {

std::vector<std::string> names(const std::vector<data::Named>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const data::Named& n : list) out.push_back(n.name);
    return out;
}

// The chip row's tapped index, when it names an entry.
int tappedChip(ImDrawList* dl, Sheet& s, const std::vector<std::string>& labels,
               const std::function<bool(int)>& selected) {
    const int i = chipRow(dl, s, s.left, s.right, labels, selected);
    // A negative index, or one past the labels, counts as no tap.
    return i >= 0 && static_cast<size_t>(i) < labels.size() ? i : -1;
}

}  // namespace

bool pickChips(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, std::string& value) {
    const int i = tappedChip(dl, s, names(list), [&](int k) { return list[k].id == value; });
    if (i < 0) return false;
    value = list[i].id;
    return true;
}

bool pickNum(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, int& value) {
    const int i = tappedChip(dl, s, names(list), [&](int k) { return list[k].num == value; });
    if (i < 0) return false;
    value = list[i].num;
    return true;
}

bool pickSteps(ImDrawList* dl, Sheet& s, const std::vector<std::string>& list, int& value) {
    // Tapping the third label sets value to 2.
    const int i = tappedChip(dl, s, shortLabels(list), [&](int k) { return k == value; });
    if (i < 0) return false;
    value = i;
    return true;
}

bool pickSwatch(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, int& value) {
    float x = s.left;
    int tapped = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        // A row wraps when the next 40-unit swatch would pass the right edge. The first swatch of
        // a row never wraps, so even a narrow sheet places one swatch per row.
        if (x + u(40) > s.right && x > s.left) {
            s.y += u(42);
            x = s.left;
        }
        const bool selected = list[i].num == value;
        if (ui::swatch(dl, {x + u(17), s.y + u(17)}, u(15), ui::hexColour(list[i].hex, 1), selected))
            tapped = static_cast<int>(i);
        x += u(42);
    }
    // Room for the last row: its 34-unit swatch plus spacing.
    s.y += u(50);
    if (tapped < 0) return false;
    value = list[tapped].num;
    return true;
}

bool swatchGrid(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, data::Look& look,
                bool facial) {
    return styleGrid(dl, s, list, look, facial ? &data::Look::facial : &data::Look::hair);
}

bool styleGrid(ImDrawList* dl, Sheet& s, const std::vector<data::Named>& list, data::Look& look,
               std::string data::Look::*field) {
    const float step = u(82);
    // Adding 6 allows for the last card, which is 76 wide with no gap after it. For example, a
    // width of 240 gives floor(246 / 82) = 3 columns. A count below 1, or one that is not finite,
    // falls back to a single column.
    const float across = std::floor((s.right - s.left + u(6)) / step);
    const size_t columns = across >= 1 && across < 1e6f ? static_cast<size_t>(across) : 1;
    bool changed = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const data::Named& entry = list[i];
        const float x = s.left + static_cast<float>(i % columns) * step;
        const float y = s.y + static_cast<float>(i / columns) * u(102);
        const ui::Rect card = ui::rect(x, y, u(76), u(94));
        if (!inView(s, card.y0, card.y1)) continue;  // scrolled away: not drawn, takes no tap
        const bool selected = look.*field == entry.id;
        ui::fill(dl, card, selected ? 0xfff5fbf1 : 0xffffffff, u(10));
        ui::outline(dl, card, selected ? 0xff66b517 : 0xffc6dce6, selected ? u(2) : u(1), u(10));
        // A copy with only this field changed shows each style on the citizen's own head.
        data::Look head = look;
        head.*field = entry.id;
        const plat::Tex tex = headTexture(head);
        ui::pixelated(dl, true);
        ui::sprite(dl, tex, 0, 0, 72, 72,
                   ui::rect(x + (u(76) - u(56)) / 2, y + u(2), u(56), u(56)), 0xffffffff);
        ui::pixelated(dl, false);
        ui::label(dl, 0, u(11), {x + u(38), card.y1 - u(10)}, 0xff42393a,
                  ui::fit(0, u(11), u(72), entry.name));
        if (ui::tapped(card, entry.id)) {
            look.*field = entry.id;
            changed = true;
        }
    }
    // Rounds up: 7 entries in 3 columns make 3 rows. The cursor moves by the full grid height,
    // including cards skipped because they were out of view.
    const size_t rows = (list.size() + columns - 1) / columns;
    s.y += static_cast<float>(rows) * u(102) + u(8);
    return changed;
}

std::vector<std::string> shortLabels(const std::vector<std::string>& list) {
    // Only exact, whole labels are replaced; any other label keeps its text.
    std::vector<std::string> out = list;
    for (std::string& t : out) {
        if (t == "Below average") t = "Below";
        else if (t == "Above average") t = "Above";
        else if (t == "Very heavy") t = "V. heavy";
    }
    return out;
}

}  // namespace game
