// Snow cover of ground and sprite pictures, and the ground state the sky record gives.
#include <gtest/gtest.h>

#include "render/fixture.h"

namespace {

struct Px {
    uint8_t r, g, b, a;
};

// A one-column picture of the given pixels, top to bottom.
std::vector<uint8_t> column(const std::vector<Px>& px) {
    std::vector<uint8_t> out;
    for (const Px& p : px) out.insert(out.end(), {p.r, p.g, p.b, p.a});
    return out;
}

int alphaAt(const std::vector<uint8_t>& cover, int row) { return cover[size_t(row) * 4 + 3]; }

bool shaded(const std::vector<uint8_t>& cover, int row) {
    return cover[size_t(row) * 4] == 222 && cover[size_t(row) * 4 + 1] == 232 &&
           cover[size_t(row) * 4 + 2] == 242;
}

}  // namespace

TEST(SnowCover, GroundModeByColour) {
    struct Case {
        const char* what;
        Px px;
        int alpha;  // -1: 172 or 196 and shaded
    } cases[] = {
        {"grass", {96, 160, 80, 255}, 245},
        {"water", {60, 90, 160, 255}, 0},
        {"brick, large spread", {180, 90, 70, 255}, 205},
        {"mid spread", {150, 130, 125, 255}, 230},
        {"pale pavement", {200, 200, 196, 255}, 230},
        {"dark asphalt", {60, 62, 64, 255}, -1},
        {"transparent", {96, 160, 80, 99}, 0},
    };
    for (const Case& c : cases) {
        const auto cover = render::snowCover(column({c.px}).data(), 1, 1, true);
        if (c.alpha < 0) {
            EXPECT_TRUE(alphaAt(cover, 0) == 172 || alphaAt(cover, 0) == 196) << c.what;
            EXPECT_TRUE(shaded(cover, 0)) << c.what;
        } else {
            EXPECT_EQ(alphaAt(cover, 0), c.alpha) << c.what;
        }
    }
}

TEST(SnowCover, SpriteModeLiesOnTopEdgesAndRoofs) {
    const Px wall{150, 120, 100, 255}, clear{0, 0, 0, 0}, roof{74, 78, 84, 255},
        outline{22, 21, 28, 255};
    // Rows: clear, six wall rows, a roof pixel deep inside, the outline colour.
    const auto px = column({clear, wall, wall, wall, wall, wall, wall, roof, outline});
    const auto cover = render::snowCover(px.data(), 1, 9, false);
    EXPECT_EQ(alphaAt(cover, 0), 0);    // transparent stays bare
    EXPECT_EQ(alphaAt(cover, 1), 255);  // one row under a transparent pixel
    EXPECT_EQ(alphaAt(cover, 2), 255);  // two rows
    EXPECT_TRUE(alphaAt(cover, 3) == 0 || alphaAt(cover, 3) == 225);  // three: noise
    EXPECT_EQ(alphaAt(cover, 6), 0);    // deep inside the wall
    EXPECT_EQ(alphaAt(cover, 7), 238);  // a roof colour anywhere
    EXPECT_EQ(alphaAt(cover, 8), 0);    // the outline never
    // The top row of a picture counts as lying under the picture's edge.
    const auto top = render::snowCover(column({wall}).data(), 1, 1, false);
    EXPECT_EQ(alphaAt(top, 0), 255);
    EXPECT_EQ(render::snowCover(nullptr, 2, 2, true).size(), 16u);
}

TEST(SnowCover, NoiseIsInUnitRange) {
    for (uint32_t n : {0u, 1u, 668265263u, 0xFFFFFFFFu}) {
        EXPECT_GE(render::hashNoise(n), 0.0f);
        EXPECT_LT(render::hashNoise(n), 1.0f);
    }
    EXPECT_NE(render::hashNoise(1), render::hashNoise(2));
}

TEST(GroundState, SnowWetAndRainFromTheSky) {
    auto town = rendertest::smallMap();
    auto room = rendertest::smallMap("cafe");
    render::Renderer r;
    sky::Sky s;
    s.valid = true;
    s.hasGround = true;
    s.kind = "rain";
    s.snow = 0.2f;
    s.wet = 0.8f;
    render::Scene scene;
    scene.sky = &s;

    r.setMap(town.get());
    render::Weather w = r.groundState(scene);
    EXPECT_FLOAT_EQ(w.snow, 0.22f);
    EXPECT_FLOAT_EQ(w.wet, (1 - 0.44f) * 0.8f);
    EXPECT_TRUE(w.raining);

    s.snow = 0.5f;  // snow of half or more leaves no wet ground
    EXPECT_FLOAT_EQ(r.groundState(scene).wet, 0);
    s.snow = 2;
    EXPECT_FLOAT_EQ(r.groundState(scene).snow, 1);

    const auto zero = [&] {
        const render::Weather z = r.groundState(scene);
        return z.snow == 0 && z.wet == 0 && !z.raining;
    };
    town->name = "riverpark-winter";  // its pictures already show winter
    EXPECT_TRUE(zero());
    town->name = "test";
    r.setMap(room.get());
    EXPECT_TRUE(zero());
    r.setMap(town.get());
    s.hasGround = false;
    EXPECT_TRUE(zero());
    s.hasGround = true;
    s.valid = false;
    EXPECT_TRUE(zero());
    scene.sky = nullptr;
    EXPECT_TRUE(zero());
}
