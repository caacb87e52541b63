// Held gear and throws: named colours, "hand" and "handFx" with odd members, the 40 effects,
// landings and their ground marks, flight heights, and held items, beams and marks drawn into a
// headless draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/gear/gear.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace {

namespace gear = game::gear;
using game::state;

// Three items carry marks. An "arc" of true and an "arc" of 1 are both present, and item 7 has a
// non-string id. Among the colours, only "red" and "blue" are well-formed six-digit hex. The
// others are short, unprefixed, non-hex or non-string.
const char* kGear = R"({
  "items":[{"id":"waterballoon","mark":"wet"},{"id":"snowball","mark":"snow","arc":true},
           {"id":"paintball","mark":"splat","arc":1},{"id":7}],
  "colours":{"red":"#ff0000","short":"#f00","bare":"ff0000","junk":"#zz0000","part":"#12zz00",
             "num":5,"blue":"#0000FF"}})";

// Sets up an 8 by 8 town where every cell is walkable, with 8-unit cells, and the clock at 5000.
// gear::enter() runs first here and again in loops, which starts each case with no effects and no
// ground marks.
struct Gear : ::testing::Test {
    void SetUp() override {
        data::store("gear", kGear);
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(R"({"name":"plaza","kind":"town","grid":{"cols":8,"rows":8,"cell":8,
            "walk":["........","........","........","........","........","........","........","........"]}})"));
        state.map = map;
        state.people.clear();
        state.now = 5000;
        gear::enter();
    }
    void TearDown() override {
        gear::enter();
        state.people.clear();
        state.map.reset();
        data::store("gear", "null");
    }
    // Returns the copy stored in state.people, so changes through the reference reach what the
    // gear code reads. The reference holds only until people is cleared.
    world::Person& add(int id, const char* facing = "dr") {
        world::Person p;
        p.id = id;
        p.map = state.map.get();
        p.setCell({3, 3});
        p.facing = facing;
        return state.people[id] = p;
    }
    // T is the frame time that effects and marks are judged against. C carries state.now, and z is
    // the zoom every drawing test uses.
    gear::View view(double T) const {
        gear::View v;
        v.map = state.map.get();
        v.z = 2;
        v.T = T;
        v.C = state.now;
        return v;
    }
};

// The packed colours' red, green and blue (alpha left out) of every vertex from index `from`.
bool hasRgb(const ImDrawList* dl, int from, uint32_t rrggbb) {
    // packed puts red in the lowest byte, so the wanted colour is packed the same way before the
    // alpha byte is masked off.
    const uint32_t want = gear::packed(rrggbb, 0) & 0x00ffffff;
    for (int i = from; i < dl->VtxBuffer.Size; ++i)
        if ((dl->VtxBuffer[i].col & 0x00ffffff) == want) return true;
    return false;
}

TEST_F(Gear, NamedColours) {
    struct Case {
        const char* name;
        uint32_t colour;
    } cases[] = {{"red", 0xFF0000}, {"blue", 0x0000FF}, {"short", 0x123456}, {"bare", 0x123456},
                 {"junk", 0x123456}, {"part", 0x12}, {"num", 0x123456}, {"nope", 0x123456}};
    // Missing and malformed names fall back to the default 0x123456. "part" yields 0x12 rather
    // than the default.
    for (const Case& c : cases) EXPECT_EQ(gear::colour(c.name, 0x123456), c.colour) << c.name;
    EXPECT_EQ(gear::packed(0x112233, 0x80), 0x80332211u) << "red in the lowest byte";
    // Once the gear data is null, colours fall back to the given default and item lookups find
    // nothing.
    data::store("gear", "null");
    EXPECT_EQ(gear::colour("red", 7), 7u);
    EXPECT_EQ(gear::item("snowball"), nullptr);
}

TEST_F(Gear, HandSetsTheHeldItem) {
    struct Case {
        const char* hand;
        const char* item;
        bool lit;
    } cases[] = {
        {R"({"item":"flashlight","colour":"red","lit":2})", "flashlight", true},
        {R"({"item":"flashlight","lit":"yes"})", "flashlight", false},
        {R"({"item":5,"lit":true})", "", true},
        {R"(null)", "", false},
    };
    world::Person& p = add(4);
    for (const Case& c : cases) {
        // Each case replaces person 4's whole hand. The null case clears both the item and the
        // light.
        gear::onHand(json::parse(std::string(R"({"t":"hand","id":4,"hand":)") + c.hand + "}"));
        EXPECT_EQ(p.handItem, c.item) << c.hand;
        EXPECT_EQ(p.handLit, c.lit) << c.hand;
    }
    // A hand for an id not in people leaves person 4, already emptied by the null case, untouched.
    gear::onHand(json::parse(R"({"t":"hand","id":5,"hand":{"item":"balloon"}})"));
    EXPECT_EQ(p.handItem, "") << "another citizen's hand";
}

TEST_F(Gear, HandFxMembersAndDefaults) {
    world::Person& thrower = add(4);
    world::Person& hit = add(6);
    // "from":[10,true] reads true as 1. With no "to", the throw lands at its start. With no "dir",
    // the direction is (1,0). The hit on 6 starts showing at t0 + ms = 2000 + 1, and the thrower's
    // arm is raised until now + 320 = 5320.
    gear::onHandFx(json::parse(R"({"t":"handFx","id":4,"item":"snowball","kind":"launch","colour":"red",
        "from":[10,true],"t0":2000,"ms":0,"hits":[{"id":6,"mark":"snow","colour":"red","until":9000},
        {"id":99,"mark":"x"},7]})"));
    ASSERT_EQ(gear::effects.size(), 1u);
    const gear::Effect& e = gear::effects[0];
    EXPECT_EQ(e.from[0], 10);
    EXPECT_EQ(e.from[1], 1);
    EXPECT_EQ(e.to[0], 10) << "no \"to\": it lands where it starts";
    EXPECT_EQ(e.to[1], 1);
    EXPECT_EQ(e.dir[0], 1);
    EXPECT_EQ(e.dir[1], 0);
    EXPECT_EQ(e.ms, 1) << "a flight of 0 ms counts as 1";
    EXPECT_FLOAT_EQ(e.seed, 6);  // 2000 modulo 997
    EXPECT_EQ(thrower.armUntil, state.now + 320);
    EXPECT_EQ(hit.mark, "snow");
    EXPECT_EQ(hit.markAt, 2001) << "the mark shows when the throw lands";
    EXPECT_EQ(hit.markUntil, 9000);

    // A party with no "ms" flies for 300 ms. Its hit on 4 has no "until", so person 4's mark ends
    // at 0 and never shows.
    gear::onHandFx(json::parse(R"({"t":"handFx","id":6,"kind":"party","dir":[0,1],"hits":[{"id":4,"mark":"x"}]})"));
    EXPECT_EQ(gear::effects[1].ms, 300);
    EXPECT_EQ(gear::effects[1].dir[0], 0);
    EXPECT_EQ(gear::effects[1].dir[1], 1);
    EXPECT_EQ(thrower.markUntil, 0) << "a hit without until never shows";

    // Numbers that are not finite take their defaults.
    json::Value m = json::parse(R"({"t":"handFx","from":[1,2],"to":[3,4],"dir":[5,6]})");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    m.set("t0", json::numberValue(nan));
    m.set("ms", json::numberValue(inf));
    json::Value to = m.get("to");
    to.elements[0] = json::numberValue(inf);
    m.set("to", to);
    json::Value dir = m.get("dir");
    dir.elements[1] = json::numberValue(-inf);
    m.set("dir", dir);
    const gear::Effect odd = gear::effectFrom(m);
    EXPECT_EQ(odd.t0, 0);
    EXPECT_EQ(odd.ms, 300);
    EXPECT_EQ(odd.to[0], 1);
    EXPECT_EQ(odd.to[1], 4);
    EXPECT_EQ(odd.dir[0], 5);
    EXPECT_EQ(odd.dir[1], 0);
    EXPECT_EQ(odd.seed, 0);
}

TEST_F(Gear, AtMostFortyEffects) {
    for (int i = 0; i < 40; ++i)
        gear::onHandFx(json::parse(R"({"t":"handFx","t0":)" + std::to_string(i) + "}"));
    EXPECT_EQ(gear::effects.size(), 40u);
    EXPECT_EQ(gear::effects.front().t0, 0);
    // The 41st effect drops the oldest: the front moves from t0 0 to t0 1.
    gear::onHandFx(json::parse(R"({"t":"handFx","t0":40})"));
    EXPECT_EQ(gear::effects.size(), 40u);
    EXPECT_EQ(gear::effects.front().t0, 1);
    EXPECT_EQ(gear::effects.back().t0, 40);
}

TEST_F(Gear, LandingsLeaveGroundMarks) {
    kit::Kit k;
    struct Case {
        const char* item;
        const char* kind;
        double lasts;
    } cases[] = {{"waterballoon", "wet", 8000}, {"snowball", "snow", 20000},
                 {"paintball", "splat", 60000}, {"frisbee", "", 8000}};
    // Each throw starts at 1000 and flies 500 ms, so it lands at 1500. Frames at 999 and 1499 are
    // still in flight. The frame at 1700 records the mark at to[0] = 20, and the frame at 2900 is
    // 1400 ms past the landing. "frisbee" is not in the gear data and leaves a mark of kind ""
    // that lasts 8000 ms.
    for (const Case& c : cases) {
        gear::enter();
        gear::onHandFx(json::parse(std::string(R"({"t":"handFx","item":")") + c.item +
                                   R"(","colour":"red","from":[4,4],"to":[20,20],"t0":1000,"ms":500})"));
        gear::drawEffects(k.dl, view(999));
        gear::drawEffects(k.dl, view(1499));
        EXPECT_TRUE(gear::groundMarks.empty()) << c.item << ": still in flight";
        gear::drawEffects(k.dl, view(1700));  // the first frame after the landing
        ASSERT_EQ(gear::groundMarks.size(), 1u) << c.item;
        const gear::GroundMark& m = gear::groundMarks[0];
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.from, 1500) << "from the landing time, not the frame's";
        EXPECT_EQ(m.until, 1500 + c.lasts) << c.item;
        EXPECT_EQ(m.x, 20);
        gear::drawEffects(k.dl, view(1800));
        EXPECT_EQ(gear::groundMarks.size(), 1u) << "one mark per landing";
        gear::drawEffects(k.dl, view(2900));
        EXPECT_TRUE(gear::effects.empty()) << "removed 1400 ms after the landing";
    }
    // The 81st mark a landing makes pushes out the oldest; confetti adds without pushing.
    gear::enter();
    // Eighty marks with x = 0..79 that last until 1e9 fill the ground-mark limit.
    for (int i = 0; i < 80; ++i) gear::groundMarks.push_back({float(i), 0, "wet", "", 0, 1e9, 0});
    // The snowball lands at 100 and pushes out the mark with x 0, so the front becomes x 1. The
    // confetti mark is then added on top, making 81, and lies at y 26 along direction (0,1) from
    // (8,8).
    gear::onHandFx(json::parse(R"({"t":"handFx","item":"snowball","to":[1,1],"t0":0,"ms":100})"));
    gear::onHandFx(json::parse(R"({"t":"handFx","item":"confetti","kind":"party","dir":[0,1],"from":[8,8],"t0":0,"ms":5000})"));
    gear::drawEffects(k.dl, view(1400));  // the throw lands first, then the confetti settles
    EXPECT_EQ(gear::groundMarks.size(), 81u);
    EXPECT_EQ(gear::groundMarks.front().x, 1);
    EXPECT_EQ(gear::groundMarks.back().kind, "confetti");
    EXPECT_EQ(gear::groundMarks.back().x, 8) << "along the party's direction";
    EXPECT_EQ(gear::groundMarks.back().y, 26);
    // The prefilled marks end exactly at 1e9, and a frame at that time already removes them.
    gear::drawGround(k.dl, view(1e9));
    EXPECT_EQ(gear::groundMarks.size(), 0u) << "all expired";
}

TEST_F(Gear, TheSplashFadesOverHalfASecondInTheMarksColour) {
    kit::Kit k;
    struct Case {
        const char* item;
        uint32_t rgb;
    } cases[] = {{"waterballoon", 0xBFE2FF}, {"snowball", 0xFFFFFF}, {"paintball", 0xFF0000}};
    // The splash is pale blue for water and white for snow. For paint it takes the throw's colour,
    // red here. It fades from full alpha at the landing (1500) to about half at 1750 and is gone
    // by 2000.
    for (const Case& c : cases) {
        gear::enter();
        gear::onHandFx(json::parse(std::string(R"({"t":"handFx","item":")") + c.item +
                                   R"(","colour":"red","from":[4,4],"to":[20,20],"t0":1000,"ms":500})"));
        // The strongest alpha of the splash's colour drawn in that frame; -1 when none is.
        const auto alpha = [&](double T) {
            // Counting starts after the earlier frames' vertices, so only this frame is judged.
            const int from = k.dl->VtxBuffer.Size;
            gear::drawEffects(k.dl, view(T));
            const uint32_t want = gear::packed(c.rgb, 0);
            int most = -1;
            for (int i = from; i < k.dl->VtxBuffer.Size; ++i)
                if ((k.dl->VtxBuffer[i].col & 0x00ffffffu) == want)
                    most = std::max(most, int(k.dl->VtxBuffer[i].col >> 24));
            return most;
        };
        EXPECT_EQ(alpha(1500), 255) << c.item << ": the landing";
        EXPECT_NEAR(alpha(1750), 127, 1) << c.item << ": half way";
        EXPECT_LE(alpha(2000), 0) << c.item << ": gone after 500 ms";
    }
}

// Confetti lies for 30 s: a flood of parties keeps the latest kMaxConfettiMarks of it.
TEST_F(Gear, AFloodOfPartiesLeavesABoundedConfettiCarpet) {
    kit::Kit k;
    gear::enter();
    // Fifty rounds of forty parties make 2,000 landings. Each round is drawn at round + 1400 so
    // that its confetti settles before the next round arrives.
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 40; ++i)
            gear::onHandFx(json::parse(R"({"t":"handFx","item":"confetti","kind":"party","dir":[0,1],"from":[)" +
                                       std::to_string(i) + R"(,8],"t0":)" + std::to_string(round) +
                                       R"(,"ms":5000})"));
        gear::drawEffects(k.dl, view(round + 1400));
    }
    EXPECT_EQ(gear::groundMarks.size(), gear::kMaxConfettiMarks) << "2,000 landings";
    // The newest kept mark carries the last frame's time, 49 + 1400.
    EXPECT_EQ(gear::groundMarks.back().from, 49 + 1400) << "the latest kept";
}

TEST_F(Gear, FlightHeights) {
    // Height 18 at progress 0.5 is 9 plus 26 for an arcing throw and 9 plus 3 for a flat one. At
    // landing, the arcing throw is near 0 and the flat one is at 6.
    EXPECT_FLOAT_EQ(gear::throwHeight(0.5, 18, true), 9 + 26);
    EXPECT_FLOAT_EQ(gear::throwHeight(0.5, 18, false), 9 + 3);
    EXPECT_NEAR(gear::throwHeight(1, 18, true), 0, 1e-4);
    EXPECT_FLOAT_EQ(gear::throwHeight(1, 18, false), 6);
    EXPECT_FLOAT_EQ(gear::throwHeight(0, 18, true), 18);
}

TEST_F(Gear, HeldItemPixels) {
    kit::Kit k;
    // A glowstick's first segment: pixel(-0.7, 1, 1.4, 1.2) at scale 2 from the hand (100, 100).
    int from = k.dl->VtxBuffer.Size;
    // The colour name "nope" is unknown, so the segment is drawn white.
    gear::drawHeld(k.dl, "glowstick", "nope", 100, 100, 1, 0.5f, 2, 0, 1);
    ASSERT_GE(k.dl->VtxBuffer.Size - from, 4);
    const ImDrawVert* v = &k.dl->VtxBuffer[from];
    EXPECT_EQ(v[0].pos.x, 99);
    EXPECT_EQ(v[0].pos.y, 102);
    EXPECT_EQ(v[2].pos.x, 102);
    EXPECT_EQ(v[2].pos.y, 105);
    EXPECT_EQ(v[0].col, 0xFFFFFFFFu) << "an unknown colour name is white";

    // A snowball at zoom 2 (s = 3): radius 5.7 around (x + 3.6, y + (0.6 - 0.8) 3).
    from = k.dl->VtxBuffer.Size;
    // The centre is (100 + 1.2·3, 100 − 0.2·3) = (103.6, 99.4). The farthest vertex should lie
    // about 5.7 from it.
    gear::drawHeld(k.dl, "snowball", "", 100, 100, 1, 0.5f, 3, 0, 1);
    float reach = 0;
    for (int i = from; i < k.dl->VtxBuffer.Size; ++i)
        reach = std::max(reach, std::hypot(k.dl->VtxBuffer[i].pos.x - 103.6f, k.dl->VtxBuffer[i].pos.y - 99.4f));
    EXPECT_NEAR(reach, 5.7f, 0.75f);

    // A balloon at zoom 2 (s = 2) floats 42 pixels above the hand.
    from = k.dl->VtxBuffer.Size;
    // The balloon's highest vertex is 42 + 8.4 above the hand, drawn in the named red.
    gear::drawHeld(k.dl, "balloon", "red", 100, 100, 1, 0.5f, 2, 0, 0.5f);
    float top = 1e9f;
    for (int i = from; i < k.dl->VtxBuffer.Size; ++i) top = std::min(top, k.dl->VtxBuffer[i].pos.y);
    EXPECT_NEAR(top, 100 - 42 - 8.4f, 0.75f);
    EXPECT_TRUE(hasRgb(k.dl, from, 0xFF0000));

    from = k.dl->VtxBuffer.Size;
    gear::drawHeld(k.dl, "kite", "red", 100, 100, 1, 0.5f, 2, 0, 1);
    EXPECT_EQ(k.dl->VtxBuffer.Size, from) << "an item without a picture draws nothing";
}

TEST_F(Gear, FiguresShowItemsBeamsAndMarks) {
    kit::Kit k;
    // Facing "ul" hides the flashlight itself, but its beam colour is still drawn. Turning to "dr"
    // shows the flashlight's colour.
    world::Person& away = add(4, "ul");
    away.handItem = "flashlight";
    away.handLit = true;
    std::vector<world::Person*> people{&away};
    int from = k.dl->VtxBuffer.Size;
    gear::drawFigures(k.dl, view(1000), people);
    EXPECT_FALSE(hasRgb(k.dl, from, 0xF2B82E)) << "turned away: the flashlight is hidden";
    EXPECT_TRUE(hasRgb(k.dl, from, 0xFFF0BE)) << "its beam still shows";

    away.facing = "dr";
    from = k.dl->VtxBuffer.Size;
    gear::drawFigures(k.dl, view(1000), people);
    EXPECT_TRUE(hasRgb(k.dl, from, 0xF2B82E));

    // A mark shows inside its window, not on a figure a scripted mover drives.
    away.handItem.clear();
    away.mark = "paint";
    away.markColour = "blue";
    away.markAt = 900;
    away.markUntil = 2000;
    from = k.dl->VtxBuffer.Size;
    gear::drawFigures(k.dl, view(800), people);
    EXPECT_EQ(k.dl->VtxBuffer.Size, from) << "before the throw lands";
    gear::drawFigures(k.dl, view(1000), people);
    EXPECT_TRUE(hasRgb(k.dl, from, 0x0000FF));
    // A mover running from 0 to 1e9 covers the frame at 1000, and the mark is no longer drawn.
    auto mover = std::make_shared<world::Mover>();
    mover->start = 0;
    mover->duration = 1e9;
    away.mover = mover;
    from = k.dl->VtxBuffer.Size;
    gear::drawFigures(k.dl, view(1000), people);
    EXPECT_EQ(k.dl->VtxBuffer.Size, from) << "a sledding figure shows no mark";
}

// The mark fades over its last three seconds: half its alpha 1500 ms before it ends. A
// glowstick's glow is faint outdoors by day (38) and stronger indoors (87).
TEST_F(Gear, TheMarkFadesOutAndTheGlowFollowsTheDarkness) {
    kit::Kit k;
    // The strongest alpha of a colour among the vertices from `from`; -1 when it is absent.
    const auto strongest = [&](int from, uint32_t rgb) {
        int most = -1;
        for (int i = from; i < k.dl->VtxBuffer.Size; ++i)
            if ((k.dl->VtxBuffer[i].col & 0x00ffffffu) == (gear::packed(rgb, 0) & 0x00ffffffu))
                most = std::max(most, int(k.dl->VtxBuffer[i].col >> 24));
        return most;
    };
    world::Person& p = add(4);
    p.mark = "paint";
    p.markColour = "blue";
    p.markAt = 0;
    p.markUntil = 10000;
    std::vector<world::Person*> people{&p};
    // The mark ends at 10000. At 5000 and 7000 it is at full alpha. At 8500, 1500 ms before its
    // end, it is at half.
    for (const auto& [T, alpha] : {std::pair{5000.0, 255}, {7000.0, 255}, {8500.0, 127}}) {
        const int from = k.dl->VtxBuffer.Size;
        gear::drawFigures(k.dl, view(T), people);
        EXPECT_EQ(strongest(from, 0x0000FF), alpha) << T;
    }

    p.mark.clear();
    p.handItem = "glowstick";
    render::Renderer r;
    render::Scene scene;
    scene.people = people;
    scene.now = 1000;
    struct Case {
        const char* kind;
        int alpha;
    } cases[] = {{"town", 38}, {"room", 87}};
    for (const Case& c : cases) {
        // The map is shared with the fixture, so its kind is set back to "town" after the cases.
        state.map->kind = c.kind;
        scene.map = state.map.get();
        const int from = k.dl->VtxBuffer.Size;
        gear::draw(k.dl, r, scene);
        EXPECT_EQ(strongest(from, 0x5FE36B), c.alpha) << c.kind;
    }
    state.map->kind = "town";
}

TEST_F(Gear, HandPointsCacheIsBounded) {
    // Seventy distinct hair styles make seventy distinct looks, yet the cached count never goes
    // above 65.
    for (int i = 0; i < 70; ++i) {
        data::Look look;
        look.hair = "style" + std::to_string(i);
        gear::handPoints(look);
        EXPECT_LE(gear::handPointsCached(), 65u);
    }
}

}  // namespace
