// The camera: fitted and stepped zoom, following inside the bounds, the depth order of two
// footprints and the person under the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "render/fixture.h"

using namespace rendertest;

namespace {

std::unique_ptr<world::Map> mapWithBounds(const std::string& kind, float w, float h) {
    auto m = smallMap(kind);
    m->bounds[2] = w;
    m->bounds[3] = h;
    return m;
}

}  // namespace

TEST(Camera, ZoomIsFittedAndStepped) {
    struct Case {
        const char* kind;
        float boundsW, boundsH, scale;
        int fit, zoom;
    } cases[] = {
        {"town", 1600, 900, 1, 1, 1},    // fills 1280 x 800: ceil(max(0.8, 0.889))
        {"town", 512, 256, 1, 4, 4},     // a small town is blown up to fill the view
        {"cafe", 512, 256, 1, 2, 2},     // a room fits whole: floor(min(2.5, 3.125))
        {"cafe", 2000, 2000, 1.5f, 1, 2},  // base lround(1.25 * 1.5) = 2
        {"town", 0, 0, 1, 6, 6},         // empty bounds measure 1 pixel: clamped to 6
    };
    for (const Case& c : cases) {
        auto m = mapWithBounds(c.kind, c.boundsW, c.boundsH);
        render::Renderer r;
        r.resize(1280, 800, c.scale);
        EXPECT_EQ(r.setMap(m.get()), c.zoom) << c.kind << " " << c.boundsW;
        EXPECT_EQ(r.fitted, c.fit) << c.kind << " " << c.boundsW;
    }
    render::Renderer unbound;
    EXPECT_EQ(unbound.fitZoom(), 1);
}

TEST(Camera, ZoomStepsStayWithinLimits) {
    auto m = mapWithBounds("town", 1600, 900);
    render::Renderer r;
    r.resize(1280, 800, 1);
    r.setMap(m.get());
    for (int i = 0; i < 10; ++i) r.zoomBy(+1);
    EXPECT_EQ(r.userStep, 3);
    EXPECT_EQ(r.zoom, 4);
    for (int i = 0; i < 10; ++i) r.zoomBy(-1);
    EXPECT_EQ(r.userStep, 0);  // the fitted zoom minus the base is the floor
    EXPECT_EQ(r.zoom, 1);

    // At interface scale 4 the base is 4: the upper limit is 6 - base.
    r.resize(1280, 800, 4);
    for (int i = 0; i < 10; ++i) r.zoomBy(+1);
    EXPECT_EQ(r.userStep, 2);
    EXPECT_EQ(r.zoom, 6);
    for (int i = 0; i < 10; ++i) r.zoomBy(-1);
    EXPECT_EQ(r.userStep, -2);
    EXPECT_EQ(r.zoom, 2);

    // The step survives a new map.
    r.setMap(nullptr);
    EXPECT_EQ(r.userStep, -2);
}

TEST(Camera, FollowClampsCentresAndSmooths) {
    auto m = mapWithBounds("town", 2000, 1000);
    render::Renderer r;
    r.resize(800, 600, 1);
    r.setMap(m.get());
    ASSERT_EQ(r.zoom, 1);

    r.follow(1000, 530, 0.05f, false);  // first placement snaps: the view centres 30 above
    EXPECT_FLOAT_EQ(r.centreX, 1000);
    EXPECT_FLOAT_EQ(r.centreY, 500);
    EXPECT_FLOAT_EQ(r.camX, -600);
    EXPECT_FLOAT_EQ(r.camY, -200);

    r.follow(1100, 530, 0.05f, false);  // 30 % of the way per frame at dt 0.05
    EXPECT_FLOAT_EQ(r.centreX, 1030);
    r.follow(1100, 530, 0.2f, false);   // dt >= 1/6 jumps
    EXPECT_FLOAT_EQ(r.centreX, 1100);

    r.follow(0, 0, 1, false);  // clamped to half a view inside the bounds
    EXPECT_FLOAT_EQ(r.centreX, 400);
    EXPECT_FLOAT_EQ(r.centreY, 300);

    // A map smaller than the view on one axis is centred on it there.
    auto narrow = mapWithBounds("cafe", 300, 1000);
    r.setMap(narrow.get());
    r.follow(10, 900, 0, false);
    EXPECT_FLOAT_EQ(r.centreX, 150);
    EXPECT_FALSE(r.centreY == 500);
}

TEST(Camera, DrawsBeforeByFootprintThenKey) {
    const float a[4] = {0, 0, 4, 4};
    const float right[4] = {4, 0, 4, 4};   // touches along u: separate
    const float below[4] = {2, 4, 4, 4};   // overlaps in u, separate along v
    const float over[4] = {2, 2, 4, 4};    // overlaps both
    EXPECT_TRUE(render::drawsBefore(a, 9, right, 0));
    EXPECT_FALSE(render::drawsBefore(right, 0, a, 9));
    EXPECT_TRUE(render::drawsBefore(a, 9, below, 0));
    EXPECT_FALSE(render::drawsBefore(below, 0, a, 9));
    EXPECT_TRUE(render::drawsBefore(a, 1, over, 2));
    EXPECT_FALSE(render::drawsBefore(over, 2, a, 1));
    EXPECT_FALSE(render::drawsBefore(a, 3, over, 3));  // equal keys: neither before the other
    EXPECT_FALSE(render::drawsBefore(over, 3, a, 3));
}

TEST(Camera, PersonAtPrefersTheFrontmostAndNeverMe) {
    FakeGpu gpu;
    auto m = smallMap();
    render::Renderer r;
    r.resize(512, 256, 1);
    r.setMap(m.get());  // fills the view at zoom 1
    r.follow(256, 158, 0, true);
    auto sheet = solidSheet(1, 2, 3, gpu.make(676, 352));
    world::Person back = figure(m.get(), 5, 5, sheet);   // (44, 44): feet at map pixel (256, 88)
    world::Person front = figure(m.get(), 6, 5, sheet);  // (52, 44): feet at (272, 96)
    world::Person me = figure(m.get(), 6, 6, sheet);     // (52, 52): feet at (256, 104)
    world::Person acted = figure(m.get(), 6, 6, sheet);
    acted.track.push_back({0, 52, 52, 0, "dr"});
    render::Scene scene;
    scene.people = {&back, &front, &me, &acted};
    scene.me = &me;
    const ImVec2 feet = r.toScreen(52, 44, 0);
    EXPECT_EQ(r.personAt(scene, feet.x - 8, feet.y - 20), &front);  // both boxes hold it
    EXPECT_EQ(r.personAt(scene, feet.x - 24, feet.y - 60), &back);
    const ImVec2 mine = r.toScreen(52, 52, 0);
    EXPECT_EQ(r.personAt(scene, mine.x, mine.y + 2), nullptr);  // me and the track are skipped
    EXPECT_EQ(r.personAt(scene, feet.x + 15, feet.y), nullptr);    // past the 14 px half width
    render::Renderer unbound;
    EXPECT_EQ(unbound.personAt(scene, feet.x, feet.y), nullptr);
}

TEST(Camera, PixelConversionsStayInRangeForAnyNumber) {
    const double far = 1 << 28;
    const struct {
        double x;
        int32_t truncated, rounded;
    } cases[] = {
        {2.5, 2, 3},
        {-2.5, -2, -2},
        {1.7e10, int32_t(far), int32_t(far)},  // a figure on the last cell of the int range
        {-1.7e10, -int32_t(far), -int32_t(far)},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render::toPixel(c.x), c.truncated) << c.x;
        EXPECT_EQ(render::roundToInt(static_cast<float>(c.x)), c.rounded) << c.x;
    }
}

TEST(Camera, FiguresOnAbsurdCellsAreDrawnOffTheViewAndNeverPicked) {
    FakeGpu gpu;
    Gui gui;
    auto m = smallMap();
    render::Renderer r;
    r.resize(512, 256, 1);
    r.setMap(m.get());
    r.follow(256, 158, 0, true);
    auto sheet = solidSheet(1, 2, 3, gpu.make(676, 352));
    world::Person far = figure(m.get(), INT32_MAX, INT32_MIN, sheet);
    world::Person other = figure(m.get(), INT32_MIN, INT32_MAX, sheet);
    render::Scene scene;
    scene.map = m.get();
    scene.people = {&far, &other};
    ImDrawList* dl = gui.frame();
    r.draw(dl, scene, 1.0f / 60);
    EXPECT_EQ(r.personAt(scene, 256, 128), nullptr);
}
