// Every style of every outfit slot, and every hair style with the look's own details, painted in
// all facings and poses on several builds: nothing may fall outside the part of the canvas the
// rasteriser shows. Built with AddressSanitizer (-DTC_SANITIZE=ON) the same walk runs over every
// height and weight, so any read or write outside the canvas or the frame is caught there.

#include <gtest/gtest.h>

#include <cstring>

#include "avatar/bags.h"
#include "avatar/extras.h"
#include "avatar/glasses.h"
#include "avatar/hair.h"
#include "avatar/hats.h"
#include "avatar/skin.h"
#include "fixture.h"

namespace avatar {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct Body {
  const char* sex;
  int height, weight;
};

// The widest and the narrowest builds at every height when sanitized; else two builds.
std::vector<Body> bodies() {
  if (!kSanitized) return {{"male", 2, 1}, {"female", 4, 4}};
  std::vector<Body> all = {{"male", 9, -3}};  // indices outside the tables read their first entry
  for (int h = 0; h <= 4; ++h)
    for (int w : {0, 4}) all.push_back({w ? "female" : "male", h, w});
  return all;
}

// Item ids "<slot>:<style>", and "<slot>:<style>:logo" for tops and hats with a logo text.
struct Catalogue {
  std::vector<std::pair<int, std::string>> ids;  // slot, id
  std::vector<test::TestItem> items;

  void add(int slot, const char* slotName, std::string_view style, bool withLogo = false) {
    const std::string id = std::string(slotName) + ":" + std::string(style);
    items.emplace_back(id, slotName, std::string(style), "#a0522d", "#2c3e50");
    ids.emplace_back(slot, id);
    if (!withLogo) return;
    items.emplace_back(id + ":logo", slotName, std::string(style), "#1f3a93", "#f1c40f", "#ffffff");
    ids.emplace_back(slot, id + ":logo");
  }
};

Catalogue everyStyle() {
  Catalogue c;
  for (const auto& [name, style] : topStyles()) c.add(kTop, "top", name, true);
  for (const char* plain : {"tee", "tank", "polo", "button", "sweater", "hoodie", "varsity", "suit", "turnout"})
    c.add(kTop, "top", plain, true);
  for (const auto& [name, style] : bottomStyles()) c.add(kBottom, "bottom", name);
  for (const char* plain : {"jeans", "trousers", "shorts", "turnout"}) c.add(kBottom, "bottom", plain);
  for (const auto& [name, style] : shoeStyles()) c.add(kShoes, "shoes", name);
  for (std::string_view s : hatStyleNames()) c.add(kHat, "hat", s, true);
  for (std::string_view s : glassesStyleNames()) c.add(kGlasses, "glasses", s);
  for (std::string_view s : extraStyleNames()) c.add(kExtra, "extra", s);
  for (std::string_view s : bagStyleNames()) c.add(kBag, "bag", s);
  return c;
}

// Cells the rasteriser shows: x -5 to 18 and the rows of its 44-row window around the feet.
std::string strayCell(const Figure& f) {
  static const std::string dots(Canvas::kSize, '.');
  const int d = f.seated ? 35 - f.seatRow : 40 - f.groundRow;
  for (int y = -Canvas::kOrigin; y < Canvas::kSize - Canvas::kOrigin; ++y) {
    const char* row = &f.canvas.cells[size_t(y + Canvas::kOrigin) * Canvas::kSize];
    const bool shown = y >= 1 - d && y <= 42 - d;
    // Shown rows may hold cells from x -5 to 18 (canvas columns 27 to 50).
    if (shown ? std::memcmp(row, dots.data(), 27) == 0 && std::memcmp(row + 51, dots.data(), 77) == 0
              : std::memcmp(row, dots.data(), Canvas::kSize) == 0)
      continue;
    for (int x = -Canvas::kOrigin; x < Canvas::kSize - Canvas::kOrigin; ++x)
      if (row[x + Canvas::kOrigin] != '.' && (!shown || x < -5 || x > 18))
        return std::string(1, row[x + Canvas::kOrigin]) + " at " + std::to_string(x) + "," + std::to_string(y);
  }
  return {};
}

// Paints the look in every facing and pose on every body, through the palette and rasteriser.
void paintEverywhere(data::Look look, const std::string& what) {
  for (const Body& body : bodies()) {
    look.sex = body.sex;
    look.height = body.height;
    look.weight = body.weight;
    const Items items = resolveItems(look);
    const Palette pal = palette(look, items);
    Image art(kWindowWidth, kWindowHeight);
    for (int facing = 0; facing < kFacings; ++facing)
      for (int pose = 0; pose < kPoses; ++pose) {
        const Figure f = figure(look, items, facing, pose);
        const std::string stray = strayCell(f);
        ASSERT_EQ(stray, "") << what << " facing " << facing << " pose " << kPoseNames[pose] << " height "
                             << body.height << " weight " << body.weight;
        rasterise(art, 0, 0, f, pal);
      }
  }
}

TEST(StyleBounds, StrayCellsAreFound) {
  Figure f;
  EXPECT_EQ(strayCell(f), "");
  setCell(f.canvas, 18, 29, 'h');
  EXPECT_EQ(strayCell(f), "");
  setCell(f.canvas, 19, 0, 'h');
  EXPECT_EQ(strayCell(f), "h at 19,0");
  f = Figure{};
  setCell(f.canvas, 0, 30, 'b');  // below the window of a standing figure of standard height
  EXPECT_EQ(strayCell(f), "b at 0,30");
}

TEST(StyleBounds, EveryItemStyleStaysInsideTheFrame) {
  const Catalogue c = everyStyle();
  test::loadCatalogue(c.items, true);
  for (const auto& [slot, id] : c.ids) {
    ASSERT_NE(data::item(id), nullptr) << id;
    data::Look look;
    look.outfit[slot] = id;
    paintEverywhere(look, id);
  }
}

TEST(StyleBounds, EveryHairStyleWithStreaksFacialHairAndPatchesStaysInsideTheFrame) {
  test::loadCatalogue({{"hat:cap", "hat", "cap"}}, true);
  const auto facial = facialStyleNames();
  int n = 0;
  for (std::string_view hair : hairStyleNames())
    for (bool hat : {false, true}) {
      data::Look look;
      look.hair = std::string(hair);
      look.streaks = n % 2 ? "pink" : "";
      look.facial = std::string(facial[n % facial.size()]);
      look.vitiligo = n % 6;  // 0 to 5: also a level without patches
      if (hat) look.outfit[kHat] = "hat:cap";
      paintEverywhere(look, look.hair);
      ++n;
    }
}

}  // namespace
}  // namespace avatar
