// Hats on the head canvas, after the hair. Most hats first cover the crown's hair with the hat
// colour and draw a brim line, then add their own shape; the ornaments sit on the hair without
// covering it. Letters: "c" the hat, "C" its contrasting shade, "n" its logo colour, and "k",
// "w", "q", "a" for details.
//
// [SECTION] Cover       the snug cover every non-ornament hat starts from
// [SECTION] Ornaments   crowns, halos and bands over the hair
// [SECTION] Shapes      every other hat, drawn after the cover

#include <algorithm>

#include "avatar/figure.h"
#include "avatar/hair.h"
#include "avatar/hats.h"
#include "data/look.h"

namespace avatar {

namespace {

// Hair letters are the ones the cover hides: "h"/"H" for the hair and "z"/"Z" for the hair blended
// with skin. The skin test below also counts the eye letter "e", so eyes on the forehead rows are
// treated like skin.
bool isHair(char c) { return c == 'h' || c == 'H' || c == 'z' || c == 'Z'; }
bool isSkin(char c) { return c == 's' || c == 'S' || c == 'v' || c == 'V' || c == 'e'; }

void row(Canvas& head, int x0, int x1, int y, char letter) { fillCells(head, x0, x1, y, y, letter); }

void cells(Canvas& head, std::initializer_list<std::pair<int, int>> points, char letter) {
  for (auto [x, y] : points) setCell(head, x, y, letter);
}

// The brim row: the forehead line in front, one row lower seen from behind.
int brimRow(bool front) { return front ? 4 : 5; }

// =============================================================================================
// [SECTION] Cover
// =============================================================================================

bool inTemplateHair(std::span<const std::string_view> tpl, int x, int y) {
  // The bounds checks allow for template rows of different lengths. Any cell outside the template
  // counts as not hair, so the cover leaves it alone unless it already holds hair.
  return y >= 0 && y < int(tpl.size()) && x >= 0 && x < int(tpl[y].size()) && tpl[y][x] == 'h';
}

void cover(Canvas& head, bool front) {
  const Canvas before = head;
  // Tall hair (afros, crests, buns) vanishes under the hat.
  for (int y = -Canvas::kOrigin; y < 0; ++y)
    for (int x = -Canvas::kOrigin; x < Canvas::kSize - Canvas::kOrigin; ++x)
      if (isHair(cellAt(before, x, y))) setCell(head, x, y, '.');
  const int brim = brimRow(front);
  const auto tpl = headTemplate(front);
  for (int y = 0; y <= brim; ++y) {
    const char letter = y == brim ? 'C' : 'c';
    // Columns -1 to 13 reach one cell past each side of the 13-wide head, so hair that sticks out
    // at the sides is covered too.
    for (int x = -1; x <= 13; ++x) {
      const char c = cellAt(before, x, y);
      // Hair becomes hat on every row. Otherwise only template-hair cells are touched: on the brim
      // row a non-skin cell takes "C" and skin stays bare. Above the brim every template-hair cell
      // becomes "c", skin included.
      if (isHair(c)) setCell(head, x, y, letter);
      else if (!inTemplateHair(tpl, x, y)) continue;
      else if (!isSkin(c)) setCell(head, x, y, letter);
      else if (y < brim) setCell(head, x, y, 'c');  // skin shows under the brim itself
    }
  }
}

// The same four-cell mark sits right of centre on rows 1-2 in front and left of centre on rows 2-3
// from behind.
void logoMark(Canvas& head, bool front) {
  if (front) cells(head, {{7, 1}, {8, 1}, {9, 1}, {8, 2}}, 'n');
  else cells(head, {{5, 2}, {6, 2}, {7, 2}, {6, 3}}, 'n');
}

// Only the front view draws a peak, sticking out to the right on the brim row. From behind a plain
// cap shows just the cover.
void capPeak(Canvas& head, bool front) {
  if (front) row(head, 10, 12, brimRow(front), 'C');
}

// =============================================================================================
// [SECTION] Ornaments
// =============================================================================================

// Recolours a band across one row of the head, over hair, streaks and bare skin alike.
template <typename LetterAt>
void band(Canvas& head, int y, LetterAt letterAt) {
  // Only hair, the streak letters "o"/"O" and plain skin "s" are recoloured across columns 0..12.
  // Shaded skin, vitiligo and eyes keep their letters.
  for (int x = 0; x <= 12; ++x) {
    const char c = cellAt(head, x, y);
    if (isHair(c) || c == 'o' || c == 'O' || c == 's') setCell(head, x, y, letterAt(x));
  }
}

// Returns true when the style is an ornament, which tells paintHat to skip the cover and the
// shapes. Any other style returns false with the canvas untouched.
bool paintOrnament(Canvas& head, std::string_view s, bool front) {
  if (s == "crown") {
    // Negative rows lie above the head template, whose top row is 0.
    cells(head, {{3, -3}, {6, -3}, {9, -3}}, 'c');
    row(head, 3, 9, -2, 'c');
    setCell(head, 6, -2, 'q');
    row(head, 3, 9, -1, 'c');
  } else if (s == "tiara") {
    setCell(head, 6, -2, 'a');
    row(head, 5, 7, -1, 'c');
    row(head, 4, 8, 0, 'c');
  } else if (s == "halo") {
    row(head, 3, 9, -3, 'c');
    cells(head, {{2, -2}, {10, -2}}, 'c');
  } else if (s == "flower-crown") {
    cells(head, {{3, 0}, {6, 0}, {9, 0}}, 'q');
    // Cycles hat, white and hair colour along the row: x=1 "c", x=2 "w", x=3 "h", x=4 "c" again,
    // ending at x=11 with (10 % 3) = 1, "w".
    for (int x = 1; x <= 11; ++x) setCell(head, x, 1, "cwh"[(x - 1) % 3]);
  } else if (s == "headband" || s == "headband-bow") {
    band(head, 2, [](int) { return 'c'; });
    if (s == "headband-bow") {
      // The bow sits on the left side of the head in front and on the right from behind.
      const int x = front ? 2 : 8;
      cells(head, {{x, 0}, {x + 2, 0}, {x + 1, 1}}, 'c');
      setCell(head, x + 1, 0, 'C');
    }
  } else if (s == "sweatband") {
    // Odd columns are white and even columns hat colour: x=0 "c", x=1 "w", x=2 "c".
    band(head, 3, [](int x) { return x % 2 ? 'w' : 'c'; });
  } else if (s == "visor") {
    band(head, 3, [](int) { return 'c'; });
    // The visor's peak sticks out to the right in front and to the left from behind, on row 4.
    if (front) row(head, 9, 13, 4, 'C');
    else row(head, -1, 2, 4, 'C');
  } else {
    return false;
  }
  return true;
}

// =============================================================================================
// [SECTION] Shapes
// =============================================================================================

// A crown from row y0 to y1 over columns x0 to x1, rounded off at its top corners.
void crown(Canvas& head, int x0, int x1, int y0, int y1) {
  // The top row is inset one cell at each end. For example crown(3, 9, -2, 0) fills columns 4..8
  // on row -2, then 3..9 on rows -1 and 0.
  for (int y = y0; y <= y1; ++y) row(head, y == y0 ? x0 + 1 : x0, y == y0 ? x1 - 1 : x1, y, 'c');
}

void brim(Canvas& head, int x0, int x1, bool front) { row(head, x0, x1, brimRow(front), 'C'); }

// A band of a cap or hat across the crown, over the hat cells only.
void hatBand(Canvas& head, int x0, int x1, int y, char letter) {
  // Only cells that are already hat ("c" or "C") take the band colour, so a band never spills onto
  // hair, skin or empty cells.
  for (int x = x0; x <= x1; ++x)
    if (cellAt(head, x, y) == 'c' || cellAt(head, x, y) == 'C') setCell(head, x, y, letter);
}

// The dark band is on row 3 in front and row 4 behind. In front the peak is then redrawn dark over
// columns 9..12 of row 4, covering capPeak's "C" on 10..12, and the badge goes on (7, 1).
void uniformCap(Canvas& head, bool front, char badge) {
  capPeak(head, front);
  hatBand(head, 1, 11, front ? 3 : 4, 'k');
  if (front) {
    setCell(head, 7, 1, badge);
    row(head, 9, 12, 4, 'k');
  }
}

// From behind, every non-empty cell on rows 0..11 becomes hat, then rows 11 and 12 are widened
// into a drape. The front keeps the face bare.
void hijab(Canvas& head, bool front) {
  if (!front) {
    for (int y = 0; y <= 11; ++y)
      for (int x = -1; x <= 13; ++x)
        if (cellAt(head, x, y) != '.') setCell(head, x, y, 'c');
    row(head, 1, 11, 11, 'c');
    row(head, 2, 10, 12, 'c');
    return;
  }
  // Everything but the face: the crown, the far edge, down the near side and under the chin.
  row(head, 8, 9, brimRow(front), 'C');
  // Near side of the face, rows 5..9, then tapering rows under the chin. The shaded column 12 on
  // rows 3..8 is the far edge.
  fillCells(head, 0, 3, 5, 9, 'c');
  row(head, 0, 2, 10, 'c');
  fillCells(head, 1, 4, 11, 12, 'c');
  fillCells(head, 12, 12, 3, 8, 'C');
}

// Runs after paintSnugHat, so it draws over the cover. L is the brim row. "beanie", "cap",
// "helmet" and any unknown style match nothing here and keep just the snug hat.
void paintShape(Canvas& head, std::string_view s, bool front) {
  const int L = brimRow(front);
  if (s == "beanie-pom") {
    cells(head, {{5, -1}}, 'C');
    cells(head, {{6, -1}}, 'c');
    cells(head, {{6, -3}, {5, -2}, {6, -2}}, 'w');
  } else if (s == "beanie-cat") {
    cells(head, {{3, -1}, {6, -1}, {9, -1}}, 'c');
    cells(head, {{3, -2}, {9, -2}}, 'C');
  } else if (s == "bucket") {
    brim(head, -1, 13, front);
    if (front) cells(head, {{0, 5}, {1, 5}}, 'C');
  } else if (s == "cap-back") {
    if (!front) setCell(head, 0, 5, 'C');
  } else if (s == "cap-logo") {
    capPeak(head, front);
    logoMark(head, front);
  } else if (s == "cap-police") {
    uniformCap(head, front, 'n');
  } else if (s == "cap-rail") {
    uniformCap(head, front, 'w');
  } else if (s == "beret") {
    row(head, 1, 9, -1, 'c');
    row(head, 0, 11, 0, 'c');
    setCell(head, 5, -2, 'C');
  } else if (s == "newsboy") {
    row(head, 2, 10, -1, 'c');
    row(head, 0, 12, 0, 'c');
    if (front) row(head, 9, 12, 4, 'C');
  } else if (s == "bowler") {
    crown(head, 3, 9, -2, 0);
    row(head, 3, 9, front ? 3 : 4, 'k');
    brim(head, 0, 12, front);
  } else if (s == "tophat") {
    crown(head, 3, 9, -5, 0);
    // Repainting the top row at full width squares off the corners that crown() rounded.
    row(head, 3, 9, -5, 'c');
    row(head, 3, 9, front ? 2 : 3, 'n');
    brim(head, 0, 12, front);
  } else if (s == "fedora" || s == "cowboy") {
    const bool fedora = s == "fedora";
    crown(head, fedora ? 2 : 3, fedora ? 10 : 9, -2, 1);
    setCell(head, 6, -2, '.');  // the dent in the crown
    // The fedora's dark band sits just above the brim line, on row L-1.
    if (fedora) row(head, 2, 10, L - 1, 'k');
    brim(head, -1, 13, front);
    if (!fedora) cells(head, {{-1, L - 1}, {13, L - 1}}, 'C');
  } else if (s == "sunhat" || s == "straw") {
    crown(head, 2, 10, -1, 3);
    row(head, 2, 10, L - 1, s == "sunhat" ? 'n' : 'C');
    brim(head, -2, 14, front);
  } else if (s == "witch") {
    static constexpr std::pair<int, int> kCone[] = {{6, 7}, {5, 7}, {5, 8}, {4, 8}, {4, 9},
                                                    {3, 9}, {2, 10}, {2, 10}, {1, 11}};
    // Entry i fills row i-5: i=0 gives row -5, columns 6..7 (the tip), and i=8 gives row 3,
    // columns 1..11, just above the brim.
    for (int i = 0; i < 9; ++i) row(head, kCone[i].first, kCone[i].second, i - 5, 'c');
    row(head, 1, 11, L - 1, 'n');
    brim(head, -2, 14, front);
  } else if (s == "tricorn") {
    crown(head, 2, 10, -1, 3);
    brim(head, -1, 13, front);
    cells(head, {{-1, L - 1}, {6, L - 1}, {13, L - 1}}, 'C');
  } else if (s == "grad") {
    row(head, 1, 11, -2, 'k');
    row(head, -1, 13, -1, 'k');
    fillCells(head, 12, 12, 0, 2, 'n');
  } else if (s == "hardhat") {
    crown(head, 2, 10, -1, 3);
    setCell(head, 6, -1, 'C');
    brim(head, -1, 13, front);
  } else if (s == "space") {
    static constexpr std::pair<int, int> kBubble[] = {{3, 9},  {1, 11},  {0, 12}, {-1, 13}, {-1, 13}, {-1, 13},
                                                      {-1, 13}, {-1, 13}, {-1, 13}, {-1, 13}, {-1, 13}, {0, 12},
                                                      {1, 11}};
    // The 13 entries fill rows -1..11, widest (-1..13) on rows 2..9, so the bubble encloses the
    // whole head.
    for (int i = 0; i < 13; ++i) row(head, kBubble[i].first, kBubble[i].second, i - 1, 'c');
    if (front) {
      row(head, 5, 11, 6, 'a');
      setCell(head, 10, 5, 'w');
    }
  } else if (s == "viking") {
    cells(head, {{-1, -2}, {-1, -1}, {0, 0}, {13, -2}, {13, -1}, {12, 0}}, 'w');
    row(head, 3, 9, -1, 'c');
    brim(head, 0, 12, front);
  } else if (s == "santa") {
    row(head, 4, 9, -1, 'c');
    cells(head, {{10, -1}, {11, -1}, {12, 0}}, 'c');
    setCell(head, 13, 1, 'w');
    row(head, -1, 13, L, 'w');
  } else if (s == "party") {
    setCell(head, 6, -5, 'w');
    setCell(head, 6, -4, 'n');
    cells(head, {{5, -3}, {6, -3}}, 'c');
    row(head, 5, 7, -2, 'n');
    row(head, 4, 7, -1, 'c');
  } else if (s == "trapper") {
    row(head, 0, 12, L, 'w');
    // The ear flap is columns 1-2 on rows 5..8 in front and columns 10-11 on rows 6..8 behind,
    // with its two shades swapped between views.
    const int x = front ? 1 : 10;
    for (int y = front ? 5 : 6; y <= 8; ++y) {
      setCell(head, x, y, front ? 'C' : 'c');
      setCell(head, x + 1, y, front ? 'c' : 'C');
    }
  } else if (s == "bandana") {
    if (front) setCell(head, 1, 5, 'c');
    else cells(head, {{10, 6}, {11, 7}}, 'c');
  } else if (s == "headwrap") {
    setCell(head, 6, -3, 'C');
    row(head, 4, 7, -2, 'c');
    setCell(head, 5, -2, 'C');
    row(head, 2, 10, -1, 'c');
  } else if (s == "hijab") {
    hijab(head, front);
  }
}

}  // namespace

// The order is snug hats, then ornaments, then shaped hats, as the header's comment states.
std::span<const std::string_view> hatStyleNames() {
  static constexpr std::string_view kNames[] = {
      "beanie", "cap", "helmet",                                                                       //
      "crown", "tiara", "halo", "flower-crown", "headband", "headband-bow", "sweatband", "visor",       //
      "beanie-pom", "beanie-cat", "bucket", "cap-back", "cap-logo", "cap-police", "cap-rail", "beret",
      "newsboy", "bowler", "tophat", "fedora", "cowboy", "sunhat", "straw", "witch", "tricorn", "grad",
      "hardhat", "space", "viking", "santa", "party", "trapper", "bandana", "headwrap", "hijab"};
  return kNames;
}

// The cover always runs first, so every style drawn here, and every shape after it, starts from a
// covered crown.
void paintSnugHat(Canvas& head, const data::Item& hat, bool front) {
  cover(head, front);
  const std::string& s = hat.style;
  const int L = brimRow(front);
  if (s == "beanie") {
    setCell(head, 5, -1, 'C');
    setCell(head, 6, -1, 'c');
  } else if (s == "cap") {
    capPeak(head, front);
  } else if (s == "helmet") {
    row(head, 4, 8, -1, 'c');
    // Only empty cells on the brim row turn to "C", so the helmet's rim fills the gaps beside the
    // head without repainting the cover.
    for (int x = -1; x <= 13; ++x)
      if (cellAt(head, x, L) == '.') setCell(head, x, L, 'C');
    if (!front) row(head, 1, 11, L + 1, 'C');
  }
  // The logo goes on last, over whatever the style drew. Any hat that reaches this point can carry
  // one.
  if (!hat.logo.empty()) logoMark(head, front);
}

// Shapes are painted after paintSnugHat so they overwrite the cover and brim. Ornaments return
// first and never get a cover.
void paintHat(Canvas& head, const data::Item& hat, bool front) {
  if (paintOrnament(head, hat.style, front)) return;
  paintSnugHat(head, hat, front);
  paintShape(head, hat.style, front);
}

}  // namespace avatar
