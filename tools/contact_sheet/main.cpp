// contact_sheet: paints every style of the style families into one PNG per family, each style
// as a labelled block of eight frames (the facings dr, dl, ul, ur on a standard male body, then on
// a tall, broad female body), drawn as the game draws frames (rasterised and doubled).
//
//   contact_sheet -o DIR        writes DIR/contact_sheet_<family>.png
//   contact_sheet --check DIR   paints the sheets again and compares them with the PNGs in DIR
//
// [SECTION] Label font
// [SECTION] Families
// [SECTION] Sheet
// [SECTION] Main

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "avatar/avatar.h"
#include "avatar/bags.h"
#include "avatar/extras.h"
#include "avatar/figure.h"
#include "avatar/glasses.h"
#include "avatar/hair.h"
#include "avatar/hats.h"
#include "avatar/skin.h"
#include "data/look.h"

namespace {

using avatar::Image;

// =============================================================================================
// [SECTION] Label font
// =============================================================================================

// 3 x 5 glyphs, row by row, "#" lit; enough for style names.
const std::map<char, const char*>& glyphs() {
  // Each string is 15 cells, three per row for five rows; drawText maps cell i to column i % 3 and
  // row i / 3.
  static const std::map<char, const char*> g = {
      {'a', ".#.#.#####.##.#"}, {'b', "##.#.###.#.###."}, {'c', ".###..#..#...##"}, {'d', "##.#.##.##.###."},
      {'e', "####..##.#..###"}, {'f', "####..##.#..#.."}, {'g', ".###..#.##.#.##"}, {'h', "#.##.#####.##.#"},
      {'i', "###.#..#..#.###"}, {'j', "..#..#..##.#.#."}, {'k', "#.##.###.#.##.#"}, {'l', "#..#..#..#..###"},
      {'m', "#.########.##.#"}, {'n', "##.#.##.##.##.#"}, {'o', ".#.#.##.##.#.#."}, {'p', "##.#.###.#..#.."},
      {'q', ".#.#.##.###..##"}, {'r', "##.#.###.#.##.#"}, {'s', ".###...#...###."}, {'t', "###.#..#..#..#."},
      {'u', "#.##.##.##.####"}, {'v', "#.##.##.##.#.#."}, {'w', "#.##.########.#"}, {'x', "#.##.#.#.#.##.#"},
      {'y', "#.##.#.#..#..#."}, {'z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
      {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."}, {'4', "#.##.####..#..#"}, {'5', "####..##...###."},
      {'6', ".###..####.####"}, {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
      {'-', "......###......"}, {':', "....#.....#...."}, {'+', "....#.###.#...."}, {' ', "..............."}};
  return g;
}

// Writes one RGBA pixel, four bytes at (y × width + x) × 4. Points off the image are dropped, so
// text and frames can run past the edges.
void setPixel(Image& img, int x, int y, const uint8_t (&rgba)[4]) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::memcpy(&img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4], rgba, 4);
}

// Letters are lowercased before lookup, and characters without a glyph draw as a blank. Each glyph
// advances the pen 4 pixels, 3 for the glyph and 1 of space, so "cap" takes 12.
void drawText(Image& img, int x, int y, const std::string& text) {
  static const uint8_t ink[4] = {40, 40, 48, 255};
  for (char ch : text) {
    const auto it = glyphs().find(char(std::tolower(static_cast<unsigned char>(ch))));
    const char* bits = it == glyphs().end() ? glyphs().at(' ') : it->second;
    // Stops early at the end of a glyph string shorter than 15.
    for (int i = 0; i < 15 && bits[i]; ++i)
      if (bits[i] == '#') setPixel(img, x + i % 3, y + i / 3, ink);
    x += 4;
  }
}

// =============================================================================================
// [SECTION] Families
// =============================================================================================

// One block of the sheet: a label, a look and the items it wears.
struct Entry {
  std::string label;
  data::Look look;
  // Slots whose worn flag is false are passed as null to the figure, so their item is ignored.
  std::array<data::Item, avatar::kSlots> item;
  std::array<bool, avatar::kSlots> worn{};
};

data::Item makeItem(std::string style, std::string colour, std::string accent = "", std::string logo = "") {
  data::Item item;
  item.style = std::move(style);
  item.colour = std::move(colour);
  item.accent = std::move(accent);
  item.logo = std::move(logo);
  return item;
}

// Every block starts dressed in a white tee, blue jeans and dark shoes, labelled with the given
// name.
Entry baseEntry(std::string label) {
  Entry e;
  e.label = std::move(label);
  e.item[avatar::kTop] = makeItem("tee", "#f4f4f4");
  e.item[avatar::kBottom] = makeItem("jeans", "#3d5a99");
  e.item[avatar::kShoes] = makeItem("shoes", "#222222");
  e.worn[avatar::kTop] = e.worn[avatar::kBottom] = e.worn[avatar::kShoes] = true;
  return e;
}

// Labels the block with the style name and puts an item of that style in the slot, replacing the
// base tee or jeans when the slot is the top or bottom.
Entry withItem(std::string_view style, int slot, std::string colour, std::string accent = "",
               std::string logo = "") {
  Entry e = baseEntry(std::string(style));
  e.item[slot] = makeItem(std::string(style), std::move(colour), std::move(accent), std::move(logo));
  e.worn[slot] = true;
  return e;
}

std::vector<Entry> hairEntries() {
  std::vector<Entry> out;
  for (std::string_view name : avatar::hairStyleNames()) {
    out.push_back(baseEntry(std::string(name)));
    // Hair is part of the look, not an item, so the style goes in look.hair.
    out.back().look.hair = std::string(name);
  }
  return out;
}

std::vector<Entry> hatEntries() {
  std::vector<Entry> out;
  for (std::string_view name : avatar::hatStyleNames()) out.push_back(withItem(name, avatar::kHat, "#b03a2e", "", ""));
  // Besides each hat style on its own, a cap with a logo, a cap over afro hair and a beanie on a
  // bald head show how hats combine with logos and hair.
  out.push_back(withItem("cap", avatar::kHat, "#1f3a93", "", "#f1c40f"));
  out.back().label = "cap+logo";
  Entry afro = withItem("cap", avatar::kHat, "#1f3a93");
  afro.look.hair = "afro";
  afro.label = "cap:afro";
  out.push_back(afro);
  Entry bald = withItem("beanie", avatar::kHat, "#27ae60");
  bald.look.hair = "bald";
  bald.label = "beanie:bald";
  out.push_back(bald);
  return out;
}

std::vector<Entry> glassesEntries() {
  std::vector<Entry> out;
  for (std::string_view name : avatar::glassesStyleNames()) out.push_back(withItem(name, avatar::kGlasses, "#7b3f00"));
  return out;
}

std::vector<Entry> extraEntries() {
  std::vector<Entry> out;
  for (std::string_view name : avatar::extraStyleNames())
    out.push_back(withItem(name, avatar::kExtra, "#8e44ad", "#f1c40f"));
  return out;
}

std::vector<Entry> bagEntries() {
  std::vector<Entry> out;
  for (std::string_view name : avatar::bagStyleNames()) out.push_back(withItem(name, avatar::kBag, "#a0522d", "#2c3e50"));
  return out;
}

// Facial hair, vitiligo levels and streaks: the look's own details rather than items.
std::vector<Entry> faceEntries() {
  std::vector<Entry> out;
  for (std::string_view name : avatar::facialStyleNames()) {
    out.push_back(baseEntry(std::string(name)));
    out.back().look.facial = std::string(name);
  }
  for (int level = 1; level <= 4; ++level) {
    Entry e = baseEntry("vitiligo " + std::to_string(level));
    // Vitiligo levels 1 to 4 are shown on skin 4, in a tank and shorts instead of the base tee and
    // jeans.
    e.look.vitiligo = level;
    e.look.skin = 4;
    e.item[avatar::kTop] = makeItem("tank", "#f4f4f4");
    e.item[avatar::kBottom] = makeItem("shorts", "#3d5a99");
    out.push_back(e);
  }
  // Pink streaks are shown over four hair styles.
  for (const char* hair : {"short", "bob", "long", "afro"}) {
    Entry e = baseEntry(std::string("streaks:") + hair);
    e.look.hair = hair;
    e.look.streaks = "pink";
    out.push_back(e);
  }
  return out;
}

// Every top of the style table, by name: their necklines, prints and motifs.
std::vector<Entry> topEntries() {
  std::vector<std::string> names;
  for (const auto& [name, style] : avatar::topStyles()) names.push_back(name);
  // Sorted so that the block order follows the names alone. Colours then alternate by position:
  // blue for even indices and white for odd ones.
  std::sort(names.begin(), names.end());
  std::vector<Entry> out;
  for (size_t i = 0; i < names.size(); ++i)
    out.push_back(withItem(names[i], avatar::kTop, i % 2 ? "#f4f4f4" : "#2e86c1", "#c0392b", "#f1c40f"));
  return out;
}

// =============================================================================================
// [SECTION] Sheet
// =============================================================================================

constexpr int kFrameW = avatar::kFrameWidth, kFrameH = avatar::kFrameHeight;
constexpr int kLabelH = 8, kGap = 6, kBlocksPerRow = 4;
// A block holds eight frames side by side plus a gap, and stacks the label strip, one frame height
// and a gap.
constexpr int kBlockW = kFrameW * 8 + kGap, kBlockH = kLabelH + kFrameH + kGap;

// Keeps the entry's look but takes sex, height and weight from the body, so each entry is painted
// on both bodies. The standing figure is rasterised into a window-size image at its origin and
// doubled by scale2x.
Image frame(const Entry& entry, const data::Look& body, int facing) {
  data::Look look = entry.look;
  look.sex = body.sex;
  look.height = body.height;
  look.weight = body.weight;
  avatar::Items items;
  for (int s = 0; s < avatar::kSlots; ++s) items.slot[s] = entry.worn[s] ? &entry.item[s] : nullptr;
  Image art(avatar::kWindowWidth, avatar::kWindowHeight);
  avatar::rasterise(art, 0, 0, avatar::figure(look, items, facing, avatar::kStand), avatar::palette(look, items));
  return avatar::scale2x(art);
}

Image sheet(const std::vector<Entry>& entries) {
  // Rounds up, so nine entries make three rows of four; an empty family gives a strip kGap pixels
  // high.
  const int rows = (int(entries.size()) + kBlocksPerRow - 1) / kBlocksPerRow;
  Image img(kBlockW * kBlocksPerRow + kGap, kBlockH * rows + kGap);
  // The game's sky-blue clear colour, so outlines and white garments both show.
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = 207, img.pixels[i + 1] = 232, img.pixels[i + 2] = 245, img.pixels[i + 3] = 255;
  }
  data::Look male, female;
  female.sex = "female";
  // The male body is the default Look; the female one sets sex, height 4 and weight 3.
  female.height = 4;
  female.weight = 3;
  for (size_t n = 0; n < entries.size(); ++n) {
    // Entry n sits in column n % 4 and row n / 4, so entry 5 is the second block of the second
    // row.
    const int bx = kGap + int(n % kBlocksPerRow) * kBlockW, by = kGap + int(n / kBlocksPerRow) * kBlockH;
    drawText(img, bx, by, entries[n].label);
    for (int b = 0; b < 2; ++b)
      for (int f = 0; f < avatar::kFacings; ++f) {
        const Image fr = frame(entries[n], b ? female : male, f);
        // Male frames fill places 0 to 3 and female frames places 4 to 7. The block width allows
        // eight frames, so more than four facings would spill into the next block.
        const int fx = bx + (b * 4 + f) * kFrameW, fy = by + kLabelH;
        for (int y = 0; y < fr.height; ++y)
          for (int x = 0; x < fr.width; ++x) {
            const uint8_t* px = &fr.pixels[(size_t(y) * size_t(fr.width) + size_t(x)) * 4];
            // Only pixels with non-zero alpha are copied, and they are written opaque. The frame's
            // transparent parts leave the background showing, and partial alpha is not blended.
            if (px[3]) setPixel(img, fx + x, fy + y, {px[0], px[1], px[2], 255});
          }
      }
  }
  return img;
}

struct Family {
  const char* name;
  // Each name gives the PNG file name, and the function builds that family's entries on demand.
  std::vector<Entry> (*entries)();
};
constexpr Family kFamilies[] = {{"hair", hairEntries},       {"hats", hatEntries}, {"glasses", glassesEntries},
                                {"extras", extraEntries},    {"bags", bagEntries}, {"face", faceEntries},
                                {"tops", topEntries}};

// =============================================================================================
// [SECTION] Main
// =============================================================================================

bool matches(const Image& img, const std::string& path) {
  int w = 0, h = 0, n = 0;
  // Asking for four channels makes stbi_load return RGBA bytes in the layout of Image::pixels, so
  // memcmp can compare them once width and height agree. A missing or unreadable file counts as a
  // mismatch.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  const bool same = w == img.width && h == img.height && std::memcmp(data, img.pixels.data(), img.pixels.size()) == 0;
  stbi_image_free(data);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool check = false;
  // An option only counts when a value follows it. The last -o or --check wins, and other
  // arguments are skipped.
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" || a == "--check") {
      check = a == "--check";
      dir = argv[++i];
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: contact_sheet (-o DIR | --check DIR)\n";
    // Exit status is 2 for bad use, 1 when any sheet fails and 0 otherwise.
    return 2;
  }
  int failures = 0;
  // Every family is painted on each run, and a failure on one does not stop the others.
  for (const Family& family : kFamilies) {
    const Image img = sheet(family.entries());
    const std::string path = dir + "/contact_sheet_" + family.name + ".png";
    if (check) {
      if (!matches(img, path)) {
        std::cerr << path << ": the painted sheet differs from the kept one\n";
        ++failures;
      }
    } else if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4)) {
      std::cerr << "cannot write " << path << "\n";
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
