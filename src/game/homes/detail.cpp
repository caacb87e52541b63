// A piece's detail as the showroom and the make panel share it: the back button, the piece large
// in its finish, the finish chips, and opening a detail from a tapped tile.
#include "game/core/helpers.h"
#include "game/homes/living.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

namespace game::homes {

// On a back press this returns before s.y moves and before the square is drawn, so the caller
// should draw nothing more of the detail this frame; otherwise the 140-unit square is filled and
// the icon is drawn inset by 8 units on each side.
bool pieceDetailTop(ImDrawList* dl, Sheet& s, const std::string& back, std::string& item,
                    const std::string& finish, ui::Rect& square) {
    const float u = ui::u(1);
    if (ui::button(dl, ui::rect(s.left, s.y, ui::buttonWidth(back, 14), 36 * u), back, 1)) {
        item.clear();
        return false;
    }
    // This is the 36-unit button plus a 10-unit gap, so the square starts below the button.
    s.y += 46 * u;
    square = ui::rect(s.left, s.y, 140 * u, 140 * u);
    ui::fill(dl, square, ui::cream, 14 * u);
    drawIcon(dl, item, finish, {square.x0 + 8 * u, square.y0 + 8 * u, square.x1 - 8 * u, square.y1 - 8 * u});
    return true;
}

// If finish matches none of the finish ids, the first chip shows as chosen; if several match, the
// last one wins.
void finishChips(ImDrawList* dl, Sheet& s, const json::Value& piece, std::string& finish,
                 std::string (*label)(const json::Value&)) {
    const std::vector<json::Value>& finishes = decor::finishesOf(piece);
    if (finishes.empty()) return;
    std::vector<std::string> labels;
    int selected = 0;
    for (size_t i = 0; i < finishes.size(); ++i) {
        labels.push_back(label(finishes[i]));
        if (finishes[i].get("id").str() == finish) selected = static_cast<int>(i);
    }
    // A tap outside the chip range, such as -1 for no tap, leaves finish as it was.
    const int tapped = chips(dl, s, labels, selected);
    if (tapped >= 0 && tapped < static_cast<int>(finishes.size()))
        finish = finishes[static_cast<size_t>(tapped)].get("id").str();
}

// This rejects the -1 that drawTiles returns for no tap, and resets the scroll so the detail opens
// at its top rather than where the list was scrolled.
bool openTile(const std::vector<Tile>& tiles, int tapped, std::string& item, std::string& finish) {
    if (tapped < 0 || tapped >= static_cast<int>(tiles.size())) return false;
    item = tiles[static_cast<size_t>(tapped)].item;
    finish = tiles[static_cast<size_t>(tapped)].finish;
    resetSheetScroll();
    return true;
}

}  // namespace game::homes
