// The head canvas: hair styles and streaks, facial hair and vitiligo patches, hats, glasses and
// the head extras.

#include <gtest/gtest.h>

#include "avatar/figure.h"
#include "avatar/hair.h"
#include "data/look.h"

namespace avatar {
namespace {

using Strings = std::vector<std::string>;

// Paints a single hair style on a fresh canvas. The bare head takes rows 0 to 11 and x 0 to 12,
// but styles may reach negative rows and columns past both sides.
Canvas head(std::string_view hair, bool front = true) {
  Canvas c;
  paintHead(c, hair, front);
  return c;
}

// The defaults are exactly the bare head's 12 rows by 13 columns; wider windows are passed in
// explicitly.
Strings headRows(const Canvas& c, int y0 = 0, int y1 = 11, int x0 = 0, int x1 = 12) {
  return dumpRows(c, x0, x1, y0, y1);
}

// Sets only style and logo. The hat tests use the logo to switch the 'n' mark on.
data::Item item(std::string style, std::string logo = "") {
  data::Item i;
  i.style = std::move(style);
  i.logo = std::move(logo);
  return i;
}

// Scans the entire canvas, including cells outside the head's own rows and columns.
bool anyCell(const Canvas& c, std::string_view letters) {
  return std::any_of(c.cells.begin(), c.cells.end(), [&](char x) { return letters.find(x) != std::string_view::npos; });
}

// The bare front head: 'e' eyes at x 7 and 10 on rows 6 and 7, the mouth 'm' at x 8 and 9 on row
// 9, and the neck 'SSS' on row 11.
const Strings kFront = {"....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
                        ".hhhhhhhsshh.", ".hhhHsssssss.", ".hhSsssesses.", ".hhSsssesses.",
                        "..hsssssssss.", "..ssssssmmss.", "...ssssssss..", ".....SSS....."};
// The bare back head: all hair, with the ear shade 'S' at x 10 on rows 6 and 7.
const Strings kBack = {"....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
                       ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhhhSh.", ".hhhhhhhhhSh.",
                       "..hhhhhhhhh..", "..hHHHHHHHh..", "....SSSSSS...", ".....SSS....."};

// =============================================================================================
// Hair
// =============================================================================================

TEST(HairStyles, UnknownEmptyAndShortKeepTheBareHead) {
  // "short", the empty name, the wrong-case "Bob" and an unknown name all give the bare head.
  for (const char* name : {"short", "", "Bob", "no-such-style"}) {
    // Rows -6 to 19 are 26 rows: six empty rows above, the 12 head rows, and eight empty rows
    // below. This proves nothing is drawn outside the head.
    EXPECT_EQ(headRows(head(name, true), -6, 19), [] {
      Strings r(6, std::string(13, '.'));
      r.insert(r.end(), kFront.begin(), kFront.end());
      r.resize(26, std::string(13, '.'));
      return r;
    }()) << name;
    EXPECT_EQ(headRows(head(name, false)), kBack) << name;
  }
}

TEST(HairStyles, BobAndMohawkCellByCell) {
  EXPECT_EQ(headRows(head("bob", true)),
            (Strings{"....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
                     ".hhhHhhhhhhs.", ".hhSsssesses.", ".hhSsssesses.", ".hhsssssssss.", ".hhsssssmmss.",
                     ".Hhhsssssss..", ".....SSS....."}));
  EXPECT_EQ(headRows(head("bob", false)),
            (Strings{"....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
                     ".hhhhhhhhhhh.", ".hhhhhhhhhSh.", ".hhhhhhhhhSh.", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
                     "..hHHHHHHHh..", ".....SSS....."}));
  // The mohawk raises a crest to row -3 and turns the side hair into 'z', while the face cells
  // stay as they were.
  EXPECT_EQ(headRows(head("mohawk", true), -4, 11),
            (Strings{".............", "......hh.....", ".....hhhh....", "....hhhhhh...", "....hhhhh....",
                     "..zzhhhhhzz..", ".zzzzhhhzzzz.", ".zzzzzzzzzzz.", ".zzzzzzzsszz.", ".zzzZsssssss.",
                     ".zzSsssesses.", ".zzSsssesses.", "..zsssssssss.", "..ssssssmmss.", "...ssssssss..",
                     ".....SSS....."}));
  EXPECT_EQ(headRows(head("mohawk", false), -4, 11),
            (Strings{".............", ".....hhh.....", ".....hhh.....", ".....hhh.....", "....zhhhz....",
                     "..zzzhhhzzz..", ".zzzzhhhzzzz.", ".zzzzhhhzzzz.", ".zzzzhhhzzzz.", ".zzzzhhhzzzz.",
                     ".zzzzhhhzzSz.", ".zzzzhhhzzSz.", "..zzzzzzzzz..", "..zZZZZZZZz..", "....SSSSSS...",
                     ".....SSS....."}));
}

TEST(HairStyles, RecolouringStylesKeepTheFace) {
  const Canvas bald = head("bald");
  // Bald leaves no 'h' or 'H' anywhere, and its crown row 0 becomes skin.
  EXPECT_FALSE(anyCell(bald, "hH"));
  EXPECT_EQ(headRows(bald, 0, 0), Strings{"....sssss...."});
  for (const char* name : {"buzz", "fade", "crewcut"})
    for (bool front : {true, false}) {
      const Strings base = front ? kFront : kBack;
      const Strings got = headRows(head(name, front));
      // The cell-by-cell rule: 'h' may only become 'z', 'H' may only become 'Z', and every other
      // cell must match the bare head. This is what keeps these styles recolour-only.
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 13; ++x) {
          const char was = base[y][x], now = got[y][x];
          if (was == 'h') EXPECT_TRUE(now == 'h' || now == 'z') << name << " " << x << "," << y;
          else if (was == 'H') EXPECT_TRUE(now == 'H' || now == 'Z') << name << " " << x << "," << y;
          else EXPECT_EQ(now, was) << name << " " << x << "," << y;
        }
    }
  // Buzz turns every hair cell into the clipped letter.
  EXPECT_FALSE(anyCell(head("buzz"), "hH"));
  // Behind, the fade keeps row 3 as 'h' and clips from row 4 down.
  EXPECT_EQ(headRows(head("fade", false), 3, 4), (Strings{".hhhhhhhhhhh.", ".zzzzzzzzzzz."}));
}

TEST(HairStyles, EveryNamedStyleChangesTheBareHeadInBothFacings) {
  for (std::string_view name : hairStyleNames()) {
    if (name == "short") continue;
    for (bool front : {true, false}) {
      // The comparison window is x -3 to 15 and rows -6 to 19, so a style that changes cells only
      // outside the head still counts as changed.
      const Canvas styled = head(name, front);
      EXPECT_NE(headRows(styled, -6, 19, -3, 15), headRows(head("short", front), -6, 19, -3, 15))
          << name << (front ? " front" : " back");
      if (front) {
        EXPECT_EQ(cellAt(styled, 8, 9), 'm') << name;  // no style covers the mouth
      }
    }
  }
  // The count is pinned, so a new hair style also has to be accepted by the loop above and by the
  // bounds walk.
  EXPECT_EQ(hairStyleNames().size(), 52u);
}

TEST(HairStyles, LongStylesHangBelowTheNeck) {
  const struct {
    const char* name;
    bool front;
    int lastRow;
  } cases[] = {{"long", false, 13}, {"verylong", true, 17}, {"verylong", false, 17}, {"locslong", false, 18},
               {"locs", false, 15}, {"mullet", false, 14}, {"braids", false, 15}, {"wavy", false, 14}};
  // Finds the last row, from 12 to 29, that holds any cell in x -3 to 15. Row 11 is the neck, so
  // rows from 12 down can only be hair.
  for (const auto& c : cases) {
    const Canvas h = head(c.name, c.front);
    int last = 0;
    // last starts at 0, so a style with nothing below the neck would report 0 rather than a row.
    for (int y = 12; y < 30; ++y)
      for (int x = -3; x < 16; ++x)
        if (cellAt(h, x, y) != '.') last = y;
    EXPECT_EQ(last, c.lastRow) << c.name;
  }
}

TEST(HairStyles, WavyFrontStrandCoversRowsEightToFourteen) {
  // Only the left strand differs from the bare head: columns 0 to 2 change exactly on rows 8 to
  // 14, and in those rows column 0 or 1 holds a hair letter.
  const Canvas wavy = head("wavy", true);
  const Canvas bare = head("short", true);
  for (int y = -6; y < 20; ++y) {
    bool changed = false;
    for (int x = 0; x <= 2; ++x) changed |= cellAt(wavy, x, y) != cellAt(bare, x, y);
    EXPECT_EQ(changed, y >= 8 && y <= 14) << "row " << y;
    const bool hair = std::string_view("hH").find(cellAt(wavy, 0, y)) != std::string_view::npos ||
                      std::string_view("hH").find(cellAt(wavy, 1, y)) != std::string_view::npos;
    if (y >= 8 && y <= 14) {
      EXPECT_TRUE(hair) << "row " << y;
    }
  }
  // Columns 3 to 12 stay identical to the bare head over rows -6 to 20.
  EXPECT_EQ(headRows(wavy, -6, 20, 3, 12), headRows(bare, -6, 20, 3, 12));  // only the left strand
}

TEST(HairStreaks, FrontPatternOverShortHair) {
  Canvas c = head("short");
  paintStreaks(c, true);
  // Streaks recolour hair cells to 'o' in fixed columns per row. Skin and eye cells, such as row 5
  // from x 5 on, are skipped.
  EXPECT_EQ(headRows(c, 0, 8),
            (Strings{"....ohhhh....", "..hhohhhhoh..", ".hhhhohhhohh.", ".hhhhohhhohh.", ".hohhohhsshh.",
                     ".ohhHsssssss.", ".hhSsssesses.", ".hoSsssesses.", "..hsssssssss."}));
}

TEST(HairStreaks, BackZigzagAndNoHairNoStreaks) {
  Canvas back = head("short", false);
  paintStreaks(back, false);
  // Behind, the streak columns shift between rows to form a zigzag, and the shaded 'H' cells
  // become 'O'.
  EXPECT_EQ(headRows(back, 8, 9), (Strings{"..hhohhhohh..", "..hHOHHHOHh.."}));
  EXPECT_EQ(headRows(back, 2, 3), (Strings{".hhhhohohhhh.", ".hhhhohohhhh."}));
  Canvas bald = head("bald");
  const Canvas before = bald;
  // Streaks only recolour hair, so a bald head comes through unchanged.
  paintStreaks(bald, true);
  EXPECT_EQ(bald.cells, before.cells);
}

// =============================================================================================
// Facial hair and patches
// =============================================================================================

TEST(FacialHair, StylesRecolourOnlySkin) {
  // Each facial style recolours only skin cells on rows 8 to 10 and leaves the mouth 'm' alone.
  // Stubble uses 'z' while the others use 'h', and "none" changes nothing.
  const struct {
    const char* facial;
    Strings rows8to10;
  } cases[] = {
      {"stubble", {"..hzssssssss.", "..szzzzzmmzz.", "...zzzzzzzz.."}},
      {"beard", {"..hhssssssss.", "..shhhhhmmhh.", "...hhhhhhhh.."}},
      {"moustache", {"..hsssshhhhs.", "..ssssssmmss.", "...ssssssss.."}},
      {"goatee", {"..hssssshhss.", "..ssssssmmss.", "...sssshhhh.."}},
      {"none", {"..hsssssssss.", "..ssssssmmss.", "...ssssssss.."}},
  };
  for (const auto& c : cases) {
    Canvas h = head("short");
    paintFacialHair(h, c.facial);
    EXPECT_EQ(headRows(h, 8, 10), c.rows8to10) << c.facial;
  }
  // A cell the hair style already covers stays hair; (2, 9) is the bob's.
  Canvas bob = head("bob");
  paintFacialHair(bob, "stubble");
  // The bob already covers (2, 9) with 'h', so stubble leaves that cell as hair while every skin
  // cell on the row becomes 'z'.
  EXPECT_EQ(headRows(bob, 9, 9), Strings{".hhzzzzzmmzz."});
}

TEST(Vitiligo, PatchesChangeOnlyBareSkin) {
  // Level 0 gives an empty first patch. Level 5 with false gives an empty second patch.
  EXPECT_TRUE(vitiligoPatches(true, 0).first.empty());
  EXPECT_TRUE(vitiligoPatches(false, 5).second.empty());
  // Patch cells are (x, y) pairs; the second patch of level 2 lies at rows 17 and 25, below the
  // head.
  EXPECT_EQ(vitiligoPatches(true, 2).second, (Patch{{2, 17}, {8, 25}, {9, 25}}));
  EXPECT_EQ(vitiligoPatches(false, 4).first, (Patch{{8, 10}, {6, 11}}));
  Canvas h = head("short");
  paintPatches(h, vitiligoPatches(true, 1).first);
  // Patches turn 's' into 'v' and 'S' into 'V', but leave the eyes 'e' and any hair as they are.
  EXPECT_EQ(headRows(h, 5, 7), (Strings{".hhhHsvvvvsv.", ".hhSssvevvev.", ".hhSssvevsev."}));
  Canvas back = head("short", false);
  paintPatches(back, vitiligoPatches(false, 2).first);
  // The back-facing patch of level 2 reaches the neck shade on rows 10 and 11.
  EXPECT_EQ(headRows(back, 10, 11), (Strings{"....SVVVSS...", ".....SVS....."}));
}

// =============================================================================================
// Hats
// =============================================================================================

Canvas hatted(std::string_view hair, const data::Item& hat, bool front = true) {
  // Beanie, cap and helmet go to the snug painter; every other name, unknown ones included, goes
  // to paintHat.
  Canvas c = head(hair, front);
  if (hat.style == "beanie" || hat.style == "cap" || hat.style == "helmet") paintSnugHat(c, hat, front);
  else paintHat(c, hat, front);
  return c;
}

// Looks for any hair letter, clipped ones included, in rows -32 up to row - 1 and x -32 to 95.
bool hairAbove(const Canvas& c, int row) {
  for (int y = -32; y < row; ++y)
    for (int x = -32; x < 96; ++x)
      if (std::string_view("hHzZ").find(cellAt(c, x, y)) != std::string_view::npos) return true;
  return false;
}

TEST(Hats, CoverTakesTheCrownDownToTheBrim) {
  // The beanie covers rows -1 to 3 in 'c' and puts the brim 'C' on row 4. The skin cells at x 8
  // and 9 on the brim row stay uncovered.
  EXPECT_EQ(headRows(hatted("short", item("beanie")), -1, 5),
            (Strings{".....Cc......", "....ccccc....", "..ccccccccc..", ".ccccccccccc.", ".ccccccccccc.",
                     ".CCCCCCCssCC.", ".hhhHsssssss."}));
  // Behind, the cap's brim on row 4 spans x 1 to 11, and row 6 keeps the bare back.
  EXPECT_EQ(headRows(hatted("short", item("cap"), false), 4, 6),
            (Strings{".ccccccccccc.", ".CCCCCCCCCCC.", ".hhhhhhhhhSh."}));
  // A bald head's crown is skin: covered above the brim, bare on it.
  EXPECT_EQ(headRows(hatted("bald", item("cap")), 3, 4), (Strings{".ccccccccccc.", ".sssssssssCCC"}));
}

TEST(Hats, TallHairVanishesUnderTheCover) {
  // Hair above row 0 is removed under a cap in both facings, for each of the four tall styles.
  for (const char* hair : {"mohawk", "afro", "bun", "beehive"})
    for (bool front : {true, false}) EXPECT_FALSE(hairAbove(hatted(hair, item("cap"), front), 0)) << hair;
  // The cap's front peak adds a brim cell at x 12 that the mohawk itself does not have.
  EXPECT_EQ(headRows(hatted("mohawk", item("cap")), 4, 4), Strings{".CCCCCCCssCCC"});
  // The afro's hair beside the template, on rows 0 to the brim, takes the hat colour too.
  const Canvas afro = hatted("afro", item("cap"));
  // The afro's cells outside x 0 to 12 are covered too: 'c' on rows above the brim and 'C' on the
  // brim row 4.
  EXPECT_EQ(cellAt(afro, -1, 2), 'c');
  EXPECT_EQ(cellAt(afro, 12, 3), 'c');
  EXPECT_EQ(cellAt(afro, 0, 4), 'C');
}

TEST(Hats, StreaksAboveTheCrownStayButAreCoveredBelow) {
  Canvas c = head("mohawk");
  paintStreaks(c, true);
  // The ASSERT makes sure the streak at (4, -1) exists before the hat is painted, so the check
  // after it is meaningful.
  ASSERT_EQ(cellAt(c, 4, -1), 'o');
  paintSnugHat(c, item("cap"), true);
  // The streak above the crown survives while the plain hair next to it at (5, -1) is cleared.
  // Rows 0 to 3 take 'c' and the brim row takes 'C'.
  EXPECT_EQ(cellAt(c, 4, -1), 'o');
  EXPECT_EQ(cellAt(c, 5, -1), '.');
  EXPECT_EQ(cellAt(c, 4, 0), 'c');
  EXPECT_EQ(cellAt(c, 5, 3), 'c');
  EXPECT_EQ(cellAt(c, 5, 4), 'C');
}

TEST(Hats, PeaksAndLogoMarks) {
  const struct {
    const char* style;
    const char* logo;
    bool front;
    Strings rows1to5;
  } cases[] = {
      {"cap", "", true, {"..ccccccccc..", ".ccccccccccc.", ".ccccccccccc.", ".CCCCCCCssCCC", ".hhhHsssssss."}},
      {"cap", "", false, {"..ccccccccc..", ".ccccccccccc.", ".ccccccccccc.", ".ccccccccccc.", ".CCCCCCCCCCC."}},
      {"cap", "#fff", true, {"..cccccnnnc..", ".cccccccnccc.", ".ccccccccccc.", ".CCCCCCCssCCC", ".hhhHsssssss."}},
      {"cap", "#fff", false, {"..ccccccccc..", ".ccccnnncccc.", ".cccccnccccc.", ".ccccccccccc.", ".CCCCCCCCCCC."}},
      {"cap-logo", "", true, {"..cccccnnnc..", ".cccccccnccc.", ".ccccccccccc.", ".CCCCCCCssCCC", ".hhhHsssssss."}},
      {"cap-back", "", true, {"..ccccccccc..", ".ccccccccccc.", ".ccccccccccc.", ".CCCCCCCssCC.", ".hhhHsssssss."}},
  };
  // A non-empty logo on a cap adds the 'n' mark, placed near the front in one facing and more
  // centrally behind. "cap-logo" draws that mark with no logo text, and "cap-back" in front has no
  // peak at x 12.
  for (const auto& c : cases) {
    EXPECT_EQ(headRows(hatted("short", item(c.style, c.logo), c.front), 1, 5), c.rows1to5)
        << c.style << " " << c.logo << (c.front ? " front" : " back");
  }
  const Canvas capBack = hatted("short", item("cap-back"), false);
  EXPECT_EQ(cellAt(capBack, 0, 5), 'C');
  // A shaped hat with a logo text gets the mark as well.
  EXPECT_EQ(cellAt(hatted("short", item("bucket", "x")), 8, 2), 'n');
}

TEST(Hats, BucketCapBackAndSpaceShapes) {
  // "bucket": a brim and a droop, nothing above the crown in either facing.
  for (bool front : {true, false}) {
    const Canvas bucket = hatted("short", item("bucket"), front);
    // The bucket hat draws nothing from row -5 to -1 across x -3 to 15.
    EXPECT_EQ(headRows(bucket, -5, -1, -3, 15), Strings(5, std::string(19, '.'))) << front;
  }
  // "cap-back": the peak is the one cell (0, 5), and only in back facings.
  const Canvas capBack = hatted("short", item("cap-back"), false);
  EXPECT_EQ(cellAt(capBack, 0, 5), 'C');
  // Behind, the peak is the single cell (0, 5); the cell to its left stays empty.
  EXPECT_EQ(cellAt(capBack, -1, 5), '.');
  // In front, cap-back is compared to an unknown hat's output over the whole window.
  EXPECT_EQ(headRows(hatted("short", item("cap-back"), true), -5, 12, -3, 15),
            headRows(hatted("short", item("no-such-hat"), true), -5, 12, -3, 15));
  // "space": the visor is row 6 from x 5 to 11, with the glint at (10, 5).
  const Canvas space = hatted("short", item("space"), true);
  // The visor letter 'a' appears only on row 6 from x 5 to 11, anywhere in x -1 to 13 and rows -1
  // to 11.
  for (int y = -1; y <= 11; ++y)
    for (int x = -1; x <= 13; ++x)
      EXPECT_EQ(cellAt(space, x, y) == 'a', y == 6 && x >= 5 && x <= 11) << x << "," << y;
  EXPECT_EQ(cellAt(space, 10, 5), 'w');
}

TEST(Hats, HelmetDomeAndBrim) {
  // Behind, the helmet's dome begins at x 4 to 8 on rows -1 and 0. Its brim on row 5 spans the
  // full window, x -1 to 13.
  EXPECT_EQ(headRows(hatted("short", item("helmet"), false), -1, 6, -1, 13),
            (Strings{".....ccccc.....", ".....ccccc.....", "...ccccccccc...", "..ccccccccccc..", "..ccccccccccc..",
                     "..ccccccccccc..", "CCCCCCCCCCCCCCC", "..CCCCCCCCCCC.."}));
}

TEST(Hats, OrnamentsLeaveTheHairAlone) {
  // No cover: hair, even above the crown, is only ever overdrawn by the ornament's own cells.
  for (const char* style : {"crown", "tiara", "halo"}) {
    const Canvas bare = head("mohawk");
    const Canvas worn = hatted("mohawk", item(style));
    // Every cell that changes must hold one of the ornament letters 'c', 'q' or 'a'. Rows 1 to 11
    // must match the bare mohawk.
    for (size_t i = 0; i < bare.cells.size(); ++i) {
      if (worn.cells[i] == bare.cells[i]) continue;
      EXPECT_NE(std::string_view("cqa").find(worn.cells[i]), std::string_view::npos) << style << " cell " << i;
    }
    EXPECT_EQ(headRows(worn, 1, 11), headRows(bare, 1, 11)) << style;
  }
  // The crown sits on rows -3 to -1, with its jewel 'q' at (6, -2).
  EXPECT_EQ(headRows(hatted("short", item("crown")), -3, -1),
            (Strings{"...c..c..c...", "...cccqccc...", "...ccccccc..."}));
  // The headband fills row 2 from x 1 to 11. The sweatband alternates 'w' and 'c' on row 3.
  EXPECT_EQ(headRows(hatted("short", item("headband")), 2, 2), Strings{".ccccccccccc."});
  EXPECT_EQ(headRows(hatted("short", item("sweatband")), 3, 3), Strings{".wcwcwcwcwcw."});
  // The flower crown puts 'q' on row 0 and a repeating 'c', 'w', hair pattern on row 1.
  EXPECT_EQ(headRows(hatted("short", item("flower-crown")), 0, 1),
            (Strings{"...qhhqhhq...", ".cwhcwhcwhcw."}));
}

// =============================================================================================
// Glasses
// =============================================================================================

TEST(Glasses, CellsAroundTheEyes) {
  const struct {
    const char* style;
    Strings rows4to9;
  } cases[] = {
      {"glasses", {".hhhhhhhsshh.", ".hhhHsjjjjjj.", ".hhSssjejjej.", ".hhSsssesses.", "..hsssssssss.",
                   "..ssssssmmss."}},
      {"sunglasses", {".hhhhhhhsshh.", ".hhhHsjjjjjj.", ".hhSssakjakj.", ".hhSsskkskks.", "..hsssssssss.",
                      "..ssssssmmss."}},
      {"goggles", {".hhhhhhhsshh.", ".jjjjjjjjjjjj", ".hhSssaajaaj.", ".hhSssaasaaj.", "..hsssssssss.",
                   "..ssssssmmss."}},
      {"eyepatch", {".hkkkkkkkkkkk", ".hhhHsssskkk.", ".hhSssseskkk.", ".hhSsssessks.", "..hsssssssss.",
                    "..ssssssmmss."}},
      {"monocle", {".hhhhhhhsshh.", ".hhhHssssjjj.", ".hhSsssesjej.", ".hhSsssesjjj.", "..hssssssssj.",
                   "..ssssssmmssj"}},
      {"star", {".hhhhhhjssjh.", ".hhhHsjjsjjs.", ".hhSssqjkqjs.", ".hhSsssjssjs.", "..hsssssssss.",
                "..ssssssmmss."}},
      {"3d", {".hhhhhhhsshh.", ".hhhHsjjjjjj.", ".hhSssqqwaas.", ".hhSssqqsaas.", "..hsssssssss.",
              "..ssssssmmss."}},
      {"no-such-glasses", {".hhhhhhhsshh.", ".hhhHsssssss.", ".hhSsssesses.", ".hhSsssesses.", "..hsssssssss.",
                           "..ssssssmmss."}},
  };
  // Each eyewear is painted on a fresh bare front head and compared over rows 4 to 9.
  for (const auto& c : cases) {
    Canvas h = head("short");
    const data::Item glasses = item(c.style);
    // Glasses and sunglasses use paintGlasses; every other name goes to paintEyewear. The unknown
    // name shows that this path leaves the face as it was.
    if (glasses.style == "glasses" || glasses.style == "sunglasses") paintGlasses(h, glasses);
    else paintEyewear(h, glasses);
    EXPECT_EQ(headRows(h, 4, 9), c.rows4to9) << c.style;
  }
}

// =============================================================================================
// Head extras
// =============================================================================================

Canvas withExtra(const char* style, bool front, bool hatWorn) {
  // Names accepted as head extras go to paintHeadExtra; every other name falls through to
  // paintEarPiece. An unknown name leaves the head unchanged.
  Canvas c = head("short", front);
  const data::Item extra = item(style);
  if (isHeadExtra(extra.style)) paintHeadExtra(c, extra, front, hatWorn);
  else paintEarPiece(c, extra, front, hatWorn);
  return c;
}

TEST(HeadExtras, TopPiecesRiseOverAHat) {
  // Without a hat, the bunny ears stand on rows -5 to -1 with the inner 'q' on rows -4 to -2. With
  // a hat worn they rise one row, so row -6 shows their tops.
  EXPECT_EQ(headRows(withExtra("bunny-ears", true, false), -6, 0),
            (Strings{".............", "....xx..xx...", "....xq..xq...", "....xq..xq...", "....xq..xq...",
                     "....xx..xx...", "....hhhhh...."}));
  EXPECT_EQ(headRows(withExtra("bunny-ears", true, true), -6, -6), Strings{"....xx..xx..."});
  // Headphones move above a hat; cat ears sit on the crown regardless.
  EXPECT_EQ(headRows(withExtra("headphones", true, false), 0, 0), Strings{"....xxxxx...."});
  // With a hat, the headphone band moves from row 0 up to row -1, and row 0 keeps its hair.
  EXPECT_EQ(headRows(withExtra("headphones", true, true), -1, 0), (Strings{"....xxxxx....", "....hhhhh...."}));
  // Behind, the headphones show as 'XX' at x 10 and 11 on row 5.
  EXPECT_EQ(headRows(withExtra("headphones", false, false), 5, 5), Strings{".hhhhhhhhhXX."});
  // The cat ears stay at rows -1 and 0 whether or not a hat is worn.
  for (bool hat : {false, true})
    EXPECT_EQ(headRows(withExtra("ears", true, hat), -1, 0), (Strings{"...K.....K...", "..KqKhhhKqK.."}));
}

TEST(HeadExtras, FacePiecesByFacing) {
  // The mask covers x 5 to 11 on rows 8 to 10, and row 7 gets a single 'X' at x 4.
  EXPECT_EQ(headRows(withExtra("mask", true, false), 7, 10),
            (Strings{".hhSXssesses.", "..hssxxxxxxx.", "..sssxxxxxxx.", "...ssxxxxxxx."}));
  // The hoop hangs from x 2 on row 9 down to row 11, on the left of the face.
  EXPECT_EQ(headRows(withExtra("hoops", true, false), 9, 11),
            (Strings{"..xsssssmmss.", ".x.xsssssss..", "..x..SSS....."}));
  EXPECT_EQ(headRows(withExtra("flower", false, false), 1, 3),
            (Strings{"..hhhhhhhhx..", ".hhhhhhhhxwx.", ".hhhhhhhhhxh."}));
  // The clown nose draws nothing from behind.
  EXPECT_EQ(withExtra("clown-nose", false, false).cells, head("short", false).cells);
  EXPECT_EQ(withExtra("no-such-extra", true, false).cells, head("short").cells);
}

}  // namespace
}  // namespace avatar
