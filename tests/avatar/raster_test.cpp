// The rasteriser, Scale2x and the frame, sheet and portrait images.

#include <gtest/gtest.h>

#include <cstring>

#include "avatar/avatar.h"
#include "fixture.h"

namespace avatar {
namespace {

using Strings = std::vector<std::string>;

// An image as rows of letters: "." transparent, "#" the outline, any other letter its colour
// in `pal`; unknown colours show as "?".
Strings picture(const Image& image, const Palette& pal, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
  // A negative width or height means up to the image's edge.
  if (w < 0) w = image.width;
  if (h < 0) h = image.height;
  Strings rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) {
      // Pixels are RGBA, four bytes each, stored row after row.
      const uint8_t* px = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
      // Letters are tried in ascending code and the last match wins. So when two letters share a
      // colour, as L and n do in the default palette, the higher one is shown.
      char c = '?';
      if (px[3] == 0) c = '.';
      else if (std::memcmp(px, kOutline, 4) == 0) c = '#';
      else
        for (int l = 0; l < 128; ++l)
          if (pal.set[l] && pal.colour[l] == Rgba{px[0], px[1], px[2], px[3]}) c = char(l);
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// An image from rows of letters, each letter's code as its red channel.
Image fromRows(const Strings& rows) {
  // The width comes from the first row, so every row must be that long.
  Image image(int(rows[0].size()), int(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      uint8_t* px = &image.pixels[(y * rows[0].size() + x) * 4];
      // The red channel holds the letter and alpha is 255. Green and blue are left as the Image
      // was built.
      px[0] = uint8_t(rows[y][x]);
      px[3] = 255;
    }
  return image;
}

// Reads the red channel back as letters, the inverse of fromRows.
Strings toRows(const Image& image) {
  Strings rows;
  for (int y = 0; y < image.height; ++y) {
    std::string row;
    for (int x = 0; x < image.width; ++x) row += char(image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4]);
    rows.push_back(row);
  }
  return rows;
}

TEST(Scale2x, DoublesAndRoundsDiagonalEdges) {
  struct Case {
    Strings in, out;
  };
  const Case cases[] = {
      {{"a"}, {"aa", "aa"}},
      {{"...", ".x.", "..."}, {"......", "......", "..xx..", "..xx..", "......", "......"}},
      // A diagonal step is filled in at the corner it rounds.
      {{"xx.", "x..", "..."}, {"xxxx..", "xxx...", "xxx...", "x.....", "......", "......"}},
      // A one-pixel line keeps its width.
      {{"...", "xxx", "..."}, {"......", "......", "xxxxxx", "xxxxxx", "......", "......"}},
      {{"ab", "cd"}, {"aabb", "aabb", "ccdd", "ccdd"}},
  };
  // Each case round-trips its letters through scale2x, so every output is twice the input in both
  // directions.
  for (const Case& c : cases) EXPECT_EQ(toRows(scale2x(fromRows(c.in))), c.out);
}

TEST(Rasterise, OneCellGetsAFourSidedOutline) {
  Palette pal;
  pal.set['s'] = true;
  pal.colour['s'] = {1, 2, 3, 255};
  Figure fig;  // ground row 27: figure row y lands on window row y + 13
  setCell(fig.canvas, 6, 10, 's');
  setCell(fig.canvas, 2, 2, 'd');  // no colour: neither drawn nor outlined
  Image image(kWindowWidth, kWindowHeight);
  rasterise(image, 0, 0, fig, pal);
  // Cell (6,10) lands at window (12,23), shifted 6 across and 13 down. Its outline takes the four
  // side neighbours but no corners.
  const Strings expected = {".....", "..#..", ".#s#.", "..#..", "....."};
  EXPECT_EQ(picture(image, pal, 10, 21, 5, 5), expected);
  EXPECT_EQ(picture(image, pal, 6, 13, 3, 3), Strings(3, "..."));
  int painted = 0;
  // Counting non-zero alpha bytes finds the cell and its four outline pixels, so the uncoloured d
  // left nothing.
  for (size_t i = 3; i < image.pixels.size(); i += 4) painted += image.pixels[i] != 0;
  EXPECT_EQ(painted, 5);
}

TEST(Rasterise, TheBorderIsNeverPaintedButMayBeOutlined) {
  Palette pal;
  pal.set['s'] = true;
  pal.colour['s'] = {1, 2, 3, 255};
  Figure fig;
  setCell(fig.canvas, -5, -12, 's');  // window (1, 1)
  setCell(fig.canvas, -6, 5, 's');    // window column 0: dropped
  setCell(fig.canvas, 19, 29, 's');   // window column 25, row 42: dropped
  setCell(fig.canvas, 18, 29, 's');   // window (24, 42)
  Image image(kWindowWidth, kWindowHeight);
  rasterise(image, 0, 0, fig, pal);
  // Window (1,1) keeps its outline pixels on row 0 and column 0.
  EXPECT_EQ(picture(image, pal, 0, 0, 3, 3), (Strings{".#.", "#s#", ".#."}));
  EXPECT_EQ(picture(image, pal, 23, 41, 3, 3), (Strings{".#.", "#s#", ".#."}));
  // The cell dropped at window (0,18) leaves no trace, outline included.
  EXPECT_EQ(picture(image, pal, 0, 17, 2, 2), (Strings{"..", ".."}));
}

TEST(Rasterise, MirroredAndSeatedFiguresPlacement) {
  Palette pal;
  pal.set['s'] = true;
  pal.colour['s'] = {1, 2, 3, 255};
  Figure fig;
  fig.mirrored = true;
  fig.seated = true;
  fig.seatRow = 20;  // row 20 lands on window row 35
  setCell(fig.canvas, 0, 20, 's');
  Image image(kWindowWidth, kWindowHeight);
  rasterise(image, 0, 0, fig, pal);
  EXPECT_EQ(picture(image, pal, 18, 35, 1, 1), Strings{"s"});  // x = 18 - 0
}

class Images : public ::testing::Test {
 protected:
  // The Images tests load the choice lists along with the base items.
  void SetUp() override { test::loadCatalogue({}, true); }
  static Palette pal() {
    const data::Look look;
    return palette(look, resolveItems(look));
  }
};

TEST_F(Images, DefaultFramePlacement) {
  const Image frame = frameImage(data::Look{}, 0, kStand);
  ASSERT_EQ(frame.width, 52);
  ASSERT_EQ(frame.height, 88);
  const Strings rows = picture(frame, pal());
  auto firstRowWith = [&](char c) {
    for (int y = 0; y < 88; ++y)
      if (rows[size_t(y)].find(c) != std::string::npos) return y;
    return -1;
  };
  auto lastRowWith = [&](char c) {
    for (int y = 87; y >= 0; --y)
      if (rows[size_t(y)].find(c) != std::string::npos) return y;
    return -1;
  };
  // The head's top (art row 13) on rows 26 and 27 with its outline above; the feet (art row 40)
  // on rows 80 and 81 with the outline below.
  EXPECT_EQ(firstRowWith('#'), 24);
  EXPECT_EQ(firstRowWith('h'), 26);
  EXPECT_EQ(firstRowWith('b'), 80);
  EXPECT_EQ(lastRowWith('b'), 81);
  EXPECT_EQ(lastRowWith('#'), 83);
  // Row 80 holds eight b pixels from column 16 on: four art cells, each doubled.
  EXPECT_EQ(rows[80].substr(16, 8), "bbbbbbbb");
  EXPECT_EQ(firstRowWith('?'), -1);  // every pixel is a palette colour or the outline
}

TEST_F(Images, IndicesOutOfRangePaintTheFirstFacingAndPose) {
  const Image first = frameImage(data::Look{}, 0, kStand);
  // A facing outside 0 to 3 or a pose outside 0 to 12 gives the same pixels as facing 0, pose 0.
  for (auto [facing, pose] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 13}, {99, 99}})
    EXPECT_EQ(frameImage(data::Look{}, facing, pose).pixels, first.pixels) << facing << " " << pose;
}

TEST_F(Images, MirroredFrameIsTheFlippedFrame) {
  for (int pose : {kStand, kWaveB, kStepL}) {
    const Image dr = frameImage(data::Look{}, 0, pose), dl = frameImage(data::Look{}, 1, pose);
    // Pixel x of facing 0 matches pixel 49 - x of facing 1. The flip spans the first 50 columns,
    // and the last two columns are not compared.
    for (int y = 0; y < 88; ++y)
      for (int x = 0; x < 50; ++x)
        ASSERT_EQ(std::memcmp(&dr.pixels[(y * 52 + x) * 4], &dl.pixels[(y * 52 + 49 - x) * 4], 4), 0)
            << kPoseNames[pose] << " " << x << "," << y;
  }
}

TEST_F(Images, SheetCellsAreTheFrames) {
  const data::Look look;
  const Image sheet = sheetImage(look);
  // The sheet is 13 poses of 52 pixels across and 4 facings of 88 pixels down.
  ASSERT_EQ(sheet.width, 676);
  ASSERT_EQ(sheet.height, 352);
  for (auto [facing, pose] : {std::pair{0, kStand}, {1, kStepL}, {2, kHold}, {3, kDrive}}) {
    const Image frame = frameImage(look, facing, pose);
    // The facing picks the cell row and the pose picks the cell column, so the cell starts at x =
    // 52 × pose, y = 88 × facing.
    for (int y = 0; y < 88; ++y)
      ASSERT_EQ(std::memcmp(&sheet.pixels[(size_t(88 * facing + y) * 676 + size_t(52 * pose)) * 4],
                            &frame.pixels[size_t(y) * 52 * 4], 52 * 4),
                0)
          << facing << " " << pose << " row " << y;
  }
}

TEST_F(Images, PortraitCropsAndScalesTheHead) {
  const Image frame = frameImage(data::Look{}, 0, kStand);
  const int top = 24;  // the outline above the head
  struct Case {
    int size, k, o;
  };
  // The offset is o = (size - 36k) / 2. For example, (100 - 72) / 2 = 14 and (20 - 36) / 2 = -8,
  // so small portraits are cropped at the edges and large ones padded.
  for (const Case& c : {Case{72, 2, 0}, Case{100, 2, 14}, Case{20, 1, -8}, Case{36, 1, 0}}) {
    const Image p = portrait(data::Look{}, c.size);
    ASSERT_EQ(p.width, c.size);
    ASSERT_EQ(p.height, c.size);
    for (int ty = 0; ty < c.size; ++ty)
      for (int tx = 0; tx < c.size; ++tx) {
        // Target pixel (tx, ty) shows frame pixel (6 + j/k, 22 + i/k). This is a 36-square crop
        // starting two rows above the head outline, drawn two pixels below o. Anything that maps
        // outside the crop is transparent.
        const int i = ty - c.o - 2, j = tx - c.o;
        const uint8_t* got = &p.pixels[(size_t(ty) * size_t(c.size) + size_t(tx)) * 4];
        if (i < 0 || j < 0 || i >= 36 * c.k || j >= 36 * c.k) {
          ASSERT_EQ(got[3], 0) << c.size << " " << tx << "," << ty;
          continue;
        }
        const int sx = 6 + j / c.k, sy = top - 2 + i / c.k;
        ASSERT_EQ(std::memcmp(got, &frame.pixels[(size_t(sy) * 52 + size_t(sx)) * 4], 4), 0)
            << c.size << " " << tx << "," << ty;
      }
  }
  // A size of zero gives an image with no pixels.
  EXPECT_EQ(portrait(data::Look{}, 0).pixels.size(), 0u);
}

}  // namespace
}  // namespace avatar
