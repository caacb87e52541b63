// The painter's entry points: figures rasterised through the palette into a 26 x 44 window with
// an outline, doubled with Scale2x, and cut into frames, sheets and portraits; plus hand points.
//
// [SECTION] Names
// [SECTION] Rasterise
// [SECTION] Scale2x
// [SECTION] Frame, sheet and portrait
// [SECTION] Hand points

#include <algorithm>
#include <cstring>

#include "avatar/figure.h"
#include "data/look.h"

namespace avatar {

// =============================================================================================
// [SECTION] Names
// =============================================================================================

int poseIndex(std::string_view name) {
  for (int i = 0; i < kPoses; ++i)
    if (kPoseNames[i] == name) return i;
  return 0;
}

// =============================================================================================
// [SECTION] Rasterise
// =============================================================================================

void rasterise(Image& image, int x0, int y0, const Figure& fig, const Palette& pal) {
  constexpr int W = kWindowWidth, H = kWindowHeight;
  // Where the figure stands: the feet on window row 40, or the seat on row 35.
  const int d = fig.seated ? 35 - fig.seatRow : 40 - fig.groundRow;
  unsigned char grid[H][W] = {};
  // Painted cells land only inside the one-cell border, so the outline ring always fits.
  for (int y = 1; y <= H - 2; ++y)
    for (int x = 1; x <= W - 2; ++x) {
      const int fx = fig.mirrored ? 18 - x : x - 6;
      const unsigned char letter = static_cast<unsigned char>(cellAt(fig.canvas, fx, y - d)) & 127;
      if (letter != '.' && pal.set[letter]) grid[y][x] = letter;
    }
  auto pixel = [&](int x, int y) { return &image.pixels[(size_t(y0 + y) * size_t(image.width) + size_t(x0 + x)) * 4]; };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (grid[y][x]) {
        const Rgba& c = pal.colour[grid[y][x]];
        uint8_t* px = pixel(x, y);
        px[0] = uint8_t(c.r), px[1] = uint8_t(c.g), px[2] = uint8_t(c.b), px[3] = uint8_t(c.a);
      } else if ((x > 0 && grid[y][x - 1]) || (x < W - 1 && grid[y][x + 1]) || (y > 0 && grid[y - 1][x]) ||
                 (y < H - 1 && grid[y + 1][x])) {
        std::memcpy(pixel(x, y), kOutline, 4);
      }
    }
}

// =============================================================================================
// [SECTION] Scale2x
// =============================================================================================

namespace {

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

Image scale2x(const Image& src) {
  const int w = src.width, h = src.height;
  Image out(w * 2, h * 2);
  if (w <= 0 || h <= 0) return out;
  // Straight from the source bytes into the result: no scratch buffers, since fresh large
  // buffers cost page faults on every sheet.
  const size_t stride = size_t(w) * 4, outStride = stride * 2;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &src.pixels[size_t(y) * stride];
    const uint8_t* above = y > 0 ? row - stride : row;
    const uint8_t* below = y < h - 1 ? row + stride : row;
    uint8_t* o0 = &out.pixels[size_t(y) * 2 * outStride];
    uint8_t* o1 = o0 + outStride;
    uint32_t c = load(row), p = c;
    for (int x = 0; x < w; ++x) {
      const uint32_t a = load(above + x * 4), d = load(below + x * 4);
      const uint32_t b = x < w - 1 ? load(row + (x + 1) * 4) : p;
      uint32_t tl = p, tr = p, bl = p, br = p;
      if (a != d && c != b) {
        if (c == a) tl = a;
        if (a == b) tr = b;
        if (d == c) bl = c;
        if (b == d) br = d;
      }
      store(o0 + x * 8, tl), store(o0 + x * 8 + 4, tr), store(o1 + x * 8, bl), store(o1 + x * 8 + 4, br);
      c = p;
      p = b;
    }
  }
  return out;
}

// =============================================================================================
// [SECTION] Frame, sheet and portrait
// =============================================================================================

Image frameImage(const data::Look& look, int facing, int pose) {
  // Callers pass indices from facingIndex and poseIndex; anything else is painted as index 0.
  if (facing < 0 || facing >= kFacings) facing = 0;
  if (pose < 0 || pose >= kPoses) pose = 0;
  const Items items = resolveItems(look);
  Image art(kWindowWidth, kWindowHeight);
  rasterise(art, 0, 0, figure(look, items, facing, pose), palette(look, items));
  return scale2x(art);
}

Image sheetImage(const data::Look& look) {
  const Items items = resolveItems(look);
  const Palette pal = palette(look, items);
  Image art(kWindowWidth * kPoses, kWindowHeight * kFacings);
  for (int r = 0; r < kFacings; ++r)
    for (int c = 0; c < kPoses; ++c) rasterise(art, kWindowWidth * c, kWindowHeight * r, figure(look, items, r, c), pal);
  // Doubled as a whole, so a cell's edge pixels are compared with the neighbouring cell's.
  return scale2x(art);
}

Image portrait(const data::Look& look, int size) {
  constexpr int kCrop = 36, kCropLeft = 6;
  const Image frame = frameImage(look, 0, kStand);
  int top = 0;
  for (int y = 0; y < frame.height && !top; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4 + 3]) {
        top = y;
        break;
      }
  const int r0 = std::max(top - 2, 0);
  size = std::max(size, 0);
  const int k = std::max(size / kCrop, 1);
  const int n = kCrop * k;
  const int o = (size - n) / 2;
  Image out(size, size);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int sx = kCropLeft + j / k, sy = r0 + i / k;
      const int tx = o + j, ty = o + 2 + i;
      if (sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height) continue;
      if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
      std::memcpy(&out.pixels[(size_t(ty) * size_t(size) + size_t(tx)) * 4],
                  &frame.pixels[(size_t(sy) * size_t(frame.width) + size_t(sx)) * 4], 4);
    }
  return out;
}

// =============================================================================================
// [SECTION] Hand points
// =============================================================================================

HandPoints handPoints(const data::Look& look) {
  const Items items = resolveItems(look);
  // The centre of a hand cell in frame pixels from the feet at (24, 80); facings 1 and 3 mirrored.
  auto points = [&](int pose, Point Figure::*hand) {
    const Figure fig = figure(look, items, 0, pose);
    const Point cell = fig.*hand;
    const int x = 2 * cell.x - 11, y = 2 * (cell.y - fig.groundRow) + 1;
    const Point straight{x, y}, mirrored{13 - 2 * cell.x, y};
    return std::array<Point, 4>{straight, mirrored, straight, mirrored};
  };
  return {points(kHold, &Figure::holdHand), points(kWaveB, &Figure::raisedHand)};
}

}  // namespace avatar
