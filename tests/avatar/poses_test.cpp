// Pose edits on the default figure, and the hand points they give.

#include <gtest/gtest.h>

#include "avatar/avatar.h"
#include "fixture.h"

namespace avatar {
namespace {

using Strings = std::vector<std::string>;

class Poses : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tank top, two glasses styles and a mini are added to the base items, with no choice lists.
    test::loadCatalogue({{"t-tank", "top", "tank"}, {"g-sun", "glasses", "sunglasses"}, {"g-clear", "glasses", "lens"},
                         {"b-mini", "bottom", "mini"}});
  }
};

TEST_F(Poses, EditsOfTheFaceAndArms) {
  struct Case {
    int pose, y0;
    Strings rows;  // rows y0 onward, x 0 to 13
  };
  // Each case lists only the rows its pose changes. The blinks close the eyes on rows 6 and 7,
  // kTalk opens the mouth on row 9, and the waves raise the right hand to row 8.
  const Case cases[] = {
      {kBlink, 6, {".hhSssssssss..", ".hhSssssssss.."}},
      {kSitBlink, 6, {".hhSssssssss..", ".hhSssssssss.."}},
      {kTalk, 9, {"..sssssseess.."}},
      {kHold, 16, {"..Stttttttts..", "...ssssssss...", "...Tttttttt..."}},
      {kSteer, 15, {"..Stttttttts..", "...ssssssssss.", "...Tttttttt...", "...Tttttttt..."}},
      {kWaveA, 8,
       {"..hssssssssss.", "..ssssssmmsss.", "...ssssssss.s.", ".....SSS....u.", "...ttttttttu..", "..Uttttttttt..",
        "..Uttttttttt..", "..Sttttttttt..", "..Sttttttttt..", "..sTtttttttt..", "..sTtttttttt.."}},
      {kWaveB, 8, {"..hsssssssss.s", "..ssssssmmss.s", "...ssssssss..s", ".....SSS....u.", "...ttttttttu.."}},
  };
  for (const Case& c : cases) {
    const Figure f = test::paint(data::Look{}, 0, c.pose);
    // Rows run from y0 for as many rows as the case lists, over 14 columns.
    EXPECT_EQ(test::rows(f, c.y0, c.y0 + int(c.rows.size()) - 1, 0, 13), c.rows) << kPoseNames[c.pose];
  }
}

TEST_F(Poses, FaceEditsNeedAFrontAndUncoveredEyes) {
  const Figure back = test::paint(data::Look{}, 2, kStand);
  // From behind, blink and talk leave the canvas exactly as it is for kStand.
  for (int pose : {kBlink, kTalk}) EXPECT_EQ(test::paint(data::Look{}, 2, pose).canvas.cells, back.canvas.cells);
  data::Look shades;
  shades.outfit[4] = "g-sun";
  // Sunglasses hide the blink, while clear lenses let it show.
  EXPECT_EQ(test::rows(test::paint(shades, 0, kBlink), 6, 7), test::rows(test::paint(shades), 6, 7));
  data::Look clear;
  clear.outfit[4] = "g-clear";
  EXPECT_NE(test::rows(test::paint(clear, 0, kBlink), 6, 7), test::rows(test::paint(clear), 6, 7));
}

TEST_F(Poses, BlinkingNextToAPatchTakesThePatchLetter) {
  data::Look look;
  look.vitiligo = 1;  // patches beside both eyes in front
  const Figure f = test::paint(look, 0, kBlink);
  // Cell (6,6) and the eye cells in columns 7 and 10, rows 6 and 7, all keep the patch letter v.
  EXPECT_EQ(cellAt(f.canvas, 6, 6), 'v');
  for (auto [x, y] : {std::pair{7, 6}, {7, 7}, {10, 6}, {10, 7}}) EXPECT_EQ(cellAt(f.canvas, x, y), 'v') << x << "," << y;
}

TEST_F(Poses, BackFacingHandsOnRowsSeventeenAndEighteen) {
  // "hold" from behind drops the left hand and keeps the right one in column 12; "steer" drops both.
  EXPECT_EQ(test::rows(test::paint(data::Look{}, 2, kHold), 17, 18), (Strings{"...TtttttttTs", "...TtttttttTs"}));
  EXPECT_EQ(test::rows(test::paint(data::Look{}, 2, kSteer), 16, 18),
            (Strings{"...tttttttt..", "...TtttttttT.", "...TtttttttT."}));
}

TEST_F(Poses, HandsAreRecordedOnlyByTheirPoses) {
  struct Case {
    int pose;
    Point hold, raised;
  };
  // A default Point means no hand. Here only kHold sets holdHand, and only the two waves set
  // raisedHand. In waveB the hand sits one column further out.
  const Case cases[] = {{kHold, {10, 17}, {}}, {kWaveA, {}, {12, 8}}, {kWaveB, {}, {13, 8}},
                        {kStand, {}, {}},      {kSteer, {}, {}},      {kStepL, {}, {}}};
  for (const Case& c : cases) {
    const Figure f = test::paint(data::Look{}, 0, c.pose);
    EXPECT_EQ(f.holdHand, c.hold) << kPoseNames[c.pose];
    EXPECT_EQ(f.raisedHand, c.raised) << kPoseNames[c.pose];
  }
}

TEST_F(Poses, SleevelessArmsAreRaisedInSkin) {
  const Figure f = test::paint(test::lookWith("t-tank"), 0, kWaveA);
  // The raised arm's cells at (11,12), (12,11) and (12,10) are skin, since the tank has no
  // sleeves.
  EXPECT_EQ(cellAt(f.canvas, 11, 12), 's');
  EXPECT_EQ(cellAt(f.canvas, 12, 11), 's');
  EXPECT_EQ(cellAt(f.canvas, 12, 10), 's');
}

TEST_F(Poses, WalkingStepsSwingArmsAndLiftALeg) {
  const Figure right = test::paint(data::Look{}, 0, kStepR);
  // In stepR the left foot rises to row 26, and the right leg reaches row 27 one column further
  // right. In stepL the right foot rises and both hands swing out to columns 1 and 12 on row 18.
  EXPECT_EQ(test::rows(right, 18, 27),
            (Strings{"...sttttttt..", "...PPPPPPPP..", "...pppP.pppp.", "...pppP.pppp.", "...pppP.pppp.",
                     "...pppP.pppp.", "...pppP.pppp.", "...pppP.pppp.", "..bbbb..pppp.", "........bbbbb"}));
  const Figure left = test::paint(data::Look{}, 0, kStepL);
  EXPECT_EQ(test::rows(left, 18, 27),
            (Strings{".s.Tttttttt.s", "...PPPPPPPP..", "..pppP.pppp..", "..pppP.pppp..", "..pppP.pppp..",
                     "..pppP.pppp..", "..pppP.pppp..", "..pppP.pppp..", "..pppP.bbbbb.", ".bbbb........"}));
}

TEST_F(Poses, LegsUnderASkirtWalkFromBelowTheHem) {
  // A skirt of length 21: rows 22 and below move, the skirt stays.
  const Figure stand = test::paint(test::lookWith("tee-white", "b-mini"));
  const Figure step = test::paint(test::lookWith("tee-white", "b-mini"), 0, kStepR);
  EXPECT_EQ(test::rows(step, 19, 21), test::rows(stand, 19, 21));
  EXPECT_NE(test::rows(step, 22, 27), test::rows(stand, 22, 27));
}

TEST_F(Poses, HandPointsOfTheStandardBody) {
  // Facings 1 and 3 get the mirrored points, where each mirrored x is 2 minus the plain one (9 →
  // -7, 15 → -13) and y is unchanged.
  const HandPoints h = handPoints(data::Look{});
  const Point hold{9, -19}, holdMirrored{-7, -19}, raised{15, -37}, raisedMirrored{-13, -37};
  EXPECT_EQ(h.hold, (std::array<Point, 4>{hold, holdMirrored, hold, holdMirrored}));
  EXPECT_EQ(h.raised, (std::array<Point, 4>{raised, raisedMirrored, raised, raisedMirrored}));
}

TEST(PoseNames, ToIndices) {
  // Known names map to their index. Unknown ones, including the empty name and a name with a
  // trailing space, give 0.
  const std::pair<const char*, int> cases[] = {{"stand", 0}, {"stepR", 3}, {"waveB", 6}, {"sitTalk", 9},
                                               {"drive", 12}, {"Stand", 0}, {"", 0},   {"hold ", 0}};
  for (const auto& [name, index] : cases) EXPECT_EQ(poseIndex(name), index) << name;
  const std::pair<const char*, int> facings[] = {{"dr", 0}, {"dl", 1}, {"ul", 2}, {"ur", 3}, {"DR", 0}, {"", 0}};
  for (const auto& [name, index] : facings) EXPECT_EQ(facingIndex(name), index) << name;
}

}  // namespace
}  // namespace avatar
