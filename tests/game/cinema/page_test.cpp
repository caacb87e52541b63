// The theater page's layout: the video's web view shows inside its frame, between the curtains
// and above the seat backs drawn in front of it.
#include <gtest/gtest.h>

#include <vector>

#include "game/cinema/page.h"

namespace game::cinema {
namespace {

// Even-odd rule over the polygon's x, y pairs, as the window system fills it.
bool inside(const std::vector<float>& poly, float x, float y) {
    bool in = false;
    const size_t n = poly.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = poly[2 * i], yi = poly[2 * i + 1];
        const float xj = poly[2 * j], yj = poly[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

TEST(TheaterPageLayout, TheVideoShapeLeavesOutTheSeatBacksAndCurtains) {
    struct Case {
        ui::Rect content;
        float scale;
    };
    // A wide window, a small one and one at interface scale 2.
    for (const Case& c : {Case{{0, 56, 1280, 720}, 1}, Case{{0, 56, 900, 560}, 1},
                          Case{{0, 112, 1280, 700}, 2}}) {
        const PageLayout p = pageLayout(c.content, c.scale);
        const ui::Rect& v = p.video;
        ASSERT_GE(p.shape.size(), 8u);
        for (size_t i = 0; i + 1 < p.shape.size(); i += 2) {
            EXPECT_GE(p.shape[i], v.x0);
            EXPECT_LE(p.shape[i], v.x1);
            EXPECT_GE(p.shape[i + 1], v.y0);
            EXPECT_LE(p.shape[i + 1], v.y1);
        }
        // The video's top middle shows.
        EXPECT_TRUE(inside(p.shape, (v.x0 + v.x1) / 2, v.y0 + 2));
        // Nothing shows over a curtain.
        const float yMid = (v.y0 + v.y1) / 2;
        EXPECT_FALSE(inside(p.shape, c.content.x0 + p.curtain - 1, yMid));
        EXPECT_FALSE(inside(p.shape, c.content.x1 - p.curtain + 1, yMid));
        // Nor over any seat back that reaches into the frame.
        int covered = 0;
        for (int n = 0; n < 2; ++n)
            for (int i = 0; i < seatsInRow(n); ++i) {
                const ui::Rect b = seatBack(c.content, n, i);
                if (b.y0 + 1 >= v.y1) continue;
                ++covered;
                for (float x : {b.x0 + 1, (b.x0 + b.x1) / 2, b.x1 - 1})
                    EXPECT_FALSE(inside(p.shape, x, b.y0 + 1)) << "row " << n << " seat " << i;
            }
        EXPECT_GT(covered, 0) << "the back row reaches into the frame";
    }
}

}  // namespace
}  // namespace game::cinema
