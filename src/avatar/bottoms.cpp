// Bottoms: the style table, the shape painters on the unstretched body (standing poses only)
// and the details after the stretch.
//
// [SECTION] Style table
// [SECTION] Shape
// [SECTION] Details

#include <algorithm>

#include "avatar/figure.h"
#include "data/look.h"

namespace avatar {

// =============================================================================================
// [SECTION] Style table
// =============================================================================================

const std::unordered_map<std::string, BottomStyle>& bottomStyles() {
  // One record per style, built on first use: kind picks the painter branch, length is the
  // garment's last figure row (26 is the last leg row, above the feet on row 27), fit reshapes
  // trousers below the knee, flare widens a skirt's hem, and features switch details on in
  // bottomDetails.
  static const std::unordered_map<std::string, BottomStyle> table = {
      // style, kind, length, fit, flare, features
      {"leggings", {"trousers", 26, "skinny", 0, {}}},
      {"skinny", {"trousers", 26, "skinny", 0, {"seam"}}},
      {"joggers", {"trousers", 26, "skinny", 0, {"cuffs", "seam"}}},
      {"sweatpants", {"trousers", 26, "", 0, {"cuffs"}}},
      {"track-pants", {"trousers", 26, "", 0, {"stripe"}}},
      {"wide", {"trousers", 26, "wide", 0, {}}},
      {"flares", {"trousers", 26, "flare", 0, {"seam"}}},
      {"dress-pants", {"trousers", 26, "", 0, {"crease"}}},
      {"cargo", {"trousers", 26, "", 0, {"seam", "cargo"}}},
      {"capri", {"trousers", 24, "capri", 0, {"seam"}}},
      {"ripped", {"trousers", 26, "", 0, {"seam", "rips"}}},
      {"hakama", {"trousers", 26, "wide", 0, {"pleats"}}},
      {"overalls", {"trousers", 26, "", 0, {"seam", "bib"}}},
      {"bike-shorts", {"shorts", 23, "", 0, {}}},
      {"board-shorts", {"shorts", 23, "", 0, {"stripe"}}},
      {"cargo-shorts", {"shorts", 23, "", 0, {"cargo"}}},
      {"denim-shorts", {"shorts", 21, "", 0, {"seam"}}},
      {"short-shorts", {"shorts", 20, "", 0, {}}},
      {"swim-trunks", {"shorts", 21, "", 0, {"stripe"}}},
      {"shortalls", {"shorts", 22, "", 0, {"bib"}}},
      {"bikini-bottom", {"bikini", 20, "", 0, {}}},
      {"mini", {"skirt", 21, "", 0, {}}},
      {"maxi-skirt", {"skirt", 26, "", 0, {}}},
      {"pleated", {"skirt", 22, "", 0, {"pleats"}}},
      {"pencil", {"pencil", 23, "", 0, {}}},
      {"skater", {"skirt", 22, "", 2, {}}},
      {"denim-skirt", {"pencil", 22, "", 0, {"seam"}}},
      {"tutu", {"skirt", 21, "", 3, {"frill"}}},
      {"kilt", {"skirt", 23, "", 0, {"check"}}},
  };
  return table;
}

// A null result means the style is not in the table; figure() then uses paintBottomByStyle and
// plainBottomDetails instead.
const BottomStyle* bottomStyle(std::string_view style) { return findStyle(bottomStyles(), style); }

// =============================================================================================
// [SECTION] Shape
// =============================================================================================

namespace {

// Rows y0 to y1 are inclusive, so y0 below y1 paints nothing; setCell drops cells off the canvas.
void setColumns(Canvas& body, std::initializer_list<int> xs, int y0, int y1, char letter) {
  for (int y = y0; y <= y1; ++y)
    for (int x : xs) setCell(body, x, y, letter);
}

}  // namespace

// Thighs (six columns) run down to row 22 and shins (four columns) fill rows 23 to 26, each
// starting no higher than firstRow. Shorts of length 23 give firstRow 24: the thigh loop is empty
// and only rows 24 to 26 get shins.
void paintLegs(Canvas& body, int firstRow, char leg) {
  setColumns(body, {3, 4, 5, 8, 9, 10}, firstRow, 22, leg);
  setColumns(body, {4, 5, 8, 9}, std::max(firstRow, 23), 26, leg);
}

// The bib fills columns 4 to 9 on rows 14 to 18, with straps in columns 4 and 9 on rows 12 and 13.
void paintBib(Canvas& body) {
  fillCells(body, 4, 9, 14, 18, 'p');
  setColumns(body, {4, 9}, 12, 13, 'p');
}

void paintBottom(Canvas& body, const BottomStyle& style, const data::Look& look) {
  const char leg = legLetter(look);
  // Trousers keep the template's trouser legs and reshape only rows 23 and below; every other kind
  // clears the legs and paints from scratch.
  if (style.kind == "trousers") {
    if (style.fit == "skinny") {
      // Clearing first keeps the narrow legs from sitting on the template's eight-column legs.
      for (int y = 23; y <= 26; ++y) clearRow(body, y);
      setColumns(body, {4, 5, 8, 9}, 23, 26, 'p');
    } else if (style.fit == "wide") {
      fillCells(body, 2, 11, 23, 26, 'p');
    } else if (style.fit == "flare") {
      fillCells(body, 2, 11, 25, 26, 'p');
    } else if (style.fit == "capri") {
      // Capri bares the shins below its length: length 24 repaints rows 25 and 26 in the leg
      // letter.
      for (int y = style.length + 1; y <= 26; ++y) clearRow(body, y);
      setColumns(body, {4, 5, 8, 9}, style.length + 1, 26, leg);
    }
    if (style.has("bib")) paintBib(body);
    return;
  }
  // Clears the template legs on rows 19 to 26 and leaves the feet on row 27.
  for (int y = 19; y <= 26; ++y) clearRow(body, y);
  if (style.kind == "shorts" || style.kind == "bikini") {
    fillCells(body, 3, 10, 19, style.length, 'p');
    if (style.kind == "bikini") setColumns(body, {3, 10}, 20, 20, leg);  // cut at the hips
    paintLegs(body, style.length + 1, leg);
    if (style.has("bib")) paintBib(body);
  } else if (style.kind == "skirt" || style.kind == "pencil") {
    // At least 1, so a skirt with flare 0 still widens by one column on each side at the hem.
    const int flare = std::max(style.flare, 1);
    for (int y = 19; y <= style.length; ++y) {
      const bool hem = y == style.length;
      int h = 0;
      if (style.kind == "skirt") {
        // Width grows linearly towards the hem and is one short on every row but the hem. Skater
        // (flare 2, length 22): rows 19 to 21 clamp to 0, and the hem gets 2 and spans columns 1
        // to 12. A pencil skirt keeps h at 0.
        h = flare * (y - 19) / std::max(style.length - 19, 1) - (hem ? 0 : 1);
        h = std::clamp(h, 0, flare);
      }
      fillCells(body, 3 - h, 10 + h, y, y, hem ? 'P' : 'p');
    }
    paintLegs(body, style.length + 1, leg);
    // Feet apart under a skirt.
    for (int x = 0; x <= 12; ++x)
      if (cellAt(body, x, 27) == 'b') setCell(body, x, 27, '.');
    // The feet are redrawn under the leg columns in place of whatever row 27 held.
    setColumns(body, {3, 4, 5, 8, 9, 10}, 27, 27, 'b');
  }
}

// Handles styles outside the table. "shorts" bares the shins below the template thighs, "skirt"
// repaints rows 19 to 27 as a short skirt with its hem on row 22, and any other style leaves the
// template trousers unchanged.
void paintBottomByStyle(Canvas& body, std::string_view style, const data::Look& look) {
  const char leg = legLetter(look);
  if (style == "shorts") {
    fillCells(body, 0, 12, 23, 26, '.');
    setColumns(body, {4, 5, 8, 9}, 23, 26, leg);
  } else if (style == "skirt") {
    fillCells(body, 0, 12, 19, 27, '.');
    fillCells(body, 3, 10, 19, 21, 'p');
    fillCells(body, 2, 11, 22, 22, 'P');
    setColumns(body, {4, 5, 8, 9}, 23, 26, leg);
    setColumns(body, {3, 4, 5, 8, 9, 10}, 27, 27, 'b');
  }
}

// =============================================================================================
// [SECTION] Details
// =============================================================================================

void bottomDetails(const Plotters& p, const BottomStyle& style, bool front) {
  const int n = style.kind == "trousers" ? 26 : style.length;  // the garment's last row
  const int s = front ? 6 : 7;                                 // seam column
  // Details go through the plotters, so they follow the stretch: a repeated row or column is
  // filled in every copy.
  if (style.has("seam")) p.fillRect(s, s, 20, n, 'P');
  if (style.has("crease")) {
    p.fillRect(4, 4, 20, 26, 'P');
    p.fillRect(9, 9, 20, 26, 'P');
  }
  if (style.has("cuffs")) {
    p.fillRect(4, 5, 26, 26, 'P');
    p.fillRect(8, 9, 26, 26, 'P');
  }
  // White stripes run down the outer columns 3 and 10 from the waist to the garment's last row.
  if (style.has("stripe")) {
    p.fillRect(3, 3, 19, n, 'w');
    p.fillRect(10, 10, 19, n, 'w');
  }
  if (style.has("cargo")) {
    p.fillRect(3, 3, 21, 22, 'P');
    p.fillRect(10, 10, 21, 22, 'P');
  }
  // Two single cells, one on each leg, use the letter that legLetter gives bare legs.
  if (style.has("rips")) {
    p.plot(4, 23, 's');
    p.plot(9, 21, 's');
  }
  if (style.has("pleats"))
    for (int x : {4, 6, 8}) p.fillRect(x, x, 20, n, 'P');
  // Checkerboard over columns 3 to 10: cells where x + y is even get 'P'.
  if (style.has("check"))
    for (int y = 19; y <= n; ++y)
      for (int x = 3; x <= 10; ++x)
        if ((x + y) % 2 == 0) p.plot(x, y, 'P');
  if (style.has("frill")) p.fillRect(2, 11, n, n, 'w');
}

// Handles styles outside the table; any style not named here gets no details.
void plainBottomDetails(const Plotters& p, std::string_view style, bool front) {
  const int s = front ? 6 : 7;
  if (style == "jeans" || style == "trousers") p.fillRect(s, s, 20, 26, 'P');
  if (style == "jeans") p.fillRect(3, 10, 19, 19, 'P');
  if (style == "shorts") p.fillRect(s, s, 20, 22, 'P');
  if (style == "turnout") {
    p.fillRect(s, s, 20, 26, 'P');
    p.fillRect(3, 10, 24, 24, 'w');
  }
}

}  // namespace avatar
