// Shoes: the style table and the painter that reshapes the template's feet on the unstretched
// body, working from whatever feet the top and bottom painters left on the foot row.

#include <algorithm>

#include "avatar/figure.h"

namespace avatar {

// Holds the shoe style table, built once on first use, and the painter that reshapes the feet
// already on a standing body's foot row. paintShoes scans that row for 'b' cells and groups them
// by column into a left and a right foot. It then raises a shaft above each foot and applies the
// style's features to the same cells in a fixed order. Seated bodies, and foot rows with no 'b'
// cell, are returned unchanged.
const std::unordered_map<std::string, ShoeStyle>& shoeStyles() {
  static const std::unordered_map<std::string, ShoeStyle> table = [] {
    const std::pair<const char*, ShoeStyle> entries[] = {
        // style, shaft, features
        {"sneakers", {0, {"toe"}}},
        {"hightops", {1, {"toe", "laces"}}},
        {"boots", {2, {}}},
        {"tall-boots", {4, {}}},
        {"rain-boots", {3, {}}},
        {"cowboy", {3, {"heel"}}},
        {"combat", {2, {"laces"}}},
        {"hiking", {2, {"laces", "toe"}}},
        {"fuzzy-boots", {2, {"fluff"}}},
        {"flipflops", {0, {"flip"}}},
        {"sandals", {0, {"strap"}}},
        {"heels", {0, {"heel", "bare"}}},
        {"flats", {0, {"bare"}}},
        {"loafers", {0, {"bar"}}},
        {"oxfords", {0, {"laces"}}},
        {"maryjanes", {0, {"strap", "bare"}}},
        {"platform", {1, {"sole"}}},
        {"clogs", {0, {"sole"}}},
        {"slippers", {0, {"fluff"}}},
        {"bunny-slippers", {0, {"bunny"}}},
        {"roller-skates", {1, {"wheels"}}},
        {"ice-skates", {1, {"blade"}}},
    };
    std::unordered_map<std::string, ShoeStyle> t;
    for (const auto& [style, entry] : entries) t.emplace(style, entry);
    return t;
  }();
  return table;
}

const ShoeStyle* shoeStyle(std::string_view style) { return findStyle(shoeStyles(), style); }

namespace {

constexpr int kFootRow = 27;

struct Foot {
  // Starts inverted so the first foot cell found sets both ends; a foot with no cells keeps max at
  // -1.
  int min = 99;
  int max = -1;
  bool right = false;
  bool present() const { return max >= 0; }
};

}  // namespace

void paintShoes(Canvas& body, const ShoeStyle& style, bool front, bool seated) {
  if (seated) return;
  Foot feet[2];
  feet[1].right = true;
  // Marks the original foot cells of columns 0 to 12, so features that recolour the whole foot
  // touch only these cells and not gaps inside a foot's span.
  bool isFoot[13] = {};
  for (int x = 0; x <= 12; ++x) {
    if (cellAt(body, x, kFootRow) != 'b') continue;
    isFoot[x] = true;
    // Columns up to 6 belong to the left foot, 7 and up to the right one.
    Foot& f = feet[x > 6 ? 1 : 0];
    f.min = std::min(f.min, x);
    f.max = std::max(f.max, x);
  }
  if (!feet[0].present() && !feet[1].present()) return;

  const bool flip = style.has("flip"), strap = style.has("strap"), bare = style.has("bare");
  for (const Foot& f : feet) {
    if (!f.present()) continue;
    const int toe = front ? f.max : f.min;
    const int towardHeel = front ? -1 : 1;
    // One row per shaft unit, going up from row 26. Rows above the first start one column in, and
    // the right foot seen from the front drops its last column on every shaft row.
    for (int j = 1; j <= style.shaft; ++j)
      fillCells(body, f.min + (j > 1 ? 1 : 0), f.max - (f.right && front ? 1 : 0), kFootRow - j, kFootRow - j, 'b');
    // Flip-flops and sandals first turn the whole foot to skin; the thong, or the strap's two end
    // cells, are painted back afterwards.
    if (flip || strap)
      for (int x = f.min; x <= f.max; ++x)
        if (isFoot[x]) setCell(body, x, kFootRow, 's');
    if (bare) setCell(body, f.min + 1, kFootRow, 's');   // the instep
    if (flip) setCell(body, f.min + 1, kFootRow, 'b');   // the thong
    if (strap) {
      setCell(body, f.min, kFootRow, 'b');
      setCell(body, f.max, kFootRow, 'b');
    }
    if (style.has("toe")) setCell(body, toe, kFootRow, 'w');
    if (style.has("heel")) setCell(body, front ? f.min : f.max, kFootRow, 'k');
    // Laces sit on the top shaft row at the foot's middle, rounding up: a foot from 3 to 6 puts
    // them at column 5.
    if (style.has("laces") && style.shaft > 0) setCell(body, (f.min + f.max + 1) / 2, kFootRow - style.shaft, 'w');
    // With a shaft of 0, as on slippers, this whitens the foot row itself.
    if (style.has("fluff")) fillCells(body, f.min, f.max, kFootRow - style.shaft, kFootRow - style.shaft, 'w');
    if (style.has("bunny")) {
      setCell(body, toe, 26, 'w');
      setCell(body, toe + towardHeel, 26, 'q');
    }
    const bool sole = style.has("sole"), blade = style.has("blade"), wheels = style.has("wheels");
    // Sole wins over blade, and blade over wheels; wheels alternate by column, odd columns 'k' and
    // even ones 'b'.
    if (sole || blade || wheels)
      for (int x = f.min; x <= f.max; ++x)
        if (isFoot[x]) setCell(body, x, kFootRow, sole ? 'w' : blade ? 'a' : (x % 2 ? 'k' : 'b'));
    if (style.has("bar")) setCell(body, toe + towardHeel, kFootRow, 'k');
  }
}

}  // namespace avatar
