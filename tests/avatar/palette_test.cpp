// The figure palette: colour texts, shades and the letters of a look.

#include <gtest/gtest.h>

#include "fixture.h"

namespace avatar {
namespace {

TEST(ColourTexts, ParseHex) {
  const std::pair<const char*, Rgba> cases[] = {
      {"#f0c49c", {240, 196, 156, 255}}, {"f0c49c", {240, 196, 156, 255}}, {"abc", {171, 0, 0, 255}},
      {"", {0, 0, 0, 255}},              {"#1z2233", {1, 34, 51, 255}},     {"zz0102", {0, 1, 2, 255}},
      {"##123456", {0, 35, 69, 255}},    {"#ABCDEF99", {171, 205, 239, 255}}};
  // parseHex reads byte pairs after at most one leading '#'. A pair stops at its first non-hex
  // character: "1z" gives 1, and "#1" and "zz" give 0. A lone trailing character gives 0, and
  // extra digits are ignored. Alpha comes from the second argument even with eight digits.
  for (const auto& [text, colour] : cases) EXPECT_EQ(parseHex(text, 255), colour) << text;
  EXPECT_EQ(parseHex("#010203", 7).a, 7);
}

TEST(ColourTexts, ShadeAndBlendRoundHalfUp) {
  const Rgba skin{240, 196, 156, 255};
  // A negative amount scales toward black: 240 × 0.86 = 206.4 → 206 and 196 × 0.86 = 168.56 → 169.
  // A positive amount moves toward white: 32 + 223 × 0.22 = 81.06 → 81. Alpha is kept.
  EXPECT_EQ(shade(skin, -0.14), (Rgba{206, 169, 134, 255}));
  EXPECT_EQ(shade(Rgba{32, 32, 32, 9}, 0.22), (Rgba{81, 81, 81, 9}));
  // blend mixes all four channels, alpha included, and 127.5 rounds up to 128.
  EXPECT_EQ(blend(Rgba{0, 0, 0, 0}, Rgba{255, 255, 255, 255}, 0.5), (Rgba{128, 128, 128, 128}));
}

class Palettes : public ::testing::Test {
 protected:
  void SetUp() override { data::loadLooks("{}", "{}"); }  // no catalogue: built-in colours
  // Resolves the look's items against whatever catalogue was loaded last.
  static Palette of(const data::Look& look) { return palette(look, resolveItems(look)); }
};

TEST_F(Palettes, DefaultLookWithBuiltInColours) {
  const Palette p = of(data::Look{});
  const std::pair<char, Rgba> cases[] = {
      {'s', {240, 196, 156, 255}}, {'S', {206, 169, 134, 255}}, {'m', {163, 133, 106, 255}},
      {'r', {193, 127, 116, 255}}, {'h', {59, 42, 30, 255}},    {'H', {41, 29, 21, 255}},
      {'z', {159, 127, 99, 255}},  {'Z', {135, 108, 84, 255}},  {'e', {32, 22, 15, 255}},
      {'v', {244, 220, 203, 255}}, {'o', {181, 181, 178, 255}}, {'l', {38, 38, 43, 255}},
      {'G', {23, 181, 102, 255}},  {'L', {30, 214, 124, 255}},  {'n', {30, 214, 124, 255}},
      {'j', {29, 33, 37, 255}},    {'x', {29, 33, 37, 255}},    {'K', {29, 33, 37, 255}},
      {'X', {58, 63, 69, 255}},    {'y', {201, 166, 107, 255}}, {'i', {58, 42, 30, 255}},
      {'t', {0, 0, 0, 255}},       {'p', {0, 0, 0, 255}},       {'w', {238, 242, 239, 255}}};
  for (const auto& [letter, colour] : cases) {
    EXPECT_TRUE(p.set[size_t(letter)]) << letter;
    EXPECT_EQ(p.colour[size_t(letter)], colour) << letter;
  }
  // 38 letters are set in all, more than the 24 checked above.
  EXPECT_EQ(std::count(p.set.begin(), p.set.end(), true), 38);
  for (char unset : {'d', 'f', '0', '9', 'A', 'B', '.', '#'}) EXPECT_FALSE(p.set[size_t(unset)]) << unset;
}

TEST_F(Palettes, HatShadeDependsOnItsBrightness) {
  test::loadCatalogue({{"hat-dark", "hat", "cap", "202020"}, {"hat-light", "hat", "cap", "c0c0c0"}});
  data::Look look;
  look.outfit[3] = "hat-dark";
  // A dark hat of 32 is lightened by 0.22 to 81. A light hat of 192 is darkened by 0.28: 192 ×
  // 0.72 = 138.24 → 138.
  EXPECT_EQ(of(look).colour['C'], (Rgba{81, 81, 81, 255}));
  look.outfit[3] = "hat-light";
  EXPECT_EQ(of(look).colour['C'], (Rgba{138, 138, 138, 255}));
  look.outfit[3] = "";
  const Palette bare = of(look);
  EXPECT_EQ(bare.colour['c'], bare.colour['t']);  // no hat: the top's colour
  EXPECT_EQ(bare.colour['C'], shade(bare.colour['t'], -0.28));
}

TEST_F(Palettes, ChoiceIndicesOutOfRangeFallBack) {
  auto skins = [](int count) {
    // Skin i gets the hex #0000i0, so its blue is 16 × i: index 2 gives 32 and index 4 gives 64.
    std::string list = R"({"skins":[)";
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                                            R"(,"hex":"#0000)" + char('0' + i) + "0\"}";
    return list + R"(],"items":[{"id":"x"}]})";
  };
  data::Look look;
  look.skin = 99;
  // With five skins, indices 99 and -1 both fall back to index 2. With only two skins, the
  // fallback is the built-in skin colour.
  data::loadLooks(skins(5), "{}");
  EXPECT_EQ(of(look).colour['s'], (Rgba{0, 0, 32, 255}));  // the third skin
  look.skin = -1;
  EXPECT_EQ(of(look).colour['s'], (Rgba{0, 0, 32, 255}));
  look.skin = 4;
  EXPECT_EQ(of(look).colour['s'], (Rgba{0, 0, 64, 255}));
  look.skin = 99;
  data::loadLooks(skins(2), "{}");
  EXPECT_EQ(of(look).colour['s'], (Rgba{240, 196, 156, 255}));
}

TEST_F(Palettes, ItemTextsAndTheirSubstitutes) {
  test::loadCatalogue({{"top-a", "top", "tee", "#102030", "#405060", "#708090"},
                       {"bag-a", "bag", "tote", "#ffffff"}});
  data::Look look;
  look.outfit[0] = "top-a";
  look.outfit[6] = "bag-a";
  look.tights = "#010101";
  look.streaks = "#020202";
  const Palette p = of(look);
  // The item's colour, accent and logo texts feed t, G and L, and the bag's colour feeds y. Tights
  // feed l and streaks feed o.
  EXPECT_EQ(p.colour['t'], (Rgba{16, 32, 48, 255}));
  EXPECT_EQ(p.colour['u'], p.colour['t']);  // no sleeve colour
  EXPECT_EQ(p.colour['G'], (Rgba{64, 80, 96, 255}));
  EXPECT_EQ(p.colour['L'], (Rgba{112, 128, 144, 255}));
  EXPECT_EQ(p.colour['y'], (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(p.colour['i'], (Rgba{58, 42, 30, 255}));  // empty accent
  EXPECT_EQ(p.colour['l'], (Rgba{1, 1, 1, 255}));
  EXPECT_EQ(p.colour['o'], (Rgba{2, 2, 2, 255}));
  EXPECT_EQ(p.colour['p'], (Rgba{61, 90, 153, 255}));  // "jeans-blue" stands in
}

}  // namespace
}  // namespace avatar
