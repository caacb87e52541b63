// Bottoms, tops and shoes on the unstretched body (the default look's stretch is the identity).

#include <gtest/gtest.h>

#include "fixture.h"

namespace avatar {
namespace {

using Strings = std::vector<std::string>;

// Adds one catalogue item per row of each style table, named by slot prefix and style, so a test
// can wear any table style by id. It also adds three x- bottoms with the plain names skirt, shorts
// and tank. Every item keeps the default colour #808080.
std::vector<test::TestItem> styledItems() {
  std::vector<test::TestItem> items;
  for (const auto& [style, entry] : bottomStyles()) items.push_back({"b-" + style, "bottom", style});
  for (const auto& [style, entry] : topStyles()) items.push_back({"t-" + style, "top", style});
  for (const auto& [style, entry] : shoeStyles()) items.push_back({"s-" + style, "shoes", style});
  for (const char* style : {"skirt", "shorts", "tank"}) items.push_back({std::string("x-") + style, "bottom", style});
  return items;
}

// The standing body templates on a canvas, as the figure painter starts them (rows 12 to 27).
Canvas standingBody(bool front) {
  // The front and back templates differ in their arm and hand letters and in the right foot, which
  // is one cell shorter from behind.
  Canvas body;
  paintRows(body,
            {"...tttttttt..", front ? "..Uttttttttu." : "..UTttttttTu.", front ? "..Uttttttttu." : "..UttttttttU.",
             front ? "..Uttttttttu." : "..UttttttttU.", front ? "..Uttttttttu." : "..UttttttttU.",
             front ? "..sTttttttts." : "..sTtttttttTs", front ? "..sTttttttts." : "..sTtttttttTs"},
            12, 0);
  // Rows 19 to 26 are the same plain trousers on either facing: eight p cells starting at column
  // 3.
  for (int y = 19; y <= 26; ++y) paintRows(body, {"...pppppppp.."}, y, 0);
  paintRows(body, {front ? "..bbbb.bbbbb." : "..bbbb.bbbb.."}, 27, 0);
  return body;
}

class Garments : public ::testing::Test {
 protected:
  // Every test in this fixture sees the styled items plus the base items, with no choice lists, so
  // colours are built in.
  void SetUp() override { test::loadCatalogue(styledItems()); }
};

TEST(StyleTables, HoldEveryRow) {
  // These counts pin the size of each table, so adding or removing a style row changes them.
  EXPECT_EQ(bottomStyles().size(), 29u);
  EXPECT_EQ(topStyles().size(), 87u);
  EXPECT_EQ(shoeStyles().size(), 22u);
  const TopStyle* heart = topStyle("tee-heart");
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(heart->sleeves, "short");
  EXPECT_TRUE(heart->length.empty() && heart->neckline.empty() && heart->cut.empty());
  EXPECT_EQ(heart->features, Strings{"motif:heart"});
  // Lookups are exact: a near name, a differently cased name, a bare prefix or the empty text all
  // give null.
  for (const char* missing : {"tee-moon", "tee", "polo", "Tee-heart", ""}) EXPECT_EQ(topStyle(missing), nullptr) << missing;
  EXPECT_EQ(topStyle("sports-bra")->cut, "bra");
  EXPECT_EQ(topStyle("trench")->features, (Strings{"double", "belt"}));
  EXPECT_EQ(bottomStyle("tutu")->flare, 3);
  EXPECT_EQ(bottomStyle("capri")->length, 24);
  EXPECT_EQ(shoeStyle("tall-boots")->shaft, 4);
  EXPECT_EQ(shoeStyle("hiking")->features, (Strings{"laces", "toe"}));
}

TEST_F(Garments, BottomShapesAndDetails) {
  struct Case {
    const char* item;
    int facing;
    Strings rows;  // rows 19 to 27, x 0 to 13
  };
  // Bare legs below a hem have two skin cells per leg, in columns 4-5 and 8-9, for four rows.
  const Strings legs4(4, "....ss..ss....");
  // Concatenates row groups so that each case spells out its nine rows, 19 to 27, piece by piece.
  auto join = [](std::initializer_list<Strings> parts) {
    Strings all;
    for (const Strings& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const std::string trouser = "...pppppppp...", feet = "..bbbb.bbbbb..", apart = "...bbb..bbb...";
  // The hem row shows where each length ends: b-mini on row 21, b-skater on row 22 and one cell
  // wider each side, b-maxi-skirt on row 26. Cases with bare legs narrow the feet to apart, and
  // trouser-legged ones keep the template feet.
  const Case cases[] = {
      {"b-mini", 0, join({{trouser, trouser, "..PPPPPPPPPP..", "...sss..sss..."}, legs4, {apart}})},
      {"b-skater", 0, join({{trouser, trouser, trouser, ".PPPPPPPPPPPP."}, legs4, {apart}})},
      {"b-tutu", 0, join({{trouser, trouser, "PPwwwwwwwwwwPP", "...sss..sss..."}, legs4, {apart}})},
      {"b-maxi-skirt", 0, join({Strings(7, trouser), {"..PPPPPPPPPP..", apart}})},
      {"b-leggings", 0, join({Strings(4, trouser), Strings(4, "....pp..pp...."), {feet}})},
      {"b-skinny", 0, join({{trouser}, Strings(3, "...pppPpppp..."), Strings(4, "....ppP.pp...."), {feet}})},
      {"b-capri", 0, join({{trouser}, Strings(5, "...pppPpppp..."), Strings(2, "....ssP.ss...."), {feet}})},
      {"b-denim-skirt", 2,
       join({{trouser, "...ppppPppp...", "...ppppPppp...", "...PPPPPPPP..."}, legs4, {apart}})},
      {"x-skirt", 0, join({Strings(3, trouser), {"..PPPPPPPPPP.."}, legs4, {apart}})},
      {"x-shorts", 0, join({{trouser}, Strings(3, "...pppPpppp..."), legs4, {feet}})},
      {"b-kilt", 0,
       {"...PpPpPpPp...", "...pPpPpPpP...", "...PpPpPpPp...", "...pPpPpPpP...", "..PPPPPPPPPP..", "....ss..ss....",
        "....ss..ss....", "....ss..ss....", apart}},
  };
  // Each bottom is worn under tee-white with the default shoes and compared over 14 columns, since
  // x1 is 13 here rather than the helper's default of 12.
  for (const Case& c : cases)
    EXPECT_EQ(test::rows(test::paint(test::lookWith("tee-white", c.item), c.facing), 19, 27, 0, 13), c.rows)
        << c.item;
}

TEST_F(Garments, BikiniBottomShowsTightsAtTheHips) {
  // With tights set, the bikini keeps only rows 19 and 20 between its outer cells, and the hips
  // and legs below show l.
  data::Look look = test::lookWith("tee-white", "b-bikini-bottom");
  look.tights = "#202020";
  EXPECT_EQ(test::rows(test::paint(look), 19, 27, 0, 13),
            (Strings{"...pppppppp...", "...lppppppl...", "...lll..lll...", "...lll..lll...", "....ll..ll....",
                     "....ll..ll....", "....ll..ll....", "....ll..ll....", "..bbbb.bbbbb.."}));
}

TEST_F(Garments, ShortallsHaveABibWithStraps) {
  // The bib replaces the middle of the tee from row 14 down. Two strap columns, 4 and 9, run over
  // rows 12 and 13.
  EXPECT_EQ(test::rows(test::paint(test::lookWith("tee-white", "b-shortalls")), 12, 27, 0, 13),
            (Strings{"...tpttttpt...", "..Utpttttptu..", "..Utpppppptu..", "..Stppppppts..", "..Stppppppts..",
                     "..sTppppppts..", "..sTppppppts..", "...pppppppp...", "...pppppppp...", "...pppppppp...",
                     "...pppppppp...", "....ss..ss....", "....ss..ss....", "....ss..ss....", "....ss..ss....",
                     "..bbbb.bbbbb.."}));
}

TEST_F(Garments, SeatedFiguresGetNoBottomShapeOrDetails) {
  // The plain seated figure is the reference. Seated, every bottom's shape and details are
  // skipped, so even jeans-blue matches pants-plain.
  const Figure plain = test::paint(test::lookWith("tee-white", "pants-plain"), 0, kSit);
  for (const char* item : {"b-mini", "b-overalls", "b-kilt", "x-skirt", "jeans-blue"})
    EXPECT_EQ(test::paint(test::lookWith("tee-white", item), 0, kSit).canvas.cells, plain.canvas.cells) << item;
  // The seated lap runs along rows 19 and 20 out to column 14, with the shin and foot in columns
  // 10 to 14 on rows 21 and 22.
  EXPECT_EQ(test::rows(plain, 19, 22, 0, 14),
            (Strings{"...ppppppppppp.", "...pppppppppppp", "..........pppP.", "..........bbbbb"}));
}

TEST_F(Garments, TopShapes) {
  struct Case {
    const char* item;
    Strings rows;  // rows 12 to 18, x 0 to 13
  };
  // These are the standing template's own rows, so a case that lists them leaves those rows
  // untouched.
  const std::string shoulders = "...tttttttt...", arm = "..Uttttttttu..", bare = "..Stttttttts..",
                    hand = "..sTttttttts..";
  const Case cases[] = {
      {"t-longsleeve", {shoulders, arm, arm, arm, arm, hand, hand}},
      {"t-crop", {shoulders, arm, arm, bare, bare, "..sSssssssss..", "..sSssssssss.."}},
      {"t-sports-bra",
       {"...stssssts...", bare, bare, bare, "..Ssssssssss..", "..ssssssssss..", "..ssssssssss.."}},
      {"t-offshoulder", {"...ssssssss...", bare, arm, bare, bare, hand, hand}},
      {"t-cami", {"...stssssts...", bare, bare, bare, bare, hand, hand}},
      {"t-poncho",
       {shoulders, ".tttttttttttt.", ".tttttttttttt.", ".tttttttttttt.", "..tttttttttt..", "..stttttttts..", hand}},
      {"t-waistcoat", {shoulders, "..wttttttttw..", "..wttttttttw..", "..wttttttttw..", "..wttttttttw..", hand, hand}},
      {"x-tank", {shoulders, bare, bare, bare, bare, hand, hand}},  // no record: bared by its name
  };
  for (const Case& c : cases) {
    // Each case paints onto a fresh front template without the figure painter. substr(2) strips
    // the two-letter prefix to get the style name.
    Canvas body = standingBody(true);
    const std::string style = std::string(c.item).substr(2);
    // A style with a table row goes through paintTopBody. A name without one falls back to
    // paintPlainTop.
    if (const TopStyle* record = topStyle(style)) paintTopBody(body, *record, true);
    else paintPlainTop(body, style, true);
    EXPECT_EQ(dumpRows(body, 0, 13, 12, 18), c.rows) << c.item;
  }
}

TEST_F(Garments, TopLengthsOverTheLegs) {
  struct Case {
    const char* item;
    Strings rows;  // rows 19 to 27, x 0 to 13
  };
  const std::string trouser = "...pppppppp...", feet = "..bbbb.bbbbb..", narrow = "...bbb..bbb...";
  const Strings legs4(4, "....ss..ss....");
  const Case cases[] = {
      {"t-crop", {trouser, trouser, trouser, trouser, trouser, trouser, trouser, trouser, feet}},
      {"t-tee-long", {"...tttttttt...", "...TTTTTTTT...", trouser, trouser, trouser, trouser, trouser, trouser, feet}},
      {"t-sundress",
       {"...tttttttt...", "...tttttttt...", "...tttttttt...", "..TTTTTTTTTT..", legs4[0], legs4[0], legs4[0], legs4[0],
        narrow}},
      {"t-labcoat",
       {"...tttppttt...", "...tttppttt...", "..ttttpptttt..", "..ttttpptttt..", "..tTTTTTTTTt..", trouser, trouser,
        trouser, feet}},
      {"t-ballgown",
       {"...tttttttt...", "...tttttttt...", "..tttttttttt..", "..tttttttttt..", ".tttttttttttt.", ".tttttttttttt.",
        "tttttttttttttt", "TTTTTTTTTTTTTT", narrow}},
      {"t-maxi",
       {"...tttttttt...", "...tttttttt...", "...tttttttt...", "..tttttttttt..", "..tttttttttt..", "..tttttttttt..",
        ".TTTTTTTTTTTT.", "....ss..ss....", narrow}},
      {"t-coveralls", {"...tttttttt...", "...tttttttt...", "...tttttttt...", "...tttttttt...", "...tttttttt...",
                       "...tttttttt...", "...tttttttt...", "...tttttttt...", feet}},
  };
  // A default Look has no tights, so legs left bare stay s.
  const data::Look look;
  // c.item + 2 skips the t- prefix by pointer arithmetic. topStyle's result is dereferenced
  // directly, so every name passed here must be a table row.
  auto lengthened = [&](const char* style, const data::Look& l) {
    Canvas body = standingBody(true);
    paintTopLength(body, *topStyle(style), l, false);
    return body;
  };
  for (const Case& c : cases) EXPECT_EQ(dumpRows(lengthened(c.item + 2, look), 0, 13, 19, 27), c.rows) << c.item;

  // With tights set, the legs below the swimsuit show l instead of bare skin.
  data::Look tights;
  tights.tights = "#202020";
  EXPECT_EQ(dumpRows(lengthened("swimsuit", tights), 0, 13, 19, 26),
            (Strings{"...tttttttt...", "...sttsstts...", "...lll..lll...", "...lll..lll...", "....ll..ll....",
                     "....ll..ll....", "....ll..ll....", "....ll..ll...."}));
}

TEST_F(Garments, SeatedTopLengthsCoverOnlyTheLap) {
  // A hand-built seated lap, rows 19 to 22, replaces the standing template. paintTopLength is
  // called with seated true.
  auto lap = [](const char* style) {
    Canvas body;
    paintRows(body, {"...ppppppppppp.", "...pppppppppppp", "..........pppP.", "..........bbbbb"}, 19, 0);
    paintTopLength(body, *topStyle(style), data::Look{}, true);
    return dumpRows(body, 0, 14, 19, 22);
  };
  // The maxi covers both lap rows and hems on row 20. The parka hems on row 19. In both cases rows
  // 21 and 22 keep the shin and foot.
  EXPECT_EQ(lap("maxi"), (Strings{"...ttttttttttt.", "...TTTTTTTTTTTT", "..........pppP.", "..........bbbbb"}));
  EXPECT_EQ(lap("parka"), (Strings{"...TTTTTTTTTTT.", "...pppppppppppp", "..........pppP.", "..........bbbbb"}));
}

TEST_F(Garments, ShoeRows) {
  // Rows listed for the standard feet; every other row keeps the trousers and template feet.
  struct Case {
    const char* style;
    std::vector<std::pair<int, std::string>> front, back;
  };
  const Case cases[] = {
      {"sneakers", {{27, "..bbbw.bbbbw"}}, {{27, "..wbbb.wbbb"}}},
      {"hightops", {{26, "..bbwbpbbwb"}, {27, "..bbbw.bbbbw"}}, {{26, "..bbwbpbbwb"}, {27, "..wbbb.wbbb"}}},
      {"tall-boots",
       {{23, "...bbbppbbb"}, {24, "...bbbppbbb"}, {25, "...bbbppbbb"}, {26, "..bbbbpbbbb"}},
       {{23, "...bbbppbbb"}, {24, "...bbbppbbb"}, {25, "...bbbppbbb"}, {26, "..bbbbpbbbb"}}},
      {"cowboy",
       {{24, "...bbbppbbb"}, {25, "...bbbppbbb"}, {26, "..bbbbpbbbb"}, {27, "..kbbb.kbbbb"}},
       {{24, "...bbbppbbb"}, {25, "...bbbppbbb"}, {26, "..bbbbpbbbb"}, {27, "..bbbk.bbbk"}}},
      {"fuzzy-boots", {{25, "..wwwwpwwwww"}, {26, "..bbbbpbbbb"}}, {{25, "..wwwwpwwww"}, {26, "..bbbbpbbbb"}}},
      {"flipflops", {{27, "..sbss.sbsss"}}, {{27, "..sbss.sbss"}}},
      {"sandals", {{27, "..bssb.bsssb"}}, {{27, "..bssb.bssb"}}},
      {"heels", {{27, "..ksbb.ksbbb"}}, {{27, "..bsbk.bsbk"}}},
      {"loafers", {{27, "..bbkb.bbbkb"}}, {{27, "..bkbb.bkbb"}}},
      {"bunny-slippers", {{26, "...pqwppppqw"}}, {{26, "..wqpppwqpp"}}},
      {"roller-skates", {{26, "..bbbbpbbbb"}, {27, "..bkbk.kbkbk"}}, {{26, "..bbbbpbbbb"}, {27, "..bkbk.kbkb"}}},
      {"oxfords", {}, {}},                                      // laces need a shaft
      {"slippers", {{27, "..wwww.wwwww"}}, {{27, "..wwww.wwww"}}},  // fluff on the foot row itself
  };
  for (const Case& c : cases)
    for (int facing : {0, 2}) {
      const bool front = facing == 0;
      // These are the base rows 23 to 27 of pants-plain with the template feet. The foot row
      // differs by facing, as in standingBody.
      Strings expected = {"...pppppppp..", "...pppppppp..", "...pppppppp..", "...pppppppp..",
                          front ? "..bbbb.bbbbb." : "..bbbb.bbbb.."};
      // Each listed row overwrites only its leading cells. For example, sneakers front row 27 is
      // ..bbbw.bbbbw plus the base row's remaining 13th cell, '.'. The index row - 23 maps rows 23
      // to 27 onto 0 to 4.
      for (const auto& [row, text] : front ? c.front : c.back)
        expected[size_t(row - 23)] = text + expected[size_t(row - 23)].substr(text.size());
      // pants-plain has no seams, so only the shoe style changes these rows.
      const data::Look look = test::lookWith("tee-white", "pants-plain", std::string("s-") + c.style);
      EXPECT_EQ(test::rows(test::paint(look, facing), 23, 27), expected) << c.style << " facing " << facing;
    }
}

TEST_F(Garments, ShoesFollowTheFeetOthersLeft) {
  // Under a dress the feet are narrowed to three cells; the seated template keeps its own feet.
  Canvas body = standingBody(true);
  // The order matters: the dress first narrows the feet to three cells, then the sneakers mark the
  // last cell of each narrowed foot w.
  paintTopLength(body, *topStyle("sundress"), data::Look{}, false);
  paintShoes(body, *shoeStyle("sneakers"), true, false);
  EXPECT_EQ(dumpRows(body, 0, 12, 27, 27), Strings{"...bbw..bbw.."});
  // Seated, the tall-boots figure equals the one in the default shoes-black, whose style has no
  // table row.
  const Figure seated = test::paint(test::lookWith("tee-white", "pants-plain", "s-tall-boots"), 0, kSit);
  EXPECT_EQ(seated.canvas.cells, test::paint(test::lookWith("tee-white", "pants-plain"), 0, kSit).canvas.cells);
  // A style the table lacks keeps the template's feet.
  EXPECT_EQ(test::rows(test::paint(test::lookWith("tee-white", "pants-plain", "shoes-black")), 27, 27),
            Strings{"..bbbb.bbbbb."});
}

TEST_F(Garments, LegCoveringTopsHideTheBottomsDetails) {
  // Jeans under a dress: no waistband or seam over the dress or between the bare legs.
  const Strings dress = {"...tttttttt...", "...tttttttt...", "...tttttttt...", "..TTTTTTTTTT..", "....ss..ss....",
                         "....ss..ss....", "....ss..ss....", "....ss..ss....", "...bbb..bbb..."};
  // Every bottom gives the same rows under the sundress. Under tee-long, which hems on row 20, the
  // jeans' waistband on row 19 and their seam in column 6 stay visible.
  for (const char* bottom : {"jeans-blue", "b-skinny", "b-track-pants"})
    EXPECT_EQ(test::rows(test::paint(test::lookWith("t-sundress", bottom)), 19, 27, 0, 13), dress) << bottom;
  // A long top leaves the legs to the bottom, details included.
  EXPECT_EQ(test::rows(test::paint(test::lookWith("t-tee-long", "jeans-blue")), 19, 21, 0, 13),
            (Strings{"...PPPPPPPP...", "...TTTPTTTT...", "...pppPpppp..."}));
}

}  // namespace
}  // namespace avatar
