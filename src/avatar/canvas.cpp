// The letter canvas: plain cell access with figure coordinates, no body transform.

#include <cstdint>
#include <cstring>

#include "avatar/figure.h"

namespace avatar {

namespace {

// Figure coordinates run from -kOrigin to kSize - kOrigin - 1 on both axes, so parts can reach
// left of column 0 and above row 0.
inline bool inside(int x, int y) {
  return x >= -Canvas::kOrigin && x < Canvas::kSize - Canvas::kOrigin &&
         y >= -Canvas::kOrigin && y < Canvas::kSize - Canvas::kOrigin;
}

inline int index(int x, int y) {
  return (y + Canvas::kOrigin) * Canvas::kSize + (x + Canvas::kOrigin);
}

}  // namespace

// Writes that fall outside the canvas are dropped without notice.
void setCell(Canvas& canvas, int x, int y, char letter) {
  if (inside(x, y)) canvas.cells[index(x, y)] = letter;
}

// A cell off the canvas reads as ".", the same as an empty cell.
char cellAt(const Canvas& canvas, int x, int y) {
  return inside(x, y) ? canvas.cells[index(x, y)] : '.';
}

// "." is transparent here and never erases what is already on the canvas.
void paintRows(Canvas& canvas, Rows rows, int y, int x) {
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j)
      if (rows[i][j] != '.') setCell(canvas, x + int(j), y + int(i), rows[i][j]);
}

void paintRows(Canvas& canvas, std::initializer_list<std::string_view> rows, int y, int x) {
  paintRows(canvas, Rows(rows.begin(), rows.size()), y, x);
}

void blitOver(const Canvas& source, Canvas& destination) {
  // Eight cells at a time: this runs for every figure of every sheet. A byte of `m` is 0xff
  // where the source cell is not ".".
  constexpr uint64_t kDots = 0x2e2e2e2e2e2e2e2eull, kLow7 = 0x7f7f7f7f7f7f7f7full;
  // Steps eight cells at a time, so both canvases must hold the same number of cells, and that
  // number must be a multiple of eight.
  for (size_t i = 0; i < source.cells.size(); i += 8) {
    uint64_t s, d;
    std::memcpy(&s, &source.cells[i], 8);
    std::memcpy(&d, &destination.cells[i], 8);
    const uint64_t x = s ^ kDots;
    // Adding 0x7f to a byte's low seven bits carries into bit 7 when any of them is set, and never
    // into the next byte. OR-ing x adds bit 7 itself. A "." gives x byte 0 and stays 0.
    const uint64_t nonZero = (((x & kLow7) + kLow7) | x) & ~kLow7;
    // Moves each byte's bit 7 down to bit 0, then multiplies by 0xff, which turns each 1 into 0xff
    // without carries.
    const uint64_t m = (nonZero >> 7) * 0xff;
    d = (s & m) | (d & ~m);
    std::memcpy(&destination.cells[i], &d, 8);
  }
}

void clearRow(Canvas& canvas, int y) { fillCells(canvas, -1, 13, y, y, '.'); }

void fillCells(Canvas& canvas, int x0, int x1, int y0, int y1, char letter) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) setCell(canvas, x, y, letter);
}

std::vector<std::string> dumpRows(const Canvas& canvas, int x0, int x1, int y0, int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row += cellAt(canvas, x, y);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace avatar
