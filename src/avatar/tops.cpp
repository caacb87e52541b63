// Tops: the style table, the shape painter before the stretch, the length painter after the
// bottom, and the details of tops that have no table entry (painted by their style text).
//
// [SECTION] Style table
// [SECTION] Shape
// [SECTION] Length
// [SECTION] Details by style text

#include <algorithm>

#include "avatar/figure.h"
#include "data/catalogue.h"
#include "data/look.h"

namespace avatar {

// =============================================================================================
// [SECTION] Style table
// =============================================================================================

bool listsFeature(const std::vector<std::string>& features, std::string_view feature) {
  // Linear search; a feature counts only if an entry matches it exactly.
  return std::find(features.begin(), features.end(), feature) != features.end();
}

// Fields follow the order in the comment below. An empty string matches none of the cases the
// painters test, so that part of the figure is left as the template drew it.
const std::unordered_map<std::string, TopStyle>& topStyles() {
  static const std::unordered_map<std::string, TopStyle> table = [] {
    // style, sleeves, length, neckline, cut, features
    std::unordered_map<std::string, TopStyle> t = {
      {"ballgown", {"none", "gown", "off", "", {"sparkle"}}},
      {"basketball", {"none", "", "scoop", "", {"number"}}},
      {"bikini-top", {"none", "", "", "bikini", {}}},
      {"blazer", {"", "", "lapel", "", {"buttons2"}}},
      {"blouse", {"short", "", "collar", "", {"buttons"}}},
      {"blouse-long", {"", "", "collar", "", {"buttons"}}},
      {"bomber", {"", "", "collar", "", {"rib", "zip"}}},
      {"button-short", {"short", "", "collar", "", {"buttons"}}},
      {"cami", {"none", "", "straps", "", {}}},
      {"cardigan", {"", "", "v", "", {"buttons", "rib"}}},
      {"chef", {"", "", "collar", "", {"double"}}},
      {"coveralls", {"", "jump", "collar", "", {"zip"}}},
      {"crop", {"short", "crop", "", "", {}}},
      {"crop-tank", {"none", "crop", "", "", {}}},
      {"denim", {"", "", "collar", "", {"buttons", "pockets"}}},
      {"flannel", {"", "", "collar", "", {"check", "buttons"}}},
      {"flannel-open", {"", "", "open", "", {"check"}}},
      {"hawaiian", {"short", "", "collar", "", {"dots"}}},
      {"henley", {"", "", "henley", "", {}}},
      {"hoodie-crop", {"", "crop", "hood", "", {}}},
      {"hoodie-logo", {"", "", "hood", "", {"logo", "pouch"}}},
      {"hoodie-sleeveless", {"none", "", "hood", "", {"pouch"}}},
      {"jersey", {"short", "", "v", "", {"number", "cuffs"}}},
      {"jumpsuit", {"", "jump", "v", "", {"belt"}}},
      {"kimono", {"", "", "wrap", "", {"obi"}}},
      {"labcoat", {"", "coat", "lapel", "", {"pocket"}}},
      {"leather", {"", "", "collar", "", {"slant"}}},
      {"longsleeve", {"", "", "", "", {}}},
      {"maxi", {"none", "maxi", "straps", "", {}}},
      {"mockneck", {"", "", "mock", "", {}}},
      {"muscle", {"none", "", "scoop", "", {}}},
      {"offshoulder", {"short", "", "off", "", {}}},
      {"overcoat", {"", "coat", "lapel", "", {"buttons2"}}},
      {"parka", {"", "long", "hood", "", {"zip", "fur"}}},
      {"party-dress", {"none", "dress", "straps", "", {"sparkle"}}},
      {"peacoat", {"", "long", "lapel", "", {"double"}}},
      {"peplum", {"short", "", "", "", {"peplum"}}},
      {"pinafore", {"shirt", "dress", "straps", "", {"bib"}}},
      {"polo-logo", {"short", "", "polo", "", {"logo"}}},
      {"polo-long", {"", "", "polo", "", {}}},
      {"poncho", {"poncho", "", "", "", {"fringe"}}},
      {"puffer", {"", "", "collar", "", {"quilt", "zip"}}},
      {"puffer-long", {"", "coat", "collar", "", {"quilt", "zip"}}},
      {"raglan", {"raglan", "", "", "", {}}},
      {"raincoat", {"", "long", "hood", "", {"buttons"}}},
      {"ringer", {"short", "", "ringer", "", {}}},
      {"robe", {"", "coat", "wrap", "", {"belt"}}},
      {"rugby", {"", "", "collar", "", {"hoops"}}},
      {"sailor", {"", "", "sailor", "", {"hoops"}}},
      {"scrubs", {"short", "", "v", "", {"pocket"}}},
      {"shirt-dress", {"short", "dress", "collar", "", {"buttons", "belt"}}},
      {"slip-dress", {"none", "dress", "straps", "", {}}},
      {"sports-bra", {"none", "", "", "bra", {}}},
      {"sundress", {"none", "dress", "straps", "", {"dots"}}},
      {"sweater-dress", {"", "dress", "mock", "", {"rib"}}},
      {"sweater-stripe", {"", "", "", "", {"stripes", "rib"}}},
      {"sweater-vee", {"", "", "v", "", {"rib"}}},
      {"sweater-vest", {"shirt", "", "v", "", {"rib"}}},
      {"sweatshirt", {"", "", "", "", {"rib"}}},
      {"sweatshirt-logo", {"", "", "", "", {"rib", "logo"}}},
      {"swimsuit", {"none", "swim", "scoop", "", {}}},
      {"tee-dress", {"short", "dress", "", "", {}}},
      {"tee-logo", {"short", "", "", "", {"logo"}}},
      {"tee-long", {"short", "long", "", "", {}}},
      {"tee-pocket", {"short", "", "", "", {"pocket"}}},
      {"tee-scoop", {"short", "", "scoop", "", {}}},
      {"tee-stripe", {"short", "", "", "", {"stripes"}}},
      {"tee-v", {"short", "", "v", "", {}}},
      {"thermal", {"", "", "henley", "", {"waffle"}}},
      {"tie-tee", {"short", "crop", "", "", {"knot"}}},
      {"track", {"", "", "collar", "", {"zip", "stripe"}}},
      {"trench", {"", "coat", "lapel", "", {"double", "belt"}}},
      {"tube", {"none", "crop", "tube", "", {}}},
      {"turtleneck", {"", "", "turtle", "", {}}},
      {"tuxedo", {"", "", "tux", "", {}}},
      {"waistcoat", {"shirt", "", "lapel", "", {"buttons"}}},
      {"wetsuit", {"", "jump", "", "", {"stripe"}}},
      {"wrap-dress", {"", "dress", "wrap", "", {"belt"}}},
      {"zip-hoodie", {"", "", "hood", "", {"zip"}}},
    };
    // The eight motif tees are added after the list: "tee-heart" gets short sleeves and the single
    // feature "motif:heart", which the detail painter turns into a chest motif. Assigning through
    // the index operator would replace any listed entry with the same name.
    for (const char* motif : {"bolt", "circle", "cross", "diamond", "heart", "ring", "smile", "star"})
      t[std::string("tee-") + motif] = TopStyle{"short", "", "", "", {std::string("motif:") + motif}};
    return t;
  }();
  return table;
}

const TopStyle* topStyle(std::string_view style) { return findStyle(topStyles(), style); }

// =============================================================================================
// [SECTION] Shape
// =============================================================================================

namespace {

// Bares both arms (columns 2 and 11) on rows y0 to y1; the lit side differs between facings.
void armSkin(Canvas& body, int y0, int y1, bool front) {
  // Column 2 always takes 'S'; column 11 takes 's' in front and 'S' from behind.
  for (int y = y0; y <= y1; ++y) {
    setCell(body, 2, y, 'S');
    setCell(body, 11, y, front ? 's' : 'S');
  }
}

// Two slim legs replace whatever the bottom painted on row y.
void bareLegs(Canvas& body, int y, char leg) {
  // Columns 4, 5, 8 and 9 become leg, and columns 3, 6, 7 and 10 are emptied, leaving gaps between
  // and outside the legs.
  for (int x : {4, 5, 8, 9}) setCell(body, x, y, leg);
  for (int x : {3, 6, 7, 10}) setCell(body, x, y, '.');
}

// Leaves three shoe cells per foot under a long skirt.
void narrowFeet(Canvas& body) {
  // Row 27 is the foot row the shoe painter scans; emptying columns 2, 7 and 11 removes those
  // cells from the feet it finds.
  for (int x : {2, 7, 11}) setCell(body, x, 27, '.');
}

}  // namespace

void paintTopBody(Canvas& body, const TopStyle& style, bool front) {
  const std::string& sleeves = style.sleeves;
  // The poncho bares the arms here, but the cloak painted at the end covers columns 1 to 12 on
  // rows 13 to 15 and columns 2 to 11 on row 16, so the bare arm cells end up under it.
  if (sleeves == "none" || sleeves == "poncho") armSkin(body, 13, 16, front);
  // Short sleeves keep rows 13 and 14 covered and bare only rows 15 and 16 of each arm.
  if (sleeves == "short") armSkin(body, 15, 16, front);
  if (sleeves == "shirt") {
    fillCells(body, 2, 2, 13, 16, 'w');
    fillCells(body, 11, 11, 13, 16, 'w');
  }
  // A crop top bares rows 17 and 18; column 3 takes 'S' in front and 's' behind, and columns 4 to
  // 10 take 's'.
  if (style.length == "crop") {
    for (int y = 17; y <= 18; ++y) {
      setCell(body, 3, y, front ? 'S' : 's');
      fillCells(body, 4, 10, y, y, 's');
    }
  }
  if (style.cut == "bikini" || style.cut == "bra") {
    // Skin goes over rows 12 to 18 first, then the band is painted on top: rows 13 to 14 for a
    // bikini, 13 to 15 for a bra, with straps at (4, 12) and (9, 12).
    fillCells(body, 3, 10, 12, 18, 's');
    fillCells(body, 3, 10, 13, style.cut == "bikini" ? 14 : 15, 't');
    // Only the front of a bikini shows the skin gap at columns 6 and 7 of row 14.
    if (style.cut == "bikini" && front) fillCells(body, 6, 7, 14, 14, 's');
    setCell(body, 4, 12, 't');
    setCell(body, 9, 12, 't');
  }
  // Both bare shoulder row 12; off-shoulder also bares the top arm cells on row 13.
  if (style.neckline == "off" || style.neckline == "tube") {
    fillCells(body, 3, 10, 12, 12, 's');
    if (style.neckline == "off") {
      setCell(body, 2, 13, 'S');
      setCell(body, 11, 13, 's');
    }
  }
  // Row 12 turns to skin except at columns 4 and 9, which keep what was there and form the straps.
  if (style.neckline == "straps")
    for (int x : {3, 5, 6, 7, 8, 10}) setCell(body, x, 12, 's');
  if (sleeves == "poncho") {
    fillCells(body, 1, 12, 13, 15, 't');
    fillCells(body, 2, 11, 16, 16, 't');
    fillCells(body, 3, 10, 17, 17, 't');
  }
}

void paintPlainTop(Canvas& body, std::string_view style, bool front) {
  // A tank bares rows 13 to 16 of both arms, while tee and polo bare rows 15 and 16; any other
  // style text leaves the body as it is.
  if (style == "tank") armSkin(body, 13, 16, front);
  if (style == "tee" || style == "polo") armSkin(body, 15, 16, front);
}

// =============================================================================================
// [SECTION] Length
// =============================================================================================

void paintTopLength(Canvas& body, const TopStyle& style, const data::Look& look, bool seated) {
  const std::string& length = style.length;
  // An empty length or a crop adds nothing below the waist; crop is handled in paintTopBody.
  if (length.empty() || length == "crop") return;
  if (seated) {
    // Over the lap only: the bottom's own cells of rows 19 and 20 take the top's colours.
    const bool isLong = length == "long";
    // A long top covers row 19 only; other lengths cover rows 19 and 20.
    for (int y = 19; y <= (isLong ? 19 : 20); ++y)
      for (int x = 0; x <= 15; ++x) {
        char c = cellAt(body, x, y);
        // Only cells that were 'p' or 'P' change, so the lap's outline and gaps stay. Row 19 takes
        // 't' and row 20 takes 'T', while a long top uses 'T' on its one row.
        if (c == 'p' || c == 'P') setCell(body, x, y, isLong || y == 20 ? 'T' : 't');
      }
    return;
  }
  // The leg letter fills the legs that a top leaves bare below its hem.
  const char leg = legLetter(look);
  // Each branch paints body rows as 't' and ends with a hem row of 'T' at a different height: long
  // at 20, coat at 23, dress at 22, maxi at 25 and gown at 26.
  if (length == "long") {
    fillCells(body, 3, 10, 19, 19, 't');
    fillCells(body, 3, 10, 20, 20, 'T');
  } else if (length == "coat") {
    // The coat is open in the middle: columns 6 and 7 keep the bottom's cells on rows 19 to 22.
    fillCells(body, 3, 5, 19, 20, 't');
    fillCells(body, 8, 10, 19, 20, 't');
    fillCells(body, 2, 5, 21, 22, 't');
    fillCells(body, 8, 11, 21, 22, 't');
    setCell(body, 2, 23, 't');
    fillCells(body, 3, 10, 23, 23, 'T');
    setCell(body, 11, 23, 't');
  } else if (length == "dress") {
    fillCells(body, 3, 10, 19, 21, 't');
    fillCells(body, 2, 11, 22, 22, 'T');
    // Legs show below the dress hem on rows 23 to 26, then the feet are narrowed.
    for (int y = 23; y <= 26; ++y) bareLegs(body, y, leg);
    narrowFeet(body);
  } else if (length == "maxi") {
    fillCells(body, 3, 10, 19, 21, 't');
    fillCells(body, 2, 11, 22, 24, 't');
    fillCells(body, 1, 12, 25, 25, 'T');
    bareLegs(body, 26, leg);
    narrowFeet(body);
  } else if (length == "gown") {
    fillCells(body, 3, 10, 19, 20, 't');
    fillCells(body, 2, 11, 21, 22, 't');
    fillCells(body, 1, 12, 23, 24, 't');
    fillCells(body, 0, 13, 25, 25, 't');
    fillCells(body, 0, 13, 26, 26, 'T');
    narrowFeet(body);
  } else if (length == "jump") {
    // A single block fills rows 19 to 26 between columns 3 and 10, including the gap between the
    // legs.
    fillCells(body, 3, 10, 19, 26, 't');
  } else if (length == "swim") {
    fillCells(body, 3, 10, 19, 19, 't');
    // Row 20 holds the leg openings: the suit on columns 4, 5, 8 and 9 and skin on 3, 6, 7 and 10.
    // Rows 21 and 22 are leg with a gap at columns 6 and 7.
    for (int x : {4, 5, 8, 9}) setCell(body, x, 20, 't');
    for (int x : {3, 6, 7, 10}) setCell(body, x, 20, 's');
    for (int y = 21; y <= 22; ++y) {
      fillCells(body, 3, 5, y, y, leg);
      fillCells(body, 8, 10, y, y, leg);
      fillCells(body, 6, 7, y, y, '.');
    }
    for (int y = 23; y <= 26; ++y) bareLegs(body, y, leg);
  }
}

// =============================================================================================
// [SECTION] Details by style text
// =============================================================================================

namespace {

// plot, cell by cell, over a source box (each source row lands on its first output row).
void plotBox(const Plotters& p, int x0, int x1, int y0, int y1, char letter) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p.plot(x, y, letter);
}

void plotAll(const Plotters& p, std::initializer_list<std::pair<int, int>> cells, char letter) {
  for (auto [x, y] : cells) p.plot(x, y, letter);
}

// The print on the back of a top with a logo; reversed when mirrored so it reads after the flip.
constexpr std::string_view kBackPrint[] = {"###.#.#", ".#..#.#", ".#...#."};

}  // namespace

void paintPlainTopDetails(const Plotters& p, const data::Item& top, bool front, bool mirrored) {
  const std::string& style = top.style;
  // Each branch draws the detail for one plain style text; any other text draws only the logo
  // below, if the top has one.
  if (style == "polo") {
    if (front) plotAll(p, {{5, 12}, {6, 12}, {8, 12}, {9, 12}}, 'G');
    else plotAll(p, {{4, 12}, {5, 12}, {7, 12}, {8, 12}}, 'G');
  } else if (style == "button") {
    if (front) {
      plotBox(p, 7, 7, 13, 18, 'T');
      plotAll(p, {{5, 12}, {8, 12}}, 'T');
      plotAll(p, {{7, 14}, {7, 16}}, 'w');
    } else {
      plotBox(p, 4, 8, 12, 12, 'T');
    }
  } else if (style == "sweater") {
    plotBox(p, 3, 10, 18, 18, 'T');
  } else if (style == "hoodie") {
    if (front) {
      plotAll(p, {{4, 11}, {8, 11}, {4, 12}, {9, 12}}, 'T');
      plotAll(p, {{5, 13}, {5, 14}, {7, 13}, {7, 14}}, 'w');
      plotBox(p, 5, 8, 17, 17, 'T');
    } else {
      plotBox(p, 4, 8, 10, 10, 'T');
      plotBox(p, 3, 9, 11, 11, 't');
      plotBox(p, 4, 8, 12, 12, 'T');
    }
  } else if (style == "varsity") {
    plotBox(p, 3, 10, 18, 18, 'u');
  } else if (style == "suit") {
    if (front) {
      plotAll(p, {{6, 12}, {7, 12}, {8, 12}}, 'w');
      plotAll(p, {{7, 13}, {7, 14}, {7, 15}}, 'G');
      plotAll(p, {{6, 13}, {8, 13}}, 'w');
      plotAll(p, {{6, 14}, {8, 14}, {7, 17}}, 'T');
    } else {
      plotBox(p, 4, 8, 12, 12, 'T');
    }
  } else if (style == "turnout") {
    // The turnout bands go through fillRect on rows 14 and 17; from behind, the row 17 band runs
    // to column 11 instead of 10.
    p.fillRect(2, 11, 14, 14, 'G');
    if (front) {
      p.fillRect(3, 10, 17, 17, 'G');
      plotBox(p, 7, 7, 12, 18, 'T');
    } else {
      p.fillRect(3, 11, 17, 17, 'G');
    }
  }
  // A non-empty logo text marks the front at columns 8 to 10; the back print is drawn only when
  // badge is false.
  if (!top.logo.empty()) {
    if (front) {
      plotAll(p, {{8, 14}, {9, 14}, {10, 14}, {9, 15}}, 'L');
    } else if (!top.badge) {
      for (int i = 0; i < 3; ++i) {
        const std::string_view row = kBackPrint[i];
        for (int j = 0; j < int(row.size()); ++j) {
          // Mirroring reads each row from its end, so j = 0 takes row[6]. Row i, column j lands at
          // (3 + j, 14 + i), covering columns 3 to 9.
          char c = mirrored ? row[row.size() - 1 - j] : row[j];
          if (c == '#') p.plot(j + 3, 14 + i, 'L');
        }
      }
    }
  }
}

}  // namespace avatar
