#include <gtest/gtest.h>

#include <limits>

#include "world/path.h"

using world::Cell;

namespace {

world::Grid grid(const std::vector<std::string>& rows) {
    world::Grid g{static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), {}};
    for (const std::string& r : rows)
        for (char c : r) g.cells.push_back(c == '.');
    return g;
}

}  // namespace

TEST(FindPath, LeastCostWithTheSpecifiedTies) {
    struct Case {
        std::vector<std::string> rows;
        Cell from, to;
        std::vector<Cell> path;
    } cases[] = {
        {{"...", "...", "..."}, {0, 0}, {2, 2}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {{"....", "....", "...."}, {0, 0}, {3, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}},
        {{"...", ".#.", "..."}, {0, 1}, {2, 1}, {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}}},
        {{"...", "...", "..."}, {1, 1}, {1, 1}, {{1, 1}}},
        // Fewer turns beat the first direction tried: 16 per step plus 1 per turn.
        {{"....", "#...", "...."}, {0, 0}, {3, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}},
        {{".#.", ".#.", ".#."}, {0, 0}, {2, 0}, {}},
        {{"...", "...", "..#"}, {0, 0}, {2, 2}, {}},
        {{"...", "...", "..."}, {-1, 0}, {2, 2}, {}},
        {{"...", "...", "..."}, {0, 0}, {3, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world::findPath(grid(c.rows), c.from, c.to, 30000), c.path)
            << c.from.col << "," << c.from.row << " -> " << c.to.col << "," << c.to.row;
    }
}

TEST(FindPath, ExpansionLimit) {
    const world::Grid g = grid({"....", "....", "...."});
    EXPECT_TRUE(world::findPath(g, {0, 0}, {1, 0}, 0).empty());
    EXPECT_EQ(world::findPath(g, {0, 0}, {0, 0}, 0).size(), 1u);
    EXPECT_EQ(world::findPath(g, {0, 0}, {1, 0}, 1).size(), 2u);
}

TEST(NearestWalkable, RingOrder) {
    // Only one cell open at a time: the search must reach it at its place in the ring order.
    const std::vector<Cell> order = {{4, 5}, {5, 6}, {5, 4}, {6, 5}, {3, 5}, {4, 6},
                                     {4, 4}, {5, 7}, {5, 3}, {6, 6}, {6, 4}, {7, 5}};
    world::Grid g{11, 11, std::vector<uint8_t>(121, 0)};
    for (size_t i = 0; i < order.size(); ++i) {
        std::fill(g.cells.begin(), g.cells.end(), 0);
        for (size_t j = i; j < order.size(); ++j) g.cells[order[j].col + order[j].row * 11] = 1;
        EXPECT_EQ(world::nearestWalkable(g, 5, 5, 6), order[i]) << i;
    }
    g.cells[5 + 5 * 11] = 1;
    EXPECT_EQ(world::nearestWalkable(g, 5, 5, 6), (Cell{5, 5}));
    std::fill(g.cells.begin(), g.cells.end(), 0);
    EXPECT_FALSE(world::nearestWalkable(g, 5, 5, 6));
    g.cells[0] = 1;
    EXPECT_FALSE(world::nearestWalkable(g, 5, 5, 6));  // 10 steps away, past the radius
    EXPECT_EQ(world::nearestWalkable(g, -2, 0, 6), (Cell{0, 0}));
}

// Points and radii near the int limits: no overflow, and no walk through billions of empty
// rings on the way to the grid.
TEST(NearestWalkable, PointsNearTheIntLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    world::Grid g{11, 11, std::vector<uint8_t>(121, 0)};
    g.cells[10] = 1;            // (10, 0)
    g.cells[10 * 11] = 1;       // (0, 10)
    const struct {
        int32_t col, row, radius;
        std::optional<Cell> found;
    } cases[] = {
        {kMax, 0, kMax, Cell{10, 0}},
        {0, kMax, kMax, Cell{0, 10}},
        {kMin, 10, kMax, std::nullopt},  // farther than the radius reaches
        {kMin, kMin, kMax, std::nullopt},
        {kMax, kMax, kMax, std::nullopt},
        {kMax, 0, 1000, std::nullopt},
        {5, 5, kMax, Cell{0, 10}},       // the first of two at the same distance, in ring order
        {-1, 10, kMax, Cell{0, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world::nearestWalkable(g, c.col, c.row, c.radius), c.found) << c.col << "," << c.row;
    EXPECT_FALSE(world::nearestWalkable(world::Grid{}, kMax, kMin, kMax));
}

TEST(Facing, StepAndLookAhead) {
    EXPECT_EQ(world::stepFacing({1, 1}, {2, 1}), "dr");
    EXPECT_EQ(world::stepFacing({1, 1}, {0, 1}), "ul");
    EXPECT_EQ(world::stepFacing({1, 1}, {1, 2}), "dl");
    EXPECT_EQ(world::stepFacing({1, 1}, {1, 0}), "ur");
    EXPECT_EQ(world::stepFacing({1, 1}, {1, 1}), "ur");

    // A staircase gaining one column and one row every two cells.
    std::vector<Cell> stairs;
    for (int i = 0; i < 6; ++i) {
        stairs.push_back({i, i});
        stairs.push_back({i + 1, i});
    }
    EXPECT_EQ(world::aheadFacing(stairs, 3, "dr"), "dr");
    EXPECT_EQ(world::aheadFacing(stairs, 3, "dl"), "dl");
    EXPECT_EQ(world::aheadFacing(stairs, 3, "ul"), "dr");
    EXPECT_EQ(world::aheadFacing({{0, 0}}, 0, "dr"), std::nullopt);
    EXPECT_EQ(world::aheadFacing({{0, 0}, {0, 0}}, 0, "dr"), std::nullopt);
    EXPECT_EQ(world::aheadFacing({{0, 3}, {0, 2}}, 0, "dr"), "ur");
}
