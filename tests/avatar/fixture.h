#pragma once
// Shared set-up of the avatar tests: a small wardrobe catalogue, figures painted from it and
// their canvases as text rows.

#include <string>
#include <utility>
#include <vector>

#include "avatar/figure.h"
#include "data/catalogue.h"
#include "data/look.h"

namespace avatar::test {

// One catalogue item: id, style and colour texts.
struct TestItem {
  std::string id, slot, style, colour, accent, logo;
  bool badge;
  TestItem(std::string id_, std::string slot_, std::string style_, std::string colour_ = "#808080",
           std::string accent_ = "", std::string logo_ = "", bool badge_ = false)
      : id(std::move(id_)), slot(std::move(slot_)), style(std::move(style_)), colour(std::move(colour_)),
        accent(std::move(accent_)), logo(std::move(logo_)), badge(badge_) {}
};

// Loads a catalogue holding the default outfit ("tee-white" style tee, "jeans-blue" style jeans,
// "shoes-black" style shoes), "pants-plain" (a bottom style no rule knows, so the template's
// trousers stay without seams) and the given extra items. With `withChoices` false the choice
// lists are empty, so the palette uses its built-in colours.
void loadCatalogue(const std::vector<TestItem>& extra = {}, bool withChoices = false);

// A look wearing the given items over the default look.
data::Look lookWith(const std::string& top, const std::string& bottom = "jeans-blue",
                    const std::string& shoes = "shoes-black");

// The figure of a look for a facing and pose, resolving its items from the catalogue.
Figure paint(const data::Look& look, int facing = 0, int pose = kStand);

// Rows y0 to y1 of a canvas, columns x0 to x1.
inline std::vector<std::string> rows(const Figure& f, int y0, int y1, int x0 = 0, int x1 = 12) {
  return dumpRows(f.canvas, x0, x1, y0, y1);
}

}  // namespace avatar::test
