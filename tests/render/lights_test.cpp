// Glow pixels and their cache, car light strength and traffic signal states.
#include <gtest/gtest.h>

#include "data/json.h"
#include "render/fixture.h"

namespace {

const uint8_t* at(const std::vector<uint8_t>& px, int i, int j) { return &px[(size_t(j) * 128 + i) * 4]; }

}  // namespace

TEST(Glow, FallOffAndWarmColours) {
    const auto cold = render::glowPixels(70, 140, 255, false);
    ASSERT_EQ(cold.size(), 128u * 128 * 4);
    const uint8_t* centre = at(cold, 64, 64);
    EXPECT_EQ(centre[0], 70);
    EXPECT_EQ(centre[1], 140);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[3], 237);  // h = 0.011: (0.95 - 0.0199) * 255
    EXPECT_EQ(at(cold, 0, 0)[3], 0);  // corners lie outside the circle
    EXPECT_LT(at(cold, 64, 100)[3], at(cold, 64, 80)[3]);  // falls off outwards
    EXPECT_GT(at(cold, 64, 120)[3], 0);

    const auto warm = render::glowPixels(255, 0, 0, true);
    EXPECT_EQ(at(warm, 64, 64)[1], 213);  // 214 - 60 h, floored
    EXPECT_EQ(at(warm, 0, 0)[1], 154);    // the rim colour (255, 154, 70)
    EXPECT_EQ(at(warm, 0, 0)[2], 70);
}

TEST(Glow, CacheMakesOneTexturePerColourUntilReleased) {
    rendertest::FakeGpu gpu;
    render::Renderer r;
    const ImTextureID a = r.glowTex(255, 59, 48).id;
    EXPECT_EQ(r.glowTex(255, 59, 48).id, a);
    EXPECT_NE(r.glowTex(52, 224, 122).id, a);
    r.lampGlow();
    EXPECT_EQ(r.glowCacheSize(), 2u);
    EXPECT_EQ(gpu.live, 3);
    r.releaseTextures();
    EXPECT_EQ(r.glowCacheSize(), 0u);
    EXPECT_EQ(gpu.live, 0);
}

TEST(CarLights, StrengthFromGloomAndNight) {
    sky::Sky s;
    s.valid = true;
    s.sunrise = 6 * 3600000.0;
    s.sunset = 18 * 3600000.0;
    const double noon = 12 * 3600000.0;
    s.kind = "clear";
    EXPECT_FLOAT_EQ(render::carLightStrength(s, noon), 0);
    EXPECT_FLOAT_EQ(render::carLightStrength(s, 0), 1);
    s.kind = "fog";
    EXPECT_NEAR(render::carLightStrength(s, noon), 0.8333f, 1e-4);
}

TEST(Signals, StateFromTheJunctionCycle) {
    const json::Value sig = json::parse(R"({
        "junctions": [
            {"period": 60000, "offset": 0,
             "u": {"green": [0, 25000], "yellow": [25000, 30000]},
             "v": {"green": [30000, 55000], "yellow": [55000, 60000]}},
            {"period": 10000, "offset": -3000, "u": {"green": [0, 5000]}},
            null
        ],
        "cycle": {"period": 1000, "u": {"yellow": [0, 1000]}}
    })");
    struct Case {
        double now;
        const char* axis;
        int junction;
        int state;
    } cases[] = {
        {26000, "u", 0, 1},  {61000, "u", 0, 2}, {26000, "v", 0, 0},   {40000, "v", 0, 2},
        {30000, "u", 0, 0},  // the end of a span is outside it
        {1000, "u", 1, 0},   // a negative offset still gives a phase in [0, period): 8000
        {4000, "u", 1, 2},   // phase 1000
        {5, "u", 7, 1},      // out of range: "cycle"
        {5, "u", 2, 1},      // null junction: "cycle"
        {5, "u", -1, 1},
        {5, "x", 0, 0},      // an axis without spans is red
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::signalState(sig, c.now, c.axis, c.junction), c.state)
            << c.now << " " << c.axis << " " << c.junction;
    // A period of 0 leaves no phase: the lamp stays red.
    const json::Value bad = json::parse(R"({"cycle": {"period": 0, "u": {"green": [0, 1e9]}}})");
    EXPECT_EQ(render::signalState(bad, 1234.5, "u", 0), 0);
    EXPECT_EQ(render::signalState(json::Value(), 5, "u", 0), 0);
}

// One pole at night with both axes green: each head's glow is drawn before its own disc, and
// each walk light's glow over its own walk figure, pole by pole, not gathered into runs.
TEST(Signals, EachGlowIsDrawnInItsLampsOrder) {
    rendertest::FakeGpu gpu;
    rendertest::Gui gui;
    auto map = rendertest::smallMap();
    map->doc = json::parse(R"({"signals":{"lamps":[0,1,2],"head":[10],"walk":[2,4],"poles":[[32,32,0]],
        "junctions":[{"period":1000,"u":{"green":[0,1000]},"v":{"green":[0,1000]}}]}})");
    render::Renderer r;
    r.resize(512, 256, 1);
    r.setMap(map.get());
    sky::Sky night;
    night.valid = true;
    night.sunrise = 6 * 3600000.0;
    night.sunset = 18 * 3600000.0;
    render::Scene scene;
    scene.map = map.get();
    scene.sky = &night;
    scene.now = 0;
    ImDrawList* dl = gui.frame();
    r.draw(dl, scene, 1.0f / 60);

    const ImTextureID greenGlow = r.glowTex(52, 224, 122).id;
    std::string order;  // G head glow, D head disc, W walk figure, w its glow
    for (const ImDrawCmd& c : dl->CmdBuffer) {
        if (c.UserCallback) continue;
        for (unsigned i = 0; i < c.ElemCount; ++i) {
            const ImDrawVert& v = dl->VtxBuffer[c.VtxOffset + dl->IdxBuffer[c.IdxOffset + i]];
            const ImU32 rgb = v.col & 0x00FFFFFF;
            char k = 0;
            if (c.TexRef.GetTexID() == greenGlow) k = 'G';
            else if (rgb == (IM_COL32(52, 224, 122, 0) & 0x00FFFFFF)) k = 'D';
            else if (rgb == (IM_COL32(244, 246, 248, 0) & 0x00FFFFFF)) k = (v.col >> 24) == 255 ? 'W' : 'w';
            if (k && (order.empty() || order.back() != k)) order += k;
        }
    }
    EXPECT_EQ(order, "GDGDWwWw");
}
