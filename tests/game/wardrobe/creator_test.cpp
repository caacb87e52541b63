// The character creator: the preview's place, pose, key and turns, "Surprise me" and "Done".
#include <algorithm>

#include "game/wardrobe/creator.h"
#include "interface/colours.h"
#include "interface/kit.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "wardrobe_fixture.h"

namespace {

using game::state;
using wardrobe_test::Wardrobe;

// A body of 800 by 600 with the cursor at y 100; the preview tests vary only the left and right
// edges.
game::Sheet sheetOf(float left, float right) {
    game::Sheet s;
    s.body = {0, 0, 800, 600};
    s.left = left;
    s.right = right;
    s.y = 100;
    return s;
}

TEST_F(Wardrobe, ThePreviewIsAColumnOnWideSheetsAndSpansNarrowOnes) {
    kit::Kit k;
    state.screenH = 600;
    struct Case { float right; float edge; float y; float boxRight; };
    // At 390 wide the preview is a 130-wide column (10 to 140). Content starts 14 further on at
    // 154, and the cursor stays at 100. At 380 or less the box takes the whole width, and the
    // cursor moves below its 240 height plus a 14 gap, to 354.
    const Case cases[] = {
        {400, 10 + 144, 100, 140},        // 390 wide: a column, the cursor stays
        {390, 10, 100 + 240 + 14, 390},   // 380 wide: the whole width, the cursor below it
        {200, 10, 100 + 240 + 14, 200},
    };
    for (const Case& c : cases) {
        // The pointer is off screen and up, so no frame in this loop taps anything.
        ImDrawList* dl = k.frame(-100, -100, false);
        game::Sheet s = sheetOf(10, c.right);
        game::Preview p;
        ui::Rect box;
        EXPECT_FLOAT_EQ(game::placePreview(dl, s, p, data::Look{}, 0, &box), c.edge) << c.right;
        EXPECT_FLOAT_EQ(s.y, c.y) << c.right;
        EXPECT_FLOAT_EQ(box.x1, c.boxRight) << c.right;
        EXPECT_FLOAT_EQ(box.y1, 100 + 240) << c.right;
        // Each case renders a real texture into p.tex, which is freed before the next case.
        EXPECT_FALSE(p.key.empty()) << "a frame was rendered";
        plat::freeTex(p.tex);
    }
}

TEST_F(Wardrobe, ThePreviewWavesWhenTappedBlinksOnTheClockAndTurns) {
    const int wa = avatar::poseIndex("waveA"), wb = avatar::poseIndex("waveB");
    const int blink = avatar::poseIndex("blink");
    game::Preview p;
    // The wave ends 1600 after 10000, the same length a tap gives below.
    p.waveUntil = 10000 + 1600;
    struct Case { double now; int pose; };
    // Until 11599 the wave alternates between its two poses (waveB at 10000 and 10340, waveA at
    // 10120 and 11599). From 11600 the pose is 0. The blink shows from 12000 through 12139 and is
    // gone by 12140.
    const Case cases[] = {{10000, wb},  {10120, wa},  {10340, wb},  {11599, wa},
                          {11600, 0}, {12000, blink}, {12139, blink}, {12140, 0}, {15999, 0}};
    for (const Case& c : cases) EXPECT_EQ(game::previewPose(p, c.now), c.pose) << c.now;
    // The preview key is the look's key with both numbers appended, each after a "#".
    EXPECT_EQ(game::previewKey(data::Look{}, 2, 5), data::lookKey(data::Look{}) + "#2#5");
    // turned steps through four facings: backward from 0 wraps to 3, forward from 3 wraps to 0,
    // and forward from 1 gives 2.
    EXPECT_EQ(game::turned(0, false), 3);
    EXPECT_EQ(game::turned(3, true), 0);
    EXPECT_EQ(game::turned(1, true), 2);

    // A tap on the figure (centred, 10 units below the box's top) starts the wave.
    kit::Kit k;
    state.now = 5000;
    game::Preview q;
    // A press frame followed by a release frame at the same point over the figure counts as one
    // tap.
    for (bool down : {true, false}) {
        ImDrawList* dl = k.frame(100, 100, down);
        game::drawPreview(dl, q, data::Look{}, 0, 0, 200, 0);
    }
    // The tap sets the wave's end to state.now plus 1600: 5000 + 1600 = 6600.
    EXPECT_DOUBLE_EQ(q.waveUntil, 6600);
    plat::freeTex(q.tex);
}

// Over seeds 1 to 300, each rolled field stays within the fixture's lists, or within 0 to 9 for
// hair colour. The hat and the tights set beforehand are never touched.
TEST_F(Wardrobe, SurpriseMeStaysInRangeAndKeepsTheOutfit) {
    bool sawOffListColour = false, sawVitiligo = false, sawBeard = false;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 gen(seed);
        data::Look look;
        look.outfit[data::SlotHat] = "cap";
        look.tights = "t";
        game::rollLook(look, gen);
        EXPECT_TRUE(look.sex == "male" || look.sex == "female");
        EXPECT_TRUE(look.height >= 0 && look.height < 3);
        EXPECT_TRUE(look.weight >= 0 && look.weight < 2);
        EXPECT_TRUE(look.skin == 1 || look.skin == 5);
        EXPECT_TRUE(look.vitiligo >= 0 && look.vitiligo <= 4);
        EXPECT_TRUE(look.hair == "short" || look.hair == "bun");
        EXPECT_TRUE((look.hairColour >= 0 && look.hairColour <= 9) || look.hairColour == 20 ||
                    look.hairColour == 21);
        EXPECT_EQ(look.eyes, 3);
        // Only a male look may get facial hair; every other roll leaves "none".
        if (look.sex != "male") {
            EXPECT_EQ(look.facial, "none") << seed;
        }
        EXPECT_EQ(look.outfit[data::SlotHat], "cap");
        EXPECT_EQ(look.tights, "t");
        sawOffListColour |= look.hairColour <= 9;
        sawVitiligo |= look.vitiligo > 0;
        sawBeard |= look.facial == "beard";
    }
    // The rarer outcomes each appear at least once across the seeds: an off-list hair colour,
    // vitiligo and a beard.
    EXPECT_TRUE(sawOffListColour && sawVitiligo && sawBeard);

    // Empty lists leave their fields alone instead of indexing an empty list.
    data::sexes.clear();
    data::heights.clear();
    data::skins.clear();
    data::hairStyles.clear();
    data::hairColours.clear();
    data::eyes.clear();
    data::facial.clear();
    data::Look look;
    look.sex = "male";
    look.height = 7;
    look.skin = 9;
    look.hair = "mohawk";
    look.eyes = 8;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        std::mt19937 gen(seed);
        game::rollLook(look, gen);
        EXPECT_EQ(look.height, 7);
        EXPECT_EQ(look.skin, 9);
        EXPECT_EQ(look.hair, "mohawk");
        EXPECT_EQ(look.eyes, 8);
        EXPECT_EQ(look.facial, "none");
        EXPECT_TRUE(look.hairColour >= 0 && look.hairColour <= 9);
    }
}

TEST_F(Wardrobe, DoneStoresAndSendsTheLookAndReportsOnlyFromTheTour) {
    data::Look edited;
    edited.hair = "bun";
    edited.outfit[data::SlotTop] = "opened-with";
    // From the tour, Done sends the look first, then the "created" tutorial step, and stores the
    // look both in state and on the player's figure.
    game::creatorDone(edited, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], R"({"t":"look","look":)" + data::lookToJson(edited) + "}");
    EXPECT_EQ(sent[1], R"({"t":"tutorial","step":"created"})");
    EXPECT_EQ(state.look.hair, "bun");
    EXPECT_EQ(me().look.hair, "bun");

    // From the menu: the outfit of the state's look at this moment, and no report.
    sent.clear();
    state.look.outfit[data::SlotTop] = "worn-now";
    game::creatorDone(edited, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(state.look.outfit[data::SlotTop], "worn-now");
    EXPECT_EQ(me().look.outfit[data::SlotTop], "worn-now");
    EXPECT_NE(sent[0].find("worn-now"), std::string::npos);

    // Changes show on the figure at once; from the menu with the outfit worn now.
    me().look.outfit[data::SlotTop] = "on-figure";
    edited.hair = "short";
    game::showOnFigure(edited, true);
    EXPECT_EQ(me().look.hair, "short");
    EXPECT_EQ(me().look.outfit[data::SlotTop], "on-figure");
}

TEST_F(Wardrobe, TheCreatorCannotBeClosedAndDoneClosesIt) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    game::openCreator(false);
    EXPECT_TRUE(game::isSheetOpen("creator"));
    // The creator blocks Escape, and two idle frames neither close it nor send anything.
    EXPECT_FALSE(game::sheetEscapable());
    for (int i = 0; i < 2; ++i) {
        k.sheetFrame(-100, -100, false);
    }
    EXPECT_TRUE(game::isSheetOpen("creator"));
    EXPECT_TRUE(sent.empty()) << "nothing is sent before Done";

    // "Done" is the green button at the right end of the last row: tapping it closes the sheet,
    // sends the look and reports the creation to the tour.
    state.screenH = 2400;  // the whole sheet on screen
    ImDrawList* dl = nullptr;
    // The second of two frames is searched, so the list holds a laid-out sheet.
    for (int i = 0; i < 2; ++i) dl = k.sheetFrame(-100, -100, false);
    float bottom = -1, right = -1;
    // The lowest green vertex marks Done's bottom edge. The rightmost green vertex within 46 units
    // above it marks the right end of the last row's green button.
    for (const ImDrawVert& v : dl->VtxBuffer)
        if (v.col == ui::green) bottom = std::max(bottom, v.pos.y);
    for (const ImDrawVert& v : dl->VtxBuffer)
        if (v.col == ui::green && v.pos.y > bottom - ui::u(46)) right = std::max(right, v.pos.x);
    ASSERT_GT(bottom, 0);
    // The tap lands 12 units in from that right edge and 20 up from the bottom, as a press frame
    // then a release frame.
    k.sheetFrame(right - ui::u(12), bottom - ui::u(20), true);
    k.sheetFrame(right - ui::u(12), bottom - ui::u(20), false);
    EXPECT_FALSE(game::panelOpen());
    ASSERT_EQ(sent.size(), 2u);
    // rfind at position 0 checks that the first message starts with the look prefix.
    EXPECT_EQ(sent[0].rfind(R"({"t":"look","look":)", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1], R"({"t":"tutorial","step":"created"})");
}

}  // namespace
