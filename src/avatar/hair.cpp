// Head and hair: the head templates, then the hair style over them (head canvas, never
// stretched). Every style is a fixed edit of the bare head for the front and for the back. The
// front face looks to the right, so hair that hangs down the side hangs at the left (x 0 to 2).
// Letters: "h" hair, "H" its shade, "z"/"Z" shaved or faded hair, "k" ties and bands.
//
// [SECTION] Templates and primitives
// [SECTION] Edit helpers
// [SECTION] Base styles     the eight styles of the base head painter
// [SECTION] More styles     the named styles tried after them
// [SECTION] Head and streaks

#include <algorithm>
#include <vector>

#include "avatar/hair.h"

namespace avatar {

// =============================================================================================
// [SECTION] Templates and primitives
// =============================================================================================

namespace {

// Twelve rows of thirteen columns are drawn at cell (0, 0), so the row index is y and the
// character index is x. The eyes "e" sit at x 7 and 10 of rows 6 and 7, the mouth "m" at x 8 and 9
// of row 9, and the neck "S" at x 5 to 7 of row 11.
constexpr std::string_view kHeadFront[] = {
    "....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhsshh.", ".hhhHsssssss.",
    ".hhSsssesses.", ".hhSsssesses.", "..hsssssssss.", "..ssssssmmss.", "...ssssssss..", ".....SSS....."};
// The back view has the same outline, with hair down to row 9, shaded "H" along its lower edge,
// and neck skin below. The "S" at x 10 of rows 6 and 7 mirrors the front's "S" at x 3.
constexpr std::string_view kHeadBack[] = {
    "....hhhhh....", "..hhhhhhhhh..", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.", ".hhhhhhhhhhh.",
    ".hhhhhhhhhSh.", ".hhhhhhhhhSh.", "..hhhhhhhhh..", "..hHHHHHHHh..", "....SSSSSS...", ".....SSS....."};

}  // namespace

// Returns a view of one of the two constexpr arrays, so it stays valid for the whole program.
std::span<const std::string_view> headTemplate(bool front) { return front ? kHeadFront : kHeadBack; }

// Each non-empty cell whose letter is in `from` takes the letter at the same index in `to`.
// Letters not in `from`, or whose index is past the end of `to`, stay. For example, ("hH", "sS")
// turns all hair into skin for "bald". Empty cells are skipped before the lookup.
void recolour(Canvas& canvas, std::string_view from, std::string_view to) {
  for (char& c : canvas.cells) {
    if (c == '.') continue;
    const size_t i = from.find(c);
    if (i != std::string_view::npos && i < to.size()) c = to[i];
  }
}

// The arguments go y before x, the reverse of paintRows. Row i lands on y + i starting at column
// x, and rows may differ in length. "." leaves a cell alone and "_" writes ".", which is the only
// way a stamp can erase.
void stampRows(Canvas& canvas, int y, int x, std::initializer_list<std::string_view> rows) {
  int i = 0;
  for (std::string_view row : rows) {
    for (size_t j = 0; j < row.size(); ++j)
      if (row[j] != '.') setCell(canvas, x + int(j), y + i, row[j] == '_' ? '.' : row[j]);
    ++i;
  }
}

// =============================================================================================
// [SECTION] Edit helpers
// =============================================================================================

namespace {

bool isHair(char c) { return c == 'h' || c == 'H'; }

// Recolours the hair of a box: "h" to `light`, "H" to `dark`.
void hairBox(Canvas& c, int x0, int x1, int y0, int y1, char light, char dark) {
  // Only "h" and "H" change, so a box drawn over the face recolours just the hair inside it.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const char cell = cellAt(c, x, y);
      if (cell == 'h') setCell(c, x, y, light);
      else if (cell == 'H') setCell(c, x, y, dark);
    }
}

// Shaved or faded hair: every hair cell of the box becomes "z" or "Z".
void fade(Canvas& c, int x0, int x1, int y0, int y1) { hairBox(c, x0, x1, y0, y1, 'z', 'Z'); }
// Columns -32 to 95 and rows up to 95 are the canvas's whole range, so everything from row y0 down
// fades across the full width.
void fadeFrom(Canvas& c, int y0) { fade(c, -32, 95, y0, 95); }

// Hair in columns of alternating light and shade, like locs or rows running front to back.
void columns(Canvas& c, int x0, int x1, int y0, int y1) {
  // Only cells that are already hair change, so the stripes follow the silhouette: odd x is
  // shaded, even x is light.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (isHair(cellAt(c, x, y))) setCell(c, x, y, (x & 1) ? 'H' : 'h');
}

// A braid: two columns whose shade alternates from row to row, crossing over.
void braid(Canvas& c, int x, int y0, int y1) {
  // On each row the two columns hold opposite letters, and both swap on the next row. At y 8,
  // column x is "h" and x + 1 is "H"; at y 9 it is the reverse.
  for (int y = y0; y <= y1; ++y) {
    setCell(c, x, y, (y & 1) ? 'H' : 'h');
    setCell(c, x + 1, y, (y & 1) ? 'h' : 'H');
  }
}

// A round mass of hair around the head (afros, puffs), behind the face: only empty and hair
// cells take it. Curls of shade are scattered over it in a fixed pattern.
void puff(Canvas& c, double cx, double cy, double rx, double ry) {
  // int() truncates toward zero, so for the front afro int(5.0 - 7.6) is -2 and the box starts at
  // x -3. The box only needs to enclose the ellipse; the test below trims it.
  for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y)
    for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
      // The offsets are normalised by the radii, so a cell is inside when dx² + dy² is at most 1.
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      if (dx * dx + dy * dy > 1.0) continue;
      const char cell = cellAt(c, x, y);
      // Skin, eyes and any other letter stop the puff, so the face and neck stay in front of it.
      if (cell != '.' && !isHair(cell)) continue;
      // The 64 keeps the sum positive everywhere the box reaches; the least is 3 * -3 + 5 * -3 +
      // 64 = 40, at (-3, -3). So % never sees a negative. For example, (2, 0) gives 70, a multiple
      // of 7, so it is shaded, while (0, 0) gives 64 and stays "h".
      setCell(c, x, y, (x * 3 + y * 5 + 64) % 7 == 0 ? 'H' : 'h');
    }
}

// The "curly" crop: from row -2, one column wider on each side, scattered curls.
void curlyCrop(Canvas& c, bool front) {
  // Rows from y 1 down are thirteen wide, reaching x 0 and 12, one column past the template on
  // each side. In front, only short rows at the left are stamped from y 5, so the face stays
  // uncovered. The back version covers every row down to y 9.
  if (front)
    stampRows(c, -2, 0, {"....hh.hh....", "..hhHhhhhHh..", ".hhhhhhHhhhh.", "hhHhhhhhhhhHh", "hhhhhHhhhhhhh",
                         "hHhhhhhhhhhhh", "hhhhhHhsshhHh", "hhhH", "hhh", "hHh", "hh"});
  else
    stampRows(c, -2, 0, {"....hh.hh....", "..hhHhhhhHh..", ".hhhhhhHhhhh.", "hhHhhhhhhhhHh", "hhhhhHhhhhhhh",
                         "hHhhhhhhhhhhh", "hhhhhhhHhhhhh", "hhhHhhhhhhhHh", "hhhhhhhhhhShh", "hHhhhhhhhhShh",
                         ".hhhhHhhhhhh.", ".hHhHhHhHhHh."});
}

// The "bob" fringe across the forehead and the hair down both cheeks.
void bobFront(Canvas& c) {
  // Rows 0 to 11 are redrawn from x 1, face included. Hair thus takes x 1 and 2 down to row 10,
  // while the face letters repeat the template's.
  stampRows(c, 0, 1, {"...hhhhh...", ".hhhhhhhhh.", "hhhhhhhhhhh", "hhhhhhhhhhh", "hhhhhhhhhhh",
                      "hhhHhhhhhhs", "hhSsssesses", "hhSsssesses", "hhsssssssss", "hhsssssmmss",
                      "Hhhsssssss_", "....SSS...."});
}

// A long strand of hair down the left side (behind the ear), x 0 to 2 from row 8 to `last`,
// joined to the head above it and shaded on its outer edge and tip.
void leftStrand(Canvas& c, int last) {
  // The three cells at x 0 on rows 5 to 7 join the strand, which starts at row 8, to the hair
  // above. With last 17 the strand is ten rows tall, and x 0 and the last row get the shade.
  stampRows(c, 5, 0, {"h", "h", "h"});
  for (int y = 8; y <= last; ++y)
    for (int x = 0; x <= 2; ++x) setCell(c, x, y, x == 0 || y == last ? 'H' : 'h');
}

// Hair hanging over the back from row 8 to `last`, x0 to x1, with a shaded tip row.
void backHang(Canvas& c, int x0, int x1, int last) {
  // The fill runs first and the edges and tip are shaded over it. The fill stops at last - 1 and
  // the tip skips x0 and x1. So with x0 2, x1 10 and last 17, row 17 is shaded at x 3 to 9 and its
  // corners are left unwritten.
  stampRows(c, 8, 1, {"hhhhhhhhhhh"});
  for (int y = 9; y < last; ++y) fillCells(c, x0, x1, y, y, 'h');
  fillCells(c, x0, x0, 10, last - 1, 'H');
  fillCells(c, x1, x1, 10, last - 1, 'H');
  fillCells(c, x0 + 1, x1 - 1, last, last, 'H');
}

// =============================================================================================
// [SECTION] Base styles
// =============================================================================================

void swept(Canvas& c, bool front) {
  // From behind, only three cells at x 5 to 7 above the crown change.
  if (!front) return stampRows(c, -1, 5, {"hhh"});
  // In front a wave rises at row -1 and curves to x 12 by row 2. Row 5 then lays hair over the
  // forehead skin at x 8 to 12.
  stampRows(c, -1, 6, {"hhhH", "..hhh", ".....h", "......h", "......h", "......h"});
  stampRows(c, 5, 8, {"HhhhH"});
}

void bob(Canvas& c, bool front) {
  if (front) return bobFront(c);
  stampRows(c, 0, 1, {"...hhhhh...", ".hhhhhhhhh.", "hhhhhhhhhhh", "hhhhhhhhhhh", "hhhhhhhhhhh", "hhhhhhhhhhh",
                      "hhhhhhhhhSh", "hhhhhhhhhSh", "hhhhhhhhhhh", "hhhhhhhhhhh", ".hHHHHHHHh.", "....SSS...."});
}

// In front, only x 1 and 2 hang beside the face on rows 8 to 13. From behind, the hair narrows to
// a shaded tip at row 13.
void longHair(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 8, 1, {"hh", "hh", "hh", "Hh", "Hh", "HH"});
    return;
  }
  stampRows(c, 8, 1, {"hhhhhhhhhhh", ".hhhhhhhhh.", "..hhhhhhh..", "..hhhhhhh..", "..HhhhhhH..", "...HHHHH..."});
}

void ponytail(Canvas& c, bool front) {
  if (front) {
    // Starting at x -1, one column outside the head, the tail hangs from row 3 with its tie "k" at
    // (1, 4).
    stampRows(c, 3, -1, {".h", "hhk", "hh", "hh", "Hh", "HH"});
    return;
  }
  // From behind, the tie sits at (6, 9) and the tail covers x 5 to 7 down to row 13.
  stampRows(c, 9, 5, {".k.", "hhh", "hhh", ".H.", ".H."});
}

void bun(Canvas& c, bool front) {
  if (front) return stampRows(c, -2, 1, {".hH.", "hhhH", "..h"});
  stampRows(c, -2, 4, {".hhH.", "hhhhH"});
}

void curly(Canvas& c, bool front) { curlyCrop(c, front); }

// `last` is the final row of the locs: 14 front and 15 back for "locs", 17 and 18 for "locslong".
// In front the locs hang at x 0 to 2 from row 6, and the last row leaves x 1 unwritten. From
// behind, rows 9 to last fill x 2 to 10 with only even x on the last row. Then columns() stripes
// every hair cell from row 0 down, template hair included.
void locs(Canvas& c, bool front, int last) {
  if (front) {
    for (int y = 6; y <= last; ++y)
      for (int x = 0; x <= 2; ++x)
        if (y < last || x != 1) setCell(c, x, y, (x & 1) ? 'H' : 'h');
    return;
  }
  stampRows(c, 8, 1, {"hhhhhhhhhhh"});
  for (int y = 9; y <= last; ++y)
    for (int x = 2; x <= 10; ++x)
      if (y < last || !(x & 1)) setCell(c, x, y, 'h');
  columns(c, -32, 95, 0, last);
}

// Both views restamp the whole head from row -3 at x 1: a strip of "h" runs up the middle and the
// sides become "z".
void mohawk(Canvas& c, bool front) {
  if (front)
    stampRows(c, -3, 1, {".....hh....", "....hhhh...", "...hhhhhh..", "...hhhhh...", ".zzhhhhhzz.",
                         "zzzzhhhzzzz", "zzzzzzzzzzz", "zzzzzzzsszz", "zzzZsssssss", "zzSsssesses",
                         "zzSsssesses", "_zsssssssss", "_ssssssmmss", "__ssssssss_", "....SSS...."});
  else
    stampRows(c, -3, 1, {"....hhh....", "....hhh....", "....hhh....", "...zhhhz...", ".zzzhhhzzz.",
                         "zzzzhhhzzzz", "zzzzhhhzzzz", "zzzzhhhzzzz", "zzzzhhhzzzz", "zzzzhhhzzSz",
                         "zzzzhhhzzSz", "_zzzzzzzzz_", "_zZZZZZZZz_", "...SSSSSS..", "....SSS...."});
}

// =============================================================================================
// [SECTION] More styles
// =============================================================================================

void bangs(Canvas& c, bool front) {
  // In front the bangs cover rows 4 and 5 from x 1 to 11, over the forehead skin of row 5.
  if (front) return stampRows(c, 4, 1, {"hhhhhhhhhhh", "hhhHhhhHhhh"});
  stampRows(c, 9, 2, {"hhhhhhhhh", "hHHHHHHHh"});
}

// In front there is one strand at the left; from behind, backHang covers x 2 to 10 down to row 17.
void verylong(Canvas& c, bool front) {
  if (front) return leftStrand(c, 17);
  backHang(c, 2, 10, 17);
}

void wavy(Canvas& c, bool front) {
  if (front) {
    // Ragged rows starting at x 0 give the left side a zigzag edge from row 8 to 14.
    stampRows(c, 8, 0, {".hh", "hh", "hh.", ".hh", "hhH", "hH", "H.H"});
    return;
  }
  stampRows(c, 8, 0, {".hhhhhhhhhhh", ".hhhhhhhhhh", "..hhhhhhhhhh", ".hhhhhhhhhh", "..hhhhhhhhhh", ".hhhhhhhhhh",
                      "..H.H.H.H.H"});
}

// The tie "k" goes at (1, 6) in front and (2, 7) from behind, with the tail below it.
void sideponytail(Canvas& c, bool front) {
  if (front) {
    setCell(c, 1, 6, 'k');
    stampRows(c, 7, 0, {"hh", "hh", "hH", "hH", "hh", "Hh", "H"});
    return;
  }
  setCell(c, 2, 7, 'k');
  stampRows(c, 8, 1, {"hh", "hH", "hH", "hh", "Hh", "hH", "H"});
}

// The front shows the left tail at x 0 and 1 and a one-column right tail at x 12, with ties on row
// 7 at both.
void pigtails(Canvas& c, bool front) {
  if (front) {
    setCell(c, 0, 7, 'k');
    setCell(c, 12, 7, 'k');
    stampRows(c, 8, 0, {"hh", "hh", "hH", "Hh", "H"});
    stampRows(c, 8, 12, {"h", "h", "H"});
    return;
  }
  setCell(c, 1, 7, 'k');
  setCell(c, 11, 7, 'k');
  stampRows(c, 8, 0, {"hh", "hh", "hH", "Hh", "H"});
  stampRows(c, 8, 11, {"hh", "hh", "Hh", "hH", ".H"});
}

void twintails(Canvas& c, bool front) {
  // The tie goes on row 2 on the inner column. Rows 3 to 12 are two columns whose outer one (x for
  // the left tail, x + 1 for the right) is shaded below row 9. The tip at row 13 sits on the outer
  // column.
  auto tail = [&](int x, bool left) {
    setCell(c, left ? x + 1 : x, 2, 'k');
    for (int y = 3; y <= 12; ++y) {
      setCell(c, x, y, left ? (y > 9 ? 'H' : 'h') : 'h');
      setCell(c, x + 1, y, left ? 'h' : (y > 9 ? 'H' : 'h'));
    }
    setCell(c, left ? x : x + 1, 13, 'H');
  };
  // The left tail spans x -1 and 0, outside the template; the right one at x 12 and 13 is drawn
  // only from behind.
  tail(-1, true);
  if (!front) tail(12, false);
}

// In front a single braid runs at x 1 to 2 on rows 8 to 13, tied at row 14. From behind, two
// braids start at x 3 and 8 on rows 10 to 14, and "k....k" stamped at x 3 ties both on row 15.
void braids(Canvas& c, bool front) {
  if (front) {
    braid(c, 1, 8, 13);
    setCell(c, 1, 14, 'k');
    return;
  }
  stampRows(c, 9, 2, {"hhhhhhhhh"});
  braid(c, 3, 10, 14);
  braid(c, 8, 10, 14);
  stampRows(c, 15, 3, {"k....k"});
}

void topknot(Canvas& c, bool front) {
  if (front) return stampRows(c, -2, 4, {".hH.", "hhhH"});
  stampRows(c, -2, 5, {"hhH", "hHh"});
}

void manbun(Canvas& c, bool front) {
  if (front) return stampRows(c, 2, -1, {"hH", "hhh", "Hhk"});
  stampRows(c, 2, 5, {".k.", "HhH", "HHH"});
}

void spacebuns(Canvas& c, bool front) {
  if (front) {
    stampRows(c, -2, 1, {"hH.....hH", "hh.....hh", "k......k"});
    return;
  }
  stampRows(c, -2, 2, {"hH....hH", "hh....hh"});
}

void halfup(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 0, 1, {"hh", "kh"});
    stampRows(c, 8, 1, {"hh", "hh", "hh", "Hh", "Hh", "HH"});
    return;
  }
  // The tie goes at (6, 0) with a tuft above it, and longHair's back view then adds the hanging
  // length.
  setCell(c, 6, -1, 'h');
  setCell(c, 6, 0, 'k');
  longHair(c, false);
}

void longcurly(Canvas& c, bool front) {
  // Both views start from the curly crop and add length: rows 9 to 14 from x -1 in front, rows 10
  // to 12 across x 0 to 11 behind.
  curlyCrop(c, front);
  if (front) {
    stampRows(c, 9, -1, {".hh", "hHh", "hhH", "Hhh", "hHh", "H.H"});
    return;
  }
  stampRows(c, 10, 0, {".hhhhhhhhhhh", "hHhhhHhhhHhh", "H.hH.hH.hH.H"});
}

void afro(Canvas& c, bool front) {
  // The front centre x 5 sits left of the template's middle column, x 6. The back is centred at x
  // 6 and is one unit wider.
  if (front) puff(c, 5.0, 3.0, 7.6, 6.6);
  else puff(c, 6.0, 3.0, 8.6, 6.6);
}

void afropuffs(Canvas& c, bool front) {
  if (front) {
    stampRows(c, -3, 0, {".hh.....hhH", "hhhH...hhhhH", "hHhh...hhHhh"});
    return;
  }
  stampRows(c, -3, 0, {".hhH....hhhH", "hhhhH...hhhhH", "hHhhh...hhHhh"});
}

// Only rows 0 to 4 in front, or 0 to 8 behind, are striped; the full width is scanned but only
// hair cells change.
void cornrows(Canvas& c, bool front) { columns(c, -32, 95, 0, front ? 4 : 8); }

// x0 is 3 in front and 1 behind. With x0 3, the tips on row -1 fall at x 3, 5, 7, 9 and 11, and
// row 0 is shaded under them and light between.
void twists(Canvas& c, bool front) {
  const int x0 = front ? 3 : 1;
  for (int x = x0; x <= 11; ++x) {
    if ((x - x0) % 2 == 0) setCell(c, x, -1, 'h');
    setCell(c, x, 0, (x - x0) % 2 == 0 ? 'H' : 'h');
  }
}

// The crest is stamped at x 5 to 8 on rows -2 and -1. The front fades x 1 to 3 on rows 4 to 11;
// the back fades x 1 to 2 and 10 to 11 on rows 5 to 9.
void fauxhawk(Canvas& c, bool front) {
  stampRows(c, -2, 5, {".hh.", "hhhh"});
  if (front) {
    fade(c, 1, 3, 4, 11);
  } else {
    fade(c, 1, 2, 5, 9);
    fade(c, 10, 11, 5, 9);
  }
}

// The facing parameter is unused: spiky, beehive, crewcut and fade draw the same in both views.
void spiky(Canvas& c, bool) { stampRows(c, -2, 2, {".h..h..h..", "hhhhhhhhhh", "hhhhhhhhh"}); }

void quiff(Canvas& c, bool front) {
  if (front) return stampRows(c, -2, 4, {"....hhhH", "...hhhhhh", "hhhhhhhhH"});
  stampRows(c, -1, 4, {"hhhhH"});
}

void pompadour(Canvas& c, bool front) {
  if (front) {
    stampRows(c, -3, 4, {"....hhH", "...hhhhh", "..hhhhhhH", "hhhhhhhhh"});
    fade(c, 1, 2, 5, 7);
    return;
  }
  stampRows(c, -2, 3, {".hhhhH.", "hhhhhhH"});
}

void slicked(Canvas& c, bool front) {
  if (front) {
    // In front, shade lines go on rows 1 and 2, and skin replaces hair at (11, 3) and at x 10 to
    // 11 of row 4.
    stampRows(c, 1, 3, {"HHHH", "...HHHH"});
    stampRows(c, 3, 10, {".s", "ss"});
    return;
  }
  stampRows(c, 2, 3, {"HHHHHHH"});
  stampRows(c, 5, 3, {"HHHHHHH"});
}

void sidepart(Canvas& c, bool front) {
  if (front) {
    // The part is a line of "S" at (7, 0) and (8, 1), ending in "H" at (8, 2).
    stampRows(c, 0, 7, {"S", ".S", ".H"});
    stampRows(c, 3, 12, {"h", "h"});
    return;
  }
  stampRows(c, 0, 8, {"S", "S", "H"});
}

void curtains(Canvas& c, bool front) {
  // Both views get the same centre part at x 5 to 7 on rows 0 and 1; the front adds two cells at x
  // 11 on rows 5 and 6.
  stampRows(c, 0, 5, {"HSH", "HSH"});
  if (front) stampRows(c, 5, 11, {"h", "H"});
}

void pixie(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 5, 10, {"hH"});
    // "." erases the template hair at (1, 7), and (2, 8) becomes skin, shortening the side.
    setCell(c, 1, 7, '.');
    setCell(c, 2, 8, 's');
    return;
  }
  // From behind, only rows 8 and 9 fade.
  fade(c, -32, 95, 8, 9);
}

void undercut(Canvas& c, bool front) {
  if (front) {
    fade(c, 1, 3, 4, 8);
    // The front fades x 1 to 3 on rows 4 to 8 and adds hair at x 12 on rows 4 and 5.
    stampRows(c, 4, 12, {"h", "H"});
    return;
  }
  // From behind, every hair cell from row 5 down fades.
  fadeFrom(c, 5);
}

void hightop(Canvas& c, bool front) {
  stampRows(c, -4, 2, {"hhhhhhhhH", "hhhhhhhhH", "hHhhhhhhH", "hhhhhhhhH", "hhhhhhhhh"});
  // The front fades only x up to 3 from row 4 down; the back fades the whole head from row 4.
  if (front) fade(c, -32, 3, 4, 95);
  else fadeFrom(c, 4);
}

void bowlcut(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 3, 1, {"hhhhhhhhhhhh", "hhhhhhhhhhhh", "HhhhhhhhhhhH"});
    // As in pixie, the cell at (1, 7) is erased and x 2 becomes skin on rows 7 and 8.
    setCell(c, 1, 7, '.');
    stampRows(c, 7, 2, {"s", "s"});
    return;
  }
  stampRows(c, 8, 1, {"HHHHHHHHHHH", ".sssssssss."});
}

void mullet(Canvas& c, bool front) {
  if (front) return leftStrand(c, 14);
  // The side columns x 1 and 11 fade on rows 5 to 7 before the hang covers x 2 to 10 down to row
  // 14.
  fade(c, 1, 1, 5, 7);
  fade(c, 11, 11, 5, 7);
  backHang(c, 2, 10, 14);
}

void shaggy(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 3, 0, {"h", ".", "h"});
    stampRows(c, 3, 12, {"h", "H"});
    setCell(c, 11, 5, 'h');
    setCell(c, 1, 8, 'h');
    setCell(c, 1, 9, 'H');
    return;
  }
  stampRows(c, 9, 1, {"hhhhhhhhhhh", "h.hhHhhHh.h", "..H.h.h.H.."});
}

void wolfcut(Canvas& c, bool front) {
  if (front) {
    stampRows(c, -1, 2, {"hhH"});
    stampRows(c, 0, 2, {"hh"});
    stampRows(c, 2, 0, {"h", ".", "h", "h"});
    stampRows(c, 5, 11, {"H"});
    stampRows(c, 8, 0, {"hhh", "hhh", ".hh", "Hh", ".H"});
    return;
  }
  stampRows(c, 8, 0, {"hhhhhhhhhhhhh", ".hhhhhhhhhhh", "..hhhhhhhhh", "..hHhhhhhHh", "..H.h.H.h.H"});
}

void emo(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 4, 9, {"hhhh", "hhhH", ".hhH", "..H"});
    stampRows(c, 8, 1, {"hh", "hh"});
    return;
  }
  stampRows(c, 9, 2, {"hhhhhhhhh", "HhHhHhHhH"});
}

void beehive(Canvas& c, bool) {
  stampRows(c, -5, 2, {"..hhhhH..", ".hhhhhhH.", "hhhhhhhhH", "hhHhhhhhH", "hhhhhhHhH", "hhhhhhhhh",
                       "hhhhhhhhh"});
}

void braidcrown(Canvas& c, bool front) {
  // The band is one row, y 1 in front and 2 behind, alternating from "H" at x0. The front adds
  // shaded ends at (1, 2) and (11, 2).
  const int y = front ? 1 : 2, x0 = front ? 2 : 1, x1 = front ? 10 : 11;
  for (int x = x0; x <= x1; ++x) setCell(c, x, y, ((x - x0) & 1) ? 'h' : 'H');
  if (front) {
    setCell(c, 1, 2, 'H');
    setCell(c, 11, 2, 'H');
  }
}

void highponytail(Canvas& c, bool front) {
  if (front) {
    stampRows(c, 0, -1, {"hhk", "hhh", "hh", "hh", "hH", "Hh", "hH", "H"});
    return;
  }
  // Tied on the crown, the tail falls over the back of the head and down the neck.
  setCell(c, 6, -2, 'h');
  setCell(c, 6, -1, 'k');
  // Each of rows 0 to 10 gets "HhH" at x 5 to 7, then two tapering rows end the tail at row 12.
  for (int y = 0; y <= 10; ++y) stampRows(c, y, 5, {"HhH"});
  stampRows(c, 11, 5, {".hH", ".H."});
}

void lowbun(Canvas& c, bool front) {
  if (front) {
    setCell(c, 1, 7, 'k');
    // In front the tie goes at (1, 7) and the bun covers x -1 to 1 on rows 8 to 10.
    stampRows(c, 8, -1, {"hhh", "hHh", "HH"});
    return;
  }
  setCell(c, 6, 8, 'k');
  stampRows(c, 9, 4, {".hhH", "hhhhH", ".HHH"});
}

void sidebraid(Canvas& c, bool front) {
  if (front) {
    setCell(c, 1, 6, 'k');
    // The braid runs at x 0 and 1 on rows 7 to 12, with ties at (1, 6) above and (0, 13) below.
    braid(c, 0, 7, 12);
    setCell(c, 0, 13, 'k');
    return;
  }
  braid(c, 1, 8, 12);
  setCell(c, 1, 13, 'k');
}

void shortcurly(Canvas& c, bool front) {
  stampRows(c, -1, 3, {"h.h.h.h"});
  // Row -1 gets every other cell from x 3; row 0 alternates from x 2 to 10, odd x shaded.
  for (int x = 2; x <= 10; ++x) setCell(c, x, 0, (x & 1) ? 'H' : 'h');
  if (front) stampRows(c, 4, 10, {"H"});
}

// The two differ only in row 3: crewcut fades from row 3, fade from row 4.
void crewcut(Canvas& c, bool) { fadeFrom(c, 3); }
void fadeStyle(Canvas& c, bool) { fadeFrom(c, 4); }

// The front is the bob plus curls at x 0 to 2 on rows 7 to 11; the back adds rows 9 and 10 across
// x 0 to 12.
void curlybob(Canvas& c, bool front) {
  if (front) {
    bobFront(c);
    stampRows(c, 7, 0, {"hhh", "hHh", "hhH", "Hhh", ".hH"});
    return;
  }
  stampRows(c, 9, 0, {"hhhhhhhhhhhhh", ".HhHhHhHhHhH"});
}

using StyleFn = void (*)(Canvas&, bool);
// A style name paired with its painter, which takes the canvas and whether the view is the front.
struct NamedStyle {
  std::string_view name;
  StyleFn paint;
};

// The table is searched in order by exact name. The "locslong" lambda captures nothing, so it
// converts to StyleFn and can sit in this constexpr table.
constexpr NamedStyle kMoreStyles[] = {
    {"bangs", bangs},
    {"verylong", verylong},
    {"wavy", wavy},
    {"sideponytail", sideponytail},
    {"pigtails", pigtails},
    {"twintails", twintails},
    {"braids", braids},
    {"topknot", topknot},
    {"manbun", manbun},
    {"spacebuns", spacebuns},
    {"halfup", halfup},
    {"longcurly", longcurly},
    {"afro", afro},
    {"afropuffs", afropuffs},
    {"locslong", [](Canvas& c, bool front) { locs(c, front, front ? 17 : 18); }},
    {"twists", twists},
    {"cornrows", cornrows},
    {"fauxhawk", fauxhawk},
    {"spiky", spiky},
    {"quiff", quiff},
    {"pompadour", pompadour},
    {"slicked", slicked},
    {"sidepart", sidepart},
    {"curtains", curtains},
    {"pixie", pixie},
    {"undercut", undercut},
    {"fade", fadeStyle},
    {"hightop", hightop},
    {"bowlcut", bowlcut},
    {"mullet", mullet},
    {"shaggy", shaggy},
    {"wolfcut", wolfcut},
    {"emo", emo},
    {"beehive", beehive},
    {"braidcrown", braidcrown},
    {"highponytail", highponytail},
    {"lowbun", lowbun},
    {"sidebraid", sidebraid},
    {"shortcurly", shortcurly},
    {"crewcut", crewcut},
    {"curlybob", curlybob},
};

}  // namespace

// =============================================================================================
// [SECTION] Head and streaks
// =============================================================================================

std::span<const std::string_view> hairStyleNames() {
  // The list is built once on the first call and kept for the program, so the span stays valid.
  // The eleven base names come first, then the table's names in table order.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all = {"short", "bald",  "buzz", "swept", "bob",
                                         "long",  "ponytail", "bun", "curly", "locs", "mohawk"};
    for (const NamedStyle& style : kMoreStyles) all.push_back(style.name);
    return all;
  }();
  return names;
}

// This is a linear scan: the first entry with an equal name paints and true is returned. False
// means the canvas was left untouched.
bool paintHairStyle(Canvas& head, std::string_view hairStyle, bool front) {
  for (const NamedStyle& style : kMoreStyles)
    if (style.name == hairStyle) {
      style.paint(head, front);
      return true;
    }
  return false;
}

void paintHead(Canvas& head, std::string_view hairStyle, bool front) {
  // The template is drawn onto a fresh all-"." canvas, so nothing already in `head` shows through.
  Canvas work;
  paintRows(work, headTemplate(front), 0, 0);
  // "bald" and "buzz" only recolour the template hair, to skin "s"/"S" or faded "z"/"Z"; the other
  // styles add cells to it.
  if (hairStyle == "bald") recolour(work, "hH", "sS");
  else if (hairStyle == "buzz") recolour(work, "hH", "zZ");
  else if (hairStyle == "swept") swept(work, front);
  else if (hairStyle == "bob") bob(work, front);
  else if (hairStyle == "long") longHair(work, front);
  else if (hairStyle == "ponytail") ponytail(work, front);
  else if (hairStyle == "bun") bun(work, front);
  else if (hairStyle == "curly") curly(work, front);
  else if (hairStyle == "locs") locs(work, front, front ? 14 : 15);
  else if (hairStyle == "mohawk") mohawk(work, front);
  else paintHairStyle(work, hairStyle, front);  // a name it lacks ("short" among them) keeps the base
  // The whole canvas is replaced, so anything painted on `head` before this call is lost.
  head = work;
}

void paintStreaks(Canvas& head, bool front) {
  // The scan covers the canvas's whole range on both axes, since styles reach outside the
  // template's 13 by 12 cells.
  for (int y = -Canvas::kOrigin; y < Canvas::kSize - Canvas::kOrigin; ++y)
    for (int x = -Canvas::kOrigin; x < Canvas::kSize - Canvas::kOrigin; ++x) {
      const char c = cellAt(head, x, y);
      if (c != 'h' && c != 'H') continue;
      bool streak;
      if (front) {
        // The front streaks are fixed: x 4 up to row 1, x 5 on rows 2 to 4, and x 9 up to row 3.
        // At the left (x up to 2, rows 4 and below), cells where x + y is a multiple of 3 are
        // streaked, such as (2, 4) and (1, 5) but not (1, 4). For negative x the remainder is
        // still zero only on multiples.
        streak = (x == 4 && y <= 1) || (x == 5 && y >= 2 && y <= 4) || (x == 9 && y <= 3) ||
                 (x <= 2 && y >= 4 && (x + y) % 3 == 0);
      } else {
        const int b = (y >> 1) & 1;  // arithmetic shift: the zigzag continues above the crown
        // b flips every two rows. Rows 0 and 1 give b 0, with streaks at x 4 and 8; rows 2 and 3
        // give b 1, at x 5 and 7; rows -2 and -1 also give b 1.
        streak = x == 4 + b || x == 8 - b;
      }
      // The shade is kept: "h" becomes "o" and "H" becomes "O".
      if (streak) setCell(head, x, y, c == 'h' ? 'o' : 'O');
    }
}

}  // namespace avatar
