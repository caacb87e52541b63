// Glasses and other eyewear on the head canvas, front facings only. Every style writes a fixed
// set of cells around the eyes (eyes at x 7 and 10 of rows 6 and 7, the eye line row 6).

#include "avatar/figure.h"
#include "avatar/glasses.h"
#include "data/look.h"

namespace avatar {

namespace {

// Fills cells x0 to x1 of the single row y with one letter, both ends included, so row(head, 6,
// 11, 5, 'j') writes six cells.
void row(Canvas& head, int x0, int x1, int y, char letter) { fillCells(head, x0, x1, y, y, letter); }

void cells(Canvas& head, std::initializer_list<std::pair<int, int>> points, char letter) {
  for (auto [x, y] : points) setCell(head, x, y, letter);
}

// The plain frame with the eyes showing through.
void frame(Canvas& head) {
  // The bar on row 5 spans both eyes. On row 6 only the cells beside and between the eyes are
  // written, and x 7 and 10 are skipped so the eye letters stay.
  row(head, 6, 11, 5, 'j');
  cells(head, {{6, 6}, {8, 6}, {9, 6}, {11, 6}}, 'j');
}

// Dark lenses from row 6 down: the bridge, glints at the inner corners and black glass.
void darkLenses(Canvas& head) {
  // Only rows 6 and 7 are written here. Each caller draws its own row 5 bar first, which is how
  // sunglasses, roundsun and wayfarer differ.
  cells(head, {{8, 6}, {11, 6}}, 'j');
  cells(head, {{6, 6}, {9, 6}}, 'a');
  cells(head, {{7, 6}, {10, 6}, {6, 7}, {7, 7}, {9, 7}, {10, 7}}, 'k');
}

// Row 5 gives two lobes at x 6 to 7 and 9 to 10 with x 8 open between them. Unlike frame, "j" here
// also covers the eyes at x 7 and 10 on rows 6 and 7.
void heart(Canvas& head) {
  cells(head, {{6, 5}, {7, 5}, {9, 5}, {10, 5}, {7, 6}, {10, 6}, {7, 7}, {10, 7}}, 'j');
  cells(head, {{6, 6}, {9, 6}}, 'q');
  setCell(head, 8, 6, 'k');
}

}  // namespace

// The array is static, so the returned span stays valid after the call. Each name has a branch:
// the first two in paintGlasses and the other sixteen in paintEyewear.
std::span<const std::string_view> glassesStyleNames() {
  static constexpr std::string_view kNames[] = {
      "glasses", "sunglasses", "round",   "square", "rimless", "halfmoon", "cateye", "roundsun", "wayfarer",
      "aviator", "sport",      "goggles", "heart",  "star",    "3d",       "taped",  "monocle",  "eyepatch"};
  return kNames;
}

// Only the first two names are handled; any other style leaves the head unchanged.
void paintGlasses(Canvas& head, const data::Item& glasses) {
  if (glasses.style == "glasses") {
    frame(head);
  } else if (glasses.style == "sunglasses") {
    row(head, 6, 11, 5, 'j');
    darkLenses(head);
  }
}

// Styles match by exact text, and an unknown one writes nothing. Several reuse a helper and add
// cells: round closes the frame under the eyes, square draws a full bar on row 7, cateye adds tips
// at row 4, and star adds two points above heart.
void paintEyewear(Canvas& head, const data::Item& glasses) {
  const std::string& s = glasses.style;
  if (s == "round") {
    frame(head);
    cells(head, {{7, 7}, {10, 7}}, 'j');
  } else if (s == "square") {
    frame(head);
    row(head, 6, 11, 7, 'j');
  } else if (s == "rimless") {
    cells(head, {{5, 5}, {8, 6}, {9, 6}}, 'j');
  } else if (s == "halfmoon") {
    cells(head, {{8, 6}, {6, 7}, {7, 7}, {9, 7}, {10, 7}}, 'j');
  } else if (s == "cateye") {
    frame(head);
    cells(head, {{5, 4}, {12, 4}}, 'j');
  } else if (s == "roundsun") {
    cells(head, {{6, 5}, {9, 5}}, 'k');
    cells(head, {{7, 5}, {8, 5}, {10, 5}, {11, 5}}, 'j');
    darkLenses(head);
  } else if (s == "wayfarer") {
    row(head, 5, 11, 5, 'j');
    darkLenses(head);
  } else if (s == "aviator") {
    row(head, 6, 11, 5, 'j');
    cells(head, {{8, 6}, {11, 6}}, 'j');
    cells(head, {{6, 6}, {9, 6}}, 'k');
    cells(head, {{7, 6}, {10, 6}}, 'a');
    cells(head, {{6, 7}, {7, 7}, {9, 7}, {10, 7}}, 'k');
  } else if (s == "sport") {
    row(head, 5, 12, 5, 'j');
    cells(head, {{5, 6}, {7, 6}, {8, 6}, {10, 6}, {11, 6}, {12, 6}}, 'k');
    cells(head, {{6, 6}, {9, 6}}, 'a');
  } else if (s == "goggles") {
    // The bar runs from x 1 to 12, well past the lenses at x 6 to 10.
    row(head, 1, 12, 5, 'j');
    cells(head, {{8, 6}, {11, 6}, {11, 7}}, 'j');
    cells(head, {{6, 6}, {7, 6}, {9, 6}, {10, 6}, {6, 7}, {7, 7}, {9, 7}, {10, 7}}, 'a');
  } else if (s == "heart") {
    heart(head);
  } else if (s == "star") {
    heart(head);
    cells(head, {{7, 4}, {10, 4}}, 'j');
  } else if (s == "3d") {
    row(head, 6, 11, 5, 'j');
    cells(head, {{6, 6}, {7, 6}, {6, 7}, {7, 7}}, 'q');
    setCell(head, 8, 6, 'w');
    cells(head, {{9, 6}, {10, 6}, {9, 7}, {10, 7}}, 'a');
  } else if (s == "taped") {
    cells(head, {{6, 5}, {7, 5}, {9, 5}, {10, 5}, {11, 5}, {6, 6}, {9, 6}, {11, 6}}, 'j');
    cells(head, {{8, 5}, {8, 6}}, 'w');
  } else if (s == "monocle") {
    // Only the eye at x 10 gets a ring, on rows 5 to 7 and x 9 to 11. The cells at (11, 8) and
    // (12, 9) run down and out from it.
    row(head, 9, 11, 5, 'j');
    row(head, 9, 11, 7, 'j');
    cells(head, {{9, 6}, {11, 6}, {11, 8}, {12, 9}}, 'j');
  } else if (s == "eyepatch") {
    // The band on row 4 crosses x 2 to 12. The patch covers x 9 to 11 on rows 5 and 6 plus (10,
    // 7), hiding the eye at x 10 while the one at x 7 stays.
    row(head, 2, 12, 4, 'k');
    row(head, 9, 11, 5, 'k');
    row(head, 9, 11, 6, 'k');
    setCell(head, 10, 7, 'k');
  }
}

}  // namespace avatar
