// The figure painter: templates, the body transform and the plotters.

#include <gtest/gtest.h>

#include "fixture.h"

namespace avatar {
namespace {

using test::paint;
using test::rows;
using Strings = std::vector<std::string>;

class Figures : public ::testing::Test {
 protected:
  void SetUp() override { test::loadCatalogue(); }
};

TEST_F(Figures, DefaultLookStandingFrontMatchesTheTemplates) {
  const Figure f = paint(data::Look{});
  EXPECT_EQ(f.groundRow, 27);
  EXPECT_EQ(f.seatRow, 20);
  EXPECT_FALSE(f.seated);
  EXPECT_FALSE(f.mirrored);
  const Strings expected = {
      "....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhsshh.",
      ".hhhHsssssss.", ".hhSsssesses.", ".hhSsssesses.", "..hsssssssss.", "..ssssssmmss.",
      "...ssssssss..", ".....SSS.....",
      "...tttttttt..",  // shoulders
      "..Uttttttttu.", "..Uttttttttu.",
      "..Stttttttts.", "..Stttttttts.",  // a tee bares the forearms
      "..sTttttttts.", "..sTttttttts.",  // hands
      "...PPPPPPPP..",                   // jeans waistband
      "...pppPpppp..", "...pppPpppp..", "...pppPpppp..", "...pppPpppp..", "...pppPpppp..",
      "...pppPpppp..", "...pppPpppp..",  // seam on column 6
      "..bbbb.bbbbb."};
  EXPECT_EQ(rows(f, 0, 27), expected);
  // Nothing outside the figure's 13 columns.
  EXPECT_EQ(rows(f, -5, 30, -32, -1), Strings(36, std::string(32, '.')));
  EXPECT_EQ(rows(f, 28, 30), Strings(3, std::string(13, '.')));
}

TEST_F(Figures, BackFacingUsesTheBackTemplatesAndSeamColumn) {
  const Figure f = paint(test::lookWith("tee-white"), 2);
  const Strings expected = {
      "....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
      ".hhhhhhhhhhh.", ".hhhhhhhhhSh.", ".hhhhhhhhhSh.", "..hhhhhhhhh..", "..hHHHHHHHh..",
      "....SSSSSS...", ".....SSS.....",
      "...tttttttt..", "..UTttttttTu.", "..UttttttttU.", "..SttttttttS.", "..SttttttttS.",
      "..sTtttttttTs", "..sTtttttttTs", "...PPPPPPPP..", "...ppppPppp..", "...ppppPppp..",
      "...ppppPppp..", "...ppppPppp..", "...ppppPppp..", "...ppppPppp..", "...ppppPppp..",
      "..bbbb.bbbb.."};
  EXPECT_EQ(rows(f, 0, 27), expected);
}

TEST_F(Figures, MirroredFacingsPaintTheSameCanvas) {
  for (int pose = 0; pose < kPoses; ++pose) {
    const Figure dr = paint(data::Look{}, 0, pose), dl = paint(data::Look{}, 1, pose);
    const Figure ul = paint(data::Look{}, 2, pose), ur = paint(data::Look{}, 3, pose);
    EXPECT_TRUE(dl.mirrored && ur.mirrored && !dr.mirrored && !ul.mirrored);
    EXPECT_EQ(dr.canvas.cells, dl.canvas.cells) << kPoseNames[pose];
    EXPECT_EQ(ul.canvas.cells, ur.canvas.cells) << kPoseNames[pose];
  }
}

TEST_F(Figures, FemaleLooksGetNarrowShouldersAndLips) {
  data::Look look;
  look.sex = "female";
  const Figure f = paint(look);
  EXPECT_EQ(rows(f, 12, 12), Strings{"....tttttt..."});
  EXPECT_EQ(rows(f, 9, 9), Strings{"..ssssssrrss."});
  EXPECT_EQ(rows(paint(look, 2), 9, 9), Strings{"..hHHHHHHHh.."});  // no lips from behind
}

TEST_F(Figures, EmptyTopAndBottomSlotsWearTheDefaults) {
  const Figure f = paint(test::lookWith("", "", ""));
  EXPECT_EQ(f.canvas.cells, paint(data::Look{}).canvas.cells);
}

TEST_F(Figures, MissingCatalogueFallsBackToTheTemplateTop) {
  data::loadLooks("{}", "{}");
  const Figure f = paint(data::Look{});
  // No "tee-white" item at all: an empty style paints the long-sleeved template and no seam.
  EXPECT_EQ(rows(f, 15, 20), (Strings{"..Uttttttttu.", "..Uttttttttu.", "..sTttttttts.", "..sTttttttts.",
                                       "...pppppppp..", "...pppppppp.."}));
}

TEST_F(Figures, HeightSetsTheRowsAndTheGroundAndSeatRows) {
  struct Case {
    int height, ground, seat, seatedGround;
    std::vector<int> rowList;
  };
  const Case cases[] = {
      {0, 24, 19, 21, {12, 13, 14, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27}},
      {1, 26, 20, 22, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27}},
      {2, 27, 20, 22, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}},
      {3, 28, 20, 22, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 22, 23, 24, 25, 26, 27}},
      {4, 30, 21, 23, {12, 13, 14, 15, 15, 16, 17, 18, 19, 20, 21, 22, 22, 22, 23, 24, 25, 26, 27}},
      {9, 24, 19, 21, {12, 13, 14, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27}},  // out of range reads 0
  };
  for (const Case& c : cases) {
    data::Look look;
    look.height = c.height;
    const Figure standing = paint(look);
    EXPECT_EQ(standing.groundRow, c.ground) << c.height;
    EXPECT_EQ(standing.seatRow, c.seat) << c.height;
    EXPECT_EQ(paint(look, 0, kSit).groundRow, c.seatedGround) << c.height;
    static constexpr int kTorso[] = {-1, 0, 0, 0, 1}, kLegs[] = {-2, -1, 0, 1, 2};
    const int h = c.height >= 0 && c.height < 5 ? c.height : 0;
    const BodyTransform t = bodyTransform(0, 0, kTorso[h], kLegs[h], false);
    EXPECT_EQ(std::vector<int>(t.rows.begin(), t.rows.begin() + t.rowCount), c.rowList) << c.height;
  }
}

TEST(ColumnMaps, WidthsWidenOrNarrowTheMiddle) {
  struct Case {
    int width, offset;
    std::vector<int> cols;
  };
  const Case cases[] = {
      {-1, 0, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {-5, 0, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {1, 0, {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {2, 1, {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15}},
      {3, 1, {0, 1, 2, 3, 4, 4, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    const ColumnMap m = columnMap(c.width);
    EXPECT_EQ(std::vector<int>(m.cols.begin(), m.cols.begin() + m.count), c.cols) << c.width;
    EXPECT_EQ(m.offset, c.offset) << c.width;
  }
}

TEST_F(Figures, WeightStretchesTheBody) {
  data::Look heavy;
  heavy.weight = 4;  // torso +3 columns, legs +2, both offset 1
  const Figure f = paint(heavy);
  EXPECT_EQ(rows(f, 12, 27, -1, 14), (Strings{
      "...ttttttttttt..", "..Utttttttttttu.", "..Utttttttttttu.", "..Sttttttttttts.",
      "..Sttttttttttts.", "..sTtttttttttts.", "..sTtttttttttts.", "...PPPPPPPPPP...",
      "...ppppPppppp...", "...ppppPppppp...", "...ppppPppppp...", "...ppppPppppp...",
      "...ppppPppppp...", "...ppppPppppp...", "...ppppPppppp...", "..bbbbb.bbbbbb.."}));
}

TEST_F(Figures, ThinLooksLoseColumnFour) {
  data::Look thin;
  thin.weight = 0;
  const Figure f = paint(thin);
  EXPECT_EQ(rows(f, 12, 13), (Strings{"...ttttttt...", "..Utttttttu.."}));
  EXPECT_EQ(rows(f, 27, 27), Strings{"..bbb.bbbbb.."});
}

TEST(Plotters, MapSourceCellsOntoTheStretchedBody) {
  const BodyTransform t = bodyTransform(3, 2, 1, 2, false);  // the tallest, broadest body
  Canvas out;
  const Plotters p{&out, &t};
  p.plot(4, 8, 'a');        // rows up to 11 are written as they are, no column map
  p.plot(4, 15, 'b');       // first output row and column of a repeated source cell
  p.fillRect(8, 8, 22, 22, 'c');  // every copy of column 8 (legs) and row 22
  p.paint(-2, 13, 'd');     // left of the body, relative to column 0
  p.paint(17, 13, 'e');     // right of it, relative to column 15
  p.underpaint(4, 15, 'f');  // already written: kept
  p.underpaint(5, 15, 'g');
  EXPECT_EQ(cellAt(out, 4, 8), 'a');
  EXPECT_EQ(cellAt(out, 3, 15), 'b');  // index 4 minus offset 1
  EXPECT_EQ(t.rowMap(22), 23);
  EXPECT_EQ(t.lastRowOf(22), 25);
  EXPECT_EQ(dumpRows(out, 8, 11, 22, 26), (Strings{"....", "cc..", "cc..", "cc..", "...."}));
  EXPECT_EQ(cellAt(out, -3, 13), 'd');
  EXPECT_EQ(cellAt(out, 19, 13), 'e');  // last index of 15 is 18, +2, -1
  EXPECT_EQ(cellAt(out, 3, 15), 'b');
  EXPECT_EQ(cellAt(out, 6, 15), 'g');
}

TEST(Plotters, DroppedColumnsAndRows) {
  const BodyTransform t = bodyTransform(-1, -1, -1, -2, false);  // column 4, rows 15, 22, 23 dropped
  Canvas out;
  const Plotters p{&out, &t};
  p.fillRect(4, 4, 20, 21, 'x');  // x1 in a dropped column: nothing
  p.plot(4, 15, 'y');             // dropped column and row: column of 5, row after 14
  p.fillRect(3, 3, 22, 23, 'z');  // dropped rows map onto the row after the last copied one
  EXPECT_EQ(t.rowMap(15), 14);     // the last copy of row 14
  EXPECT_EQ(cellAt(out, 4, 14), 'y');  // column 5's place
  EXPECT_EQ(t.rowMap(22), 20);     // the last copy of row 21
  EXPECT_EQ(t.lastRowOf(23), 23);  // neither it nor the row above was copied
  EXPECT_EQ(dumpRows(out, 3, 3, 19, 24), (Strings{".", "z", "z", "z", "z", "."}));
  int xs = 0;
  for (int y = 12; y < 30; ++y)
    for (int x = -5; x < 20; ++x) xs += cellAt(out, x, y) == 'x';
  EXPECT_EQ(xs, 0);
}

TEST(Canvases, WritesOutsideAreDroppedAndReadsGiveDots) {
  Canvas c;
  setCell(c, -33, 0, 'a');
  setCell(c, 96, 0, 'a');
  setCell(c, 95, 95, 'b');
  setCell(c, -32, -32, 'c');
  EXPECT_EQ(cellAt(c, -33, 0), '.');
  EXPECT_EQ(cellAt(c, 95, 95), 'b');
  EXPECT_EQ(cellAt(c, -32, -32), 'c');
  EXPECT_EQ(std::count(c.cells.begin(), c.cells.end(), '.'), 128 * 128 - 2);
  paintRows(c, {"a.b", ".c"}, 1, 2);
  clearRow(c, 2);
  EXPECT_EQ(dumpRows(c, 1, 5, 1, 2), (Strings{".a.b.", "....."}));

  Canvas over;
  paintRows(over, {"xx.y", ".\xae.z"}, 0, 0);  // any byte but "." is a letter
  blitOver(over, c);
  EXPECT_EQ(dumpRows(c, 0, 4, 0, 1), (Strings{"xx.y.", ".\xae" "azb"}));  // row 1 held "..a.b"
  EXPECT_EQ(cellAt(c, 95, 95), 'b');
}

}  // namespace
}  // namespace avatar
