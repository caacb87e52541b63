// The figure painter: a standard body from templates, reshaped by the garment painters,
// stretched to the look's height and build, the head on top, details through the plotters
// and finally the pose edits.
//
// [SECTION] Templates
// [SECTION] Items
// [SECTION] Body transform
// [SECTION] Plotters
// [SECTION] Figure

#include <algorithm>

#include "avatar/figure.h"
#include "data/catalogue.h"
#include "data/look.h"

namespace avatar {

// =============================================================================================
// [SECTION] Templates
// =============================================================================================

namespace {

// The standing body covers rows 12 to 27 and columns 0 to 12: torso and arms, trouser legs on rows
// 19 to 26 and feet on 27. Garment painters reshape these letters before the stretch.
constexpr std::string_view kBodyFront[] = {
    "...tttttttt..", "..Uttttttttu.", "..Uttttttttu.", "..Uttttttttu.", "..Uttttttttu.",
    "..sTttttttts.", "..sTttttttts.", "...pppppppp..", "...pppppppp..", "...pppppppp..",
    "...pppppppp..", "...pppppppp..", "...pppppppp..", "...pppppppp..", "...pppppppp..",
    "..bbbb.bbbbb."};
constexpr std::string_view kBodyBack[] = {
    "...tttttttt..", "..UTttttttTu.", "..UttttttttU.", "..UttttttttU.", "..UttttttttU.",
    "..sTtttttttTs", "..sTtttttttTs", "...pppppppp..", "...pppppppp..", "...pppppppp..",
    "...pppppppp..", "...pppppppp..", "...pppppppp..", "...pppppppp..", "...pppppppp..",
    "..bbbb.bbbb.."};
// Seated legs replace template rows from 19 down. From the front the thighs reach forward to
// column 14; from behind only two seat rows show.
constexpr std::string_view kSeatedLegsFront[] = {
    "...ppppppppppp.", "...pppppppppppp", "..........pppP.", "..........bbbbb"};
constexpr std::string_view kSeatedLegsBack[] = {"...pppppppp..", "...PPPPPPPP.."};
constexpr int kTorsoRows = 7;  // template rows 12 to 18

// Indexed by height or weight; an index outside 0 to 4 reads entry 0.
constexpr int kUpperWidth[] = {-1, 0, 1, 2, 3};
constexpr int kLowerWidth[] = {-1, 0, 1, 1, 2};
constexpr int kTorsoByHeight[] = {-1, 0, 0, 0, 1};
constexpr int kLegsByHeight[] = {-2, -1, 0, 1, 2};

// Height 4 gives torso 1 and legs 2; height 0 gives -1 and -2.
int byIndex(const int (&table)[5], int index) { return index >= 0 && index < 5 ? table[index] : table[0]; }

}  // namespace

// Any other name counts as 0. figure() treats 0 and 1 as front views and 1 and 3 as mirrored.
int facingIndex(std::string_view name) {
  if (name == "dl") return 1;
  if (name == "ul") return 2;
  if (name == "ur") return 3;
  return 0;
}

bool isSeated(int pose) { return kPoseNames[pose].starts_with("sit") || pose == kDrive; }

// Returns 'l' when tights are worn and 's' otherwise.
char legLetter(const data::Look& look) { return look.tights.empty() ? 's' : 'l'; }

// =============================================================================================
// [SECTION] Items
// =============================================================================================

const data::Item& emptyItem() {
  static const data::Item empty{};
  return empty;
}

// Falls back to the catalogue item fallbackId and then to the shared empty item, so a reference is
// always returned.
const data::Item& itemOr(const data::Item* item, const char* fallbackId) {
  if (item) return *item;
  if (const data::Item* fallback = data::item(fallbackId)) return *fallback;
  return emptyItem();
}

// A slot whose id data::item does not resolve stays null; figure() treats that as nothing worn, or
// replaces it through itemOr.
Items resolveItems(const data::Look& look) {
  Items items;
  for (int s = 0; s < kSlots; ++s) items.slot[s] = data::item(look.outfit[s]);
  return items;
}

// =============================================================================================
// [SECTION] Body transform
// =============================================================================================

int ColumnMap::firstIndex(int column) const {
  for (int i = 0; i < count; ++i)
    if (cols[i] == column) return i;
  return -1;
}

int ColumnMap::lastIndex(int column) const {
  for (int i = count - 1; i >= 0; --i)
    if (cols[i] == column) return i;
  return -1;
}

// Column 4 is repeated 1 + (width + 1) / 2 times and column 8 1 + width / 2 times; offset shifts
// left by width / 2 so the body grows both ways. Width 3 gives 18 columns with offset 1, covering
// -1 to 16. Width 0 is the identity, and width -1 drops column 4.
ColumnMap columnMap(int width) {
  ColumnMap map;
  for (int c = 0; c < 16; ++c) {
    int times = 1;
    if (width < 0 && c == 4) times = 0;  // a thin build drops one torso column
    if (width >= 0 && c == 4) times = 1 + (width + 1) / 2;
    if (width >= 0 && c == 8) times = 1 + width / 2;
    for (int t = 0; t < times && map.count < int(map.cols.size()); ++t) map.cols[map.count++] = char(c);
  }
  map.offset = width >= 0 ? width / 2 : 0;
  return map;
}

BodyTransform::BodyTransform() {
  // -1 marks a source row that was not copied.
  firstRow.fill(-1);
  lastRow.fill(-1);
}

// Rows up to 11 are head rows and never move. A dropped row lands on the last copy of the row
// above it.
int BodyTransform::rowMap(int y) const {
  if (y <= 11) return y;
  if (copied(y)) return firstRow[y];
  if (copied(y - 1)) return lastRow[y - 1];
  return y;
}

// Returns the last copy of row y, so a range covers every repetition of a stretched row.
int BodyTransform::lastRowOf(int y) const { return copied(y) ? lastRow[y] : rowMap(y); }

// Gives the first copy of x minus offset. A column dropped by a thin build takes its right
// neighbour's place: with width -1, x 4 maps to 4, where column 5 landed.
int BodyTransform::plotColumn(int x, int y) const {
  const ColumnMap& m = map(y);
  int i = m.firstIndex(x);
  if (i < 0) i = m.firstIndex(x + 1);
  return i >= 0 ? i - m.offset : -1 - m.offset;
}

// Columns outside 0 to 15 are placed relative to the nearer edge, so pieces beside the body move
// out with a broad build: x 16 lands one past the last copy of 15.
int BodyTransform::paintColumn(int x, int y) const {
  if (x >= 0 && x <= 15) return plotColumn(x, y);
  const ColumnMap& m = map(y);
  if (x < 0) {
    int i = m.firstIndex(0);
    if (i < 0) i = m.firstIndex(1);
    return i >= 0 ? i + x - m.offset : x - m.offset - 1;
  }
  return m.lastIndex(15) + x - 15 - m.offset;
}

// Output starts at row 12 and copies rows 12 to 27 standing, or 12 to 22 seated. Row 15 appears 1
// + torso times and, when standing, row 22 appears 1 + legs times; a negative count drops the row,
// and legs below -1 also drop row 23. Height 4 gives 19 rows and height 0 gives 13.
BodyTransform bodyTransform(int upperWidth, int lowerWidth, int torso, int legs, bool seated) {
  BodyTransform t;
  t.upper = columnMap(upperWidth);
  t.lower = columnMap(lowerWidth);
  auto add = [&](int row, int times) {
    for (int k = 0; k < times && t.rowCount < int(t.rows.size()); ++k) {
      int out = 12 + t.rowCount;
      t.rows[t.rowCount++] = char(row);
      if (t.firstRow[row] < 0) t.firstRow[row] = out;
      t.lastRow[row] = out;
    }
  };
  for (int r = 12; r <= (seated ? 22 : 27); ++r) {
    int times = 1;
    if (r == 15) times = torso < 0 ? 0 : 1 + torso;
    if (!seated && r == 22) times = legs < 0 ? 0 : 1 + legs;
    if (!seated && r == 23 && legs < -1) times = 0;
    add(r, times);
  }
  return t;
}

// Output row k is 12 + k; dots are skipped, so cells already on out survive.
void stretch(const Canvas& body, Canvas& out, const BodyTransform& t) {
  for (int k = 0; k < t.rowCount; ++k) {
    int r = t.rows[k];
    const ColumnMap& m = t.map(r);
    for (int i = 0; i < m.count; ++i) {
      char c = cellAt(body, m.cols[i], r);
      if (c != '.') setCell(out, i - m.offset, 12 + k, c);
    }
  }
}

// =============================================================================================
// [SECTION] Plotters
// =============================================================================================

void Plotters::plot(int x, int y, char letter) const {
  // Rows up to 11 belong to the unstretched head and use x and y unchanged.
  if (y <= 11) return setCell(*canvas, x, y, letter);
  setCell(*canvas, transform->plotColumn(x, y), transform->rowMap(y), letter);
}

void Plotters::paint(int x, int y, char letter) const {
  if (y <= 11) return setCell(*canvas, x, y, letter);
  setCell(*canvas, transform->paintColumn(x, y), transform->rowMap(y), letter);
}

// Writes only into empty cells, so anything painted earlier stays in front.
void Plotters::underpaint(int x, int y, char letter) const {
  int cx = y <= 11 ? x : transform->paintColumn(x, y);
  int cy = transform->rowMap(y);
  if (cellAt(*canvas, cx, cy) == '.') setCell(*canvas, cx, cy, letter);
}

// Covers the first copy of x0 to the last copy of x1, and the first copy of y0 to the last copy of
// y1, using row y0's column map for every row. With width 3, fillRect(4, 4, ...) fills columns 3
// to 5.
void Plotters::fillRect(int x0, int x1, int y0, int y1, char letter) const {
  const ColumnMap& m = transform->map(y0);
  int last = m.lastIndex(x1);
  if (last < 0) return;  // the end column was dropped by a thin build
  fillCells(*canvas, transform->plotColumn(x0, y0), last - m.offset, transform->rowMap(y0),
            transform->lastRowOf(y1), letter);
}

// =============================================================================================
// [SECTION] Figure
// =============================================================================================

Figure figure(const data::Look& look, const Items& items, int facing, int pose) {
  Figure fig;
  const bool front = facing == 0 || facing == 1;
  fig.mirrored = facing == 1 || facing == 3;
  fig.seated = isSeated(pose);

  // An empty top or bottom slot is drawn as its fallback catalogue item.
  const data::Item& top = itemOr(items.slot[kTop], "tee-white");
  const data::Item& bottom = itemOr(items.slot[kBottom], "jeans-blue");
  const data::Item* shoes = items.slot[kShoes];
  const data::Item* hat = items.slot[kHat];
  const data::Item* glasses = items.slot[kGlasses];
  const data::Item* extra = items.slot[kExtra];
  const data::Item* bag = items.slot[kBag];
  const TopStyle* topRecord = topStyle(top.style);
  const BottomStyle* bottomRecord = bottomStyle(bottom.style);

  // Body and garments, unstretched.
  Canvas body;
  if (!fig.seated) {
    paintRows(body, Rows(front ? kBodyFront : kBodyBack), 12, 0);
  } else {
    paintRows(body, Rows(front ? kBodyFront : kBodyBack).first(kTorsoRows), 12, 0);
    paintRows(body, front ? Rows(kSeatedLegsFront) : Rows(kSeatedLegsBack), 19, 0);
  }
  // Narrows the shoulder row: row 12 keeps "t" only in columns 4 to 9.
  if (look.sex == "female") {
    paintRows(body, {"....tttttt..."}, 12, 0);
    setCell(body, 3, 12, '.');
    setCell(body, 10, 12, '.');
  }
  if (topRecord) paintTopBody(body, *topRecord, front);
  else paintPlainTop(body, top.style, front);
  // Seated legs come from the seated templates, so no bottom shaping runs for them.
  if (!fig.seated) {
    if (bottomRecord) paintBottom(body, *bottomRecord, look);
    else paintBottomByStyle(body, bottom.style, look);
  }
  if (topRecord) paintTopLength(body, *topRecord, look, fig.seated);
  if (shoes)
    if (const ShoeStyle* shoeRecord = shoeStyle(shoes->style)) paintShoes(body, *shoeRecord, front, fig.seated);
  const bool patched = look.vitiligo >= 1 && look.vitiligo <= 4;
  // The first patch goes on the head and the second on the body before the stretch.
  const auto patches = patched ? vitiligoPatches(front, look.vitiligo) : std::pair<Patch, Patch>{};
  if (patched) paintPatches(body, patches.second);

  // Stretch to the look's height and build.
  const int torso = byIndex(kTorsoByHeight, look.height);
  const int legs = byIndex(kLegsByHeight, look.height);
  const BodyTransform transform = bodyTransform(byIndex(kUpperWidth, look.weight),
                                                byIndex(kLowerWidth, look.weight), torso, legs, fig.seated);
  stretch(body, fig.canvas, transform);

  // Head, never stretched.
  Canvas head;
  paintHead(head, look.hair, front);
  if (!look.streaks.empty()) paintStreaks(head, front);
  if (front) {
    if (!look.facial.empty() && look.facial != "none") paintFacialHair(head, look.facial);
    if (look.sex == "female") {
      setCell(head, 8, 9, 'r');
      setCell(head, 9, 9, 'r');
    }
  }
  if (patched) paintPatches(head, patches.first);
  if (hat) {
    if (hat->style == "beanie" || hat->style == "cap" || hat->style == "helmet") paintSnugHat(head, *hat, front);
    else paintHat(head, *hat, front);
  }
  if (glasses && front) {
    if (glasses->style == "glasses" || glasses->style == "sunglasses") paintGlasses(head, *glasses);
    else paintEyewear(head, *glasses);
  }
  if (extra) {
    if (isHeadExtra(extra->style)) paintHeadExtra(head, *extra, front, hat != nullptr);
    else paintEarPiece(head, *extra, front, hat != nullptr);
  }
  // Head cells replace the stretched body's cells wherever the head is not ".".
  blitOver(head, fig.canvas);

  // Details that follow the stretched body.
  const Plotters p{&fig.canvas, &transform};
  if (topRecord) paintTopDetails(p, *topRecord, front, &top);
  else paintPlainTopDetails(p, top, front, fig.mirrored);
  // A dress, gown, jumpsuit or swimsuit has replaced the bottom on the legs: its seams and
  // stripes would float over the garment, so they are left out.
  const bool bottomCovered = topRecord && (topRecord->length == "dress" || topRecord->length == "maxi" ||
                                           topRecord->length == "gown" || topRecord->length == "jump" ||
                                           topRecord->length == "swim");
  if (!fig.seated && !bottomCovered) {
    if (bottomRecord) bottomDetails(p, *bottomRecord, front);
    else plainBottomDetails(p, bottom.style, front);
  }
  if (extra && isNeckwear(extra->style)) paintNeckwear(p, *extra, front);
  if (bag) {
    if (isListedBag(bag->style)) paintListedBag(p, *bag, front, fig.seated);
    else paintNamedBag(p, *bag, front, fig.seated);
  }
  // Back pieces come last, so underpaint sees every body and garment cell already drawn.
  if (extra && isBackPiece(extra->style)) paintBackPiece(p, *extra, front);

  // Rows start at 12, so the last output row is 11 + rowCount: 27 for the standard 16 rows.
  fig.groundRow = 11 + transform.rowCount;
  fig.seatRow = transform.copied(20) ? transform.firstRow[20] : transform.copied(19) ? transform.lastRow[19] : 20;
  // Pose edits run last, on the finished figure.
  poseEdits(fig, pose, PoseContext{&look, &items, topRecord, &top, bottomRecord, &bottom, &transform, front});
  return fig;
}

}  // namespace avatar
