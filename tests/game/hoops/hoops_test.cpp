// Basketball: the court test, the power sweep and the zone band, the release message, the
// flights per outcome and when their results start, the confetti and labels, the meter drawn on
// a headless draw list and the Space key through a headless GUI context.
#include <gtest/gtest.h>

#include <cmath>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "data/registry.h"
#include "game/hoops/hoops.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/widgets.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace {

using namespace game::hoops;
using game::state;

// A ten by ten town grid with cell size 8, every row written as dots; SetUp parses it as the map
// each test stands on.
const char* kCourt = R"({
  "name": "court", "kind": "town",
  "grid": {"cols": 10, "rows": 10, "cell": 8, "walk": [
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."]}
})";

// Each test starts with person 7 as the player standing still at cell (2, 3), one court h1 around
// him, the clock at 10000 ms and outgoing messages captured in sent; the game state is shared, so
// TearDown undoes what SetUp put in.
struct Hoops : ::testing::Test {
    std::vector<std::string> sent;
    float u = 0, v = 0;  // where the player stands

    void SetUp() override {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kCourt));
        state.map = map;
        state.people.clear();
        state.npcs.clear();
        state.myId = 7;
        world::Person me;
        me.id = 7;
        me.map = map.get();
        me.setCell({2, 3});
        state.people[7] = me;
        // The player's position at time 0 fills u and v, around which later courts and rims are
        // written.
        const world::Pos pose = state.people[7].posAt(0);
        u = pose.u;
        v = pose.v;
        // The rim's v is the player's own v, so the rim lies straight along +u at distance 60 - u,
        // as the court test checks.
        setCourts(R"([{"id":"h1","court":[0,0,80,80],"rim":[60,)" + std::to_string(v) + ",10]}]");
        state.now = 10000;
        // A fresh run's stage, before the post office: the HUD's own registration then offers
        // no hoops action, which the tests register themselves.
        state.tourStage = "create";
        // A null hoops setting leaves every tuning value at its default, which the timings below
        // assume, such as the 1300 ms power sweep.
        data::store("hoops", "null");
        // The result texts; {n} in the streak text is replaced by the streak count, giving 3 in a
        // row! for a streak of 3.
        data::gameDoc = json::parse(R"({"hoops":{"shoot":"Shoot","made":"Nice!","swish":"Swish!",
            "three":"Three!","streak":"{n} in a row!","rim":"Off the rim","hold":"Hold"}})");
        // Outgoing messages are collected here so the tests can compare their exact text.
        game::townSentCapture = &sent;
        // enter() drops the held ball and clears the shots, confetti and labels of an earlier
        // place, so each test begins with none.
        enter();
    }
    void TearDown() override {
        enter();
        game::townSentCapture = nullptr;
        data::gameDoc = json::Value();
        state.people.clear();
        state.map.reset();
    }
    // findCourt reads the map document's hoops list on each call, so a test can swap courts
    // between checks.
    void setCourts(const std::string& courts) { state.map->doc.set("hoops", json::parse(courts)); }
    world::Person& self() { return state.people[7]; }
    // Returns the id of the court findCourt picks at time now, or - when there is none.
    std::string court(double now = 0) {
        const auto c = findCourt(now);
        return c ? c->court.get("id").str() : "-";
    }
};

TEST_F(Hoops, CourtTestTakesTheFirstCourtWithLowEdgesIn) {
    const std::string U = std::to_string(u), V = std::to_string(v);
    struct Case {
        std::string courts, id;
    };
    // A low edge equal to the player's u or v still holds him, a high edge equal to it does not.
    // The first court in the list that holds him wins, so b is picked over c; a court without
    // bounds or an empty list gives none.
    const Case cases[] = {
        {"[{\"id\":\"low\",\"court\":[" + U + "," + V + ",99,99]}]", "low"},
        {"[{\"id\":\"high u\",\"court\":[0,0," + U + ",99]}]", "-"},
        {"[{\"id\":\"high v\",\"court\":[0,0,99," + V + "]}]", "-"},
        {R"([{"id":"a","court":[50,50,99,99]},{"id":"b","court":[0,0,99,99]},{"id":"c","court":[0,0,99,99]}])", "b"},
        {R"([{"id":"no bounds"}])", "-"},
        {R"([])", "-"},
    };
    for (const Case& c : cases) {
        setCourts(c.courts);
        EXPECT_EQ(court(), c.id) << c.courts;
    }
    state.map->doc.set("hoops", json::Value());
    EXPECT_EQ(court(), "-") << "a map without courts";

    setCourts(R"([{"id":"h1","court":[0,0,80,80],"rim":[60,)" + V + ",10]}]");
    const auto c = findCourt(0);
    ASSERT_TRUE(c);
    // With the rim on the player's v, dist is the plain difference along u.
    EXPECT_FLOAT_EQ(c->dist, 60 - u);
    EXPECT_EQ(c->pressedAt, 0);
    self().sit = true;
    EXPECT_EQ(court(), "-") << "seated";
    self().sit = false;
    // At time 10 this path is under way, and a walking player is on no court.
    self().setPath({{2, 3}, {3, 3}, {4, 3}}, 0, 0, 1000);
    EXPECT_EQ(court(10), "-") << "walking";
}

TEST_F(Hoops, PowerSweepsAndTheZoneFollowsTheDistance) {
    // power rises from 0 to 1 over the 1300 ms sweep and falls back over the next 1300 ms: 1950 ms
    // is 650 ms into the fall, 1 - 650 / 1300 = 0.5, and 325 ms is a quarter of the rise.
    EXPECT_FLOAT_EQ(power(1300), 1);
    EXPECT_FLOAT_EQ(power(2600), 0);
    EXPECT_FLOAT_EQ(power(1950), 0.5f);
    EXPECT_FLOAT_EQ(power(325), 0.25f);
    // A zero, negative or non-number meterMs falls back to 1300, so 650 ms is half the rise.
    for (const char* bad : {R"({"meterMs":0})", R"({"meterMs":-40})", R"({"meterMs":"fast"})"}) {
        data::store("hoops", bad);
        EXPECT_FLOAT_EQ(power(650), 0.5f) << bad << " reads as 1300";
    }
    // true reads as a 1 ms sweep, so half a millisecond is half the rise.
    data::store("hoops", R"({"meterMs":true})");
    EXPECT_FLOAT_EQ(power(0.5), 0.5f) << "a boolean reads as 1";

    // The zone's centre and half-width move linearly from their first to their second values as
    // the distance goes from 0 to far and stay at the ends outside it: 25 is halfway, giving 0.4
    // and 0.075; a negative distance reads as 0 and NaN as far.
    data::store("hoops", R"({"far":50,"target":[0.2,0.6],"zone":[0.1,0.05]})");
    struct Case {
        float dist, centre, half;
    };
    const Case cases[] = {{0, 0.2f, 0.1f}, {25, 0.4f, 0.075f}, {50, 0.6f, 0.05f},
                          {400, 0.6f, 0.05f}, {-9, 0.2f, 0.1f}, {NAN, 0.6f, 0.05f}};
    for (const Case& c : cases) {
        const auto [centre, half] = zone(c.dist);
        EXPECT_FLOAT_EQ(centre, c.centre) << c.dist;
        EXPECT_FLOAT_EQ(half, c.half) << c.dist;
    }
}

TEST_F(Hoops, PressTurnsToTheRimAndReleaseSendsThreeDecimals) {
    press();
    ASSERT_TRUE(hold());
    // A press faces the rim and keeps the arm raised with no end while the ball is held.
    EXPECT_EQ(self().facing, "dr");
    EXPECT_GT(self().armUntil, 1e299);
    const double pressedAt = state.now;
    press();
    EXPECT_EQ(hold()->pressedAt, pressedAt) << "a second press is ignored";
    // 0.12345 of the sweep gives power 0.12345, which the message carries with three decimals as
    // 0.123, printed the way json::numberText prints that float.
    state.now = pressedAt + 0.12345 * 1300;
    shoot();
    EXPECT_FALSE(hold());
    EXPECT_EQ(self().armUntil, state.now + 450);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "{\"t\":\"shoot\",\"power\":" + json::numberText(static_cast<double>(0.123f)) + "}");
    shoot();
    EXPECT_EQ(sent.size(), 1u) << "no release without a hold";

    press();
    // Entering a place while holding drops the ball, so the next release sends nothing.
    enter();
    EXPECT_FALSE(hold()) << "a new place drops the ball";
    shoot();
    EXPECT_EQ(sent.size(), 1u);

    // With the only court far from the player, a press finds no court and holds nothing.
    setCourts(R"([{"id":"far","court":[500,500,600,600]}])");
    press();
    EXPECT_FALSE(hold()) << "off every court";
}

// The extra members are appended after from, so they must begin with a comma.
json::Value shotMessage(const std::string& members) {
    return json::parse(R"({"t":"shot","id":99,"hoop":"h1","from":[20,30])" + members + "}");
}

TEST_F(Hoops, FlightKeysPerOutcome) {
    const json::Value c = json::parse(R"({"rim":[20,0,10]})");  // 30 units from "from"
    struct Case {
        const char* members;
        size_t keys;
        double beforeResult;  // ms until the deciding key ends
        float firstToU;
    };
    // The first key takes 7 ms per unit plus 520 ms, 7 * 30 + 520 = 730 here; a make adds a 150 ms
    // second key and has five keys, a miss three, an airball two over 0.9 of that time. A made of
    // 1 reads as true and wins over the miss. A rim miss ends 2.7 off on +u for an odd at and on
    // -u for an even one.
    const Case cases[] = {
        {R"(,"made":true,"at":3)", 5, 7 * 30 + 520 + 150, 20},
        {R"(,"made":1,"miss":"rim","at":2)", 5, 7 * 30 + 520 + 150, 20},
        {R"(,"miss":"rim","at":3)", 3, 7 * 30 + 520, 20 + 2.7f},
        {R"(,"miss":"rim","at":4)", 3, 7 * 30 + 520, 20 - 2.7f},
        {R"(,"miss":"long","at":1.5)", 3, 7 * 30 + 520, 21},
        {R"(,"miss":"short")", 3, 7 * 30 + 520, 19},
        {R"(,"miss":"airball")", 2, 0.9 * (7 * 30 + 520), 20},
    };
    for (const Case& k : cases) {
        const auto keys = flight(shotMessage(k.members), c);
        ASSERT_EQ(keys.size(), k.keys) << k.members;
        EXPECT_FLOAT_EQ(keys[0].to.u, k.firstToU) << k.members;
        // Only a make has five keys, and only its second key carries the marker.
        const bool made = keys.size() == 5;
        // The deciding key is the first for a miss and the first two for a make.
        EXPECT_DOUBLE_EQ(keys[0].duration + (made ? keys[1].duration : 0), k.beforeResult) << k.members;
        EXPECT_EQ(keys[1].marker, made) << k.members;
        for (size_t i = 1; i < keys.size(); ++i)
            EXPECT_EQ(keys[i].from.u, keys[i - 1].to.u) << "each key starts where the last ended";
    }
    // From under the rim the ball starts 2 units toward -v; a made ball drops by the side.
    const auto under = flight(json::parse(R"({"from":[20,0],"made":true})"), c);
    EXPECT_FLOAT_EQ(under[0].from.u, 20);
    EXPECT_FLOAT_EQ(under[0].from.v, -2);
    EXPECT_FLOAT_EQ(under[0].from.height, 22);
    EXPECT_FLOAT_EQ(under[2].to.u, 20 - 1.5f) << "even at: toward -u";
}

TEST_F(Hoops, AShotTurnsTheShooterAndRaisesTheHandUnlessTheBallIsHeld) {
    world::Person bob;
    bob.id = 9;
    bob.map = state.map.get();
    bob.setCell({5, 5});
    state.people[9] = bob;
    // Another player's shot turns him to its dir and raises his arm for 450 ms.
    onShot(json::parse(R"({"id":9,"dir":"ul","hoop":"h1","from":[44,44],"made":true})"));
    EXPECT_EQ(state.people[9].facing, "ul");
    EXPECT_EQ(state.people[9].armUntil, state.now + 450);
    press();
    // The player's own shot arrives while a press still holds the ball.
    onShot(json::parse(R"({"id":7,"dir":5,"hoop":"h1","from":[20,28],"made":true})"));
    EXPECT_GT(self().armUntil, 1e299) << "the held ball keeps the hand up";
    EXPECT_EQ(self().facing, "dr") << "a facing that is no text is left alone";
    EXPECT_EQ(shots().size(), 2u);
}

TEST_F(Hoops, ResultEffectsStartWhenTheDecidingKeyEnds) {
    kit::Kit k;
    render::Renderer r;
    render::Scene scene;
    scene.map = state.map.get();
    // Runs one frame at time t with the pointer far off screen; draw moves the shots along their
    // keys and starts their effects.
    auto drawAt = [&](double t) {
        state.now = t;
        scene.frameClock = t;
        k.frame(-1e9f, -1e9f, false);
        draw(k.dl, r, scene);
    };
    const double t0 = state.now;
    // The rim is 40 units from "from": a make drops through at 7 * 40 + 520 + 150 ms.
    setCourts(R"([{"id":"h1","court":[0,0,80,80],"rim":[60,30,10]}])");
    onShot(shotMessage(R"(,"made":true,"swish":true,"streak":3)"));
    ASSERT_EQ(shots().size(), 1u);
    // The make is decided at 7 * 40 + 520 + 150 = 950 ms, so 949 shows nothing and 951 shows the
    // effects.
    drawAt(t0 + 949);
    EXPECT_TRUE(confetti().empty());
    drawAt(t0 + 951);
    EXPECT_EQ(confetti().size(), 110u);
    ASSERT_EQ(labels().size(), 2u);
    EXPECT_EQ(labels()[0].text, "Swish!");
    EXPECT_EQ(labels()[1].text, "3 in a row!");
    EXPECT_DOUBLE_EQ(labels()[1].start, labels()[0].start + 120);
    drawAt(t0 + 960);
    EXPECT_EQ(confetti().size(), 110u) << "the effects run once";

    // The ball lies still after its last key and is gone 500 ms later.
    const double total = 7 * 40 + 520 + 150 + 300 + 430 + 300;
    // The five keys add up to 950 + 300 + 430 + 300 = 1980 ms.
    drawAt(t0 + total + 499);
    EXPECT_EQ(shots().size(), 1u);
    drawAt(t0 + total + 500);
    EXPECT_TRUE(shots().empty());
    // Every piece and label is gone 3800 ms after the effects began.
    drawAt(t0 + 951 + 3800);
    EXPECT_TRUE(confetti().empty()) << "every piece has settled and gone";
    EXPECT_TRUE(labels().empty());

    // A miss shows its word at the end of its first key; an unknown court is ignored.
    onShot(shotMessage(R"(,"miss":"rim")"));
    onShot(json::parse(R"({"hoop":"elsewhere","miss":"rim"})"));
    onShot(json::parse(R"({"hoop":"h1","from":[1e300,0],"made":true})"));
    onShot(json::parse(R"({"hoop":"h1","from":[1e30,0],"made":true})"));
    onShot(json::parse(R"({"hoop":"h1","from":[0,-1e7],"made":true})"));
    ASSERT_EQ(shots().size(), 1u) << "an unknown court and endless or years-long flights are ignored";
    const double start = state.now;
    // The miss is decided when its first key ends, at 7 * 40 + 520 = 800 ms.
    drawAt(start + 7 * 40 + 519);
    EXPECT_TRUE(labels().empty());
    drawAt(start + 7 * 40 + 521);
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0].text, "Off the rim");
    EXPECT_FLOAT_EQ(labels()[0].u, 20) << "the shooter is not here: at \"from\"";
    EXPECT_FLOAT_EQ(labels()[0].height, 34);
}

TEST_F(Hoops, AFloodOfShotsKeepsTheLatestInFlight) {
    // Two thousand misses leave only the 40 latest in flight.
    for (int i = 0; i < 2000; ++i) onShot(shotMessage(R"(,"miss":"rim")"));
    EXPECT_EQ(shots().size(), 40u);
}

TEST_F(Hoops, ConfettiCountsLabelsAndTheirFade) {
    Shot shot;
    shot.court = json::parse(R"({"rim":[60,30,10]})");
    struct Case {
        const char* members;
        size_t pieces;
        std::vector<std::string> labels;
    };
    // A swish, a three or a streak of three or more gives 110 pieces and a plain make 70; a
    // swish's label wins over a three's. A numeric three counts, a streak written as text adds
    // nothing, and 3.9 reads as 3 with its own label.
    const Case cases[] = {
        {R"({"made":true,"swish":true,"three":true,"streak":2})", 110, {"Swish!"}},
        {R"({"made":true,"streak":2})", 70, {"Nice!"}},
        {R"({"made":true,"three":1,"streak":"5"})", 110, {"Three!"}},
        {R"({"made":true,"streak":3.9})", 110, {"Nice!", "3 in a row!"}},
        {R"({"miss":""})", 0, {}},
        {R"({"miss":"rim","from":[5,6]})", 0, {"Off the rim"}},
    };
    for (const Case& c : cases) {
        // Clears the previous case's confetti and labels so each count stands alone.
        enter();
        shot.message = json::parse(c.members);
        showResult(shot, 100);
        EXPECT_EQ(confetti().size(), c.pieces) << c.members;
        std::vector<std::string> texts;
        for (const Label& l : labels()) texts.push_back(l.text);
        EXPECT_EQ(texts, c.labels) << c.members;
    }
    // A label stays opaque for 1200 ms and then fades linearly to nothing at 1600 ms; 1400 ms is
    // halfway, 0.5.
    EXPECT_FLOAT_EQ(labelAlpha(0), 1);
    EXPECT_FLOAT_EQ(labelAlpha(1200), 1);
    EXPECT_FLOAT_EQ(labelAlpha(1400), 0.5f);
    EXPECT_FLOAT_EQ(labelAlpha(1600), 0);

    // A landed piece lies at its floor and stops turning.
    Confetti piece;
    piece.y0 = 0;
    piece.vy = -200;
    piece.floor = 40;
    piece.rot0 = 1;
    piece.spin = 5;
    // At 100 ms the piece is still above its floor; by 3000 ms it lies at floor 40 with its
    // starting rotation.
    EXPECT_FALSE(pieceAt(piece, 100).landed);
    const PieceAt later = pieceAt(piece, 3000);
    EXPECT_TRUE(later.landed);
    EXPECT_FLOAT_EQ(later.y, 40);
    EXPECT_FLOAT_EQ(later.rotation, 1);
    for (int i = 0; i < 1000; ++i) {
        const float r = random01();
        ASSERT_TRUE(r >= 0 && r < 1);
    }
}

TEST_F(Hoops, MeterMarkerSitsAtThePower) {
    kit::Kit k;
    data::gameDoc = json::Value();  // no label: every white vertex is the marker's
    const float s = ui::u(1);
    const ui::Rect panel{0, 100, 800, 100 + 44 * s};
    state.now = 5000;
    const int before = k.dl->VtxBuffer.Size;
    // Pressed 650 ms ago, half the 1300 ms sweep, so the power is 0.5.
    drawMeter(k.dl, panel, 0.5f, 0.1f, 5000 - 650);  // half the sweep: power 0.5
    float minX = 1e9f, maxX = -1e9f;
    for (int i = before; i < k.dl->VtxBuffer.Size; ++i) {
        const ImDrawVert& vtx = k.dl->VtxBuffer[i];
        if (vtx.col != 0xFFFFFFFF) continue;
        minX = std::min(minX, vtx.pos.x);
        maxX = std::max(maxX, vtx.pos.x);
    }
    // The meter is 320 * s wide, centred on the panel with 10 * s margins inside; the marker is 4
    // * s wide and centred on power * W, so at 0.5 its edges sit 2 * s either side of the middle.
    const float left = 400 - 160 * s, x0 = left + 10 * s, W = 320 * s - 20 * s;
    EXPECT_NEAR(minX, x0 + 0.5f * W - 2 * s, 0.6f);
    EXPECT_NEAR(maxX, x0 + 0.5f * W + 2 * s, 0.6f);
}

TEST_F(Hoops, SpacePicksUpAndReleasesUnlessTyping) {
    kit::Kit k;
    ImGuiIO& io = ImGui::GetIO();
    // Queues a Space event when down is set, runs a frame with the pointer off screen, marks
    // typing if asked, then registers the HUD and runs hud as a game frame would.
    auto frameWithKey = [&](std::optional<bool> down, bool typing) {
        if (down) io.AddKeyEvent(ImGuiKey_Space, *down);
        k.frame(-1e9f, -1e9f, false);
        if (typing) ui::setTyping();
        game::hudRegister();
        hud(0);
    };
    // A press while a text field has the keyboard is not taken.
    frameWithKey(true, true);
    EXPECT_FALSE(hold()) << "typing in a field";
    frameWithKey(false, true);
    frameWithKey(false, false);  // typing lasts into the next frame
    frameWithKey(true, false);
    ASSERT_TRUE(hold());
    EXPECT_EQ(game::hudActions().back().kind, 4) << "registered before the key is read";
    // In the frame after the press the action reads Shoot and one bottom panel is registered.
    frameWithKey(std::nullopt, false);
    EXPECT_EQ(game::hudActions().back().label, "Shoot");
    EXPECT_EQ(game::hudActions().back().kind, 0);
    EXPECT_EQ(game::hudBottomPanels().size(), 1u);
    // Letting go of Space releases the shot and sends one message.
    frameWithKey(false, false);
    EXPECT_FALSE(hold());
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
