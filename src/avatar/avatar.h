#pragma once
// Avatar figures: paints citizens and townsfolk procedurally from a look, as one frame, a
// 13 x 4 sprite sheet or a head portrait, and reports where a figure's hands are.
// Every call paints afresh; callers keep the pictures under data::lookKey.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace data {
struct Look;
}

namespace avatar {

// An RGBA picture, rows from the top; a new one is fully transparent black.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
};

// A point in frame pixels, measured from the feet at (24, 80) of a 52 x 88 frame.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Per facing (index order dr, dl, ul, ur): where a held thing goes and the top of the raised hand.
struct HandPoints {
  std::array<Point, 4> hold;
  std::array<Point, 4> raised;
};

inline constexpr int kFacings = 4;           // dr, dl, ul, ur
inline constexpr int kPoses = 13;            // sheet columns, see poseIndex
inline constexpr int kFrameWidth = 52;       // one frame, after doubling
inline constexpr int kFrameHeight = 88;

int facingIndex(std::string_view name);      // "dr" 0, "dl" 1, "ul" 2, "ur" 3, anything else 0
int poseIndex(std::string_view name);        // "stand" 0 ... "drive" 12, anything else 0

Image frameImage(const data::Look& look, int facing, int pose);  // 52 x 88
Image sheetImage(const data::Look& look);                        // 676 x 352: column pose, row facing
Image portrait(const data::Look& look, int size);                // size x size head and shoulders
HandPoints handPoints(const data::Look& look);                   // hold ("hold") and raised ("waveB")

Image scale2x(const Image& image);                               // twice the size, Scale2x rule

}  // namespace avatar
