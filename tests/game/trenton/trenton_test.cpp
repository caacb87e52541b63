// The exploration area: the journal (found set, total, fresh toasts), finds reached, the chip,
// the whispers and their engine, the hashes, lamp flicker and the darkness mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/hud/hud.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/trenton/trenton.h"
#include "imgui.h"
#include "render/fixture.h"
#include "interface/panels.h"
#include "support/headless_gui.h"
#include "world/person.h"

namespace {

using namespace game::trenton;
using game::state;

// Three finds, two in the house and one outdoors, so a journal without a total counts 3. Each
// whisper list has five lines, so index 4 is the fifth, which the flicker test relies on.
const char* kDoc = R"({
  "finds":[{"id":"find-clock","map":"trenton-house","title":"The clock","text":"It stopped."},
           {"id":"find-key","map":"trenton-house","title":"A key","text":"Rusty."},
           {"id":"find-sign","map":"trenton","title":"A sign","text":"Faded."}],
  "places":{"trenton-house":"The old house"},
  "text":{"chip":"{n}/{total} found","found":"Found {n} of {total}","all":"Every find!",
          "welcome":"Welcome to Trenton","again":"Seen before","close":"Close","title":"Journal"},
  "whispers":{"inside":["i0","i1","i2","i3","i4"],"outside":["o0","o1","o2","o3","o4"]}})";

// Each test begins with an empty journal whose engine is seeded with 1 and marked seeded, so draws
// repeat. The clock is at 1000 and outgoing town messages are collected into sent.
struct Trenton : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        data::store("trenton", kDoc);
        journal() = Journal{};
        journal().engine.seed(1);
        journal().seeded = true;
        state.toasts.clear();
        state.now = 1000;
        game::townSentCapture = &sent;
    }
    void TearDown() override {
        game::townSentCapture = nullptr;
        // A find's note may still be open, so it is closed before the next test opens another.
        if (game::panelOpen()) game::closeSheet();
        journal() = Journal{};
        state.people.clear();
        state.map.reset();
        state.toasts.clear();
    }
    // Builds a 4×4 map of the given name and kind and puts the citizen, id 7, on it as state.myId,
    // so code that looks at the player's own map sees this one.
    void useMap(const char* name, const char* kind) {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(std::string(R"({"name":")") + name + R"(","kind":")" + kind +
                               R"(","grid":{"cols":4,"rows":4,"cell":8}})"));
        map->name = name;
        map->kind = kind;
        state.map = map;
        state.myId = 7;
        world::Person p;
        p.id = 7;
        p.map = map.get();
        state.people[7] = p;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const game::Toast& t : state.toasts) out.push_back(t.text);
        return out;
    }
};

TEST_F(Trenton, JournalMessagesReplaceTheFoundSetAndKeepTheTotal) {
    struct Case {
        const char* msg;
        size_t found;
        int32_t total;
        std::vector<std::string> toasts;
    };
    // The found set is replaced by each message, not merged. The total sticks once known and is
    // ignored when it is not a number ("x"). The fourth case lists three entries against a total
    // of 3, so the all-found text is used.
    const Case cases[] = {
        {R"({"found":["find-clock"]})", 1, 3, {}},  // no total known yet: the finds are counted
        {R"({"found":["find-clock","find-key"],"total":5,"fresh":true})", 2, 5, {"Found 2 of 5"}},
        {R"({"found":["find-key"],"fresh":false})", 1, 5, {}},  // keeps the known total, silently
        {R"({"found":["find-clock","find-key",7],"total":3,"fresh":1})", 3, 3, {"Every find!"}},
        {R"({"found":[],"total":"x","fresh":0})", 0, 3, {}},
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        onJournal(json::parse(c.msg));
        EXPECT_EQ(journal().found.size(), c.found) << c.msg;
        EXPECT_EQ(journal().total, c.total) << c.msg;
        EXPECT_EQ(toasts(), c.toasts) << c.msg;
    }
    onJournal(json::parse(R"({"found":[7]})"));
    // 7 is not text, so it is stored as an empty id. That is why the fourth case above counts
    // three entries.
    EXPECT_TRUE(journal().found.count(""));  // a non-text id adds the empty text
}

TEST_F(Trenton, FindsReportOnceAndOpenTheirNote) {
    useMap("trenton-house", "inside");
    // "find" alone, an id with the prefix that is missing from the document, and an ordinary spot
    // are all refused and report nothing to the server.
    EXPECT_FALSE(arrived(world::Spot{"find", "", {}}));
    EXPECT_FALSE(arrived(world::Spot{"find-nothing", "", {}}));
    EXPECT_FALSE(arrived(world::Spot{"desk", "", {}}));
    EXPECT_TRUE(sent.empty());

    // A known find opens its note and sends one explore message with its id.
    EXPECT_TRUE(arrived(world::Spot{"find-clock", "", {}}));
    EXPECT_TRUE(game::isSheetOpen("trentonNote"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"explore","id":"find-clock"})");
    // The id joins the found set only when the server's journal says so.
    EXPECT_FALSE(journal().found.count("find-clock"));
    // Once the journal lists the find, arriving still opens the note (true) but sends no second
    // report.
    onJournal(json::parse(R"({"found":["find-clock"]})"));
    EXPECT_TRUE(arrived(world::Spot{"find-clock", "", {}}));
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Trenton, TheNextCitizenAfterASignOutReportsTheFindsAgain) {
    onJournal(json::parse(R"({"found":["find-clock"],"total":3})"));
    // Ending the session empties both the found set and the total, so the next citizen's arrival
    // reports the same find again.
    game::endSession("");
    EXPECT_TRUE(journal().found.empty());
    EXPECT_EQ(journal().total, 0);
    useMap("trenton-house", "inside");
    EXPECT_TRUE(arrived(world::Spot{"find-clock", "", {}}));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"explore","id":"find-clock"})"}));
}

TEST_F(Trenton, EnteringWelcomesOnceAndSetsTheWhisperTimer) {
    useMap("central", "town");
    // Outside the area there is no welcome, but the total is still filled from the document (3).
    // The first whisper is scheduled 50 to 110 seconds after now (1000).
    enter(state.map.get(), json::parse(R"({"t":"map"})"));
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(journal().total, 3);
    EXPECT_GE(journal().nextWhisper, 1000 + 50000);
    EXPECT_LT(journal().nextWhisper, 1000 + 110000);

    useMap("trenton", "town");
    // A journal inside the map message is applied on entry, and the first entry into the area
    // welcomes.
    enter(state.map.get(), json::parse(R"({"t":"map","journal":{"found":["find-sign"]}})"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Welcome to Trenton"});
    EXPECT_EQ(journal().found.size(), 1u);
    useMap("trenton-house", "inside");
    // Moving on to the house, which is also in the area, does not welcome a second time.
    enter(state.map.get(), json::parse(R"({"t":"map"})"));
    EXPECT_EQ(toasts().size(), 1u);

    // The chip shows only in the area.
    const auto chips = [] {
        // Registers the HUD chips anew on each call and counts those with this label: one found of
        // three.
        game::hudRegister();
        int n = 0;
        for (const game::HudChip& c : game::hudChips()) n += c.label == "1/3 found";
        return n;
    };
    EXPECT_EQ(chips(), 1);
    useMap("central", "town");
    EXPECT_EQ(chips(), 0);
}

TEST_F(Trenton, RandomNumbersTakeTwoOutputsEach) {
    std::mt19937 copy(42);
    journal().engine.seed(42);
    for (int i = 0; i < 4; ++i) {
        const uint64_t a = copy(), b = copy();
        // random01 takes two 32-bit outputs. a >> 11 keeps a's top 21 bits, and b is placed above
        // them (times 2^21) to make 53 bits, divided by 2^53 to give a value in [0, 1).
        EXPECT_DOUBLE_EQ(random01(), static_cast<double>(b * 2097152 + (a >> 11)) / 9007199254740992.0);
    }
}

// The fifth whisper (index 4) makes the citizen's light falter, but only inside.
TEST_F(Trenton, TheFifthWhisperFlickersOnlyInside) {
    // A seed whose second draw picks the fifth line of five.
    uint32_t seed = 0;
    // The first draw is discarded and the second chooses the line, matching the order of draws the
    // test expects from tick for a due whisper. The loop stops at the first seed whose second draw
    // lands on index 4.
    for (uint32_t s = 1; s < 1000 && seed == 0; ++s) {
        journal().engine.seed(s);
        random01();
        if (static_cast<uint64_t>(random01() * 5) % 5 == 4) seed = s;
    }
    ASSERT_NE(seed, 0u);
    for (const char* kind : {"inside", "town"}) {
        useMap("trenton-house", kind);
        journal().engine.seed(seed);
        // A nextWhisper of 0 makes a whisper due at the tick at 5000.
        journal().nextWhisper = 0;
        journal().lampFlickerUntil = 0;
        state.toasts.clear();
        tick(5000);
        const bool inside = std::string(kind) == "inside";
        EXPECT_EQ(toasts(), std::vector<std::string>{inside ? "i4" : "o4"});
        // Inside, the lamp falters until 5000 + 1600 = 6600. Outdoors, the same index only shows
        // the outdoor line.
        EXPECT_DOUBLE_EQ(journal().lampFlickerUntil, inside ? 6600 : 0);
        // The next whisper comes 70 to 160 seconds later, so the tick at 6000 has nothing due.
        EXPECT_GE(journal().nextWhisper, 5000 + 70000);
        EXPECT_LT(journal().nextWhisper, 5000 + 160000);
        state.toasts.clear();
        tick(6000);  // not due yet
        EXPECT_TRUE(toasts().empty());
    }
}

TEST(TrentonLight, HashAndFlicker) {
    // hash01 maps 0 to 0 and other integers to fixed values in [0, 1), which the flicker and mesh
    // code use as repeatable noise.
    EXPECT_DOUBLE_EQ(hash01(0), 0);
    EXPECT_NEAR(hash01(1), 0.6225833524071107, 1e-12);
    EXPECT_NEAR(hash01(12345), 0.05163653009842069, 1e-12);
    // Every brightness is one of the failing spell's two values or the steady shimmer.
    for (double t = 0; t < 60000; t += 45) {
        const float f = flicker(31.7, t);
        EXPECT_TRUE(f == 0.1f || f == 0.9f || f == 0.2f || (f >= 0.85f && f <= 1.0f)) << t;
        // 31.7 and 31.2 behave alike, so only the integer part of the seed chooses the pattern.
        EXPECT_EQ(f, flicker(31.2, t));  // the seed is truncated
    }
    // A NaN seed at a huge time still gives a finite brightness.
    EXPECT_TRUE(std::isfinite(flicker(NAN, 1e300)));

    // Exact values, worked out from the rule by hand: a failing spell (slow 0.0847) at its dim
    // (fast 0.0847) and bright (fast 0.9999) ends, a rare dip (fast 0.0116) and the shimmer
    // (fast 0.6790) of a steady light (slow 0.9999).
    struct Case {
        double seed, t;
        float want;
    };
    // Seed 31 at time 0 is at the dim end of a failing spell and at 270 at its bright end. 9180 is
    // a rare dip. 7830 is the shimmer, which maps the fast value 0.679 into the band 0.85 to 1.
    for (const Case& c : {Case{31, 0, 0.1f}, Case{31, 270, 0.9f}, Case{31, 9180, 0.2f},
                          Case{31, 7830, 0.6790417f * 0.15f + 0.85f}})
        EXPECT_NEAR(flicker(c.seed, c.t), c.want, 1e-6f) << c.seed << " " << c.t;
}

// The area's drawing against a small bound map: the lights inside, the tint outside and the
// sparkles over the finds.
struct TrentonDrawing : Trenton {
    // A 512×256 renderer at scale 1 over a small inside map, with the frame clock at 5000 and a
    // fresh draw list each test.
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    std::unique_ptr<world::Map> map = rendertest::smallMap("inside");
    render::Renderer r;
    render::Scene scene;
    ImDrawList* dl = nullptr;
    void SetUp() override {
        Trenton::SetUp();
        r.resize(512, 256, 1);
        r.setMap(map.get());
        scene.frameClock = 5000;
        dl = gui.frame();
    }
};

TEST_F(TrentonDrawing, BeamsByDaylightAndOnlyThePlayersOwnLightFalters) {
    const json::Value cfg = json::parse(R"({"beams":[[40,40,10]]})");
    // A beam's strength depends on daylight: 0.85 in full day and 0.25 at night.
    EXPECT_FLOAT_EQ(insideLights(r, scene, cfg, 1)[0].strength, 0.85f);
    EXPECT_FLOAT_EQ(insideLights(r, scene, cfg, 0)[0].strength, 0.25f);

    // Two figures on the same cell. Each gives two lights, the second at 0.95 of the first, so
    // four strengths come back.
    world::Person mine = rendertest::figure(map.get(), 3, 3, nullptr), other = mine;
    mine.id = 7;
    other.id = 8;
    scene.people = {&mine, &other};
    scene.me = &mine;
    // A frame clock at which sin(T / 23) is negative: a faltering light takes the hashed level.
    scene.frameClock = 5000;
    while (std::sin(scene.frameClock / 23) > 0) scene.frameClock += 1;
    const auto strengths = [&] {
        std::vector<float> out;
        for (const Light& l : insideLights(r, scene, json::Value(), 1)) out.push_back(l.strength);
        return out;
    };
    EXPECT_EQ(strengths(), (std::vector<float>{1, 0.95f, 1, 0.95f})) << "no falter set";
    // The falter affects only scene.me's lights. The other figure's pair stays at full strength.
    journal().lampFlickerUntil = scene.frameClock + 1000;
    const std::vector<float> faltering = strengths();
    ASSERT_EQ(faltering.size(), 4u);
    EXPECT_LT(faltering[0], 1) << "the player's own light falters";
    EXPECT_FLOAT_EQ(faltering[1], faltering[0] * 0.95f);
    EXPECT_EQ(faltering[2], 1) << "another figure's never does";
    // With the falter ending exactly at the frame clock, the light is steady again, so the falter
    // must end strictly after the frame to count.
    journal().lampFlickerUntil = scene.frameClock;  // lies behind the frame: steady again
    EXPECT_EQ(strengths()[0], 1);
}

TEST_F(TrentonDrawing, OutdoorsByDayOnlyTheTint) {
    // The map is switched outdoors. The three flicker lamps must add nothing in day or at dusk
    // (daylight 0.75).
    map->kind = "town";
    const json::Value cfg = json::parse(R"({"flicker":[[40,40,20],[60,40,20],[80,40,20]]})");
    const auto drawn = [&](float daylight) {
        const int before = dl->VtxBuffer.Size;
        drawOutside(dl, r, scene, cfg, daylight);
        return dl->VtxBuffer.Size - before;
    };
    // Vertex counts are measured per call: 4 is the single tint rectangle. At night the lamps add
    // more.
    const int day = drawn(1), dusk = drawn(0.75f), night = drawn(0);
    EXPECT_EQ(day, 4) << "one filled rectangle";
    EXPECT_EQ(dusk, 4);
    EXPECT_GT(night, day) << "lamps glow at night";
}

TEST_F(TrentonDrawing, SparklesOnlyOverFindsStillToFind) {
    const auto vertices = [&] {
        const int before = dl->VtxBuffer.Size;
        drawSparkles(dl, r, scene);
        return dl->VtxBuffer.Size - before;
    };
    // A find with two cells, not yet found. The clock is stepped in 50 ms until the sparkle shows,
    // or gives up at 1400.
    map->spots = {world::Spot{"find-clock", "", {{4, 4}, {5, 4}}}};
    // A moment of the find's cycle at which its cross shows.
    for (scene.frameClock = 0; scene.frameClock < 1400 && vertices() == 0; scene.frameClock += 50) {}
    const int one = vertices();
    ASSERT_EQ(one, 8) << "a cross of two rectangles";
    // These three spots add no vertices: an id that is only the prefix, a find with no cells, and
    // an id that does not start with "find-".
    map->spots.push_back(world::Spot{"find", "", {{4, 4}, {5, 4}}});    // too short
    map->spots.push_back(world::Spot{"find-nowhere", "", {}});          // no cells
    map->spots.push_back(world::Spot{"fond-clock", "", {{4, 4}, {5, 4}}});
    EXPECT_EQ(vertices(), one) << "only the find with cells";
    map->spots.resize(1);
    // Once the journal lists the find, its sparkle is no longer drawn.
    onJournal(json::parse(R"({"found":["find-clock"]})"));
    EXPECT_EQ(vertices(), 0) << "found already";
}

TEST(TrentonLight, DarknessAroundOneLight) {
    // A light at (100, 100) with radius 50, strength 1 and a vertical factor of 0.5, against a
    // base darkness of 0.9.
    const std::vector<Light> one = {{100, 100, 50, 1, 0.5f}};
    struct Case {
        float x, y, alpha;
    };
    // The distance ratio q is horizontal over 50 and vertical over 50 × 0.5 = 25: 49/50 = 0.98 and
    // 24/25 = 0.96. From q = 0.55 to 1 the hole fades linearly, and beyond q = 1 the base darkness
    // remains.
    const Case cases[] = {
        {100, 100, 0},                         // full strength at the centre
        {100 + 50 * 0.55f, 100, 0.9f * 0.2f},  // 0.8 of it at q = 0.55
        {149, 100, 0.9f * (1 - 0.8f * (1 - (0.98f - 0.55f) / 0.45f))},
        {100, 124, 0.9f * (1 - 0.8f * (1 - (0.96f - 0.55f) / 0.45f))},  // the ellipse is flatter
        {100, 126, 0.9f},                      // beyond aspect x radius
        {151, 100, 0.9f},
    };
    for (const Case& c : cases) EXPECT_NEAR(darknessAt(c.x, c.y, 0.9f, one), c.alpha, 1e-4f) << c.x << "," << c.y;
    // Two overlapping lights multiply their holes.
    const std::vector<Light> two = {{0, 0, 10, 0.5f, 1}, {0, 0, 10, 0.5f, 1}};
    // Each light at its centre halves the darkness, and the two multiply: 1 × 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(darknessAt(0, 0, 1, two), 0.25f, 1e-6f);
}

TEST(TrentonLight, DarknessMeshOnASmallGrid) {
    testing_gui::startHeadless(200, 200);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const int before = dl->VtxBuffer.Size;
    // An 80×40 area with base darkness 0.9 and one light at the top-left corner.
    drawDarkness(dl, 80, 40, 0.9f, {{0, 0, 20, 1, 1}});
    // 8-pixel cells: 10 by 5 cells, four vertices each.
    ASSERT_EQ(dl->VtxBuffer.Size - before, 10 * 5 * 4);
    const ImDrawVert* v = &dl->VtxBuffer[before];
    EXPECT_EQ(v[0].col >> 24, 0u);                  // the light's centre is clear
    // Vertex 1 of the tenth cell (4 × 9 + 1) is the top-right corner at x = 80, out of the light's
    // reach: 0.9 × 255 = 229.5, which rounds to 230.
    EXPECT_EQ(v[4 * 9 + 1].col >> 24, 230u);        // the far corner: 0.9 of 255, rounded
    EXPECT_EQ(v[0].col & 0x00FFFFFF, IM_COL32(4, 5, 9, 0));
    const int idx = dl->IdxBuffer.Size;
    // Indices come in sixes, two triangles per cell.
    EXPECT_EQ(idx % 6, 0);
    // A zero or NaN width draws nothing, so the index count does not change.
    drawDarkness(dl, 0, 40, 0.9f, {});
    drawDarkness(dl, NAN, 40, 0.9f, {});
    EXPECT_EQ(dl->IdxBuffer.Size, idx);
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

// The mesh visits only each light's box, four vertices at a time: every vertex must still get
// the alpha of the formula over all lights.
TEST(TrentonLight, DarknessMeshMatchesThePointFormula) {
    testing_gui::startHeadless(300, 200);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // The lights include one partly off-screen at the right edge, one centred off the left edge,
    // one with a NaN radius and one with a zero radius. Every vertex must still match darknessAt
    // over all of them.
    const std::vector<Light> lights = {{40, 30, 60, 1, 0.75f}, {150, 90, 110, 0.95f, 0.62f},
                                       {299, 0, 35, 0.5f, 1}, {-20, 150, 80, 1.4f, 0.6f},
                                       {100, 100, NAN, 1, 1}, {100, 100, 0, 1, 1}};
    const int before = dl->VtxBuffer.Size;
    drawDarkness(dl, 300, 200, 0.9f, lights);
    // 200 / 70 is about 2.86, so the 8-pixel floor applies: 38 columns (ceil of 300/8) and 25
    // rows, four vertices each.
    const float s = std::max(200.0f / 70, 8.0f);  // the cell size
    const int cells = static_cast<int>(std::ceil(300 / s));
    int checked = 0;
    for (int v = before; v < dl->VtxBuffer.Size; ++v) {
        const ImDrawVert& p = dl->VtxBuffer[v];
        const float want = 255 * std::clamp(darknessAt(p.pos.x, p.pos.y, 0.9f, lights), 0.0f, 1.0f);
        const int got = static_cast<int>(p.col >> 24);
        // 0.51 allows for the rounding of the alpha byte.
        ASSERT_NEAR(got, want, 0.51f) << "vertex at " << p.pos.x << "," << p.pos.y;
        ++checked;
    }
    EXPECT_EQ(checked, cells * static_cast<int>(std::ceil(200 / s)) * 4);
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

TEST(TrentonLight, LitWindowStaysWithinTheList) {
    int lit = 0;
    // Samples every second over 200 periods of 47000 ms. A window is lit only in the first 4200 ms
    // of a period, and each lit index and alpha must stay in range.
    for (double T = 0; T < 47000.0 * 200; T += 1000) {
        float a = -1;
        const int k = litWindow(T, 3, &a);
        if (k < 0) continue;
        ++lit;
        EXPECT_LT(k, 3);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 1);
        EXPECT_LT(std::fmod(T, 47000), 4200);
    }
    EXPECT_GT(lit, 0);
    // With no windows the result is -1, and a null alpha pointer is not written to.
    EXPECT_EQ(litWindow(1000, 0, nullptr), -1);
}

}  // namespace
