// The river park: the HUD's ride buttons and the sit label, the ride requests, the hill and
// slide movers carried by the figure's pose, the cheer line, swings (angle, seat motion, frames
// and occupancy), the ducks' loop, the scene's pictures and pixel probes of the painted atlas.
#include <gtest/gtest.h>

#include <cmath>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/hud/hud.h"
#include "game/park/park.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "network/net.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"
#include "world/textures.h"

namespace {

using namespace game::park;
using game::state;

// A 10 x 10 park: a hill falling away from its top at (0, 0), ice at (5, 5), the slide's foot at
// (8, 2), one swing whose seat is the cell (7, 9).
std::string parkText(const std::string& season,
                     const std::string& swings = R"([{"at":[60,76],"len":6}])",
                     const std::string& seats = R"([{"cell":[7,9],"dir":"dl","at":[60,76],"kind":"swing"}])") {
    // Samples run row by row (j outer) at max(0, 40 - 4 × (i + j)). For example, (0, 0) is 40, the
    // swing's corner (7, 9) is 0, and everything from i + j = 10 onward is 0.
    std::string z;
    for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 11; ++i) z += (z.empty() ? "" : ",") + std::to_string(std::max(0, 40 - 4 * (i + j)));
    return R"({"name":"riverpark-test","kind":"town","season":")" + season + R"(",
      "grid":{"cols":10,"rows":10,"cell":8,"walk":["..........","..........","..........",
        "..........","..........","..........","..........","..........","..........",".........."]},
      "height":{"u0":0,"v0":0,"step":8,"cols":11,"rows":11,"top":40,"z":[)" + z + R"(]},
      "ice":[[5,5]],
      "slide":{"foot":[8,2],"ladder":[68,12],"top":[64,16,10],"end":[40,20,0]},
      "swings":)" + swings + R"(,"seats":)" + seats + "}";
}

// Each test starts from the fixture's winter park with the player, id 7, standing at (2, 0); the
// clock sits at 1000; and outgoing town messages are captured in sent.
struct Park : ::testing::Test {
    std::vector<std::string> sent;

    // The texture maker hands out handles counting up from 500, so every upload succeeds with a
    // distinct nonzero handle. The destroy op empties the texture it is given.
    static void SetUpTestSuite() {
        static uintptr_t next = 500;
        world::setTextureOps({[](const uint8_t*, int w, int h) {
                                  return plat::Tex{static_cast<ImTextureID>(next++), w, h};
                              },
                              [](plat::Tex& t) { t = {}; }});
    }
    // The park tuning is stored as "null" so the built-in defaults apply. gameDoc supplies the
    // button labels and exactly five cheer lines, which the cheer test's modulo arithmetic relies
    // on.
    void SetUp() override {
        load(parkText("winter"));
        state.myId = 7;
        state.now = 1000;
        state.tourStage = "create";
        data::store("park", "null");
        data::gameDoc = json::parse(R"({"park":{"sled":"Sled","tube":"Tube","spin":"Spin",
            "slide":"Slide","swing":"Swing","off":"Get off","wee":["a","b","c","d","e"]}})");
        game::townSentCapture = &sent;
    }
    // Globals outlive the fixture, so the capture pointer, gameDoc, tuning, people and map are
    // reset here. Otherwise the next test would inherit them.
    void TearDown() override {
        game::townSentCapture = nullptr;
        data::gameDoc = json::Value();
        data::store("park", "null");
        state.people.clear();
        state.map.reset();
    }
    // People are cleared before the map is replaced so that no person keeps pointing at the old
    // map. The player is then re-added at (2, 0) on the new one.
    void load(const std::string& text) {
        state.people.clear();
        state.map.reset();
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(text));
        state.map = map;
        enter(map.get(), json::Value());
        add(7, {2, 0});
    }
    // The new person is bound to whatever map is current, so load must run first.
    world::Person& add(int32_t id, world::Cell cell) {
        world::Person p;
        p.id = id;
        p.map = state.map.get();
        p.setCell(cell);
        return state.people[id] = p;
    }
    world::Person& self() { return state.people[7]; }
    // Registering and drawing the HUD refreshes hudActions. Each action is flattened to
    // "label/kind" so whole button rows compare as string lists.
    std::vector<std::string> buttons() {
        game::hudRegister();
        hud();
        std::vector<std::string> out;
        for (const game::HudAction& a : game::hudActions()) out.push_back(a.label + "/" + std::to_string(a.kind));
        return out;
    }
    // The members are spliced into a sled message for the player, id 7. Each call replaces any
    // earlier ride.
    void sled(const std::string& members) { onSled(json::parse(R"({"t":"sled","id":7,)" + members + "}")); }
};

using Labels = std::vector<std::string>;

TEST_F(Park, TheHudOffersTheRideWhereThePlayerStands) {
    struct Case {
        world::Cell cell;
        Labels labels;
        const char* where;
    };
    const Case cases[] = {
        {{0, 0}, {"Sled/0", "Tube/0"}, "top"},   // ground 36 of 40, above three quarters
        {{2, 0}, {}, ""},                        // 28: below it
        {{5, 5}, {"Spin/4"}, "ice"},
        {{8, 3}, {"Slide/0"}, "slide"},
        {{9, 2}, {"Slide/0"}, "slide"},
        {{7, 3}, {}, ""},                        // two cells from the foot
    };
    // Each case also checks where(), which names the spot ("top", "ice", "slide") or is empty when
    // nothing is offered.
    for (const Case& c : cases) {
        self().setCell(c.cell);
        EXPECT_EQ(buttons(), c.labels) << c.cell.col << "," << c.cell.row;
        EXPECT_EQ(where(), c.where);
    }
    // Both hill buttons are pressed in order, so sent begins with the sled request and then the
    // tube request.
    for (size_t i = 0; i < 2; ++i) {
        self().setCell({0, 0});
        buttons();
        game::hudActions()[i].action();
    }
    self().setCell({5, 5});
    buttons();
    game::hudActions()[0].action();
    // The slide foot itself also offers the slide, not only its neighbours, and pressing it sends
    // the bare slide message last.
    self().setCell({8, 2});
    buttons();
    game::hudActions()[0].action();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"sled","kind":"sled"})", R"({"t":"sled","kind":"tube"})",
                                              R"({"t":"act","a":"spin"})", R"({"t":"slide"})"}));

    // With topShare 0.95 the threshold becomes 0.95 × 40 = 38. Ground 36 at the top cell falls
    // short, so nothing is offered.
    data::store("park", R"({"topShare":0.95})");
    self().setCell({0, 0});
    EXPECT_EQ(buttons(), Labels{}) << "the top starts higher";
    data::store("park", "null");

    // A path makes the player a walker, and walking hides every ride button even on a cell that
    // would offer one.
    self().setPath({{0, 0}, {0, 1}, {0, 2}}, net::serverNow(), net::serverNow(), 100000);
    EXPECT_EQ(buttons(), Labels{}) << "walking";
    self().setCell({5, 5});
    self().sit = true;
    EXPECT_EQ(buttons(), Labels{}) << "seated";
    self().sit = false;
    // t0 is far in the future, yet a mover already present counts as riding and hides the buttons.
    sled(R"("kind":"sled","t0":1e15,"ms":1000,"cell":[1,1])");
    EXPECT_EQ(buttons(), Labels{}) << "riding";

    load(parkText("summer"));
    for (const world::Cell c : {world::Cell{0, 0}, world::Cell{5, 5}}) {
        self().setCell(c);
        EXPECT_EQ(buttons(), Labels{}) << "no sledding and no ice out of winter";
    }
    // A map without park members has no seatMotion hook and offers no buttons.
    load(R"({"name":"plain","grid":{"cols":4,"rows":4,"walk":["....","....","....","...."]}})");
    EXPECT_FALSE(state.map->seatMotion) << "no park";
    EXPECT_EQ(buttons(), Labels{});
}

TEST_F(Park, TheSitLabelFollowsTheSwingCell) {
    struct Case {
        world::Cell cell;
        bool sit;
        std::string label;
    };
    // "Sit" is not among the gameDoc labels, so an ordinary seat cell gets its label from
    // elsewhere. The swing cell gets "Swing", or "Get off" once seated.
    for (const Case& c : {Case{{7, 9}, false, "Swing"}, Case{{7, 9}, true, "Get off"}, Case{{6, 9}, false, "Sit"}}) {
        self().setCell(c.cell);
        self().sit = c.sit;
        buttons();
        EXPECT_EQ(sitLabel(), c.label) << c.cell.col << " " << c.sit;
    }
}

TEST_F(Park, TheHillRunSlowsTowardTheBottomAndEndsOnTheCell) {
    self().sit = true;
    // Starting a ride clears sitting. The run goes from (4, 4) to (60, 60) over 1000 ms beginning
    // at 1000.
    sled(R"("kind":"sled","cell":[3,4],"t0":1000,"ms":1000,"from":[4,4],"to":[60,60])");
    EXPECT_FALSE(self().sit);
    world::Pos p = self().posAt(500);
    EXPECT_FLOAT_EQ(p.u, 4) << "waiting at the start";
    // Halfway through the time, u is 46 = 4 + 56 × 0.75. Half the duration covers three quarters
    // of the distance, so the rider slows toward the end. Moving toward larger u and v faces "dl".
    p = self().posAt(1500);
    EXPECT_FLOAT_EQ(p.u, 46);
    EXPECT_FLOAT_EQ(p.v, 46);
    EXPECT_EQ(p.facing, "dl");
    EXPECT_FLOAT_EQ(p.height, world::Map::heightAt(state.map.get(), 46, 46));
    // Posing past the end drops the mover and lands the player on the message's cell, (3, 4).
    self().posAt(2000);
    EXPECT_FALSE(self().mover);
    EXPECT_EQ(self().cell, (world::Cell{3, 4}));

    sled(R"("kind":"tube","cell":[6,6],"t0":5000)");
    EXPECT_EQ(self().mover->duration, 1) << "no ms: a 1 ms ride";
    self().posAt(5001);
    EXPECT_EQ(self().cell, (world::Cell{6, 6}));

    // The message names id 99, who is not in state.people, so nothing changes.
    onSled(json::parse(R"({"id":99,"kind":"sled","t0":1,"ms":9})"));
    EXPECT_FALSE(self().mover) << "a rider not on the map is dropped";
}

TEST_F(Park, TheSlideClimbsTheLadderThenSlides) {
    const json::Value slide = state.map->doc.get("slide");
    // By default the climb takes 1400 ms of a 2300 ms ride, i.e. that share of the progress.
    const double F = 1400.0 / 2300;
    EXPECT_DOUBLE_EQ(climbShare(), F);
    struct Case {
        double p;
        float u, v, h;
        const char *facing, *pose;
    };
    // Height grows linearly over the first 0.85 of the climb share in twelve rungs, so at rung 2.5
    // it is 10 × 2.5 / 12. The pose alternates stepL and stepR and the climber faces "ul". At the
    // share itself the rider is on the top point facing "dl", and near the end it reaches the end
    // point at height 0.
    const Case cases[] = {
        {0, 68, 12, 0, "ul", "stepL"},
        {F * 0.85 / 12 * 2.5, 68, 12, 10 * 2.5f / 12, "ul", "stepR"},
        {F, 64, 16, 10, "dl", ""},
        {0.999999, 40, 20, 0, "dl", ""},
    };
    for (const Case& c : cases) {
        world::Pos pos;
        pos.facing = "dl";
        slideMove(slide, F, c.p, pos);
        EXPECT_NEAR(pos.u, c.u, 1e-3) << c.p;
        EXPECT_NEAR(pos.v, c.v, 1e-3) << c.p;
        EXPECT_NEAR(pos.height, c.h, 1e-3) << c.p;
        EXPECT_EQ(pos.facing, c.facing) << c.p;
        EXPECT_EQ(pos.pose, c.pose) << c.p;
    }
    // A zero total, a negative leg or a non-number falls back to the default share rather than
    // producing a division or a negative share.
    for (const char* bad : {R"({"climbMs":0,"downMs":0})", R"({"climbMs":500,"downMs":-500})",
                            R"({"climbMs":"slow"})"}) {
        data::store("park", bad);
        EXPECT_DOUBLE_EQ(climbShare(), F) << bad;
    }
    // A 100 ms climb out of 400 ms gives a share of 0.25, so 250 ms into a 1000 ms ride sits
    // exactly at the top, height 10.
    data::store("park", R"({"climbMs":100,"downMs":300})");
    sled(R"("kind":"slide","cell":[8,2],"t0":0,"ms":1000)");
    EXPECT_NEAR(self().posAt(250).height, 10, 1e-4) << "a quarter of the ride is at the top";
}

TEST_F(Park, EveryWatcherCheersTheSameLine) {
    sled(R"("kind":"sled","t0":1000,"ms":10)");
    // The line is picked from t0, so every client that sees the same ride shows the same cheer.
    EXPECT_EQ(self().speech, "c") << "1000 >> 4 = 62, 62 mod 5 = 2";
    EXPECT_EQ(self().speechUntil, 2600);
    EXPECT_EQ(cheerIndex(-1000, 5), 2) << "-63 mod 5, taken non-negative";
    // 9.2233720368547758e18 is 2^63. Times beyond it give the same index instead of overflowing
    // the shift.
    EXPECT_EQ(cheerIndex(1e300, 5), cheerIndex(9.2233720368547758e18, 5));
    data::gameDoc = json::parse(R"({"park":{"wee":[]}})");
    self().speech.clear();
    // An empty cheer list leaves the speech untouched.
    sled(R"("kind":"sled","t0":1000,"ms":10)");
    EXPECT_EQ(self().speech, "");
}

TEST_F(Park, SwingsSwingTheirSittersInStep) {
    const json::Value at0 = json::parse(R"({"at":[0,0],"len":6})");
    // With phase 0 and the default 2600 ms period, 650 ms is a quarter period (sine 1), giving the
    // full 0.62 reach. 1950 ms gives the opposite.
    EXPECT_FLOAT_EQ(swingAngle(at0, 650), 0.62f);
    EXPECT_NEAR(swingAngle(at0, 1950), -0.62f, 1e-6);
    for (const char* bad : {R"({"swing":{"periodMs":0,"reach":-1}})", R"({"swing":{"periodMs":"x"}})"}) {
        data::store("park", bad);
        EXPECT_FLOAT_EQ(swingAngle(at0, 650), 0.62f) << bad << " reads as the defaults";
    }
    data::store("park", "null");

    // The fixture's swing at (60, 76): its phase is 60 x 0.37.
    const double t = (3 * M_PI / 2 - 60 * 0.37 + 20 * M_PI) / (2 * M_PI) * 2600;  // sin = -1
    self().setCell({7, 9});
    self().sit = true;
    world::Pos p = self().posAt(t);
    // The swing moves the seat along v only: by len × sin(angle) sideways and len × (1 -
    // cos(angle)) upward, on top of the ground there.
    EXPECT_NEAR(p.u, 60, 1e-4);
    EXPECT_NEAR(p.v, 76 - 6 * std::sin(0.62), 1e-3);
    EXPECT_NEAR(p.height, (1 - std::cos(0.62)) * 6 + world::Map::heightAt(state.map.get(), p.u, p.v), 1e-3);

    // Without len the chain has zero length. Ground at (60, 76) is 0, since 40 - 4 × (7 + 9) is
    // negative.
    load(parkText("winter", R"([{"at":[60,76]}])"));
    self().setCell({7, 9});
    self().sit = true;
    p = self().posAt(t);
    EXPECT_FLOAT_EQ(p.v, 76) << "no chain: the sitter stays on the seat point";
    EXPECT_FLOAT_EQ(p.height, 0);
}

TEST_F(Park, SwingFramesAndOccupancy) {
    // Angles map onto 15 frames, from -reach at frame 0 through rest at frame 7 to +reach at frame
    // 14. Anything beyond is clamped, and NaN shows the rest frame.
    EXPECT_EQ(swingFrame(0, 0.62f), 7);
    EXPECT_EQ(swingFrame(-0.62f, 0.62f), 0);
    EXPECT_EQ(swingFrame(0.62f, 0.62f), 14);
    EXPECT_EQ(swingFrame(2, 0.62f), 14);
    EXPECT_EQ(swingFrame(NAN, 0.62f), 7);

    // Seat points against swing points, compared in hundredths.
    load(parkText("winter", R"([{"at":[1.2344,1],"len":6},{"at":[1.236,1],"len":6},{"at":[60,76],"len":6}])",
                  R"([{"cell":[7,9],"dir":"dl","at":[1.234,1],"kind":"swing"}])"));
    add(8, {7, 9}).sit = true;
    const double t = (M_PI / 2 - 1.2344 * 0.37) / (2 * M_PI) * 2600;  // the first swing at +reach
    std::vector<render::Pic> pics;
    scene(pics, t);
    // One picture per swing. Only the occupied swing moves, and the empty ones stay at frame 7 on
    // their points.
    ASSERT_EQ(pics.size(), 3u);
    const Atlas& atlas = buildAtlas();
    EXPECT_EQ(pics[0].src[0], atlas.swings[14].x) << "1.2344 is 1.234's swing";
    EXPECT_NEAR(pics[0].v, 1 + 6 * std::sin(0.62), 1e-4);
    EXPECT_EQ(pics[1].src[0], atlas.swings[7].x) << "1.236 is not";
    EXPECT_EQ(pics[2].src[0], atlas.swings[7].x);
    EXPECT_FLOAT_EQ(pics[2].u, 60);
    EXPECT_FLOAT_EQ(pics[2].v, 76);
    EXPECT_EQ(pics[2].anchor[1], 58);
}

TEST_F(Park, DucksPaddleTheirLoops) {
    struct Case {
        const char* duck;
        double t;
        float u, v;
        bool right;
    };
    // speed is in units per second, and the loop closes back to its first point. At speed 10, 1500
    // ms covers 15 units: 10 to (10, 0), then 5 toward (10, 10). At speed -10, 500 ms backs 5
    // units down the closing edge toward (10, 10), giving (5/√2, 5/√2). A missing loop leaves the
    // duck at the origin.
    const Case cases[] = {
        {R"({"loop":[[5,6]],"speed":3})", 9000, 5, 6, false},
        {R"({"loop":[[0,0],[10,0],[10,10]],"speed":0})", 9000, 0, 0, true},
        {R"({"loop":[[0,0],[10,0],[10,10]],"speed":10})", 1500, 10, 5, false},
        {R"({"loop":[[0,0],[10,0],[10,10]],"speed":-10})", 500, 5 / std::sqrt(2.f), 5 / std::sqrt(2.f), false},
        {R"({"speed":10})", 1500, 0, 0, false},
    };
    for (const Case& c : cases) {
        const DuckAt d = duckAt(json::parse(c.duck), c.t);
        EXPECT_NEAR(d.u, c.u, 1e-4) << c.duck;
        EXPECT_NEAR(d.v, c.v, 1e-4) << c.duck;
        EXPECT_EQ(d.right, c.right) << c.duck;
    }
}

TEST_F(Park, RidersGetTheirSledAndTheTubeTurnsEvery140Ms) {
    sled(R"("kind":"tube","cell":[3,4],"t0":0,"ms":10000,"from":[4,4],"to":[60,60])");
    // A second figure rides the slide mover; this checks that slides get no ride picture.
    add(8, {1, 1}).mover = std::make_shared<world::Mover>(world::Mover{{1, 1}, 0, 10000, "slide", nullptr});
    auto riders = [](double now) {
        std::vector<render::Pic> pics;
        scene(pics, now);
        std::vector<render::Pic> out;
        // Row 0 left of x 40 holds the sled and tube pictures, so the filter keeps ride pictures
        // only.
        for (const render::Pic& p : pics)
            if (p.src[1] == 0 && p.src[0] < 40) out.push_back(p);
        return out;
    };
    // The mirror flips on each whole 140 ms step: step 6 (840) is unmirrored, while step 7 from
    // 980 through 1119 is mirrored. The ride picture sits 0.1 below the figure's height.
    for (const auto& [now, mirror] : {std::pair{140.0 * 6, false}, std::pair{140.0 * 7, true}, std::pair{140.0 * 7 + 139, true}}) {
        const auto pics = riders(now);
        ASSERT_EQ(pics.size(), 1u) << "the slide has no picture";
        EXPECT_EQ(pics[0].src[0], kTube.x);
        EXPECT_EQ(pics[0].mirror, mirror) << now;
        EXPECT_FLOAT_EQ(pics[0].height, self().posAt(now).height - 0.1f);
    }
    sled(R"("kind":"sled","cell":[3,4],"t0":0,"ms":1000,"from":[4,4],"to":[60,60])");
    ASSERT_EQ(riders(500).size(), 1u);
    EXPECT_EQ(riders(500)[0].src[0], kSled.x);
    // Past t0 + ms no ride picture is drawn, even though posAt has not yet cleared the mover.
    EXPECT_TRUE(riders(1001).empty()) << "the ride is over even before the figure is posed";
}

TEST_F(Park, AFailedAtlasUploadIsTriedAgainWithThePixelsKept) {
    forgetAtlas();
    int makes = 0;
    // The first upload returns an empty texture and every later one succeeds with handle 77.
    world::setTextureOps({[&](const uint8_t*, int w, int h) {
                              return ++makes == 1 ? plat::Tex{} : plat::Tex{static_cast<ImTextureID>(77), w, h};
                          },
                          [](plat::Tex& t) { t = {}; }});
    std::vector<render::Pic> pics;
    scene(pics, 0);
    const Atlas& a = buildAtlas();
    EXPECT_FALSE(a.tex);
    ASSERT_FALSE(a.picture.rgba.empty());
    // Poking a pixel detects any repaint, since painting again would overwrite it.
    const_cast<Atlas&>(a).picture.rgba[0] = 7;  // a painting again would clear this
    scene(pics, 0);
    // Retries wait until state.now has advanced; within the same second the upload is not
    // attempted again.
    EXPECT_EQ(makes, 1) << "not again within the second";
    state.now += 1000;
    scene(pics, 0);
    EXPECT_EQ(makes, 2);
    EXPECT_TRUE(a.tex);
    EXPECT_EQ(a.picture.rgba[0], 7) << "painted once";
    scene(pics, 0);
    EXPECT_EQ(makes, 2);
    // The suite's texture ops and a fresh atlas are restored for later tests.
    SetUpTestSuite();  // the suite's texture maker again
    forgetAtlas();
}

TEST_F(Park, TheAtlasIsPaintedOnce) {
    const Atlas& a = buildAtlas();
    ASSERT_EQ(a.picture.rgba.size(), size_t(kAtlasW) * kAtlasH * 4);
    EXPECT_TRUE(a.tex);
    ASSERT_EQ(a.swings.size(), 15u);
    // Each pixel is packed as 0xRRGGBBAA so probes read like hex colours.
    auto px = [&](int x, int y) {
        const uint8_t* p = &a.picture.rgba[(size_t(y) * kAtlasW + x) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    struct Probe {
        int x, y;
        uint32_t rgba;
        const char* what;
    };
    const Probe probes[] = {
        {0, 0, 0x00000000, "a clear corner"},
        {3, 10, 0xC0392BFF, "the sled's red runner"},
        {5, 7, 0xC08850FF, "its deck"},
        {4, 7, 0xA06A3AFF, "a slat"},
        {1, 5, 0x16151CFF, "its outline"},
        {30, 7, 0x1D2A4AFF, "the tube's hole"},
        {30, 3, 0x3F7CC4FF, "the tube"},
        {25, 5, 0xF2C94CFF, "a handle"},
        {40, 22, 0xE8A33AFF, "the left duck's beak"},
        {67, 22, 0xE8A33AFF, "the right duck's beak"},
        {43, 22, 0x16151CFF, "the left duck's eye"},
        {64, 22, 0x16151CFF, "the right duck's eye"},
        {45, 26, 0x8A6A4AFF, "a body"},
        {45, 29, 0xEBF5FA8C, "the water line, 55 %"},
        {425, 30, 0x7E868CFF, "frame 7's chain"},
        {428, 47, 0x2F2F36FF, "frame 7's seat"},
        {428, 30, 0x00000000, "between the chains"},
    };
    // The water line's alpha 0x8C is 140 of 255, about 55 %.
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.rgba) << p.what;
    // Frame 0 is the swing at -reach, so its chain column is off the upright position.
    EXPECT_NE(px(92 - 3, 30), 0x7E868CFFu) << "frame 0's chains lean away";
    // A second build returns the same atlas object instead of painting again.
    EXPECT_EQ(&buildAtlas(), &a);
}

}  // namespace
