// Pose edits: the last stage of a figure. Each pose is the standing or seated figure with a few
// cells moved or replaced (eyes, mouth, arms, legs); "hold" and the waves record the hand.

#include <algorithm>
#include <string_view>

#include "avatar/figure.h"
#include "data/catalogue.h"

namespace avatar {

namespace {

// Arm cells are sleeve letters plus skin. Unlike the hat painter's test, skin here excludes the
// eye letter "e".
bool isArm(char c) { return std::string_view("uUsSvV").find(c) != std::string_view::npos; }
bool isSkin(char c) { return std::string_view("sSvV").find(c) != std::string_view::npos; }

// These glasses styles hide the eyes, so a blink would not show and is skipped.
bool eyesCovered(const Items& items) {
  const data::Item* glasses = items.slot[kGlasses];
  if (!glasses) return false;
  for (std::string_view s : {"sunglasses", "wayfarer", "roundsun", "aviator", "sport", "eyepatch", "3d", "goggles"})
    if (glasses->style == s) return true;
  return false;
}

struct Sleeves {
  bool bareForearms = false;
  bool none = false;  // no upper sleeve either
};

// With no top data, the top item's style decides. That path dereferences ctx.topItem, so the
// caller must supply it whenever ctx.top is null.
Sleeves sleeves(const PoseContext& ctx) {
  if (ctx.top) {
    const std::string& s = ctx.top->sleeves;
    return {s == "short" || s == "none" || s == "poncho", s == "none" || s == "poncho"};
  }
  const std::string& style = ctx.topItem->style;
  return {style == "tee" || style == "polo" || style == "tank", style == "tank"};
}

// First output column of a source column in the upper map, minus the offset.
int upperColumn(const BodyTransform& t, int column, int orColumn) {
  int i = t.upper.firstIndex(column);
  if (i < 0) i = t.upper.firstIndex(orColumn);
  return i - t.upper.offset;
}

void blink(Figure& fig) {
  // Each eye cell copies the skin letter of its outer neighbour, keeping shading, or plain "s"
  // when that neighbour is not skin.
  auto close = [&](int x, int y, int fromX) {
    char c = cellAt(fig.canvas, fromX, y);
    setCell(fig.canvas, x, y, isSkin(c) ? c : 's');
  };
  close(7, 6, 6);
  close(7, 7, 6);
  close(10, 6, 11);
  close(10, 7, 11);
}

void wave(Figure& fig, bool second, const PoseContext& ctx, Sleeves sl) {
  const BodyTransform& t = *ctx.transform;
  Canvas& cv = fig.canvas;
  const int c = upperColumn(t, 11, 12);
  for (int row = t.rowMap(13); row <= t.lastRowOf(18); ++row) {
    // The hanging arm in column c is erased down to the arm's last row. Where the body lies to its
    // left the cell becomes top colour instead of empty, so the torso keeps its edge.
    if (isArm(cellAt(cv, c, row))) setCell(cv, c, row, cellAt(cv, c - 1, row) != '.' ? 't' : '.');
    if (!ctx.front && isSkin(cellAt(cv, c + 1, row))) setCell(cv, c + 1, row, '.');
  }
  setCell(cv, c, t.rowMap(13), 't');
  const char upperArm = sl.none ? 's' : 'u';
  // The raised arm runs diagonally up and out on fixed rows 12 and 11, then up through rows 10..8.
  // The second wave frame shifts the forearm and hand one more column outward.
  setCell(cv, c, 12, upperArm);
  setCell(cv, c + 1, 11, upperArm);
  const int c2 = second ? c + 1 : c;
  setCell(cv, c2 + 1, 10, sl.bareForearms ? 's' : 'u');
  setCell(cv, c2 + 1, 9, 's');
  setCell(cv, c2 + 1, 8, 's');
  fig.raisedHand = {c2 + 1, 8};
}

// Clears the arm letters of the given source columns on rows rowMap(y0) to lastRowOf(18).
void clearArms(Figure& fig, const BodyTransform& t, std::initializer_list<int> columns, int y0) {
  for (int column : columns) {
    const int first = t.upper.firstIndex(column), last = t.upper.lastIndex(column);
    // Source columns with no cells in the upper map are skipped.
    if (first < 0) continue;
    for (int row = t.rowMap(y0); row <= t.lastRowOf(18); ++row)
      for (int x = first - t.upper.offset; x <= last - t.upper.offset; ++x)
        if (isArm(cellAt(fig.canvas, x, row))) setCell(fig.canvas, x, row, '.');
  }
}

void swingArms(Figure& fig, const BodyTransform& t, bool stepL, bool front) {
  Canvas& cv = fig.canvas;
  const int row = t.lastRowOf(18);
  auto move = [&](int x, int to, bool keep) {
    const char c = cellAt(cv, x, row);
    setCell(cv, x, row, '.');
    if (keep) setCell(cv, to, row, c);
  };
  // Only the outermost non-empty cell on the arm's last row is checked from each side, and it
  // moves only if it is an arm letter. Each hand shifts one column or is erased, depending on the
  // step direction and the view.
  for (int x = -4; x <= 18; ++x) {
    const char c = cellAt(cv, x, row);
    if (c == '.') continue;
    if (isArm(c)) move(x, stepL ? x - 1 : x + 1, front || stepL);
    break;
  }
  for (int x = 18; x >= -4; --x) {
    const char c = cellAt(cv, x, row);
    if (c == '.') continue;
    if (isArm(c)) move(x, x + 1, front ? stepL : !stepL);
    break;
  }
}

int legTop(const PoseContext& ctx) {
  if (ctx.top) {
    if (ctx.top->length == "dress") return 23;
    if (ctx.top->length == "maxi") return 26;
    if (ctx.top->length == "gown") return 27;
  }
  // Skirts given as bottom data start the legs one row below their own length. Otherwise legs
  // start at row 20, or lower under dresses and skirts.
  if (ctx.bottom && (ctx.bottom->kind == "skirt" || ctx.bottom->kind == "pencil")) return ctx.bottom->length + 1;
  if (ctx.bottomItem->style == "skirt") return 23;
  return 20;
}

// One leg steps outward on its row; the other is lifted by one row.
void stepLegs(Figure& fig, const BodyTransform& t, bool stepL, const PoseContext& ctx) {
  constexpr int kX0 = -4, kX1 = 18, kWidth = kX1 - kX0 + 1;
  Canvas& cv = fig.canvas;
  const int r0 = t.rowMap(legTop(ctx));
  const int g = fig.groundRow;
  // Nothing to move when the ground lies above the leg top.
  if (g < r0) return;
  int splitIndex = t.lower.firstIndex(7);
  if (splitIndex < 0) splitIndex = t.lower.firstIndex(8);
  const int split = splitIndex - t.lower.offset;

  // Saves every cell from the leg top to the ground across columns -4..18 (23 wide), then clears
  // them, so the moved cells cannot overwrite each other.
  std::vector<char> saved(size_t(g - r0 + 1) * kWidth);
  for (int y = r0; y <= g; ++y)
    for (int x = kX0; x <= kX1; ++x) {
      saved[size_t(y - r0) * kWidth + (x - kX0)] = cellAt(cv, x, y);
      setCell(cv, x, y, '.');
    }
  for (int y = r0; y <= g; ++y)
    for (int x = kX0; x <= kX1; ++x) {
      const char c = saved[size_t(y - r0) * kWidth + (x - kX0)];
      if (c == '.') continue;
      // Cells on the stepping side of the split move one column outward on their own row. The
      // other leg rises one row, except its top row, which stays put.
      const bool stepping = stepL ? x < split : x >= split;
      if (stepping) setCell(cv, stepL ? x - 1 : x + 1, y, c);
      else setCell(cv, x, y == r0 ? y : y - 1, c);
    }
}

}  // namespace

void poseEdits(Figure& fig, int pose, const PoseContext& ctx) {
  const BodyTransform& t = *ctx.transform;
  const Sleeves sl = sleeves(ctx);
  const bool stepping = pose == kStepL || pose == kStepR;

  // Face edits apply only in front. Blink is skipped when glasses hide the eyes.
  if ((pose == kBlink || pose == kSitBlink) && ctx.front && !eyesCovered(*ctx.items)) blink(fig);
  if ((pose == kTalk || pose == kSitTalk) && ctx.front) {
    // Two mouth cells take the dark eye letter to show an open mouth.
    setCell(fig.canvas, 8, 9, 'e');
    setCell(fig.canvas, 9, 9, 'e');
  }
  if (pose == kWaveA || pose == kWaveB) wave(fig, pose == kWaveB, ctx, sl);
  if (pose == kHold) {
    // Clears the hanging arms from row 17 down. In front it draws a forearm across row 17 with the
    // hand at columns 9-10, all in source coordinates mapped through the transform.
    clearArms(fig, t, {2, 11}, 17);
    if (ctx.front) {
      Plotters p{&fig.canvas, &t};
      p.fillRect(3, 8, 17, 17, sl.bareForearms ? 's' : 'U');
      p.fillRect(9, 10, 17, 17, 's');
    }
    // The held item's anchor is the output column of source column 10's last cell, on the mapped
    // row 17, recorded even when nothing is drawn from behind.
    fig.holdHand = {t.upper.lastIndex(10) - t.upper.offset, t.rowMap(17)};
  }
  if (stepping) swingArms(fig, t, pose == kStepL, ctx.front);
  if (pose == kSteer || pose == kDrive) {
    // Column 12 is cleared as well. In front, two hand cells are placed right of source column 10
    // on row 16.
    clearArms(fig, t, {2, 11, 12}, 16);
    if (ctx.front) {
      Plotters p{&fig.canvas, &t};
      p.fillRect(3, 10, 16, 16, sl.bareForearms ? 's' : 'U');
      const int x10 = t.upper.lastIndex(10) - t.upper.offset;
      setCell(fig.canvas, x10 + 1, t.rowMap(16), 's');
      setCell(fig.canvas, x10 + 2, t.rowMap(16), 's');
    }
  }
  // The legs step after the arm swing, as the last edit of a stepping pose.
  if (stepping) stepLegs(fig, t, pose == kStepL, ctx);
}

}  // namespace avatar
