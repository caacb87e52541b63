// Daylight and weather tint, particle counts and the particle list's life.
#include <gtest/gtest.h>

#include <cmath>

#include "render/fixture.h"

namespace {

// Milliseconds in an hour (60 × 60 × 1000); the sky's sunrise and sunset and the time given to
// skyTint are in this unit.
constexpr double kHour = 3600000;

// A valid sky of the given kind with sunrise at 6 h and sunset at 18 h, so 12 * kHour is midday
// and 0 is midnight; strength and theme tint keep their defaults.
sky::Sky skyAt(const std::string& kind) {
    sky::Sky s;
    s.valid = true;
    s.sunrise = 6 * kHour;
    s.sunset = 18 * kHour;
    s.kind = kind;
    return s;
}

}  // namespace

TEST(SkyTint, NightDuskThemeAndGreyWeather) {
    const render::Tint noon = render::skyTint(skyAt("clear"), 12 * kHour);
    EXPECT_FLOAT_EQ(noon.r, 255);
    EXPECT_FLOAT_EQ(noon.g, 255);
    EXPECT_FLOAT_EQ(noon.b, 255);

    const render::Tint night = render::skyTint(skyAt("clear"), 0);
    EXPECT_NEAR(night.r, 90.74, 1e-3);
    EXPECT_NEAR(night.g, 102.78, 1e-3);
    EXPECT_NEAR(night.b, 154.38, 1e-3);

    // At sunset (daylight 0.583, glow 1) the dusk warmth pulls green and blue down.
    const render::Tint dusk = render::skyTint(skyAt("clear"), 18 * kHour);
    EXPECT_NEAR(dusk.r, 186.558, 1e-2);
    EXPECT_NEAR(dusk.g, 178.987, 1e-2);
    EXPECT_NEAR(dusk.b, 190.673, 1e-2);

    // Grey weather at noon: rain moves 0.22 of the way towards (150, 160, 176).
    const render::Tint rain = render::skyTint(skyAt("rain"), 12 * kHour);
    // Red: 255 − 105 × 0.22 = 231.9; blue, 79 above its grey target of 176: 255 − 79 × 0.22 =
    // 237.62.
    EXPECT_NEAR(rain.r, 255 - 105 * 0.22, 1e-3);
    EXPECT_NEAR(rain.b, 255 - 79 * 0.22, 1e-3);
    const render::Tint other = render::skyTint(skyAt("hail"), 12 * kHour);
    EXPECT_FLOAT_EQ(other.r, 255);  // unknown kinds skip the grey step

    sky::Sky themed = skyAt("clear");
    themed.hasTint = true;
    // A half-strength pure red theme: red already sits at the theme's 255 and stays, while green
    // moves 0.35 of the way to 0, 255 − 89.25 = 165.75.
    themed.tint[0] = 255, themed.tint[1] = 0, themed.tint[2] = 0, themed.tint[3] = 0.5f;
    const render::Tint t = render::skyTint(themed, 12 * kHour);
    EXPECT_NEAR(t.g, 255 - 255 * 0.35, 1e-3);  // f = 0.7 * 0.5 at noon
    EXPECT_FLOAT_EQ(t.r, 255);
}

// In the expected counts, 113 for moderate rain at scale 1 falls to 28 at scale 2, about a
// quarter, and an empty strength gives the moderate count.
TEST(Particles, CountByStrengthKindAndScale) {
    struct Case {
        const char* kind;
        const char* strength;
        float scale;
        int count;
    } cases[] = {
        {"rain", "moderate", 1, 113},
        {"storm", "heavy", 1, 298},
        {"snow", "light", 1, 64},
        {"rain", "moderate", 2, 28},
        {"rain", "", 1, 113},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::particleCount(c.kind, c.strength, 1280, 800, c.scale), c.count)
            << c.kind << " " << c.strength;
    // A zero-width viewport yields no particles at all.
    EXPECT_EQ(render::particleCount("rain", "heavy", 0, 800, 1), 0);
    // random01 must stay in [0, 1) over many draws, 0 included and 1 excluded.
    for (int i = 0; i < 1000; ++i) {
        const float x = render::random01();
        ASSERT_TRUE(x >= 0 && x < 1);
    }
}

// The list is built on the first draw, kept while kind and size stay, emptied by a resize to a new
// size and rebuilt on the next draw.
TEST(Particles, ListFollowsKindAndViewport) {
    rendertest::FakeGpu gpu;
    rendertest::Gui gui;
    auto m = rendertest::smallMap();
    render::Renderer r;
    r.resize(1280, 800, 1);
    r.setMap(m.get());
    sky::Sky s = skyAt("snow");
    s.strength = "heavy";
    ImDrawList* dl = gui.frame();
    r.drawParticles(dl, s, 0.016f);
    ASSERT_EQ(r.particles().size(), 213u);
    for (const render::Particle& p : r.particles()) EXPECT_TRUE(p.flake);
    // Kept to show that the rebuild after a resize places the particles anew.
    const float firstX = r.particles()[0].x;

    r.resize(1280, 800, 1);  // the same size keeps the flakes
    r.drawParticles(dl, s, 0.016f);
    EXPECT_EQ(r.particles().size(), 213u);
    r.resize(1024, 800, 1);  // a new size rebuilds them at new places
    EXPECT_TRUE(r.particles().empty());
    r.drawParticles(dl, s, 0.016f);
    // 213 × 1024 / 1280 = 170.4, so at a fixed height the count follows the viewport width.
    EXPECT_EQ(r.particles().size(), 170u);
    EXPECT_NE(r.particles()[0].x, firstX);

    // A new kind with no resize also rebuilds the list: 91 particles, part flakes and part drops.
    s.kind = "sleet";
    s.strength = "moderate";
    r.drawParticles(dl, s, 0.016f);
    int flakes = 0;
    for (const render::Particle& p : r.particles()) flakes += p.flake;
    const int n = static_cast<int>(r.particles().size());
    EXPECT_EQ(n, 91);
    // The bounds n / 6 = 15 and n / 2 = 45 leave a wide margin around the expected share of
    // flakes.
    EXPECT_GT(flakes, n / 6);  // about 35 % flakes
    EXPECT_LT(flakes, n / 2);
}
