// The train on a station's rail (consist, placement, wheel frames, pictures, smoke, tap test)
// and the landscape in a car's windows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "game/train/train.h"
#include "imgui.h"
#include "network/net.h"
#include "render/render.h"
#include "support/headless_gui.h"
#include "world/loader.h"

namespace {

using namespace game::train;
using game::state;

// Consist offsets come from piece lengths plus the gap of 2: the loco sits at 0, the first car at
// 30 + 2 = 32 and the second at 32 + 40 + 2 = 74. The wheel test's time 1000 * sqrt(10 / 200) is
// built from runIn 200 and departMs 1000 so that the train has moved 10 units.
const char* kDoc = R"({"home":"tamber","runIn":200,"gap":2,"cars":["coach"],
  "stations":[{"id":"tamber","name":"Tamber"},{"id":"halifax","name":"Halifax"}],
  "consist":[{"piece":"loco","len":30},{"piece":"car","len":40},{"piece":"car","len":40}]})";

// The loco has four frames per facing and each car has only one, so cars always get frame 0. The
// stack pair [6, 20] is what smokeSource reports back as six units behind the front and a height
// of 20.
const char* kSheet = R"({"width":18,"stack":[6,20],"pieces":{
  "loco":{"frames":{"+v":[[0,0,40,30,20,25],[40,0,40,30,20,25],[80,0,40,30,20,25],[120,0,40,30,20,25]],
                    "-v":[[0,30,40,30,20,25],[40,30,40,30,20,25],[80,30,40,30,20,25],[120,30,40,30,20,25]]}},
  "car":{"frames":{"+v":[[0,60,50,30,25,25]],"-v":[[0,90,50,30,25,25]]}}}})";

// The rail serves tamber with stop 100. Facing picks which side of the stop the train extends to,
// and lo..hi are the rail's ends, which the layout widens by a 40-unit margin before dropping
// pieces.
std::string railMap(const char* facing, double lo, double hi) {
    return std::string(R"({"name":"depot","origin":[200,100],"grid":{"cols":4,"rows":4,"cell":8},"rail":{"station":"tamber","facing":")") +
           facing + R"(","stop":100,"u":20,"ends":[)" + std::to_string(lo) + "," + std::to_string(hi) + "]}}";
}

// Each test starts with the train document and sheet loaded but no train state. Until onTrain
// runs, layout has nothing to place.
struct Rail : ::testing::Test {
    void SetUp() override {
        data::store("train", kDoc);
        state.trainSheet = std::make_shared<world::SheetFile>();
        state.trainSheet->doc = json::parse(kSheet);
        current() = json::Value();
    }
    void TearDown() override {
        current() = json::Value();
        state.trainSheet.reset();
        state.map.reset();
        state.renderer.map = nullptr;
    }
    // The name is set after parsing because inCar goes by the map's name, as the View tests show.
    void useMap(const std::string& doc, const char* name = "depot") {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(doc));
        map->name = name;
        state.map = map;
    }
};

// Placement runs from the front, so each offset is the sum of the earlier lengths and gaps.
TEST_F(Rail, ConsistRunsFromTheFront) {
    const std::vector<Piece> c = consist();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].piece, "loco");
    EXPECT_FLOAT_EQ(c[0].offset, 0);
    EXPECT_FLOAT_EQ(c[1].offset, 32);
    EXPECT_FLOAT_EQ(c[2].offset, 74);
    EXPECT_FLOAT_EQ(c[2].length, 40);
}

TEST_F(Rail, LayoutInBothFacingsWithTheMargin) {
    onTrain(json::parse(R"({"at":"tamber"})"));
    struct Case {
        const char* facing;
        double lo, hi;
        std::vector<float> vs;
    };
    // For +v the pieces run 70..100, 28..68 and -14..26, and each v is a piece's lower end. With
    // lo 66 the kept range starts at 66 - 40 = 26, which the last car just reaches. With lo 67 it
    // starts at 27, so that car goes. For -v the last car starts at 174, past 133 + 40 = 173.
    const Case cases[] = {
        {"+v", 0, 200, {70, 28, -14}},    // the front piece spans stop - length to stop
        {"-v", 0, 400, {100, 132, 174}},  // any other facing: stop to stop + length
        {"+v", 66, 200, {70, 28, -14}},   // the last car ends at 26, just inside the 40 margin
        {"+v", 67, 200, {70, 28}},        // wholly beyond it
        {"-v", 0, 133, {100, 132}},       // 174 lies past 133 + 40
    };
    for (const Case& c : cases) {
        useMap(railMap(c.facing, c.lo, c.hi));
        std::vector<float> got;
        for (const Placement& p : layout(state.map.get(), 0)) got.push_back(p.v);
        EXPECT_EQ(got, c.vs) << c.facing << " " << c.lo << ".." << c.hi;
    }
    // No train state, no sheet or another station's rail: nothing.
    state.trainSheet.reset();
    EXPECT_TRUE(layout(state.map.get(), 0).empty());
}

TEST_F(Rail, WheelFramesFollowTheOdometer) {
    // Frames cycle through the loco's four pictures about every 8.8 units, so 35.3 wraps back to
    // 0. Negative distances also land in 0..3, and a huge distance gives 0, as NaN and infinity do
    // below.
    const std::map<double, int> cases = {{0, 0},    {8.79, 0}, {8.81, 1}, {17.7, 2}, {26.5, 3},
                                         {35.3, 0}, {-9, 1},   {-27, 3},  {1e300, 0}};
    for (const auto& [odo, frame] : cases) EXPECT_EQ(wheelFrame(odo), frame) << odo;
    EXPECT_EQ(wheelFrame(std::nan("")), 0);
    EXPECT_EQ(wheelFrame(INFINITY), 0);

    // Only the locomotive turns its wheels; a car whose frame list is too short is not drawn.
    useMap(railMap("+v", -1000, 1000));
    onTrain(json::parse(R"({"from":"tamber","to":"halifax","t0":0,"departMs":1000,"rideMs":1000,
        "approachMs":1000,"arrives":3000})"));
    // Ten units is past the first 8.8-unit step, so the loco shows frame 1 while the cars stay at
    // 0.
    const double t = 1000 * std::sqrt(10.0 / 200);  // pos 10: wheel frame 1
    const std::vector<Placement> placed = layout(state.map.get(), t);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].frame, 1);
    EXPECT_EQ(placed[1].frame, 0);
    std::vector<render::Pic> pics;
    drawTrain(pics, t);
    ASSERT_EQ(pics.size(), 3u);
    EXPECT_EQ(pics[0].src[0], 40);  // the loco's second frame
    EXPECT_FLOAT_EQ(pics[0].fp[0], 11);
    EXPECT_FLOAT_EQ(pics[0].fp[2], 18);
    // The loco's front has moved from 100 to 110, so its lower end is 110 - 30.
    EXPECT_FLOAT_EQ(pics[0].v, 110 - 30);
}

TEST_F(Rail, TapHitsOnlyAStandingTrain) {
    useMap(railMap("+v", 0, 200));
    // Frames are drawn from their anchor (20, 25) in the sheet. Adding 5 after subtracting the
    // anchor puts the point just inside the loco's frame. Thirty units further left lies outside
    // its 40-wide picture.
    const auto [sx, sy] = world::toScreen(state.map.get(), 20, 70, 0);  // the loco's map point
    const float x = sx - 20 + 5, y = sy - 25 + 5;                        // inside its frame
    onTrain(json::parse(R"({"at":"tamber"})"));
    EXPECT_TRUE(hitTrain(x, y));
    EXPECT_FALSE(hitTrain(x - 30, y));
    const double now = net::serverNow();
    // The arrival is due 1 ms from now with a long approach, so the train is almost at the
    // platform but still moving, which alone makes taps miss.
    onTrain(json::parse("{\"from\":\"halifax\",\"to\":\"tamber\",\"arrives\":" + std::to_string(now + 1) +
                        ",\"approachMs\":100000}"));
    EXPECT_FALSE(hitTrain(x, y));  // arriving: pos is almost 0, but the train is not stopped
    onTrain(json::parse(R"({"at":"halifax"})"));
    EXPECT_FALSE(hitTrain(x, y));
}

TEST_F(Rail, SmokePuffsByTheTrainsState) {
    testing_gui::startHeadless(400, 300);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    useMap(railMap("+v", -1000, 1000));
    render::Renderer& r = state.renderer;
    r.map = state.map.get();
    r.zoom = 1;
    render::Scene scene;
    scene.map = state.map.get();
    // At a common multiple of the puff intervals, each state's puff count is fixed and does not
    // depend on the phase within an interval.
    scene.now = 208000;  // a multiple of every puff interval
    const auto vertices = [&] {
        const int before = dl->VtxBuffer.Size;
        drawSmoke(dl, r, scene);
        return dl->VtxBuffer.Size - before;
    };
    const int one = [&] {
        const int before = dl->VtxBuffer.Size;
        // A puff is counted as a run of vertices the size of this 20-segment filled circle. The
        // expected counts therefore hold only while drawSmoke draws each puff the same way.
        dl->AddCircleFilled(ImVec2(10, 10), 5, 0xffffffff, 20);
        return dl->VtxBuffer.Size - before;
    }();
    ASSERT_GT(one, 0);
    struct Case {
        const char* train;
        int puffs;
    };
    // Standing at the home station gives 3 puffs, a standing train with a set leaves time gives 8,
    // and the riding case gives 17. A train at another station's platform gives none.
    const Case cases[] = {
        {R"({"at":"tamber"})", 3},
        {R"({"at":"tamber","leaves":1e12})", 8},
        {R"({"from":"tamber","to":"halifax","t0":200000,"departMs":4000,"rideMs":9000,"approachMs":4000,"arrives":2e5})", 17},
        {R"({"at":"halifax"})", 0},
    };
    for (const Case& c : cases) {
        onTrain(json::parse(c.train));
        EXPECT_EQ(vertices(), c.puffs * one) << c.train;
    }
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

TEST_F(Rail, SmokeRisesFromTheChimney) {
    useMap(railMap("-v", 0, 200));
    onTrain(json::parse(R"({"at":"tamber"})"));
    const Stack s = smokeSource(state.map.get(), 0);
    ASSERT_TRUE(s.ok);
    // In -v the loco spans 100..130, so six units from the front against the facing gives 106.
    EXPECT_FLOAT_EQ(s.v, 106);  // six units behind the front, against the facing
    EXPECT_FLOAT_EQ(s.height, 20);
    onTrain(json::parse(R"({"at":"halifax"})"));
    EXPECT_FALSE(smokeSource(state.map.get(), 0).ok);
}

// ---------------------------------------------------------------------------------------------
// The view from the cars
// ---------------------------------------------------------------------------------------------

struct Quad {
    // The values s (along the window) and k (up it) are recovered from the vertex positions by
    // paint's decoding, not read from landscape's inputs.
    float s0, s1, k0, k1;
    ImU32 col;
};

struct View : Rail {
    ImDrawList* dl = nullptr;
    void SetUp() override {
        Rail::SetUp();
        testing_gui::startHeadless(400, 300);
        ImGui::NewFrame();
        dl = ImGui::GetForegroundDrawList();
        // Without anti-aliased fringes, every filled rectangle adds exactly four vertices, which
        // paint's stride of 4 relies on.
        dl->Flags = ImDrawListFlags_None;  // four vertices a quad
    }
    void TearDown() override {
        ImGui::EndFrame();
        testing_gui::stopHeadless();
        Rail::TearDown();
    }
    // The quads painted into one window [u0, u1] x [0, 10] at zoom 1 from the screen origin.
    std::vector<Quad> paint(const Where& w, float a, float b, float u0 = -10, float u1 = 60) {
        // The window spans u0..u1 across and 0..10 in height, and only quads added by this
        // landscape call are read back.
        WindowView v;
        v.dl = dl;
        v.u0 = u0;
        v.u1 = u1;
        v.h0 = 0;
        v.h1 = 10;
        const int start = dl->VtxBuffer.Size;
        landscape(v, w, a, b);
        std::vector<Quad> out;
        // The loop reads s from the first two vertices and k from the first and third, so it
        // depends on the corner order each rectangle is emitted in.
        for (int i = start; i + 3 < dl->VtxBuffer.Size; i += 4) {
            const ImDrawVert* q = &dl->VtxBuffer[i];
            const auto s = [](const ImDrawVert& p) { return p.pos.x / 2; };
            const auto k = [&](const ImDrawVert& p) { return (s(p) - p.pos.y) / 2; };
            out.push_back({s(q[0]), s(q[1]), k(q[0]), k(q[2]), q[0].col});
        }
        return out;
    }
    static std::vector<float> poles(const std::vector<Quad>& quads) {
        std::vector<float> at;
        for (const Quad& q : quads)
            if (q.col == IM_COL32(92, 70, 50, 255) && std::fabs(q.s1 - q.s0 - 0.36f) < 1e-3f)
                at.push_back((q.s0 + q.s1) / 2);
        return at;
    }
};

TEST_F(View, SkyBandsByDayAndNight) {
    Where standing;
    standing.at = "tamber";
    // The third argument is daylight: 1 draws the day sky and 0 the night sky. The first six quads
    // are the sky bands from top to bottom.
    std::vector<Quad> day = paint(standing, 1, 0);
    ASSERT_GE(day.size(), 6u);
    EXPECT_EQ(day[0].col, IM_COL32(122, 178, 222, 255));
    EXPECT_EQ(day[5].col, IM_COL32(196, 226, 242, 255));
    const auto stars = [](const std::vector<Quad>& q) {
        int n = 0;
        // Alpha is masked off so that stars count whatever their brightness.
        for (const Quad& x : q) n += (x.col & 0x00FFFFFF) == (IM_COL32(255, 255, 240, 0) & 0x00FFFFFF);
        return n;
    };
    EXPECT_EQ(stars(day), 0);
    std::vector<Quad> night = paint(standing, 0, 0);
    EXPECT_EQ(night[0].col, IM_COL32(14, 22, 48, 255));
    EXPECT_EQ(stars(night), 6);
    // Standing: trees every 1.6 units and no poles, wires or embankment.
    EXPECT_TRUE(poles(day).empty());
}

TEST_F(View, NearLayersPassFasterThanFarOnes) {
    Where ride;
    ride.stopped = false;
    ride.from = "tamber";
    ride.to = "halifax";
    ride.progress = 0.1;
    ride.distance = 0;
    const std::vector<float> start = poles(paint(ride, 1, 0));
    // Poles stand 18 apart within the window -10..60. At distance 10 they have moved back 9, so
    // they move 0.9 units per unit travelled, and at distance 20 they have moved a whole spacing.
    EXPECT_EQ(start, (std::vector<float>{0, 18, 36, 54}));
    ride.distance = 10;
    EXPECT_EQ(poles(paint(ride, 1, 0)), (std::vector<float>{-9, 9, 27, 45}));
    ride.distance = 20;  // each pole moved back one spacing: the same places again
    const std::vector<Quad> later = paint(ride, 1, 0);
    EXPECT_EQ(poles(later), start);
    // The hills moved by 0.5: column i now has the top that column i + 1 had at the start.
    const auto hills = [](const std::vector<Quad>& quads) {
        std::vector<float> tops;
        for (const Quad& q : quads)
            if (q.col == IM_COL32(120, 150, 132, 255)) tops.push_back(q.k1);
        return tops;
    };
    ride.distance = 0;
    const std::vector<float> before = hills(paint(ride, 1, 0));
    const std::vector<float> after = hills(later);
    ASSERT_GT(before.size(), 10u);
    // Only the first ten columns are compared, since the last column has no earlier neighbour to
    // match.
    for (size_t i = 0; i + 1 < 10; ++i) EXPECT_NEAR(after[i], before[i + 1], 1e-3f) << i;
}

TEST_F(View, CarsAndTheHarbour) {
    useMap(R"({"name":"coach","grid":{"cols":2,"rows":2,"cell":8}})", "coach");
    EXPECT_TRUE(inCar(state.map.get()));
    useMap(R"({"name":"bunk","grid":{"cols":2,"rows":2,"cell":8}})", "bunk");
    // Both car names count as cars. The depot and a missing map do not.
    EXPECT_TRUE(inCar(state.map.get()));
    useMap(R"({"name":"depot","grid":{"cols":2,"rows":2,"cell":8}})", "depot");
    EXPECT_FALSE(inCar(state.map.get()));
    EXPECT_FALSE(inCar(nullptr));

    Where harbour;
    harbour.at = "halifax";
    // With a window of 0..10, the six sky bands come first and the harbour water is the seventh
    // quad.
    const std::vector<Quad> q = paint(harbour, 1, 0, 0, 10);
    ASSERT_GT(q.size(), 6u);
    EXPECT_EQ(q[6].col, IM_COL32(74, 112, 138, 255));  // the water right after the sky
}

}  // namespace
