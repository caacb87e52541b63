// Bags, drawn after the stretch through the plotters so they follow the figure's height and
// build. Letters: "y" the bag, "Y" its shade, "i" straps and pockets, "k" near black, "a" light
// blue, "s" skin, "w" white, "q" pink.
//
// [SECTION] Listed bags   packs, shoulder bags, carried boxes and carried things
// [SECTION] Named bags    the older six, drawn when the style is not a listed one

#include <algorithm>

#include "avatar/bags.h"
#include "avatar/figure.h"
#include "data/look.h"

namespace avatar {

namespace {

using Points = std::initializer_list<std::pair<int, int>>;

void paintAll(const Plotters& p, Points points, char letter) {
  for (auto [x, y] : points) p.paint(x, y, letter);
}

void strapPoints(const Plotters& p, Points points) {
  for (auto [x, y] : points) p.plot(x, y, 'i');
}

// =============================================================================================
// [SECTION] Listed bags
// =============================================================================================

void packStraps(const Plotters& p) {
  for (int y = 12; y <= 14; ++y) {
    p.paint(4, y, 'i');
    p.paint(9, y, 'i');
  }
}

// A bag on a strap across the chest; x0 and x1 bound the bag at the hip.
void crossbody(const Plotters& p, bool front, int x0, int x1) {
  if (front) paintAll(p, {{3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 16}, {8, 17}}, 'i');
  else paintAll(p, {{9, 12}, {8, 13}, {7, 14}, {6, 15}, {5, 16}, {4, 17}}, 'i');
  p.fillRect(x0, x1, 17, 19, 'y');
  p.fillRect(x0, x1, 17, 17, 'Y');
}

// Carried by the hand on the right: the arm down to the handle, the box, its shaded bottom.
void carried(const Plotters& p, int x0, int x1, int y0, int y1) {
  p.paint(11, 17, 'i');
  p.paint(12, 18, 'i');
  p.fillRect(x0, x1, y0, y1, 'y');
  p.fillRect(x0, x1, y1, y1, 'Y');
}

void guitar(const Plotters& p, bool front) {
  if (front) {
    paintAll(p, {{4, 12}, {5, 13}, {6, 14}, {7, 15}, {8, 16}}, 'i');
    p.underpaint(12, 6, 'Y');
    for (int y = 7; y <= 10; ++y) p.underpaint(12, y, 'y');
    for (int y = 18; y <= 22; ++y) {
      p.underpaint(12, y, 'y');
      p.underpaint(13, y, 'y');
    }
    return;
  }
  // From behind: the neck at the left shoulder, the body widening down to the right hip.
  for (int y = 8; y <= 23; ++y) {
    const int k = (y - 8) / 3;
    p.fillRect(k + 4, y < 15 ? k + 5 : k + 6, y, y, 'y');
  }
  p.fillRect(4, 5, 8, 8, 'Y');
}

void yogamat(const Plotters& p, bool front) {
  if (front) {
    paintAll(p, {{3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 16}, {8, 17}}, 'i');
    p.underpaint(1, 11, 'y');
    p.underpaint(2, 11, 'Y');
    p.underpaint(11, 20, 'y');
    p.underpaint(12, 20, 'Y');
    return;
  }
  for (int k = 0; k <= 8; ++k) {
    p.paint(k + 2, k + 11, 'y');
    p.paint(k + 3, k + 11, k == 0 || k == 8 ? 'Y' : 'y');
  }
}

// Held upright at the right side; in front it shows only beside the body.
void skateboard(const Plotters& p, bool front, bool seated) {
  const int e = seated ? 21 : 25;
  auto draw = [&](int x, int y, char letter) { front ? p.underpaint(x, y, letter) : p.paint(x, y, letter); };
  for (int y = 15; y <= e; ++y) {
    draw(12, y, 'y');
    draw(13, y, y == 15 || y == e ? 'Y' : 'y');
  }
  draw(14, 16, 'k');
  draw(14, e - 1, 'k');
  p.paint(11, 18, 's');
}

// =============================================================================================
// [SECTION] Named bags
// =============================================================================================

void backpack(const Plotters& p, bool front) {
  if (front) {
    for (int y = 12; y <= 15; ++y) {
      p.plot(4, y, 'i');
      p.plot(9, y, 'i');
    }
    return;
  }
  p.fillRect(4, 8, 13, 18, 'y');
  p.fillRect(4, 8, 13, 13, 'Y');
  p.fillRect(8, 8, 14, 18, 'Y');
  p.fillRect(5, 7, 16, 16, 'Y');
}

// A bag hanging from a strap: the strap's points, then the bag with one shaded row.
void hanging(const Plotters& p, Points straps, int x0, int x1, int y0, int y1, int shadeRow) {
  strapPoints(p, straps);
  p.fillRect(x0, x1, y0, y1, 'y');
  p.fillRect(x0, x1, shadeRow, shadeRow, 'Y');
}

}  // namespace

// The fourteen listed bags first, then the six named ones.
constexpr std::string_view kBags[] = {
    "mini-backpack", "school", "hiking", "crossbody", "satchel", "fannypack", "briefcase", "lunchbox", "shopping",
    "basket", "camera", "guitar", "yogamat", "skateboard", "backpack", "frontbag", "purse", "tote", "messenger",
    "duffle"};
constexpr size_t kListedBags = 14;

std::span<const std::string_view> bagStyleNames() { return kBags; }

bool isListedBag(std::string_view style) {
  return std::find(kBags, kBags + kListedBags, style) != kBags + kListedBags;
}

void paintListedBag(const Plotters& p, const data::Item& bag, bool front, bool seated) {
  const std::string& s = bag.style;
  if (s == "mini-backpack" || s == "school" || s == "hiking") {
    if (front) {
      packStraps(p);
      if (s == "hiking") {
        p.underpaint(2, 9, 'y');
        p.underpaint(10, 9, 'y');
      }
    } else if (s == "mini-backpack") {
      p.fillRect(5, 7, 13, 16, 'y');
      p.fillRect(5, 7, 13, 13, 'Y');
    } else if (s == "school") {
      p.fillRect(4, 8, 13, 18, 'y');
      p.fillRect(4, 8, 13, 13, 'Y');
      p.fillRect(5, 7, 16, 17, 'i');
    } else {
      p.fillRect(3, 9, 10, 19, 'y');
      p.fillRect(3, 9, 10, 10, 'Y');
      p.fillRect(3, 9, 10, 10, 'i');
      p.fillRect(3, 9, 14, 14, 'Y');
    }
  } else if (s == "crossbody") {
    front ? crossbody(p, true, 9, 11) : crossbody(p, false, 1, 3);
  } else if (s == "satchel") {
    front ? crossbody(p, true, 9, 12) : crossbody(p, false, 0, 3);
  } else if (s == "fannypack") {
    p.fillRect(3, 10, 18, 18, 'i');
    if (front) {
      p.fillRect(5, 8, 17, 19, 'y');
      p.fillRect(5, 8, 17, 17, 'Y');
    }
  } else if (s == "briefcase") {
    carried(p, 10, 14, 19, 22);
    p.paint(12, 19, 'i');
  } else if (s == "lunchbox") {
    carried(p, 10, 13, 19, 21);
  } else if (s == "shopping") {
    carried(p, 10, 14, 18, 22);
    p.paint(11, 17, 'i');
    p.paint(13, 17, 'i');
  } else if (s == "basket") {
    carried(p, 10, 14, 19, 21);
    p.paint(11, 18, 'w');
    p.paint(13, 18, 'q');
  } else if (s == "camera") {
    if (front) {
      paintAll(p, {{4, 12}, {5, 13}, {8, 13}, {9, 12}}, 'i');
      p.fillRect(6, 8, 14, 15, 'y');
      p.paint(7, 14, 'k');
      p.paint(7, 15, 'a');
    } else {
      for (int x = 4; x <= 8; ++x) p.paint(x, 12, 'i');
    }
  } else if (s == "guitar") {
    guitar(p, front);
  } else if (s == "yogamat") {
    yogamat(p, front);
  } else if (s == "skateboard") {
    skateboard(p, front, seated);
  }
}

void paintNamedBag(const Plotters& p, const data::Item& bag, bool front, bool) {
  const std::string& s = bag.style;
  if (s == "backpack") {
    backpack(p, front);
  } else if (s == "frontbag") {
    if (front) {
      hanging(p, {{4, 12}, {4, 13}, {4, 14}, {9, 12}, {9, 13}, {9, 14}}, 4, 9, 15, 17, 17);
      p.fillRect(5, 8, 16, 16, 'i');
    } else {
      p.fillRect(3, 10, 15, 15, 'i');
    }
  } else if (s == "purse") {
    if (front) hanging(p, {{9, 12}, {8, 13}, {7, 14}, {6, 15}, {5, 16}}, 1, 3, 17, 19, 19);
    else hanging(p, {{3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 16}}, 9, 11, 17, 19, 19);
  } else if (s == "tote") {
    if (front) hanging(p, {{3, 12}, {3, 13}, {2, 14}}, 0, 2, 15, 19, 15);
    else hanging(p, {{9, 12}, {9, 13}, {10, 14}}, 10, 12, 15, 19, 15);
  } else if (s == "messenger") {
    if (front) hanging(p, {{3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 16}, {8, 17}}, 9, 12, 17, 19, 17);
    else hanging(p, {{9, 12}, {8, 13}, {7, 14}, {6, 15}, {5, 16}, {4, 17}}, 0, 3, 17, 19, 17);
  } else if (s == "duffle") {
    hanging(p, {{11, 17}, {12, 17}, {13, 17}}, 9, 15, 18, 21, 21);
    p.fillRect(12, 12, 18, 21, 'i');
  }
}

}  // namespace avatar
