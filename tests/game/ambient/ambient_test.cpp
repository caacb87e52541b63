// Town ambience: the cloud pictures, hash and drift, the gates of each effect, random spots,
// trees, leaves, butterflies, fireflies, the bird atlas, ground birds and flocks. Every test
// reseeds the one generator, so the draws are the same on every run.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ambient/ambient.h"
#include "game/state.h"
#include "render/fixture.h"
#include "world/person.h"

namespace amb = game::ambient;

namespace {

// A sky whose daylight at time t is d (sunrise placed so the morning ramp gives d at t).
sky::Sky skyAt(double t, float d, const std::string& kind, int32_t wind = 0) {
    sky::Sky s;
    s.valid = true;
    s.kind = kind;
    s.windMph = wind;
    s.sunrise = t + 2100000 - static_cast<double>(d) * 3600000;
    s.sunset = t + 36000000;
    return s;
}

struct Ambience : ::testing::Test {
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    std::shared_ptr<world::Map> map;
    render::Renderer renderer;
    std::string seasonNow = "summer";
    sky::Sky sky = skyAt(1e6, 1.0f, "clear");
    std::vector<world::Person> figures;
    render::Scene scene;

    void SetUp() override {
        amb::release();
        amb::rng().seed(7);
        amb::setSeasonSource([this] { return seasonNow; });
        map = std::shared_ptr<world::Map>(rendertest::smallMap().release());
        map->walk = world::Grid{16, 16, std::vector<uint8_t>(256, 1)};
        game::state.map = map;
        game::state.now = 0;
        renderer.setMap(map.get());
        renderer.zoom = 1;
        renderer.camX = renderer.camY = 0;
        renderer.width = 800, renderer.height = 600;
    }
    void TearDown() override {
        game::state.map.reset();
        amb::release();
        amb::setSeasonSource({});
    }
    render::Scene& sceneAt(double t) {
        scene = render::Scene{};
        scene.map = map.get();
        scene.sky = &sky;
        scene.now = t;
        for (world::Person& p : figures) scene.people.push_back(&p);
        return scene;
    }
    void addFigure(int col, int row) {
        world::Person p;
        p.map = map.get();
        p.cell = {col, row};
        figures.push_back(std::move(p));
    }
    // Runs the ambience hook for a number of frames of dt seconds, the frame clock following.
    void run(int frames, float dt = 1.0f / 60, double t = 1e6) {
        for (int i = 0; i < frames; ++i) {
            ImDrawList* dl = gui.frame();
            amb::update(dl, renderer, sceneAt(t), dt);
            game::state.now += dt * 1000.0;
        }
    }
    const amb::View view() const { return amb::viewOf(renderer); }
};

// Alphas of the vertices of the draw list's textured quads.
std::vector<int> imageAlphas(ImDrawList* dl) {
    std::vector<int> out;
    for (int i = 0; i < dl->VtxBuffer.Size; i += 4) out.push_back((dl->VtxBuffer[i].col >> 24) & 0xFF);
    return out;
}

}  // namespace

// -- clouds -----------------------------------------------------------------------------------

TEST(Clouds, PictureOfSeed17MatchesAnIndependentPainting) {
    // The C standard's sample rand() step, low 31 bits, valued s / 2^31.
    uint64_t s = 17;
    auto next = [&] {
        s = (s * 1103515245ull + 12345ull) % 2147483648ull;
        return static_cast<double>(s) / 2147483648.0;
    };
    double puffs[8][3];
    for (auto& p : puffs) {
        p[0] = 60 + 200 * next();
        p[1] = 50 + 60 * next();
        p[2] = 34 + 40 * next();
    }
    EXPECT_NEAR(puffs[0][0], 207.14, 0.01);
    EXPECT_NEAR(puffs[0][1], 80.31, 0.01);
    EXPECT_NEAR(puffs[0][2], 48.80, 0.01);

    const std::vector<uint8_t> px = amb::cloudPixels(20, 28, 44, 17);
    ASSERT_EQ(px.size(), 320u * 160 * 4);
    int checked = 0;
    for (int y = 0; y < 160; y += 7)
        for (int x = 0; x < 320; x += 5) {
            double cover = 0;
            for (const auto& p : puffs) {
                const double t = std::hypot(x + 0.5 - p[0], y + 0.5 - p[1]) / p[2];
                if (t < 1) cover = 0.55 * (1 - t) + (1 - 0.55 * (1 - t)) * cover;
            }
            const uint8_t* at = &px[(size_t(y) * 320 + x) * 4];
            EXPECT_EQ(at[0], 20);
            EXPECT_EQ(at[2], 44);
            EXPECT_NEAR(at[3], std::round(255 * std::min(cover, 1.0)), 1) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(px[3], 0);  // the corner lies outside every puff
}

TEST(Clouds, DensityTableAndCellHash) {
    const std::pair<const char*, int> table[] = {{"clear", 2}, {"partly", 6}, {"cloudy", 12},
                                                 {"rain", 10}, {"storm", 14}, {"snow", 9},
                                                 {"sleet", 10}, {"fog", 0}, {"hail?", 3}, {"", 3}};
    for (const auto& [word, density] : table) EXPECT_EQ(amb::cloudDensity(word), density) << word;

    EXPECT_EQ(amb::cellHash(0, 0), 0u);
    EXPECT_EQ(amb::cellHash(1, 0), 2594826573u);
    EXPECT_EQ(amb::cellHash(1, 1), 1116449826u);
    EXPECT_EQ(amb::cellHash(-1, 0), 1700140723u);
    // 64-bit cells far from the origin hash by their low 32 bits, as the grid wraps.
    EXPECT_EQ(amb::cellHash(int64_t(1) << 32, 0), 0u);
}

TEST_F(Ambience, CloudsDriftWithTheWindAndDimWithDaylight) {
    amb::init();
    while (amb::makeNextCloud()) {
    }
    // Cell (0, 0) always carries a cloud: texture 0 at scale 0.9 in light weather, centred at
    // (drift, 0.35 drift); its shadow is 460.8 x 230.4 map pixels.
    // A shadow quad (alpha 0.4 x daylight) of that size with its top-left corner at (x, y).
    auto shadowAt = [&](double t, float x, float y) {
        ImDrawList* dl = gui.frame();
        amb::clouds(dl, renderer, sceneAt(t), "clear", 1.0f);
        for (int i = 0; i + 2 < dl->VtxBuffer.Size; i += 4) {
            const ImVec2 a = dl->VtxBuffer[i].pos, c = dl->VtxBuffer[i + 2].pos;
            if (std::fabs(a.x - x) < 0.01f && std::fabs(a.y - y) < 0.01f &&
                std::fabs(c.x - a.x - 460.8f) < 0.01f && std::fabs(c.y - a.y - 230.4f) < 0.01f &&
                ((dl->VtxBuffer[i].col >> 24) & 0xFF) == 102)
                return true;
        }
        return false;
    };
    // Centred on the map origin's projection (256, 0) at time 0; wind 0 reads as 6 mph, so a
    // second later it has moved 4.2 units along u and 1.47 along v.
    EXPECT_TRUE(shadowAt(0, 256 - 230.4f, -115.2f));
    EXPECT_TRUE(shadowAt(1000, 256 - 230.4f + 2 * (4.2f - 1.47f), -115.2f + 4.2f + 1.47f));
    EXPECT_FALSE(shadowAt(1000, 256 - 230.4f, -115.2f));

    ImDrawList* dl = gui.frame();
    amb::clouds(dl, renderer, sceneAt(0), "clear", 0.1f);
    EXPECT_EQ(dl->VtxBuffer.Size, 0);
    dl = gui.frame();
    amb::clouds(dl, renderer, sceneAt(0), "fog", 1.0f);
    EXPECT_EQ(dl->VtxBuffer.Size, 0);
    dl = gui.frame();
    amb::clouds(dl, renderer, sceneAt(0), "clear", 0.2f);
    const std::vector<int> alphas = imageAlphas(dl);
    ASSERT_FALSE(alphas.empty());
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 20), alphas.end());  // 0.4 x 0.2 = 0.08
}

// The first sky makes one cloud picture a frame, not three in one frame.
TEST_F(Ambience, CloudPicturesAreMadeOneAFrame) {
    sky = skyAt(1e6, 1.0f, "cloudy");
    const auto made = [] {
        int n = 0;
        for (const plat::Tex& t : amb::ambience().clouds) n += t ? 1 : 0;
        return n;
    };
    for (int frames = 1; frames <= 4; ++frames) {
        run(1);
        EXPECT_EQ(made(), std::min(frames, 3)) << "after frame " << frames;
    }
}

TEST_F(Ambience, CloudsAtTodaysTimesAndTheLargestWindStayBounded) {
    amb::init();
    while (amb::makeNextCloud()) {
    }
    for (double t : {1.8e12, 7.3e15}) {
        for (int32_t wind : {0, 2147483647}) {
            sky.windMph = wind;
            ImDrawList* dl = gui.frame();
            amb::clouds(dl, renderer, sceneAt(t), "storm", 1.0f);
            EXPECT_LT(dl->VtxBuffer.Size, 4 * 2 * 40 * 40);  // a bounded set of cells
        }
    }
}

// -- gates ------------------------------------------------------------------------------------

TEST_F(Ambience, GatesOfEachEffect) {
    struct Case {
        const char* what;
        std::string kind, season;
        float daylight;
        bool indoor, skyValid;
        bool birds, butterflies, leaves, clouds;
    };
    const Case cases[] = {
        {"summer day", "clear", "summer", 1.0f, false, true, true, true, false, true},
        {"interior", "clear", "summer", 1.0f, true, true, false, false, false, false},
        {"no sky yet", "clear", "summer", 1.0f, false, false, false, false, false, false},
        {"dusk 0.25", "clear", "summer", 0.25f, false, true, false, false, false, true},
        {"daylight 0.2", "clear", "autumn", 0.2f, false, true, false, false, false, true},
        {"storm", "storm", "summer", 1.0f, false, true, false, false, false, true},
        {"rain", "rain", "spring", 1.0f, false, true, false, false, false, true},
        {"sleet", "sleet", "autumn", 1.0f, false, true, false, false, false, true},
        {"snow", "snow", "spring", 1.0f, false, true, true, false, false, true},
        {"autumn", "partly", "autumn", 1.0f, false, true, true, false, true, true},
        {"winter", "clear", "winter", 1.0f, false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        map->doc = json::parse(R"({"responders":{"trees":[{"at":[64,64]}]}})");
        sky = skyAt(1e6, c.daylight, c.kind);
        sky.valid = c.skyValid;
        seasonNow = c.season;
        renderer.indoor = c.indoor;
        game::state.now = 2000;  // ground birds are due 1.5 s after the set-up
        run(1);
        game::state.now = 1e7;   // and again much later
        ImDrawList* dl = gui.frame();
        amb::update(dl, renderer, sceneAt(1e6), 1.0f / 60);
        const auto& a = amb::ambience();
        EXPECT_EQ(!a.birds.empty(), c.birds) << c.what;
        EXPECT_EQ(!a.butterflies.empty(), c.butterflies) << c.what;
        EXPECT_EQ(!a.leaves.empty(), c.leaves) << c.what;
        EXPECT_EQ(a.initialised, c.clouds) << c.what;
    }
}

TEST_F(Ambience, FirefliesOnlyOnDrySummerNights) {
    struct Case {
        std::string kind, season;
        float daylight;
        size_t flies;
    };
    const Case cases[] = {{"clear", "summer", 0.3f, 18}, {"clear", "summer", 0.45f, 0},
                          {"clear", "autumn", 0.1f, 0},  {"rain", "summer", 0.1f, 0},
                          {"snow", "summer", 0.1f, 0},   {"partly", "summer", 0.35f, 18}};
    for (const Case& c : cases) {
        sky = skyAt(1e6, c.daylight, c.kind);
        seasonNow = c.season;
        ImDrawList* dl = gui.frame();
        amb::drawFireflies(dl, renderer, sceneAt(1e6));
        EXPECT_EQ(amb::ambience().fireflies.size(), c.flies) << c.kind << " " << c.daylight;
    }
    // At dawn they vanish at once.
    sky = skyAt(1e6, 0.1f, "clear");
    seasonNow = "summer";
    amb::drawFireflies(gui.frame(), renderer, sceneAt(1e6));
    ASSERT_EQ(amb::ambience().fireflies.size(), 18u);
    sky = skyAt(1e6, 0.5f, "clear");
    amb::drawFireflies(gui.frame(), renderer, sceneAt(1e6));
    EXPECT_TRUE(amb::ambience().fireflies.empty());
}

// -- spots, trees, leaves, butterflies --------------------------------------------------------

TEST_F(Ambience, RandomSpotRefusesClosedCellsFadesAndTheMargin) {
    // Only one cell is open, under a fade region: no spot in 40 probes.
    map->walk.cells.assign(256, 0);
    map->walk.cells[5 + 5 * 16] = 1;
    world::Fade fade;
    fade.region = {40, 40, 48, 48};
    map->fades.push_back(fade);
    EXPECT_FALSE(amb::randomSpot(view(), 0));
    map->fades.clear();
    // Without the fade a spot may be found, always that cell's centre.
    std::optional<std::pair<float, float>> found;
    for (int i = 0; i < 20 && !found; ++i) found = amb::randomSpot(view(), 0);
    ASSERT_TRUE(found);
    EXPECT_FLOAT_EQ(found->first, 44);
    EXPECT_FLOAT_EQ(found->second, 44);
    // Its projection is (256, 88): a view that keeps it inside the margin only, refuses it.
    const amb::View tight{226, 58, 60, 60};
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(amb::randomSpot(tight, 31));
    map->walk.cells.assign(256, 1);
    for (int i = 0; i < 50; ++i) {
        const auto s = amb::randomSpot(tight, 10);
        if (!s) continue;
        const auto [x, y] = world::toScreen(map.get(), s->first, s->second, 0);
        EXPECT_TRUE(x >= 236 && x <= 276 && y >= 68 && y <= 108) << x << "," << y;
    }
}

TEST_F(Ambience, TreesFromRespondersAndProps) {
    map->doc = json::parse(R"({"responders":{"trees":[{"at":[10,20]},{"at":[true,"x"]}]}})");
    for (const char* name : {"oak", "lamp", "tree-3", "magnolia", "treehouse"}) {
        world::Prop p;
        p.name = name;
        p.fp[0] = 4, p.fp[1] = 8, p.fp[2] = 2, p.fp[3] = 6;
        map->props.push_back(p);
    }
    const auto& t = amb::trees();
    const std::vector<std::pair<float, float>> want = {{10, 20}, {1, 0}, {5, 11}, {5, 11}, {5, 11}};
    EXPECT_EQ(t, want);

    // The same map object standing for another place (as a freed map's address reused would):
    // its trees are read afresh once the ambience has seen the change.
    map->props.clear();
    map->doc = json::parse(R"({"responders":{"trees":[{"at":[30,40]}]}})");
    map->name = "elsewhere";
    run(1);
    EXPECT_EQ(amb::trees(), (std::vector<std::pair<float, float>>{{30, 40}}));
}

TEST_F(Ambience, LeavesFollowTheTreesOnScreenAndFadeOnTheGround) {
    seasonNow = "autumn";
    auto withTrees = [&](int n) {
        std::string trees;
        for (int i = 0; i < n; ++i)
            trees += (i ? "," : "") + std::string("{\"at\":[") + std::to_string(8 + 10 * i) + ",60]}";
        map->doc = json::parse("{\"responders\":{\"trees\":[" + trees + "]}}");
        auto other = std::shared_ptr<world::Map>(rendertest::smallMap().release());
        game::state.map = other;  // a new map pointer rebuilds the tree list
        amb::trees();
        game::state.map = map;
        amb::ambience().leaves.clear();
        amb::leaves(gui.frame(), renderer, view(), 0.0f, 0);
        return amb::ambience().leaves.size();
    };
    EXPECT_EQ(withTrees(2), 6u);
    EXPECT_EQ(withTrees(7), 21u);
    EXPECT_EQ(withTrees(10), 24u);

    // A landed leaf fades out over 5 seconds and is then replaced.
    withTrees(1);
    auto& leaves = amb::ambience().leaves;
    for (auto& l : leaves) l.height = 0;
    leaves[0].age = 4.97f;
    amb::leaves(gui.frame(), renderer, view(), 0.05f, 0);
    EXPECT_EQ(leaves.size(), 3u - 1);
    amb::leaves(gui.frame(), renderer, view(), 0.0f, 0);
    EXPECT_EQ(leaves.size(), 3u);
    EXPECT_GT(leaves.back().height, 0);

    // With no tree on screen every leaf goes.
    renderer.camX = -100000;
    amb::leaves(gui.frame(), renderer, view(), 0.0f, 0);
    EXPECT_TRUE(leaves.empty());
}

TEST_F(Ambience, AtMostFiveButterfliesLeavingTheView) {
    amb::butterflies(gui.frame(), renderer, view(), 0.0f);
    auto& flies = amb::ambience().butterflies;
    EXPECT_EQ(flies.size(), 5u);
    flies[0].life = 0.05f;
    flies[1].x = view().x0 - 40;
    ImDrawList* dl = gui.frame();
    amb::butterflies(dl, renderer, view(), 0.1f);
    EXPECT_EQ(flies.size(), 3u);
    EXPECT_EQ(dl->VtxBuffer.Size, 5 * 3 * 4);  // two wings and a body each
}

TEST_F(Ambience, AMapChangeEmptiesEveryList) {
    run(1);
    game::state.now = 1e7;
    run(1);
    auto& a = amb::ambience();
    a.flocks.push_back({});
    a.leaves.push_back({});
    a.fireflies.push_back({});
    ASSERT_FALSE(a.birds.empty());
    map->name = "elsewhere";
    sky = skyAt(1e6, 0.2f, "clear");  // too dark to spawn anything new
    run(1);
    EXPECT_TRUE(a.birds.empty() && a.flocks.empty() && a.leaves.empty() && a.fireflies.empty() &&
                a.butterflies.empty());
}

// -- birds ------------------------------------------------------------------------------------

TEST(Birds, AtlasFramesPalettesOutlineAndMirrors) {
    const std::vector<uint8_t> px = amb::birdAtlasPixels();
    ASSERT_EQ(px.size(), 160u * 16 * 4);
    auto rgb = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * 160 + x) * 4];
        return p[3] ? (p[0] << 16 | p[1] << 8 | p[2]) : -1;
    };
    // Pigeon stand r: row 3 ".bbbbbb." puts body at art column 1 -> pixels (4, 8).
    EXPECT_EQ(rgb(4, 8), 0x8A8F99);
    EXPECT_EQ(rgb(12, 4), 0x5A6A72);  // head, row 1 column 5
    EXPECT_EQ(rgb(6, 12), 0xC06A5A);  // legs, row 5 column 2
    EXPECT_EQ(rgb(2, 8), 0x16151C);   // the outline left of the body
    EXPECT_EQ(rgb(0, 0), -1);
    // Sparrow peck l is the last frame, at x = 140.
    EXPECT_EQ(rgb(140 + 2 + 2 * 1, 2 + 2 * 3), 0x5A4030);  // head: "bbbbbbh." reversed
    // Every 'l' frame mirrors its 'r' frame about the cell's columns 2..17.
    for (int f = 0; f < 8; f += 2)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(rgb(f * 20 + x, y), rgb((f + 1) * 20 + 19 - x, y)) << f << " " << x << "," << y;
    // A one-art-pixel outline rings every bird: no body, head or leg block touches a
    // transparent block.
    for (int y = 0; y < 16; y += 2)
        for (int x = 0; x < 160; x += 2) {
            const int c = rgb(x, y);
            if (c == -1 || c == 0x16151C) continue;
            for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
                EXPECT_NE(rgb(x + dx, y + dy), -1) << x << "," << y;
        }
}

TEST_F(Ambience, GroundBirdsLandAwayFromFiguresAndFleeThem) {
    amb::init();
    auto& a = amb::ambience();
    auto& birds = a.birds;
    // A figure on every other cell's reach: no group may land within 26 units of it.
    addFigure(8, 8);
    for (int i = 0; i < 200; ++i) {
        birds.clear();
        a.nextGroundBird = 0;
        amb::groundBirds(gui.frame(), renderer, sceneAt(0), view(), 0, 1);
        if (birds.empty()) continue;
        // The group's birds lie around its spot, so their mean is within 6 units of the spot,
        // which is at least 26 from the figure.
        float mu = 0, mv = 0;
        for (const auto& b : birds) {
            mu += b.u / static_cast<float>(birds.size());
            mv += b.v / static_cast<float>(birds.size());
        }
        EXPECT_GE(std::hypot(mu - 68, mv - 68), 26 - 6.0f);
    }
    figures.clear();

    // Ten birds on the ground: no new group, whatever the time.
    birds.assign(10, amb::GroundBird{"pigeon", 20, 20, 0, 0, 0, 0, 0, 0, 100, false, false});
    a.nextGroundBird = 0;
    amb::groundBirds(gui.frame(), renderer, sceneAt(0), view(), 0, 1e9);
    EXPECT_EQ(birds.size(), 10u);

    // A figure walking up makes those within 26 fly off, the others stay.
    birds = {amb::GroundBird{"pigeon", 20, 20, 0, 0, 0, 0, 0, 0, 100, true, false},
             amb::GroundBird{"sparrow", 110, 110, 0, 0, 0, 0, 0, 0, 100, false, false}};
    a.nextGroundBird = 1e18;
    addFigure(3, 3);  // centre (28, 28): 11.3 from the first bird
    amb::groundBirds(gui.frame(), renderer, sceneAt(0), view(), 0.1f, 1);
    ASSERT_EQ(birds.size(), 2u);
    EXPECT_TRUE(birds[0].flying);
    EXPECT_FALSE(birds[1].flying);
    EXPECT_LT(birds[0].vx, -59);  // facing left: off to the left
    EXPECT_GE(birds[0].vy, -70);
    EXPECT_LE(birds[0].vy, -50);
    for (int i = 0; i < 28; ++i) amb::groundBirds(gui.frame(), renderer, sceneAt(0), view(), 0.1f, 1);
    EXPECT_EQ(birds.size(), 2u);  // 2.9 s in the air
    for (int i = 0; i < 2; ++i) amb::groundBirds(gui.frame(), renderer, sceneAt(0), view(), 0.1f, 1);
    EXPECT_EQ(birds.size(), 1u);  // gone 3 s after take-off

    // Grounded birds become pictures with the atlas frame, pecking 0.35 s of every 3.
    std::vector<render::Pic> pics;
    birds[0].anim = 3.2f;
    amb::drawBirds(pics, 0, 0);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].src[0], birds[0].left ? 140 : 120);  // sparrow peck
    EXPECT_EQ(pics[0].anchor[1], 13);
    EXPECT_FLOAT_EQ(pics[0].fp[0], birds[0].u - 2);
}

TEST_F(Ambience, FlocksOfThreeToEightCrossAndAreDropped) {
    amb::init();
    auto& a = amb::ambience();
    for (int i = 0; i < 40; ++i) {
        a.flocks.clear();
        a.nextFlock = 0;
        amb::flocks(gui.frame(), renderer, view(), 0, 1);
        ASSERT_EQ(a.flocks.size(), 1u);
        const amb::Flock& f = a.flocks[0];
        EXPECT_GE(f.birds.size(), 3u);
        EXPECT_LE(f.birds.size(), 8u);
        EXPECT_FLOAT_EQ(f.x, f.vx > 0 ? view().x0 - 40 : view().x0 + view().w + 40);
        EXPECT_GE(a.nextFlock, 18001);
    }
    // Two flocks: no third, and the time stays.
    a.flocks.resize(2);
    a.flocks[1] = a.flocks[0];
    a.nextFlock = 5;
    amb::flocks(gui.frame(), renderer, view(), 0, 10);
    EXPECT_EQ(a.flocks.size(), 2u);
    EXPECT_EQ(a.nextFlock, 5);
    // Dropped once 200 beyond the edge.
    a.flocks.resize(1);
    a.flocks[0].vx = 100, a.flocks[0].vy = 0;
    a.flocks[0].x = view().x0 + view().w + 199.5f;
    a.nextFlock = 1e18;
    amb::flocks(gui.frame(), renderer, view(), 0.001f, 1);
    EXPECT_EQ(a.flocks.size(), 1u);
    amb::flocks(gui.frame(), renderer, view(), 0.01f, 1);
    EXPECT_TRUE(a.flocks.empty());
}
