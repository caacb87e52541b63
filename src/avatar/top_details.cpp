// Top details of a top with a style record: the neckline, the features the record lists and
// raglan sleeves, drawn through the plotters so they follow the stretched body. Details that
// must stand out take a contrast letter from the top's own colour.

#include <charconv>
#include <cstdint>

#include "avatar/figure.h"
#include "data/look.h"

namespace avatar {

namespace {

using Points = std::initializer_list<std::pair<int, int>>;

// White on dark tops, near black on light ones. The colour text is read as one hexadecimal
// number after its first character; text that does not parse reads as black.
char contrastLetter(const data::Item* top) {
  // A missing top or an empty colour falls back to mid grey. Here 0x88 is 136 per channel, so the
  // weighted sum is 136, which is not over 170, and the result is 'w'.
  const std::string_view colour = top && !top->colour.empty() ? std::string_view(top->colour) : "#888888";
  uint64_t value = 0;
  if (colour.size() > 1) std::from_chars(colour.data() + 1, colour.data() + colour.size(), value, 16);
  // Only the low 24 bits count, read as red, green and blue from high to low.
  const double r = double((value >> 16) & 255), g = double((value >> 8) & 255), b = double(value & 255);
  // A weighted brightness over 170 picks near black: #FFFFFF gives 255 and 'k'.
  return 0.3 * r + 0.59 * g + 0.11 * b > 170 ? 'k' : 'w';
}

// Eight small 3 x 3 motifs of the motif tees; "#" marks a cell.
const std::array<std::string_view, 3>& motifShape(std::string_view name) {
  using Shape = std::array<std::string_view, 3>;
  // Built once. The keys are views of string literals, so they outlive every lookup.
  static const std::unordered_map<std::string_view, Shape> table = {
      {"heart", {"#.#", "###", ".#."}},  {"star", {".#.", "###", "#.#"}},    {"smile", {"#.#", "...", "###"}},
      {"bolt", {".##", ".#.", "##."}},   {"circle", {"###", "#.#", "###"}},  {"cross", {"#.#", ".#.", "#.#"}},
      {"diamond", {".#.", "#.#", ".#."}}, {"ring", {".#.", "#.#", ".#."}}};
  static const Shape none = {"...", "...", "..."};
  const auto it = table.find(name);
  // An unknown motif name returns the all-blank shape, so nothing is plotted for it.
  return it == table.end() ? none : it->second;
}

// Keeps a reference to the plotters, so it must not outlive them; row and column include both end
// cells.
struct Pen {
  const Plotters& p;
  void at(Points points, char letter) const {
    for (auto [x, y] : points) p.plot(x, y, letter);
  }
  void row(int x0, int x1, int y, char letter) const {
    for (int x = x0; x <= x1; ++x) p.plot(x, y, letter);
  }
  void column(int x, int y0, int y1, char letter) const {
    for (int y = y0; y <= y1; ++y) p.plot(x, y, letter);
  }
};

// A white row at 12 with its centre carried down to row 13, flanked by 'T' cells on rows 13 and
// 14.
void lapel(const Pen& d) {
  d.row(6, 8, 12, 'w');
  d.at({{7, 13}}, 'w');
  d.at({{6, 13}, {8, 13}, {6, 14}, {8, 14}}, 'T');
}

void neckline(const Pen& d, std::string_view n, bool front) {
  // Seen from behind, only the necklines named here draw anything; v, henley, wrap, ringer, open
  // and any other text leave the back untouched.
  if (!front) {
    if (n == "scoop" || n == "off" || n == "tube" || n == "straps") d.row(4, 8, 12, 's');
    else if (n == "turtle" || n == "mock") d.row(4, 8, 11, 't');
    else if (n == "collar" || n == "lapel" || n == "tux") d.row(4, 8, 12, 'T');
    else if (n == "polo") d.row(4, 8, 12, 'G');
    else if (n == "hood") {
      // The hood seen from behind: three rows, the middle one wider by a column on each side.
      d.row(4, 8, 10, 'T');
      d.row(3, 9, 11, 't');
      d.row(4, 8, 12, 'T');
    } else if (n == "sailor") {
      d.row(3, 10, 12, 'q');
      d.row(3, 10, 13, 'q');
      d.row(3, 10, 14, 'w');
    }
    return;
  }
  if (n == "scoop") {
    d.row(5, 8, 12, 's');
  } else if (n == "turtle") {
    d.row(5, 9, 11, 't');
    d.row(4, 9, 12, 'T');
  } else if (n == "mock") {
    d.row(5, 9, 11, 't');
  } else if (n == "collar" || n == "polo") {
    d.at({{5, 12}, {8, 12}}, n == "collar" ? 'w' : 'G');
    d.at({{6, 12}, {7, 12}}, 's');
  } else if (n == "v") {
    d.at({{6, 12}, {7, 12}, {7, 13}}, 's');
  } else if (n == "henley") {
    d.at({{6, 12}}, 's');
    d.at({{7, 13}, {7, 14}}, 'T');
    d.at({{7, 13}}, 'w');
  } else if (n == "hood") {
    d.at({{4, 11}, {9, 11}, {4, 12}, {9, 12}}, 'T');
    d.at({{6, 13}, {8, 13}}, 'w');
  } else if (n == "lapel") {
    lapel(d);
  } else if (n == "tux") {
    lapel(d);
    d.at({{6, 12}, {8, 12}, {7, 12}}, 'k');
    d.at({{7, 14}, {7, 16}}, 'w');
    d.at({{7, 15}}, 'k');
  } else if (n == "wrap") {
    d.at({{5, 12}, {6, 12}, {6, 13}}, 's');
    d.at({{5, 13}, {6, 14}, {7, 15}, {8, 16}, {9, 17}}, 'T');
  } else if (n == "sailor") {
    d.row(4, 9, 12, 'w');
    d.row(6, 7, 13, 'w');
    d.at({{7, 14}}, 'q');
  } else if (n == "ringer") {
    d.row(3, 10, 12, 'w');
  } else if (n == "open") {
    // The open front goes through fillRect rather than plot, over columns 6 to 7 and rows 12 to
    // 18.
    d.p.fillRect(6, 7, 12, 18, 'w');
  }
}

// Used for both hoops and quilt: the side cells at columns 2 and 11 take 'U', and the body between
// them takes 'T'.
void hoops(const Pen& d) {
  for (int y : {14, 16}) {
    d.at({{2, y}, {11, y}}, 'U');
    d.row(3, 10, y, 'T');
  }
}

// The chest prints and trims, in their fixed drawing order.
void features(const Pen& d, const TopStyle& style, bool front, char c) {
  if (front) {
    if (style.has("logo")) {
      d.row(8, 10, 14, 'L');
      d.at({{9, 15}}, 'L');
    }
    if (style.has("pocket")) d.at({{9, 14}, {10, 14}}, 'T');
    if (style.has("pockets")) d.at({{4, 14}, {5, 14}, {8, 14}, {9, 14}}, 'T');
    if (style.has("pouch")) d.row(5, 8, 17, 'T');
    if (style.has("zip")) d.column(7, 13, 18, 'T');
    if (style.has("slant")) d.at({{5, 13}, {6, 14}, {7, 15}, {8, 16}, {9, 17}, {9, 18}}, 'k');
    if (style.has("buttons")) d.at({{7, 13}, {7, 15}, {7, 17}}, c);
    if (style.has("buttons2")) d.at({{6, 15}, {6, 17}}, c);
    // Uses 'T' on light tops, where the contrast letter is 'k', and white on dark ones.
    if (style.has("double")) d.at({{5, 14}, {9, 14}, {5, 16}, {9, 16}}, c == 'k' ? 'T' : 'w');
    for (const std::string& f : style.features) {
      if (!f.starts_with("motif:")) continue;
      // Drops the six-character "motif:" prefix: "motif:heart" gives "heart".
      const std::string_view name = std::string_view(f).substr(6);
      const auto& shape = motifShape(name);
      // Shape row i lands on row 14 + i and column j on x = 6 + j, giving a 3 x 3 block at columns
      // 6 to 8 and rows 14 to 16; the ring takes 'L' instead of the contrast letter.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          if (shape[i][j] == '#') d.p.plot(6 + j, 14 + i, name == "ring" ? 'L' : c);
    }
  }
  // Numbers appear on both facings, with a different shape on each.
  if (style.has("number")) {
    if (front) {
      d.at({{4, 14}, {4, 15}, {6, 15}, {8, 15}, {4, 16}}, c);
      d.row(6, 8, 14, c);
      d.row(6, 8, 16, c);
    } else {
      d.row(5, 7, 14, c);
      d.at({{5, 15}, {7, 15}}, c);
      d.row(5, 7, 16, c);
    }
  }
  if (front) {
    if (style.has("knot")) {
      d.at({{9, 17}}, 'T');
      d.at({{10, 17}, {9, 18}}, 't');
    }
    if (style.has("sparkle")) d.at({{4, 14}, {8, 13}, {6, 16}, {9, 17}, {5, 18}}, 'w');
    if (style.has("bib")) {
      for (int y = 14; y <= 18; ++y) d.row(4, 9, y, 't');
      d.row(3, 10, 13, 'w');
    }
  }
  // From here on, features are drawn on both facings unless a branch checks front.
  if (style.has("rib")) d.row(3, 10, 18, 'T');
  if (style.has("stripes")) {
    d.row(3, 10, 14, c);
    d.row(3, 10, 16, c);
  }
  if (style.has("hoops")) hoops(d);
  if (style.has("check"))
    for (int y = 13; y <= 18; ++y)
      for (int x = 3; x <= 10; ++x)
        if ((x + y) % 2 == 0) d.p.plot(x, y, 'T');
  if (style.has("dots")) d.at({{4, 13}, {8, 14}, {5, 16}, {9, 17}, {6, 18}, {3, 15}, {10, 15}}, c);
  if (style.has("quilt")) hoops(d);
  if (style.has("waffle"))
    for (int y : {13, 15, 17})
      for (int x : {4, 6, 8, 10}) d.p.plot(x, y, 'T');
  if (style.has("belt")) d.row(3, 10, 18, 'k');
  if (style.has("obi")) d.row(3, 10, 18, 'G');
  if (style.has("stripe")) {
    d.column(2, 13, 16, 'w');
    d.column(11, 13, 16, 'w');
  }
  if (style.has("cuffs") && style.sleeves == "short") d.at({{2, 14}, {11, 14}}, 'w');
  if (style.has("fur")) {
    if (front) d.at({{3, 11}, {4, 11}, {9, 11}, {10, 11}}, 'w');
    else d.row(3, 9, 10, 'w');
  }
  // Every second column from 1 to 11, six cells on row 18.
  if (style.has("fringe"))
    for (int x = 1; x <= 11; x += 2) d.p.plot(x, 18, 'T');
  if (style.has("peplum")) d.row(2, 11, 18, 't');
}

}  // namespace

// Draws the neckline first, then the features, then the raglan seams; the seams use the same cells
// as the "stripe" feature but in the contrast letter.
void paintTopDetails(const Plotters& p, const TopStyle& style, bool front, const data::Item* top) {
  const Pen d{p};
  const char c = contrastLetter(top);
  neckline(d, style.neckline, front);
  features(d, style, front, c);
  if (style.sleeves == "raglan") {
    d.column(2, 13, 16, c);
    d.column(11, 13, 16, c);
  }
}

}  // namespace avatar
