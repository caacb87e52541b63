// Walking paths on a map's grid: path finding, the nearest cell to stand on, and the facing
// rules that turn a walk into the facing of a figure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "world/map.h"

namespace world {

// Least-cost walk (16 a step, 1 more a turn) from start to goal, both included; empty when
// either is off the grid or blocked, when there is none, or past `limit` expansions.
std::vector<Cell> findPath(const Grid& grid, Cell start, Cell goal, int limit);

// The cell itself when walkable, else the first walkable cell ring by ring up to `radius`.
std::optional<Cell> nearestWalkable(const Grid& grid, int32_t col, int32_t row, int radius);

// Facing of one step: "dr" column + 1, "ul" column - 1, "dl" row + 1, "ur" otherwise.
std::string stepFacing(Cell a, Cell b);

// A riders' look-ahead over the next four cells that keeps `current` while it still leads
// forward; none when the path gives no direction.
std::optional<std::string> aheadFacing(const std::vector<Cell>& path, size_t index,
                                       const std::string& current);

}  // namespace world
