#pragma once
// The figure painter's inner workings, shared by the files of the avatar layer only:
// letter canvas, body transform and plotters, the style tables, every garment painter,
// the palette and the rasteriser. Other layers use avatar/avatar.h.
//
// [SECTION] Canvas            letter canvas and its primitives (canvas.cpp)
// [SECTION] Figure            items, body transform, plotters, the figure (figure.cpp)
// [SECTION] Style tables      tops, bottoms, shoes (tops.cpp, bottoms.cpp, shoes.cpp)
// [SECTION] Painters          one family per file
// [SECTION] Palette           letters to colours (palette.cpp)
// [SECTION] Rasteriser        figure window onto an image (raster.cpp)

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "avatar/avatar.h"

namespace data {
struct Item;
}

namespace avatar {

// =============================================================================================
// [SECTION] Canvas
// =============================================================================================

// 128 x 128 cells of palette letters, "." empty. Figure coordinates (x, y) sit at cell
// (x + 32, y + 32), so both axes run from -32 to 95; writes outside are dropped, reads give ".".
struct Canvas {
  static constexpr int kSize = 128;
  static constexpr int kOrigin = 32;
  std::array<char, kSize * kSize> cells;
  Canvas() { cells.fill('.'); }
};

using Rows = std::span<const std::string_view>;

void setCell(Canvas& canvas, int x, int y, char letter);
char cellAt(const Canvas& canvas, int x, int y);
void paintRows(Canvas& canvas, Rows rows, int y, int x);     // "." leaves a cell alone
void paintRows(Canvas& canvas, std::initializer_list<std::string_view> rows, int y, int x);
void blitOver(const Canvas& source, Canvas& destination);    // every non-"." cell
void clearRow(Canvas& canvas, int y);                         // x -1 to 13 become "."
void fillCells(Canvas& canvas, int x0, int x1, int y0, int y1, char letter);  // inclusive box
std::vector<std::string> dumpRows(const Canvas& canvas, int x0, int x1, int y0, int y1);

// =============================================================================================
// [SECTION] Figure
// =============================================================================================

enum Slot { kTop, kBottom, kShoes, kHat, kGlasses, kExtra, kBag, kSlots };

// A look's outfit slots resolved to catalogue items; null for an empty or unknown id.
struct Items {
  std::array<const data::Item*, kSlots> slot{};
};
Items resolveItems(const data::Look& look);
const data::Item& emptyItem();                                // every text empty
const data::Item& itemOr(const data::Item* item, const char* fallbackId);

// A column map: one source column (0 to 15) per output column; output x = index - offset.
struct ColumnMap {
  std::array<signed char, 24> cols{};
  int count = 0;
  int offset = 0;
  int firstIndex(int column) const;  // -1 when absent
  int lastIndex(int column) const;   // -1 when absent
};
ColumnMap columnMap(int width);

// Stretches the unstretched body (rows 12 and below) to a look's height and build.
struct BodyTransform {
  static constexpr int kRows = 64;
  ColumnMap upper;                    // source rows below 19
  ColumnMap lower;                    // rows 19 and below
  std::array<signed char, 24> rows{}; // source row of output row 12 + k
  int rowCount = 0;
  std::array<int, kRows> firstRow;    // -1 when the source row was not copied
  std::array<int, kRows> lastRow;

  BodyTransform();
  const ColumnMap& map(int sourceRow) const { return sourceRow < 19 ? upper : lower; }
  bool copied(int y) const { return y >= 0 && y < kRows && firstRow[y] >= 0; }
  int rowMap(int y) const;
  int lastRowOf(int y) const;
  int plotColumn(int x, int y) const;   // plot and fillRect's column rule
  int paintColumn(int x, int y) const;  // also reaches outside the 16 mapped columns
};
BodyTransform bodyTransform(int upperWidth, int lowerWidth, int torso, int legs, bool seated);
void stretch(const Canvas& body, Canvas& out, const BodyTransform& transform);

// Writes in source (unstretched) coordinates onto the stretched canvas.
struct Plotters {
  Canvas* canvas;
  const BodyTransform* transform;
  void plot(int x, int y, char letter) const;
  void fillRect(int x0, int x1, int y0, int y1, char letter) const;  // columns first, inclusive
  void paint(int x, int y, char letter) const;
  void underpaint(int x, int y, char letter) const;                  // only into "."
};

struct Figure {
  Canvas canvas;
  int groundRow = 27;    // output row of the feet
  int seatRow = 20;      // output row that body row 20 was stretched onto
  bool seated = false;
  bool mirrored = false;
  Point holdHand;        // pose "hold"
  Point raisedHand;      // poses "waveA" and "waveB"
};

inline constexpr std::array<std::string_view, kPoses> kPoseNames = {
    "stand", "blink", "stepL", "stepR", "talk", "waveA", "waveB",
    "sit", "sitBlink", "sitTalk", "hold", "steer", "drive"};
enum Pose { kStand, kBlink, kStepL, kStepR, kTalk, kWaveA, kWaveB,
            kSit, kSitBlink, kSitTalk, kHold, kSteer, kDrive };
bool isSeated(int pose);

Figure figure(const data::Look& look, const Items& items, int facing, int pose);

// The leg letter below a garment: "l" with tights, "s" bare.
char legLetter(const data::Look& look);

// =============================================================================================
// [SECTION] Style tables
// =============================================================================================

// Whether a style entry lists a feature, and an entry of a style table by exact style text.
bool listsFeature(const std::vector<std::string>& features, std::string_view feature);
template <class Table>
const typename Table::mapped_type* findStyle(const Table& table, std::string_view style) {
  auto it = table.find(std::string(style));
  return it == table.end() ? nullptr : &it->second;
}

struct TopStyle {
  std::string sleeves;   // "", "short", "none", "shirt", "poncho", "raglan"
  std::string length;    // "", "crop", "long", "coat", "dress", "maxi", "gown", "jump", "swim"
  std::string neckline;
  std::string cut;       // "", "bikini", "bra"
  std::vector<std::string> features;
  bool has(std::string_view feature) const { return listsFeature(features, feature); }
};
const std::unordered_map<std::string, TopStyle>& topStyles();
const TopStyle* topStyle(std::string_view style);  // null when the table lacks it

struct BottomStyle {
  std::string kind;      // "trousers", "shorts", "bikini", "skirt", "pencil"
  int length = 26;       // last body row covered
  std::string fit;       // "", "skinny", "wide", "flare", "capri"
  int flare = 0;         // 0 counts as 1
  std::vector<std::string> features;
  bool has(std::string_view feature) const { return listsFeature(features, feature); }
};
const std::unordered_map<std::string, BottomStyle>& bottomStyles();
const BottomStyle* bottomStyle(std::string_view style);

struct ShoeStyle {
  int shaft = 0;         // rows above the foot row
  std::vector<std::string> features;
  bool has(std::string_view feature) const { return listsFeature(features, feature); }
};
const std::unordered_map<std::string, ShoeStyle>& shoeStyles();
const ShoeStyle* shoeStyle(std::string_view style);

// =============================================================================================
// [SECTION] Painters
// =============================================================================================

// tops.cpp: shape before the stretch, length after the bottom, details of tops without a record.
void paintTopBody(Canvas& body, const TopStyle& style, bool front);
void paintPlainTop(Canvas& body, std::string_view style, bool front);
void paintTopLength(Canvas& body, const TopStyle& style, const data::Look& look, bool seated);
void paintPlainTopDetails(const Plotters& p, const data::Item& top, bool front, bool mirrored);

// top_details.cpp: necklines, prints and motifs of a top with a record.
void paintTopDetails(const Plotters& p, const TopStyle& style, bool front, const data::Item* top);

// bottoms.cpp
void paintBottom(Canvas& body, const BottomStyle& style, const data::Look& look);
void paintBottomByStyle(Canvas& body, std::string_view style, const data::Look& look);
void bottomDetails(const Plotters& p, const BottomStyle& style, bool front);
void plainBottomDetails(const Plotters& p, std::string_view style, bool front);
void paintLegs(Canvas& body, int firstRow, char leg);
void paintBib(Canvas& body);

// shoes.cpp
void paintShoes(Canvas& body, const ShoeStyle& style, bool front, bool seated);

// hair.cpp: the head and hair (head canvas, never stretched).
void paintHead(Canvas& head, std::string_view hairStyle, bool front);
bool paintHairStyle(Canvas& head, std::string_view hairStyle, bool front);
void paintStreaks(Canvas& head, bool front);

// skin.cpp: facial hair and vitiligo patches.
using Patch = std::vector<std::pair<int, int>>;
void paintFacialHair(Canvas& head, std::string_view facial);
std::pair<Patch, Patch> vitiligoPatches(bool front, int level);  // (head, body); empty outside 1-4
void paintPatches(Canvas& canvas, const Patch& points);

// hats.cpp
void paintSnugHat(Canvas& head, const data::Item& hat, bool front);
void paintHat(Canvas& head, const data::Item& hat, bool front);

// glasses.cpp
void paintGlasses(Canvas& head, const data::Item& glasses);
void paintEyewear(Canvas& head, const data::Item& glasses);

// extras.cpp: head pieces, neckwear, capes, wings and tails.
bool isHeadExtra(std::string_view style);
void paintHeadExtra(Canvas& head, const data::Item& extra, bool front, bool hatWorn);
void paintEarPiece(Canvas& head, const data::Item& extra, bool front, bool hatWorn);
bool isNeckwear(std::string_view style);
void paintNeckwear(const Plotters& p, const data::Item& extra, bool front);
bool isBackPiece(std::string_view style);
void paintBackPiece(const Plotters& p, const data::Item& extra, bool front);

// bags.cpp
bool isListedBag(std::string_view style);
void paintListedBag(const Plotters& p, const data::Item& bag, bool front, bool seated);
void paintNamedBag(const Plotters& p, const data::Item& bag, bool front, bool seated);

// poses.cpp: the last stage of a figure, per pose.
struct PoseContext {
  const data::Look* look;
  const Items* items;
  const TopStyle* top;         // null when the top has no record
  const data::Item* topItem;
  const BottomStyle* bottom;   // null when the bottom has no record
  const data::Item* bottomItem;
  const BodyTransform* transform;
  bool front;
};
void poseEdits(Figure& fig, int pose, const PoseContext& context);

// =============================================================================================
// [SECTION] Palette
// =============================================================================================

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// 128 colours by letter code, and which letters are set (a clear letter is never drawn).
struct Palette {
  std::array<Rgba, 128> colour{};
  std::array<bool, 128> set{};
};

Rgba parseHex(std::string_view text, int alpha);
Rgba shade(Rgba colour, double f);          // toward white for f >= 0, toward black below
Rgba blend(Rgba from, Rgba to, double t);
Palette palette(const data::Look& look, const Items& items);

// =============================================================================================
// [SECTION] Rasteriser
// =============================================================================================

inline constexpr int kWindowWidth = 26;    // art pixels of one figure window
inline constexpr int kWindowHeight = 44;
inline constexpr uint8_t kOutline[4] = {22, 21, 28, 255};

// Paints one figure window at (x0, y0); the image must cover the whole window.
void rasterise(Image& image, int x0, int y0, const Figure& fig, const Palette& pal);

}  // namespace avatar
