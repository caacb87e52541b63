// Extras: head pieces and ear pieces on the head canvas (never stretched), neckwear and back
// pieces through the plotters after the stretch. Letters: "x" and "K" the extra's colour, "X"
// its accent, "q" pink, "w" white, "k" near black.
//
// [SECTION] Head pieces
// [SECTION] Neckwear
// [SECTION] Back pieces

#include <algorithm>

#include "avatar/extras.h"
#include "avatar/figure.h"
#include "data/look.h"

namespace avatar {

namespace {

// Every extra by the painter that draws it: head pieces, ear pieces, neckwear, back pieces.
constexpr std::string_view kExtras[] = {
    "bunny-ears", "bear-ears", "fox-ears", "horns", "unicorn", "antennae", "earmuffs", "headset", "mask",
    "bandana-mask", "clown-nose", "earrings", "hoops", "flower",                                 //
    "headphones", "ears",                                                                        //
    "scarf", "scarf-long", "bowtie", "necktie", "choker", "chain", "pearls", "lei", "medal", "sash",  //
    "cape", "fairy-wings", "angel-wings", "bat-wings", "tail"};
constexpr std::span<const std::string_view> kHeadExtras(kExtras, 14);
constexpr std::span<const std::string_view> kNeckwear(kExtras + 16, 10);
constexpr std::span<const std::string_view> kBackPieces(kExtras + 26, 5);

bool among(std::string_view style, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), style) != names.end();
}

void cells(Canvas& head, std::initializer_list<std::pair<int, int>> points, char letter) {
  for (auto [x, y] : points) setCell(head, x, y, letter);
}

void row(Canvas& head, int x0, int x1, int y, char letter) { fillCells(head, x0, x1, y, y, letter); }

// Ear cups on rows 5 to 8: at the left of the face in front, at the right from behind.
void earCups(Canvas& head, bool front, char letter) {
  const int x = front ? 1 : 10;
  fillCells(head, x, x + 1, 5, 8, letter);
}

}  // namespace

std::span<const std::string_view> extraStyleNames() { return kExtras; }

// =============================================================================================
// [SECTION] Head pieces
// =============================================================================================

bool isHeadExtra(std::string_view style) {
  return among(style, kHeadExtras);
}

void paintHeadExtra(Canvas& head, const data::Item& extra, bool front, bool hatWorn) {
  const std::string& s = extra.style;
  const int t = hatWorn ? 0 : 1;  // pieces on top of the head stand one row higher on a hat
  if (s == "bunny-ears") {
    for (int x : {4, 8})
      for (int y = t - 6; y <= t - 2; ++y) {
        setCell(head, x, y, 'x');
        setCell(head, x + 1, y, y == t - 6 || y == t - 2 ? 'x' : 'q');
      }
  } else if (s == "bear-ears") {
    for (int x : {2, 9}) {
      cells(head, {{x, t - 2}, {x + 1, t - 2}, {x, t - 3}}, 'x');
      setCell(head, x + 1, t - 3, 'X');
    }
  } else if (s == "fox-ears") {
    for (int x : {2, 8}) {
      cells(head, {{x, t - 2}, {x + 1, t - 2}, {x + 2, t - 2}, {x + 1, t - 3}}, 'x');
      setCell(head, x + 1, t - 4, 'w');
    }
  } else if (s == "horns") {
    cells(head, {{3, t - 2}, {2, t - 3}, {9, t - 2}, {10, t - 3}}, 'x');
  } else if (s == "unicorn") {
    cells(head, {{5, t - 2}, {6, t - 2}, {6, t - 4}}, 'x');
    cells(head, {{6, t - 3}, {6, t - 5}}, 'w');
  } else if (s == "antennae") {
    cells(head, {{4, t - 2}, {3, t - 3}, {3, t - 4}, {8, t - 2}, {9, t - 3}, {9, t - 4}}, 'k');
    cells(head, {{3, t - 5}, {9, t - 5}}, 'x');
  } else if (s == "earmuffs") {
    row(head, 3, 9, t - 2, 'X');
    earCups(head, front, 'x');
  } else if (s == "headset") {
    row(head, 4, 8, t - 1, 'X');
    earCups(head, front, 'x');
    if (front) row(head, 3, 6, 9, 'X');
  } else if (s == "mask") {
    if (front) {
      fillCells(head, 5, 11, 8, 10, 'x');
      setCell(head, 4, 7, 'X');
    } else {
      cells(head, {{2, 7}, {10, 7}}, 'X');
    }
  } else if (s == "bandana-mask") {
    if (front) {
      fillCells(head, 4, 11, 8, 10, 'x');
      cells(head, {{8, 11}, {9, 11}}, 'x');
    } else {
      row(head, 3, 9, 8, 'x');
    }
  } else if (s == "clown-nose") {
    if (front) cells(head, {{9, 8}, {10, 8}}, 'x');
  } else if (s == "earrings") {
    setCell(head, front ? 2 : 11, 9, 'x');
  } else if (s == "hoops") {
    if (front) cells(head, {{2, 9}, {1, 10}, {3, 10}, {2, 11}}, 'x');
    else setCell(head, 11, 9, 'x');
  } else if (s == "flower") {
    const int dx = front ? 0 : 8;
    cells(head, {{2 + dx, 1}, {1 + dx, 2}, {3 + dx, 2}, {2 + dx, 3}}, 'x');
    setCell(head, 2 + dx, 2, 'w');
  }
}

void paintEarPiece(Canvas& head, const data::Item& extra, bool front, bool hatWorn) {
  if (extra.style == "headphones") {
    row(head, 4, 8, hatWorn ? -1 : 0, 'x');
    earCups(head, front, 'X');
  } else if (extra.style == "ears") {
    // Animal ears sit on the crown whether or not a hat is worn.
    for (int x : {2, 8}) {
      setCell(head, x + 1, -1, 'K');
      setCell(head, x, 0, 'K');
      setCell(head, x + 1, 0, 'q');
      setCell(head, x + 2, 0, 'K');
    }
  }
}

// =============================================================================================
// [SECTION] Neckwear
// =============================================================================================

bool isNeckwear(std::string_view style) {
  return among(style, kNeckwear);
}

void paintNeckwear(const Plotters& p, const data::Item& extra, bool front) {
  const std::string& s = extra.style;
  auto plotAll = [&](std::initializer_list<std::pair<int, int>> points, char letter) {
    for (auto [x, y] : points) p.plot(x, y, letter);
  };
  if (s == "scarf" || s == "scarf-long") {
    p.fillRect(3, 10, 12, 12, 'x');
    p.fillRect(4, 9, 13, 13, 'X');
    if (!front) return;
    p.fillRect(8, 9, 14, s == "scarf" ? 15 : 17, 'x');
    if (s == "scarf-long") p.fillRect(4, 4, 14, 17, 'x');
  } else if (s == "lei") {
    for (int x = 3; x <= 10; ++x) p.plot(x, 12, x % 2 ? 'x' : 'q');
    if (front)
      for (int x = 5; x <= 8; ++x) p.plot(x, 13, x % 2 ? 'w' : 'x');
  } else if (s == "sash") {
    for (int y = 12; y <= 18; ++y) {
      p.plot(y - 9, y, 'x');
      p.plot(y - 8, y, 'x');
    }
  } else if (!front) {
    return;  // the rest sits on the chest and is hidden from behind
  } else if (s == "bowtie") {
    plotAll({{6, 12}, {8, 12}}, 'x');
    p.plot(7, 12, 'X');
  } else if (s == "necktie") {
    p.plot(7, 12, 'X');
    for (int y = 13; y <= 16; ++y) p.plot(7, y, 'x');
  } else if (s == "choker") {
    for (int x = 5; x <= 8; ++x) p.plot(x, 11, 'x');
  } else if (s == "chain") {
    plotAll({{4, 12}, {5, 13}, {6, 14}, {7, 14}, {8, 13}, {9, 12}}, 'x');
  } else if (s == "pearls") {
    plotAll({{4, 12}, {5, 13}, {7, 14}, {9, 13}}, 'w');
  } else if (s == "medal") {
    plotAll({{6, 12}, {8, 12}, {7, 13}}, 'X');
    plotAll({{7, 14}, {7, 15}}, 'x');
  }
}

// =============================================================================================
// [SECTION] Back pieces
// =============================================================================================

bool isBackPiece(std::string_view style) {
  return among(style, kBackPieces);
}

void paintBackPiece(const Plotters& p, const data::Item& extra, bool front) {
  const std::string& s = extra.style;
  // In front the piece is behind the body and shows only where the body leaves cells empty.
  auto draw = [&](int x, int y, char letter) { front ? p.underpaint(x, y, letter) : p.paint(x, y, letter); };
  if (s == "cape") {
    for (int y = 12; y <= 24; ++y) {
      for (int x : {1, 2, 11, 12}) draw(x, y, x == 1 || x == 12 ? 'X' : 'x');
      // From behind the cape covers the whole back, also the columns a broad build repeats,
      // which single cells would leave showing through as stripes.
      if (!front) p.fillRect(3, 10, y, y, 'x');
    }
    if (front) {
      p.paint(3, 12, 'x');
      p.paint(10, 12, 'x');
    }
  } else if (s == "fairy-wings" || s == "angel-wings" || s == "bat-wings") {
    static constexpr std::string_view kFairy[] = {"..xx", ".xxx", "xxxx", ".xx.", ".xx.", "..x."};
    static constexpr std::string_view kAngel[] = {".xx.", "xxxx", "xxxx", "xxx.", ".xx.", "..x."};
    static constexpr std::string_view kBat[] = {"x...", "xx..", "xxx.", "x.xx", "...x", "...."};
    const auto& pattern = s == "fairy-wings" ? kFairy : s == "angel-wings" ? kAngel : kBat;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 4; ++j)
        if (pattern[i][j] == 'x') {
          draw(j - 3, 11 + i, 'x');
          draw(16 - j, 11 + i, 'x');
        }
    if (!front)
      for (int y = 12; y <= 16; ++y) {
        p.paint(5, y, 'X');
        p.paint(8, y, 'X');
      }
  } else if (s == "tail") {
    if (front) {
      p.underpaint(12, 21, 'x');
      p.underpaint(13, 20, 'x');
      p.underpaint(13, 19, 'X');
    } else {
      for (auto [x, y] : {std::pair{7, 19}, {7, 20}, {8, 21}, {9, 22}, {10, 22}, {11, 21}, {11, 20}})
        p.paint(x, y, y >= 21 && x >= 10 ? 'X' : 'x');
    }
  }
}

}  // namespace avatar
