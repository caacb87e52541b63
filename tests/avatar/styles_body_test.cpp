// Styles drawn through the plotters after the stretch: bags, neckwear, back pieces and the top
// details (necklines, prints and motifs).

#include <gtest/gtest.h>

#include "avatar/figure.h"
#include "data/look.h"

namespace avatar {
namespace {

using Strings = std::vector<std::string>;

// Builds an item with only the style and colour set; every other field keeps its default. The bag
// and extra helpers leave the colour empty, while the top-detail helper passes one so the contrast
// letter can be read from it.
data::Item item(std::string style, std::string colour = "") {
  data::Item i;
  i.style = std::move(style);
  i.colour = std::move(colour);
  return i;
}

// A canvas and the plotters of a standard body (both maps and the row list the identity).
struct Board {
  // Starts as an untouched canvas; an empty board therefore counts Canvas::kSize squared '.'
  // cells, which the "draws nothing" checks compare against.
  Canvas canvas;
  BodyTransform transform;
  // upper and lower are the first two build arguments of bodyTransform. Zero for both gives the
  // standard build, under which a stretched row lands unchanged, so the expected strings can be
  // read straight off kBody.
  explicit Board(bool seated = false, int upper = 0, int lower = 0)
      : transform(bodyTransform(upper, lower, 0, 0, seated)) {}
  // The returned Plotters point into this Board. Call it on the board that is actually painted,
  // and call it again after the board is copied or moved, because old pointers would still name
  // the earlier object.
  Plotters plotters() { return Plotters{&canvas, &transform}; }
  // Bounds are inclusive: the default columns 0 to 12 give 13-character strings, and rows(12, 16)
  // gives five strings.
  Strings rows(int y0, int y1, int x0 = 0, int x1 = 12) const { return dumpRows(canvas, x0, x1, y0, y1); }
  // Counts the whole canvas, including cells outside any window a test dumps, so a stray cell
  // anywhere changes the result.
  int count(char letter) const { return int(std::count(canvas.cells.begin(), canvas.cells.end(), letter)); }
};

// The standing front body, stretched by the board's transform, so that underpaint has something
// to go around.
void fillBody(Board& b) {
  // Rows 12 to 18 of the front body. 't', 'U', 'u', 's' and 'T' are the cells the front pieces
  // have to leave in place.
  static constexpr std::string_view kBody[] = {"...tttttttt..", "..Uttttttttu.", "..Uttttttttu.", "..Uttttttttu.",
                                               "..Uttttttttu.", "..sTttttttts.", "..sTttttttts."};
  Canvas body;
  // Painted from row 12, column 0, on a separate canvas so that it goes through the same stretch
  // as the plotters.
  paintRows(body, Rows(kBody), 12, 0);
  // Rows 19 to 26 all repeat one leg row, 'p' from x 3 to 10, which the yoga mat and cape checks
  // test against.
  for (int y = 19; y <= 26; ++y) paintRows(body, {"...pppppppp.."}, y, 0);
  // The feet on row 27 leave a gap at x 6 between the two shoes.
  paintRows(body, {"..bbbb.bbbbb."}, 27, 0);
  // Stretched into the board after the transform is built, so the body and the bag both use one
  // mapping. With upper and lower non-zero, the body is widened exactly as the pieces drawn after
  // it are.
  stretch(body, b.canvas, b.transform);
}

// The body, when asked for, is painted before the bag, so that front pieces can be checked for
// going around it rather than over it.
Board bag(const char* style, bool front, bool seated = false, bool body = false) {
  Board b(seated);
  if (body) fillBody(b);
  const data::Item it = item(style);
  // The listed test is case-sensitive, so "Backpack" takes the named path. An unlisted name draws
  // nothing there, as UnknownStylesDrawNothing shows.
  if (isListedBag(it.style)) paintListedBag(b.plotters(), it, front, seated);
  else paintNamedBag(b.plotters(), it, front, seated);
  return b;
}

// =============================================================================================
// Bags
// =============================================================================================

TEST(Bags, BackpackShowsStrapsInFrontAndThePackBehind) {
  // From the front only two straps show, at x 4 and x 9 on rows 12 to 15. From behind, the pack
  // fills x 4 to 8 on rows 13 to 18 and shades its right column with 'Y'.
  EXPECT_EQ(bag("backpack", true).rows(12, 16),
            (Strings{"....i....i...", "....i....i...", "....i....i...", "....i....i...", "............."}));
  EXPECT_EQ(bag("backpack", false).rows(12, 19),
            (Strings{".............", "....YYYYY....", "....yyyyY....", "....yyyyY....", "....yYYYY....",
                     "....yyyyY....", "....yyyyY....", "............."}));
}

TEST(Bags, ListedPacksAndShoulderBags) {
  // Behind, the hiking pack spans x 3 to 9 from row 10, with a strap row 'i' on top and a 'Y' band
  // on row 14.
  EXPECT_EQ(bag("hiking", false).rows(9, 15),
            (Strings{".............", "...iiiiiii...", "...yyyyyyy...", "...yyyyyyy...", "...yyyyyyy...",
                     "...YYYYYYY...", "...yyyyyyy..."}));
  // In front with the body filled, only the two pack edges at x 2 and x 10 on row 9 stay visible,
  // beside the shoulders.
  EXPECT_EQ(bag("hiking", true, false, true).rows(9, 9), Strings{"..y.......y.."});
  // The strap steps one column right per row, from (3, 12) to (8, 17), and then meets the pouch at
  // x 9 to 11.
  EXPECT_EQ(bag("crossbody", true).rows(12, 19),
            (Strings{"...i.........", "....i........", ".....i.......", "......i......", ".......i.....",
                     "........iYYY.", ".........yyy.", ".........yyy."}));
  // The satchel sits on the right in front (window x 8 to 13) and is mirrored to x 0 to 3 behind,
  // with its strap cell at x 4.
  EXPECT_EQ(bag("satchel", true).rows(17, 19, 8, 13), (Strings{"iYYYY.", ".yyyy.", ".yyyy."}));
  EXPECT_EQ(bag("satchel", false).rows(17, 19, 0, 4), (Strings{"YYYYi", "yyyy.", "yyyy."}));
  // Behind, the fanny pack is a single strap row, x 3 to 10 on row 18.
  EXPECT_EQ(bag("fannypack", false).rows(17, 19), (Strings{".............", "...iiiiiiii..", "............."}));
}

TEST(Bags, CarriedThingsHangFromTheRightHand) {
  // The handle 'i' steps right from (11, 17) to (12, 19), and the case body starts on row 19 with
  // its 'Y' edge on row 22.
  EXPECT_EQ(bag("briefcase", true).rows(17, 23, 8, 15),
            (Strings{"...i....", "....i...", "..yyiyy.", "..yyyyy.", "..yyyyy.", "..YYYYY.", "........"}));
  EXPECT_EQ(bag("basket", false).rows(17, 21, 8, 15),
            (Strings{"...i....", "...wiq..", "..yyyyy.", "..yyyyy.", "..YYYYY."}));
  // Standing the board reaches row 25 with wheels at 16 and 24; seated, row 21 with 16 and 20.
  EXPECT_EQ(bag("skateboard", false).rows(15, 26, 11, 14),
            (Strings{".yY.", ".yyk", ".yy.", "syy.", ".yy.", ".yy.", ".yy.", ".yy.", ".yy.", ".yyk", ".yY.",
                     "...."}));
  // Seated, the board is shorter: it ends on row 21 and has its lower wheel 'k' at (14, 20).
  EXPECT_EQ(bag("skateboard", false, true).rows(20, 22, 12, 14), (Strings{"yyk", "yY.", "..."}));
  // The guitar from behind: a band from the left shoulder down to the right hip.
  const Board guitar = bag("guitar", false);
  // The band starts at the left shoulder (x 4 and 5 on row 8), widens through the middle rows and
  // reaches x 9 to 11 on row 23.
  EXPECT_EQ(guitar.rows(8, 8), Strings{"....YY......."});
  EXPECT_EQ(guitar.rows(14, 15), (Strings{"......yy.....", "......yyy...."}));
  EXPECT_EQ(guitar.rows(23, 23), Strings{".........yyy."});
}

TEST(Bags, FrontPiecesOnlyGoAroundTheBody) {
  // The mat is pushed out beside the body: at x 1 and 2 by the head and shoulders on row 11, and
  // at x 11 and 12 outside the legs on row 20, leaving every 'p' cell untouched.
  const Board mat = bag("yogamat", true, false, true);
  EXPECT_EQ(mat.rows(11, 11), Strings{".yY.........."});
  EXPECT_EQ(mat.rows(20, 20), Strings{"...ppppppppyY"});
  // The body's own 's' at x 11 survives while the board's cells fill x 12 and 13.
  EXPECT_EQ(bag("skateboard", true, false, true).rows(18, 19, 11, 14), (Strings{"syy.", ".yy."}));
}

// Covers an empty name, a name in the wrong case and a name missing from both bag lists, each in
// both facings.
TEST(Bags, UnknownStylesDrawNothing) {
  for (const char* style : {"", "Backpack", "suitcase"})
    for (bool front : {true, false}) EXPECT_EQ(bag(style, front).count('.'), Canvas::kSize * Canvas::kSize);
}

// =============================================================================================
// Neckwear and back pieces
// =============================================================================================

Board extra(const char* style, bool front, bool body = false, int upper = 0) {
  // One value sets both build arguments; 2 gives the broad build that the cape test uses.
  Board b(false, upper, upper);
  if (body) fillBody(b);
  const data::Item it = item(style);
  // Both tests run independently rather than as an else-chain, so each painter is reached only
  // through its own predicate.
  if (isNeckwear(it.style)) paintNeckwear(b.plotters(), it, front);
  if (isBackPiece(it.style)) paintBackPiece(b.plotters(), it, front);
  return b;
}

TEST(Neckwear, FrontAndBack) {
  // The long scarf's two ends hang in front to row 16, at x 4 and at x 8 to 9. From behind only
  // the wrap on rows 12 and 13 shows.
  EXPECT_EQ(extra("scarf-long", true).rows(12, 18),
            (Strings{"...xxxxxxxx..", "....XXXXXX...", "....x...xx...", "....x...xx...", "....x...xx...",
                     "....x...xx...", "............."}));
  EXPECT_EQ(extra("scarf", false).rows(12, 14),
            (Strings{"...xxxxxxxx..", "....XXXXXX...", "............."}));
  // The lei's lower row, with its 'w' flowers, is drawn only in front; both facings share the top
  // row.
  EXPECT_EQ(extra("lei", true).rows(12, 13), (Strings{"...xqxqxqxq..", ".....wxwx...."}));
  EXPECT_EQ(extra("lei", false).rows(12, 13), (Strings{"...xqxqxqxq..", "............."}));
  // The sash runs one column per row from x 3 to x 10 and is identical in both facings.
  const Strings sash = {"...xx........", "....xx.......", ".....xx......", "......xx.....",
                        ".......xx....", "........xx...", ".........xx.."};
  EXPECT_EQ(extra("sash", true).rows(12, 18), sash);
  EXPECT_EQ(extra("sash", false).rows(12, 18), sash);
  // Every chest piece draws nothing from behind.
  for (const char* chest : {"bowtie", "necktie", "choker", "chain", "pearls", "medal"})
    EXPECT_EQ(extra(chest, false).count('.'), Canvas::kSize * Canvas::kSize) << chest;
  // The knot 'X' is at (7, 12), and the blade runs down to row 16.
  EXPECT_EQ(extra("necktie", true).rows(12, 17, 7, 7), (Strings{"X", "x", "x", "x", "x", "."}));
}

TEST(BackPieces, CapeGoesAroundTheBodyInFrontAndOverItBehind) {
  const Board front = extra("cape", true, true);
  // The cape keeps the body's 't', 'U' and 'u' cells and adds its edges at x 1 and x 12, so in
  // front it only frames the body.
  EXPECT_EQ(front.rows(12, 13), (Strings{".XxxttttttxxX", ".XUttttttttuX"}));
  EXPECT_EQ(front.rows(19, 19), Strings{".XxppppppppxX"});
  // Row 25 carries no cape cells: in front it stops above the lower legs.
  EXPECT_EQ(front.rows(25, 25), Strings{"...pppppppp.."});
  // Behind, the cape covers every body cell from row 12 to row 24.
  EXPECT_EQ(extra("cape", false, true).rows(12, 24), Strings(13, ".XxxxxxxxxxxX"));
  // A broad build repeats body columns; the cape still covers the whole back.
  const Board broad = extra("cape", false, true, 2);
  // With upper 2 some body columns are repeated. The check proves that no torso 't' is left
  // uncovered on row 15 across x 0 to 11.
  for (int x = 0; x <= 11; ++x) EXPECT_NE(cellAt(broad.canvas, x, 15), 't') << x;
}

TEST(BackPieces, WingsAndTail) {
  // The window runs from x -3 to 16 (20 columns) because the wings reach past the 13-column body
  // on both sides.
  const Board bat = extra("bat-wings", false);
  EXPECT_EQ(bat.rows(11, 16, -3, 16),
            (Strings{"x..................x", "xx......X..X......xx", "xxx.....X..X.....xxx",
                     "x.xx....X..X....xx.x", "...x....X..X....x...", "........X..X........"}));
  // In front the wings show only beside the body; the arms keep their cells.
  const Board fairy = extra("fairy-wings", true, true);
  // Only cells outside the body get wing letters; the torso row keeps its 't', 'U' and 'u' between
  // them.
  EXPECT_EQ(fairy.rows(11, 13, -3, 16),
            (Strings{"..xx............xx..", ".xxx..tttttttt..xxx.", "xxxx.Uttttttttu.xxxx"}));
  // Behind, the tail curls from (7, 19) to the right and ends at (10, 22).
  EXPECT_EQ(extra("tail", false).rows(19, 22, 7, 11), (Strings{"x....", "x...x", ".x..X", "..xX."}));
  // In front, only the tail tip beside the body at x 12 and 13 shows.
  EXPECT_EQ(extra("tail", true, true).rows(19, 21, 11, 13), (Strings{"..X", "..x", ".x."}));
}

// =============================================================================================
// Top details
// =============================================================================================

TopStyle topWith(std::string neckline, std::vector<std::string> features, std::string sleeves = "short") {
  // Builds a top style with no top item attached. Sleeves default to "short" so that cuff tests
  // get drawn cuffs unless they say otherwise.
  TopStyle t;
  t.sleeves = std::move(sleeves);
  t.neckline = std::move(neckline);
  t.features = std::move(features);
  return t;
}

// The tee item lives on the stack and only its address is passed in. Any later use of that pointer
// after this function returns would be a dangling read.
Board details(const TopStyle& style, bool front, const char* colour = "#1f2a5c") {
  Board b;
  const data::Item top = item("tee", colour);
  // Paints onto an empty board, so every non-'.' cell comes from the details alone.
  paintTopDetails(b.plotters(), style, front, &top);
  return b;
}

TEST(TopDetails, ContrastFollowsTheTopColour) {
  const struct {
    const char* colour;
    char letter;
  } cases[] = {{"#f4f4f4", 'k'}, {"#1f2a5c", 'w'}, {"", 'w'}, {"#888888", 'w'}, {"#aaaaaa", 'w'},
               {"#b0b0b0", 'k'}, {"garbage", 'w'}, {"#", 'w'}, {"#ffffffffffffffffffff", 'w'}};
  // The cell at (7, 13) is a button, drawn in whatever contrast letter the top's colour selects.
  // The cases pin the switch between #aaaaaa ('w') and #b0b0b0 ('k'), and show that empty,
  // malformed and overlong colours read as 'w'.
  for (const auto& c : cases)
    EXPECT_EQ(cellAt(details(topWith("", {"buttons"}), true, c.colour).canvas, 7, 13), c.letter) << c.colour;
  // No top item at all reads as mid grey.
  Board b;
  // A null top item is allowed; the dot at (4, 13) then takes 'w'.
  paintTopDetails(b.plotters(), topWith("", {"dots"}), true, nullptr);
  EXPECT_EQ(cellAt(b.canvas, 4, 13), 'w');
}

TEST(TopDetails, NecklinesByFacing) {
  const struct {
    const char* neckline;
    bool front;
    Strings rows10to14;
  } cases[] = {
      {"turtle", true, {".............", ".....ttttt...", "....TTTTTT...", ".............", "............."}},
      {"hood", false, {"....TTTTT....", "...ttttttt...", "....TTTTT....", ".............", "............."}},
      {"tux", true, {".............", ".............", "......kkk....", "......TwT....", "......TwT...."}},
      {"tux", false, {".............", ".............", "....TTTTT....", ".............", "............."}},
      {"sailor", false, {".............", ".............", "...qqqqqqqq..", "...qqqqqqqq..", "...wwwwwwww.."}},
      {"v", false, {".............", ".............", ".............", ".............", "............."}},
      {"henley", true, {".............", ".............", "......s......", ".......w.....", ".......T....."}},
  };
  // Each neckline is compared over rows 10 to 14 on its own, with no features, so every cell in
  // the expected rows belongs to that neckline. The "v" case shows a neckline that draws nothing
  // from behind.
  for (const auto& c : cases)
    EXPECT_EQ(details(topWith(c.neckline, {}), c.front).rows(10, 14), c.rows10to14)
        << c.neckline << (c.front ? " front" : " back");
  // An open front is two 'w' columns at x 6 and 7, running from row 12 to row 18.
  EXPECT_EQ(details(topWith("open", {}), true).rows(12, 18, 5, 8), Strings(7, ".ww."));
}

TEST(TopDetails, FeaturesDrawInTheirFixedOrder) {
  // The pocket comes after the logo whatever the list says.
  for (const auto& order : {std::vector<std::string>{"logo", "pocket"}, std::vector<std::string>{"pocket", "logo"}})
    EXPECT_EQ(details(topWith("", order), true).rows(14, 15), (Strings{"........LTT..", ".........L..."}));
  // Stripes in the contrast letter, then a belt over the last row.
  EXPECT_EQ(details(topWith("", {"belt", "stripes"}), false, "#f4f4f4").rows(14, 18, 2, 11),
            (Strings{".kkkkkkkk.", "..........", ".kkkkkkkk.", "..........", ".kkkkkkkk."}));
  // The number has different cells in front and behind, but both fit within x 3 to 9 on rows 14 to
  // 16.
  EXPECT_EQ(details(topWith("", {"number"}), true).rows(14, 16, 3, 9), (Strings{".w.www.", ".w.w.w.", ".w.www."}));
  EXPECT_EQ(details(topWith("", {"number"}), false).rows(14, 16, 3, 9), (Strings{"..www..", "..w.w..", "..www.."}));
  // On a light top the double feature marks x 5 and x 9 of row 14 with 'T'.
  EXPECT_EQ(details(topWith("", {"double"}), true, "#f4f4f4").rows(14, 14, 4, 10), Strings{".T...T."});
}

TEST(TopDetails, MotifsCuffsAndRaglan) {
  // The heart and the ring each take a 3 by 3 block at x 6 to 8 from row 14, in 'w' and 'L'
  // respectively.
  EXPECT_EQ(details(topWith("", {"motif:heart"}), true).rows(14, 16, 6, 8), (Strings{"w.w", "www", ".w."}));
  EXPECT_EQ(details(topWith("", {"motif:ring"}), true).rows(14, 16, 6, 8), (Strings{".L.", "L.L", ".L."}));
  // A motif can be limited to one facing: the bolt draws nothing from behind, and the anchor draws
  // nothing in front.
  EXPECT_EQ(details(topWith("", {"motif:bolt"}), false).count('.'), Canvas::kSize * Canvas::kSize);
  EXPECT_EQ(details(topWith("", {"motif:anchor"}), true).count('.'), Canvas::kSize * Canvas::kSize);
  // Short sleeves put cuffs at x 2 and x 11 on row 14.
  EXPECT_EQ(details(topWith("", {"cuffs"}, "short"), true).rows(14, 14), Strings{"..w........w."});
  // Empty sleeves and "none" both mean there is nothing to cuff, so no 'w' is drawn anywhere.
  for (const char* sleeves : {"", "none"})
    EXPECT_EQ(details(topWith("", {"cuffs"}, sleeves), true).count('w'), 0) << sleeves;
  // Behind, raglan seams are 'w' at x 2 and x 11 on rows 13 to 16.
  EXPECT_EQ(details(topWith("", {}, "raglan"), false).rows(13, 16, 2, 11), Strings(4, "w........w"));
}

}  // namespace
}  // namespace avatar
