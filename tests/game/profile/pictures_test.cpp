// Pictures: banner gradients and patterns, scaling into a rectangle, frame and accent colours,
// ribbon pictures (an exact rare ribbon, dimmed and hidden keys), the icon table and the
// statistics line.
#include <cstdlib>
#include <set>

#include "profile_fixture.h"

namespace {

using profile_test::parse;
using profile_test::ProfileTest;
namespace profile = game::profile;

uint32_t abgr(uint32_t rgb) { return profile::packed(static_cast<int32_t>(rgb)); }

TEST_F(ProfileTest, BannersBlendTheirTwoColoursAndAddTheirPattern) {
    // "sea": black to #1f1f1f, stripes in black lightened 35 %.
    const profile::BannerPic& sea = profile::drawBanner("sea");
    ASSERT_EQ(sea.size(), 32u + 8u);
    EXPECT_EQ(sea[0].colour, abgr(0x000000));
    EXPECT_EQ(sea[31].colour, abgr(0x1f1f1f));
    EXPECT_EQ(sea[15].colour, abgr(0x0f0f0f));  // 31 * 15/31
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(sea[static_cast<size_t>(i)].y, static_cast<float>(i));
        EXPECT_EQ(sea[static_cast<size_t>(i)].w, 96);
    }
    EXPECT_EQ(sea[32].colour, abgr(0x595959));  // 0 * 0.65 + 89.25
    EXPECT_EQ(sea[39].x, 84);
    // An unknown id is drawn as the first banner and cached under its own id.
    EXPECT_EQ(profile::drawBanner("nope").size(), sea.size());
    EXPECT_NE(&profile::drawBanner("nope"), &sea);
    // "meadow" has dots: 4 rows, 12 each starting at 7 or 3.
    const profile::BannerPic& meadow = profile::drawBanner("meadow");
    ASSERT_EQ(meadow.size(), 32u + 48u);
    EXPECT_EQ(meadow[32].x, 7);
    EXPECT_EQ(meadow[32 + 12].x, 3);
    EXPECT_EQ(meadow[32 + 12].y, 11);
    // Short colour texts read as grey; no pattern adds nothing.
    const profile::BannerPic& shortOne = profile::drawBanner("short");
    ASSERT_EQ(shortOne.size(), 32u);
    EXPECT_EQ(shortOne[0].colour, abgr(0x888888));
    EXPECT_EQ(shortOne[31].colour, abgr(0x888888));  // "#fff" is short too
}

TEST_F(ProfileTest, EveryPatternDrawsItsCountWithinItsBounds) {
    struct Case {
        const char* pattern;
        size_t count;
        float minX, maxX, minY, maxY;  // of the rectangles' corners
    } cases[] = {
        {"stripes", 8, 0, 84, 0, 0},
        {"dots", 48, 3, 95, 3, 27},
        {"checks", 96, 0, 92, 0, 28},
        {"waves", 288, 0, 95, 4, 26},
        {"sunburst", 14 * 66, -130, 160, -17, 32},
        {"stars", 26 + 12, -1, 95, -1, 31},
        {"ties", 2 + 12, 0, 90, 6, 22},
        {"plain", 0, 0, 0, 0, 0},
    };
    std::string banners;
    for (const Case& c : cases) {
        if (!banners.empty()) banners += ",";
        banners += std::string(R"({"id":")") + c.pattern + R"(","a":"#102030","b":"#405060","pattern":")" +
                   c.pattern + "\"}";
    }
    data::store("profile", R"({"cards":{"banners":[)" + banners + "]}}");
    for (const Case& c : cases) {
        const profile::BannerPic& b = profile::drawBanner(c.pattern);
        ASSERT_EQ(b.size(), 32 + c.count) << c.pattern;
        if (c.count == 0) continue;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (size_t i = 32; i < b.size(); ++i) {
            minX = std::min(minX, b[i].x);
            maxX = std::max(maxX, b[i].x);
            minY = std::min(minY, b[i].y);
            maxY = std::max(maxY, b[i].y);
        }
        EXPECT_GE(minX, c.minX) << c.pattern;
        EXPECT_LE(maxX, c.maxX) << c.pattern;
        EXPECT_GE(minY, c.minY) << c.pattern;
        EXPECT_LE(maxY, c.maxY) << c.pattern;
    }
    // The sunburst runs past the canvas; its first ray points left.
    const profile::BannerPic& sun = profile::drawBanner("sunburst");
    EXPECT_LT(sun[32 + 65].x, 0);
    // The ties' bars in B times 0.8.
    EXPECT_EQ(profile::drawBanner("ties")[32].colour, abgr(0x33404c));
}

TEST_F(ProfileTest, PicturesScaleWithHalfAPixelOnTheFarEdges) {
    const profile::Picture pic{{0, 0, 96, 1, 1}, {48, 16, 48, 16, 2}, {-10, 40, 5, 5, 3}};
    const std::vector<ui::Rect> r = profile::screenRects(pic, {10, 20, 202, 84}, 96, 32);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FLOAT_EQ(r[0].x0, 10);
    EXPECT_FLOAT_EQ(r[0].y0, 20);
    EXPECT_FLOAT_EQ(r[0].x1, 202.5f);
    EXPECT_FLOAT_EQ(r[0].y1, 22.5f);
    EXPECT_FLOAT_EQ(r[1].x0, 106);
    EXPECT_FLOAT_EQ(r[1].y1, 84.5f);
    EXPECT_FLOAT_EQ(r[2].x0, -10);  // outside the canvas: outside the target, not clipped
    EXPECT_FLOAT_EQ(r[2].y0, 100);
}

TEST_F(ProfileTest, FrameAndAccentColours) {
    const uint32_t accent = 0xff123456;
    EXPECT_EQ(profile::frameColour("leaf", accent), 0xff4ab858u);
    EXPECT_EQ(profile::frameColour("snow", accent), 0xfff2d49bu);
    EXPECT_EQ(profile::frameColour("paw", accent), 0xff2b8aeeu);
    EXPECT_EQ(profile::frameColour("gold", accent), 0xff21a5d9u);
    for (const char* f : {"round", "tag", "club", ""}) EXPECT_EQ(profile::frameColour(f, accent), accent);
    EXPECT_EQ(profile::accentColour(parse("{}")), abgr(0x17b566));       // "green" from the list
    EXPECT_EQ(profile::accentColour(parse(R"({"accent":"rose"})")), abgr(0xe0507a));
    EXPECT_EQ(profile::accentColour(parse(R"({"accent":"bad"})")), 0xff888888u);
    EXPECT_EQ(profile::accentColour(parse(R"({"accent":"none"})")), 0xff66b517u);
    data::store("profile", "{}");
    EXPECT_EQ(profile::accentColour(parse("{}")), 0xff66b517u);  // the built-in green
    EXPECT_EQ(profile::packedColour("#3a7bd5"), 0xffd57b3au);
    EXPECT_EQ(profile::packedColour("#3a7bzz"), abgr(0x003a7b));  // reading stops at a bad digit
}

// The rare "fish" ribbon of a category coloured #3a7bd5 and white, rectangle by rectangle.
profile::RibbonPic rareFish() {
    const uint32_t border = abgr(0xa97b12), fill = abgr(0x3a7bd5), white = abgr(0xffffff);
    profile::RibbonPic p{{1, 0, 70, 1, border}, {1, 23, 70, 1, border}, {0, 1, 1, 22, border},
                         {71, 1, 1, 22, border}, {1, 1, 70, 22, fill}};
    for (float k : {2.f, 8.f, 14.f, 20.f}) {
        p.push_back({k, 1, 3, 22, white});
        p.push_back({69 - k, 1, 3, 22, white});
    }
    p.push_back({24, 1, 24, 22, profile::shade(0x3a7bd5, 0.82f)});
    // Half-widths for i = -r .. 0, symmetric below.
    const int outer[] = {0, 4, 6, 7, 8, 9, 9, 10, 10, 10, 10};
    const int inner[] = {0, 4, 6, 7, 7, 8, 8, 9, 9, 9};
    for (int i = -10; i <= 10; ++i) {
        const float h = static_cast<float>(outer[10 - std::abs(i)]);
        p.push_back({36 - h, static_cast<float>(12 + i), 2 * h, 1, abgr(0xe0b23c)});
    }
    for (int i = -9; i <= 9; ++i) {
        const float h = static_cast<float>(inner[9 - std::abs(i)]);
        p.push_back({36 - h, static_cast<float>(12 + i), 2 * h, 1, abgr(0xfff0b8)});
    }
    const char* fish[12] = {"............", ".....###....", "...#######..", "..####+####.",
                            ".###########", "####+#######", ".###########", "..##########",
                            "...#######..", ".....###....", "............", "............"};
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < 12; ++k)
            if (fish[r][k] != '.')
                p.push_back({static_cast<float>(30 + k), static_cast<float>(6 + r), 1, 1,
                             fish[r][k] == '#' ? profile::shade(0x3a7bd5, 0.55f) : fill});
    for (float q : {9.f, 15.f})
        for (float x : {0.f, 55.f}) {
            p.push_back({8 + x, q - 2, 1, 5, 0xff4ad8ff});
            p.push_back({6 + x, q, 5, 1, 0xff4ad8ff});
            p.push_back({7 + x, q - 1, 3, 3, 0xff4ad8ff});
        }
    return p;
}

bool sameRects(const profile::RibbonPic& a, const profile::RibbonPic& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h ||
            a[i].colour != b[i].colour)
            return false;
    return true;
}

TEST_F(ProfileTest, TheRareFishRibbonIsExactlyItsRectangles) {
    const json::Value* def = profile::findRibbon("r-fish");
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(sameRects(profile::drawRibbon(def, false, false), rareFish()));
    // Built once: the same picture again.
    EXPECT_EQ(&profile::drawRibbon(def, false, false), &profile::drawRibbon(def, false, false));
}

TEST_F(ProfileTest, DimmedHiddenAndUndefinedRibbonsHaveTheirOwnPictures) {
    const json::Value* fish = profile::findRibbon("r-fish");
    const profile::RibbonPic& dim = profile::drawRibbon(fish, true, false);
    EXPECT_NE(&dim, &profile::drawRibbon(fish, false, false));
    EXPECT_EQ(dim[0].colour, abgr(0xa9a496));
    EXPECT_EQ(dim[4].colour, abgr(0xcfcac0));
    for (const profile::PicRect& r : dim) EXPECT_NE(r.colour, 0xff4ad8ffu);  // no pips

    const json::Value* secret = profile::findRibbon("r-secret");
    const profile::RibbonPic& shown = profile::drawRibbon(secret, false, false);
    EXPECT_EQ(shown[0].colour, abgr(0x4f3a78));  // the secret style in full
    const profile::RibbonPic& hidden = profile::drawRibbon(secret, true, true);
    EXPECT_NE(&hidden, &profile::drawRibbon(secret, true, false));
    // The question mark's first row in grey: "....####...." at y 6.
    size_t first = 0;
    while (first < hidden.size() && !(hidden[first].y == 6 && hidden[first].w == 1)) ++first;
    ASSERT_LT(first, hidden.size());
    EXPECT_EQ(hidden[first].x, 34);
    EXPECT_EQ(hidden[first].colour, abgr(0xa9a496));

    const profile::RibbonPic& none = profile::drawRibbon(nullptr, false, false);  // key "?"
    EXPECT_EQ(none[0].colour, abgr(0xa9a496));  // dimmed
    // An unknown icon name draws the star; a category with one colour has grey stripes.
    const profile::RibbonPic& hall = profile::drawRibbon(profile::findRibbon("r-hall"), false, false);
    EXPECT_EQ(hall[5].colour, abgr(0x888888));
    size_t pips = 0;
    for (const profile::PicRect& r : hall) pips += r.colour == 0xff4ad8ffu ? 1 : 0;
    EXPECT_EQ(pips, 18u);  // founder: three pips on each side

    // An id ending in the letters of the flags is its own ribbon: "xL" in full is not "x" dimmed.
    const json::Value x = json::parse(R"({"id":"x","category":"out"})");
    const json::Value xl = json::parse(R"({"id":"xL","category":"out"})");
    const json::Value xls = json::parse(R"({"id":"xLS","category":"out"})");
    const profile::RibbonPic& xDim = profile::drawRibbon(&x, true, false);
    const profile::RibbonPic& xlFull = profile::drawRibbon(&xl, false, false);
    EXPECT_NE(&xDim, &xlFull);
    EXPECT_EQ(xlFull[4].colour, abgr(0x3a7bd5)) << "the category's colour, not the dimmed one";
    EXPECT_NE(&profile::drawRibbon(&x, true, true), &profile::drawRibbon(&xls, false, false));
}

// Only an emblem's first 256 characters are pixels, and every back but three is square: the
// picture is kept by just that, so a longer text keeps no larger key, and a back and a text no
// longer run together into another pair's key.
TEST_F(ProfileTest, EmblemPicturesAreKeptByShapeAndDrawnCharacters) {
    const std::string first = std::string(128, '3') + std::string(128, 'a');
    const profile::EmblemPic* cut = &profile::drawEmblem(first, "round");
    EXPECT_EQ(&profile::drawEmblem(first + std::string(44, 'f'), "round"), cut);
    EXPECT_EQ(&profile::drawEmblem(first + std::string(1 << 20, 'f'), "round"), cut);
    EXPECT_EQ(&profile::drawEmblem("12", "wavy"), &profile::drawEmblem("12", "square"));
    const profile::EmblemPic* roundabc = &profile::drawEmblem("abc", "round");
    EXPECT_NE(&profile::drawEmblem("dabc", "roun"), roundabc);
    EXPECT_EQ(profile::emblemCut(first + "ff"), first);
    EXPECT_EQ(profile::backShape("pennant"), "pennant");
    EXPECT_EQ(profile::backShape(""), "square");
}

TEST_F(ProfileTest, IconTableHasTwentyOneIconsOfTwelveByTwelve) {
    const profile::RibbonIcon* icons = profile::ribbonIcons();
    std::set<std::string> names;
    for (int i = 0; i < profile::kRibbonIcons; ++i) {
        names.insert(icons[i].name);
        for (const char* row : icons[i].rows) {
            ASSERT_NE(row, nullptr) << icons[i].name;
            EXPECT_EQ(std::string(row).size(), 12u) << icons[i].name;
            EXPECT_EQ(std::string(row).find_first_not_of(".#+"), std::string::npos) << icons[i].name;
        }
    }
    EXPECT_EQ(names.size(), 21u);
    EXPECT_EQ(std::string(icons[11].name), "fish");
    EXPECT_EQ(std::string(icons[18].name), "star");
    EXPECT_EQ(std::string(icons[20].name), "question");
}

TEST_F(ProfileTest, RarityStylesAndShade) {
    EXPECT_EQ(profile::rarityStyle("legendary").pips, 3);
    EXPECT_EQ(profile::rarityStyle("Rare").border, 0x7b6f55);  // case matters
    EXPECT_EQ(profile::rarityStyle("founder").inner, 0xffffff);
    EXPECT_EQ(profile::shade(0xffffff, 2.0f), 0xffffffffu);
    EXPECT_EQ(profile::shade(0x808080, -1.0f), 0xff000000u);
    EXPECT_EQ(profile::hexColour("#12345"), 0x888888);
}

TEST_F(ProfileTest, StatisticsLine) {
    struct Case {
        const char* stats;
        const char* line;
    } cases[] = {
        {R"({"few":true,"n":3})", "Fewer than 5 citizens"},
        {R"({"n":1234})", "Earned by 1234 citizens"},
        {R"({"pct":12.7})", "Earned by 12% of citizens"},
        {R"({"n":40,"pct":3})", "Earned by 40 citizens"},
        {R"({"n":"many"})", "Earned by 0 citizens"},
        {R"({})", ""},
    };
    EXPECT_EQ(profile::ribbonStats("r-fish"), "");  // no message yet
    for (const Case& c : cases) {
        game::profile::onRibbons(parse((std::string(R"({"stats":{"r-fish":)") + c.stats + "}}").c_str()));
        EXPECT_EQ(profile::ribbonStats("r-fish"), c.line) << c.stats;
    }
}

}  // namespace
