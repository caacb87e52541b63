// Timed events: reading events and actors, visibility, speech and the talking mouth, player
// actors, pruning and the jail deadline; the frames of cars and cats, pet actors, the trail of a
// following pet and the ghost pets' dates.
#include <gtest/gtest.h>

#include <cmath>

#include "data/catalogue.h"
#include "game/events/events.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/town.h"
#include "world/map.h"
#include "world/person.h"
#include "world/textures.h"

namespace {

using namespace game::events;

// A ten-by-ten place where every cell can be walked, eight units a cell, with two pets: a ghost
// with a perch and a two-point drift, and a dog with nothing else. The ghost test reads the perch
// back as u 5 and h 2 while it rests.
const char* kSquare = R"({"name": "square", "kind": "town",
  "grid": {"cols": 10, "rows": 10, "cell": 8, "walk": [
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."]},
  "pets": [{"kind": "ghost", "perch": [5, 6, 2], "drift": [[0, 0, 0], [24, 0, 4]]},
           {"kind": "dog"}]})";

// The picture sheet the cat and pet draws look frames up in: cat and ghostcat frames with six
// numbers, dog walk frames with four, and a footprint list for "cat" whose first value the cat
// test adds to the cat's u.
const char* kSheet = R"({"pics": {
  "cat": [0, 0, 10, 8, 5, 7], "cat-meow": [10, 0, 10, 8, 5, 7],
  "cat-walk-a:r": [20, 0, 10, 8, 5, 7], "cat-walk-b:r": [30, 0, 10, 8, 5, 7],
  "cat-walk-a:l": [40, 0, 10, 8, 5, 7], "cat-walk-b:l": [50, 0, 10, 8, 5, 7],
  "ghostcat": [60, 0, 10, 8, 5, 7], "ghostcat-meow": [70, 0, 10, 8, 5, 7],
  "dog": [80, 0, 10, 8, 5, 7], "dog-walk-a:r": [90, 0, 10, 8], "dog-walk-b:r": [100, 0, 10, 8],
  "dog-walk-a:l": [110, 0, 10, 8], "dog-walk-b:l": [120, 0, 10, 8]},
  "fp": {"cat": [-3, -1, 6]}})";

// Each test gets a fresh map, model and sheet, so no event or figure carries over between tests
// through the fixture.
struct Events : ::testing::Test {
    std::shared_ptr<world::Map> map = std::make_shared<world::Map>();
    Model m;
    json::Value sheet = json::parse(kSheet);

    // Picture loading in the suite goes through these ops: creation hands back a texture with the
    // next id from a static counter and the given size, and release does nothing. The counter
    // lives across tests, so ids never repeat within a run.
    static void SetUpTestSuite() {
        static uintptr_t next = 1;
        world::setTextureOps({[](const uint8_t*, int w, int h) {
                                  return plat::Tex{static_cast<ImTextureID>(next++), w, h};
                              },
                              [](plat::Tex&) {}});
    }
    // The model draws its figures on the shared map, so the map is parsed before the model points
    // at it.
    void SetUp() override {
        map->parse(json::parse(kSquare));
        m.map = map.get();
        // The catalogue holds only "officer", so any other npc id is missing from it and takes its
        // id as its name.
        data::npcs.clear();
        data::npcs["officer"] = data::Npc{"Officer Dana", "Police", data::Look{}, ""};
    }
    // 7 is the citizen's own id throughout these tests; a jail or player actor with another id
    // belongs to somebody else.
    void addEvent(const std::string& text, int32_t myId = 7) { add(m, json::parse(text), myId); }
};

// Only the person actors become figures, and figureActor maps each figure back to its actor's
// index. A figure's id is minus 500 minus that index: the officer at index 1 is -501, the player
// at index 3 is -503.
TEST_F(Events, ReadsActorsWithTheirDefaultsAndNumbersTownsfolkByPosition) {
    addEvent(R"({"id": "e1", "t1": 9000, "actors": [
        {"what": "car", "car": "police"},
        {"what": "person", "npc": "officer", "keys": [[0, 10, 20, 0, "ur"], "bad", [5]],
         "show": [100]},
        {"what": "person", "npc": "nobody", "says": [[1, "hi"]], "lights": [7]},
        {"what": "person", "player": {"id": "12", "name": "Ann"}}]})");
    ASSERT_EQ(m.list.size(), 1u);
    const Event& e = m.list.front();
    ASSERT_EQ(e.figures.size(), 3u);
    EXPECT_EQ(e.figureActor, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(e.figures[0].id, -501);  // the car in front shifts the person's id
    EXPECT_EQ(e.figures[0].name, "Officer Dana");
    EXPECT_EQ(e.figures[0].title, "Police");
    EXPECT_EQ(e.figures[0].facing, "ur");
    EXPECT_EQ(e.figures[1].id, -502);
    EXPECT_EQ(e.figures[1].name, "nobody");  // missing from the catalogue: named after its id
    EXPECT_EQ(e.figures[1].title, "");
    EXPECT_EQ(e.figures[1].facing, "dl");   // no keys
    EXPECT_EQ(e.figures[2].id, -503);       // "player" id that is not a number reads as 0
    const Actor& officer = e.actors[1];
    ASSERT_EQ(officer.keys.size(), 3u);     // malformed keys give zeros, not gaps
    EXPECT_EQ(officer.keys[1].t, 0);
    EXPECT_EQ(officer.keys[2].t, 5);
    EXPECT_EQ(officer.keys[2].u, 0);
    EXPECT_EQ(officer.showFrom, 100);
    EXPECT_EQ(officer.showTo, 0);           // a short "show" is never shown
    const Actor& other = e.actors[2];
    ASSERT_EQ(other.says.size(), 1u);
    EXPECT_EQ(other.says[0].text, "hi");
    EXPECT_EQ(other.says[0].dur, 0);
    ASSERT_EQ(other.lights.size(), 1u);
    EXPECT_EQ(other.lights[0].to, 0);
    // Nothing is visible at 50: the officer's one-element "show" never opens, and the other actors
    // have no "show" at all.
    EXPECT_TRUE(visibleActors(m, 50, 0).empty());
}

// A model that no place has been entered into drops added events; a reset with the place's list
// brings them in, even one without actors.
TEST_F(Events, EventsBeforeTheFirstEntryAreIgnoredAndComeBackWithTheInstance) {
    Model fresh;
    const json::Value ev = json::parse(R"({"t1": 100, "actors": [{"what": "person", "show": [0, 100]}]})");
    add(fresh, ev, 7);
    EXPECT_TRUE(fresh.list.empty());
    reset(fresh, map.get(), json::parse("[" + std::string(R"({"t1": 100})") + "]"), 7);
    EXPECT_EQ(fresh.list.size(), 1u);
}

// Cases trace the fade: at 1150, 150 ms into a window from 1000, the alpha is 150/300 = 0.5; at
// 1940, 60 ms before its end, it is 60/300 = 0.2. Without a fade the alpha is 1 inside the window.
// The window ends exclusive at its "to" value, and an empty window (from equal to to) shows 0.
TEST_F(Events, AlphaFadesOverThreeHundredMilliseconds) {
    struct Case { double from, to, t; bool fade; float alpha; };
    for (const Case& c : std::vector<Case>{{1000, 1000, 1000, true, 0}, {1000, 2000, 999, false, 0},
                                           {1000, 2000, 1150, true, 0.5f}, {1000, 2000, 1150, false, 1},
                                           {1000, 2000, 1500, true, 1}, {1000, 2000, 1940, true, 0.2f},
                                           {1000, 2000, 2000, false, 0}})
        EXPECT_NEAR(alphaAt(c.from, c.to, c.t, c.fade), c.alpha, 1e-4) << c.t;
}

// Two overlapping lines: "hello" from 1000 for 3000 and "later" from 1100 for 3000. The earlier
// one keeps the bubble until it ends at 4000, and only then does "later" show.
TEST_F(Events, ALineShowsItsBubbleAndMovesTheMouthForItsFirstPart) {
    addEvent(R"({"t1": 9000, "actors": [{"what": "person", "npc": "officer", "show": [0, 9000],
        "says": [[1000, "hello", 3000], [1100, "later", 3000]]}]})");
    // until is the wall clock passed in (10000) plus the line's time left. At 1200 "hello" has
    // 4000 - 1200 = 2800 left; at 4050 "later" has 4100 - 4050 = 50.
    struct Case { double t; std::string speech; double until; bool talking; };
    for (const Case& c : std::vector<Case>{{1200, "hello", 10000 + 2800, true},
                                           {1800, "hello", 10000 + 2200, false},
                                           {4050, "later", 10000 + 50, false}}) {
        world::Person& p = m.list.front().figures[0];
        // Cleared before each call, so talking reflects only what this call set: the mouth moves
        // 200 ms into the line but no longer 800 ms in.
        p.talkUntil = 0;
        const auto shown = visibleActors(m, c.t, 10000);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(p.speech, c.speech) << c.t;
        EXPECT_DOUBLE_EQ(p.speechUntil, c.until) << c.t;
        EXPECT_EQ(p.talkUntil > 0, c.talking) << c.t;
    }
    // At 5000 both lines are over, so the bubble text is emptied.
    visibleActors(m, 5000, 10000);
    EXPECT_EQ(m.list.front().figures[0].speech, "");
}

// The citizen 7 is played in [1000, 2000). busyIds lists every player actor whose window holds the
// time, the other citizen 9 included, and actorFor finds only the citizen's own figure inside its
// window.
TEST_F(Events, PlayerActorsTakeTheirCitizenForExactlyTheirWindow) {
    addEvent(R"({"t1": 9000, "actors": [
        {"what": "person", "npc": "officer", "show": [0, 2000]},
        {"what": "person", "player": {"id": 7, "name": "Me"}, "show": [1000, 2000]},
        {"what": "person", "player": {"id": 9, "name": "Other"}, "show": [0, 3000]}]})");
    EXPECT_EQ(busyIds(m, 999), (std::set<int32_t>{9}));
    EXPECT_EQ(busyIds(m, 1000), (std::set<int32_t>{7, 9}));
    EXPECT_EQ(busyIds(m, 2000), (std::set<int32_t>{9}));
    EXPECT_EQ(actorFor(m, 999, 7), nullptr);
    world::Person* me = actorFor(m, 1000, 7);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->name, "Me");
    EXPECT_TRUE(me->eventFlag);
    EXPECT_EQ(actorFor(m, 2000, 7), nullptr);
    // At 1150 the officer, shown since 0, is past its 300 ms fade and the citizen shows fully at
    // once. The officer added next, shown from 1000, is 150 ms in and proves townsfolk do fade:
    // 0.5.
    const auto shown = visibleActors(m, 1150, 0);  // a player shows at once, townsfolk fade
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FLOAT_EQ(shown[0]->alpha, 1.0f);
    EXPECT_FLOAT_EQ(shown[1]->alpha, 1.0f);
    addEvent(R"({"t1": 9000, "actors": [{"what": "person", "npc": "officer", "show": [1000, 2000]}]})");
    EXPECT_FLOAT_EQ(visibleActors(m, 1150, 0).back()->alpha, 0.5f);
}

// Event "a" jails citizen 9, not the citizen 7, so it leaves the deadline unarmed. Only "b" arms
// it, at 1500.
TEST_F(Events, PruningDropsEventsOnlyAfterTheirEndAndJailArmsOnlyForTheCitizen) {
    addEvent(R"({"id": "a", "t1": 1000, "jail": {"id": 9, "at": 500}})");
    EXPECT_FALSE(m.jailAt);
    addEvent(R"({"id": "b", "t1": 2000, "jail": {"id": 7, "at": 1500}})");
    addEvent(R"({"id": "c", "t1": 1000})");
    ASSERT_TRUE(m.jailAt);
    EXPECT_EQ(*m.jailAt, 1500);
    // An event still counts at its own t1: pruning at 1000 keeps "a" and "c" (t1 1000), while 1001
    // drops them and leaves only "b" (t1 2000).
    prune(m, 1000);
    EXPECT_EQ(m.list.size(), 3u);
    prune(m, 1001);
    ASSERT_EQ(m.list.size(), 1u);
    EXPECT_EQ(m.list.front().id, "b");
    reset(m, map.get(), json::Value(), 7);
    EXPECT_TRUE(m.list.empty());
    EXPECT_TRUE(m.jailAt);  // only entering a place with a sentence disarms it
}

// An event shows its first kMaxActors actors; the model keeps the last kMaxEvents events, an
// event past them dropping the oldest; a place entered with more keeps its last ones, and an
// earlier one naming the citizen still arms the jail deadline. Each said once.
TEST_F(Events, EventsAndTheirActorsAreBounded) {
    // Builds an event of the given number of always-shown persons; the jail id defaults to 0, so
    // only a jail id of 7 names the citizen.
    const auto event = [](int n, int actors, int jailId = 0) {
        std::string list;
        for (int k = 0; k < actors; ++k) list += std::string(k ? "," : "") + R"({"what": "person", "show": [0, 9000]})";
        return R"({"id": "e)" + std::to_string(n) + R"(", "t1": 9000, "jail": {"id": )" + std::to_string(jailId) +
               R"(, "at": 500}, "actors": [)" + list + "]}";
    };
    const auto ids = [&] {
        std::string out;
        for (const Event& e : m.list) out += e.id + " ";
        return out;
    };
    // Captured so the warning text, and that it is written once, can be checked.
    testing::internal::CaptureStderr();
    addEvent(event(1, 40));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "events: an event of 40 actors; the first 16 are shown\n");
    ASSERT_EQ(m.list.back().figures.size(), kMaxActors);
    // The sixteenth kept actor is at index 15, so its id is -500 - 15 = -515.
    EXPECT_EQ(m.list.back().figures.back().id, -515);
    EXPECT_EQ(visibleActors(m, 100, 0).size(), kMaxActors);

    testing::internal::CaptureStderr();
    // Events 2 to 20 make twenty in all; the four oldest are dropped, yet the warning appears
    // once.
    for (int n = 2; n <= 20; ++n) addEvent(event(n, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "events: more than 16 events at once; the oldest are dropped\n");
    EXPECT_EQ(ids(), "e5 e6 e7 e8 e9 e10 e11 e12 e13 e14 e15 e16 e17 e18 e19 e20 ");

    // Event e1 jails the citizen but is among the four a place of twenty drops. The deadline is
    // cleared first, so finding it armed at 500 shows the dropped event still armed it.
    std::string place = event(1, 1, 7);
    for (int n = 2; n <= 20; ++n) place += "," + event(n, 1);
    testing::internal::CaptureStderr();
    m.jailAt.reset();
    reset(m, map.get(), json::parse("[" + place + "]"), 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "events: a place of 20 events; the last 16 are kept\n");
    EXPECT_EQ(ids(), "e5 e6 e7 e8 e9 e10 e11 e12 e13 e14 e15 e16 e17 e18 e19 e20 ");
    ASSERT_TRUE(m.jailAt);
    EXPECT_EQ(*m.jailAt, 500);
}

// An actor's key frames, lights and lines are read up to kMaxActorRows each, said once an event;
// the figure walks the track it kept.
TEST_F(Events, AnActorsListsAreBounded) {
    // A thousand rows each; key k sits at u = k, so the 256 rows kept end at u 255 on the figure's
    // track.
    std::string keys, lights, says;
    for (int k = 0; k < 1000; ++k) {
        const std::string t = std::to_string(k * 10);
        keys += (k ? "," : "") + ("[" + t + ", " + std::to_string(k) + ", 0, 0, \"dr\"]");
        lights += (k ? "," : "") + ("[" + t + ", " + std::to_string(k * 10 + 5) + "]");
        says += (k ? "," : "") + ("[" + t + ", \"hi\", 5]");
    }
    testing::internal::CaptureStderr();
    addEvent(R"({"t1": 1e15, "actors": [{"what": "person", "show": [0, 1e15], "keys": [)" + keys +
             R"(], "lights": [)" + lights + R"(], "says": [)" + says + "]}]}");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "events: an actor of more than 256 keys, lights or lines; the first 256 are read\n");
    const Actor& a = m.list.back().actors.at(0);
    EXPECT_EQ(a.keys.size(), kMaxActorRows);
    EXPECT_EQ(a.lights.size(), kMaxActorRows);
    EXPECT_EQ(a.says.size(), kMaxActorRows);
    EXPECT_EQ(m.list.back().figures.at(0).track.back().u, 255.0f);

    testing::internal::CaptureStderr();
    // A later event with a single key prints nothing: the warning belongs to the event that
    // overflowed.
    addEvent(R"({"t1": 1e15, "actors": [{"what": "person", "keys": [[0, 1, 2, 0, "dr"]]}]})");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The police car moves from u 0 to 40 over 1000 ms, so at 500 it is at u 20. Its lights are on
// through the whole window.
TEST_F(Events, CarsSwapTheirLightFramesEveryQuarterSecond) {
    addEvent(R"({"t1": 1e15, "actors": [
        {"what": "car", "car": "police", "show": [0, 1e15], "lights": [[0, 1e15]],
         "keys": [[0, 0, 0, 0, "dr"], [1000, 40, 0, 0, "dr"]]},
        {"what": "car", "car": "van", "show": [0, 1e15], "keys": [[0, 5, 5, 0, "ur"]]}]})");
    // Only the keys matter here: an entry for "police:a" and "police:b" makes those frame names
    // available.
    world::Cars cars;
    cars.frames["police"];
    cars.frames["police:a"];
    cars.frames["police:b"];
    struct Case { double t; std::string frame; int32_t colour; };
    // The frames swap every 250 ms: 500/250 = 2 gives "a", 750/250 = 3 gives "b", 1000/250 = 4
    // gives "a". The facing "dr" reads as "+u" and "ur" as "-v".
    for (const Case& c : std::vector<Case>{{500, "police:a", 0}, {750, "police:b", 1}, {1000, "police:a", 0}}) {
        const auto out = carPics(m, c.t, &cars);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, c.frame) << c.t;
        EXPECT_EQ(out[0].lightColour, c.colour);
        EXPECT_TRUE(out[0].lights);
        EXPECT_EQ(out[0].size, "police");
        EXPECT_EQ(out[0].facing, "+u");
        EXPECT_EQ(out[1].kind, "van");
        EXPECT_FALSE(out[1].lights);
        EXPECT_EQ(out[1].facing, "-v");
    }
    EXPECT_NEAR(carPics(m, 500, &cars)[0].u, 20, 1e-4);
    // With "police:b" gone, 750 falls back to the plain kind rather than to the other light frame.
    cars.frames.erase("police:b");  // no frames for that set: the plain kind
    EXPECT_EQ(carPics(m, 750, &cars)[0].kind, "police");
}

// Keys: u 0 to 20 over the first second, then v 0 to 20, then h 0 to 3, then still. Moving along u
// walks right, moving along v walks left, and rising in h does not walk, so at 2500 the cat
// stands.
TEST_F(Events, CatsWalkOnTheGroundAndMeowWhenTheyStand) {
    addEvent(R"({"t1": 1e9, "actors": [
        {"what": "pic", "pic": "cat", "show": [0, 1e9], "says": [[5000, "meow", 2000]],
         "keys": [[0, 0, 0, 0], [1000, 20, 0, 0], [2000, 20, 20, 0], [3000, 20, 20, 3],
                  [4000, 20, 20, 3]]}]})");
    struct Case { double t; std::string frame; };
    // 600 ms into the line from 5000 shows the meow frame, but 700 ms in the plain frame is back.
    for (const Case& c : std::vector<Case>{{100, "cat-walk-a:r"}, {200, "cat-walk-b:r"},
                                           {1100, "cat-walk-a:l"}, {2500, "cat"},
                                           {5600, "cat-meow"}, {5700, "cat"}}) {
        const auto out = catPics(m, c.t, 0, &sheet);
        ASSERT_EQ(out.size(), 1u) << c.t;
        EXPECT_EQ(out[0].frame, c.frame) << c.t;
    }
    const auto out = catPics(m, 5700, 100, &sheet);
    EXPECT_EQ(out[0].say, "meow");  // the bubble stays after the meow
    // The bubble runs on the wall clock passed in: 100 + (5000 + 2000 - 5700) = 1400.
    EXPECT_DOUBLE_EQ(out[0].sayUntil, 100 + 1300);
    EXPECT_FLOAT_EQ(out[0].fp[0], 20 - 3);
    EXPECT_FLOAT_EQ(out[0].fp[3], 0);   // present entry: missing elements read as 0
    // Without a sheet no cat is drawn.
    EXPECT_TRUE(catPics(m, 100, 0, nullptr).empty());
    addEvent(R"({"t1": 1e9, "actors": [{"what": "pic", "pic": "owl", "show": [0, 1e9],
                 "says": [[0, "hoo", 500]]}]})");
    // The owl's picture is missing from the sheet, so only the cat is returned.
    EXPECT_EQ(catPics(m, 100, 0, &sheet).size(), 1u);  // a frame the sheet lacks is not drawn
}

// The pet's window is [0, 1000): it is drawn at 50 but not at 1000.
TEST_F(Events, PetActorsCarryTheirDescriptionPoseAndLine) {
    addEvent(R"({"t1": 1e9, "actors": [{"what": "pet", "pet": {"id": "rex"}, "show": [0, 1000],
        "keys": [[0, 0, 0, 0, "dl"], [100, 10, 0, 0, "dr"]], "says": [[0, "woof", 400]]}]})");
    const auto out = petActors(m, 50, 1000);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pet.get("id").str(), "rex");
    // Halfway between the keys at 0 and 100, u is half of 10. The facing is "dr", not the first
    // key's "dl".
    EXPECT_NEAR(out[0].pose.u, 5, 1e-4);
    EXPECT_TRUE(out[0].pose.moving);
    EXPECT_EQ(out[0].pose.facing, "dr");
    EXPECT_EQ(out[0].say, "woof");
    // 1000 passed in as now, plus the 400 - 50 = 350 the line has left.
    EXPECT_DOUBLE_EQ(out[0].sayUntil, 1350);
    EXPECT_TRUE(petActors(m, 1000, 0).empty());
}

// The pet is placed 11 units behind the owner on u and fades in from 0.
TEST_F(Events, AFollowingPetSettlesElevenUnitsBehindAndStands) {
    world::Person owner;
    owner.map = map.get();
    owner.setCell({5, 5});
    owner.facing = "dr";
    PetStates states;
    const world::Pos p = owner.posAt(0);
    Followed followed{{&owner, "dog"}};
    sky::Sky sky;
    // The pet starts 11 units behind, so it stands; move the owner away and let it catch up.
    auto out = petPics(states, followed, map.get(), &sheet, sky, false, 0, 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].u, p.u - 11);
    EXPECT_EQ(out[0].frame, "dog");
    EXPECT_FLOAT_EQ(out[0].alpha, 0);  // fades in
    // The owner moves three cells (24 units) along v, away from the standing pet.
    owner.setCell({5, 8});
    bool walked = false;
    double now = 0;
    // 400 frames of 16 ms make 6.4 s of walking, enough to catch up and stand again.
    for (int i = 0; i < 400; ++i) {
        now += 16;
        out = petPics(states, followed, map.get(), &sheet, sky, false, now, now);
        walked = walked || out[0].frame.rfind("dog-walk-", 0) == 0;
    }
    EXPECT_TRUE(walked);
    EXPECT_EQ(out[0].frame, "dog");
    // The trail kept behind the owner sums to the same 11 units the pet keeps.
    const PetTrail& trail = states.trails.at(&owner);
    float length = 0;
    for (size_t i = 1; i < trail.points.size(); ++i)
        length += std::hypot(trail.points[i].first - trail.points[i - 1].first,
                             trail.points[i].second - trail.points[i - 1].second);
    EXPECT_NEAR(length, 11, 0.1);
    EXPECT_FLOAT_EQ(out[0].alpha, 1);
    // An empty follow list drops every trail, including this owner's.
    petPics(states, {}, map.get(), &sheet, sky, false, now, now);
    EXPECT_TRUE(states.trails.empty());  // a figure no longer followed loses its trail
}

// The global pet states are used here because the events reset clears those, not a local copy;
// they are emptied at the start and again at the end so no other test sees them.
TEST_F(Events, ANewPlaceStartsTheGuidesPetAfreshBehindIt) {
    // The guide's figure keeps its address across places, so only the reset tells the trail
    // that the figure was not walking from where it stood before.
    world::Person guide;
    guide.map = map.get();
    guide.facing = "dr";
    guide.setCell({1, 1});
    Followed followed{{&guide, "dog"}};
    sky::Sky sky;
    PetStates& states = petStates();
    states = PetStates{};
    double now = 0;
    for (int i = 0; i < 60; ++i, now += 16)
        petPics(states, followed, map.get(), &sheet, sky, false, now, now);
    ASSERT_FLOAT_EQ(petPics(states, followed, map.get(), &sheet, sky, false, now, now)[0].alpha, 1);

    // This reset, with another citizen id and no events, is what marks the followed figures as
    // starting afresh.
    game::events::reset(map.get(), json::Value(), 57);
    guide.setCell({8, 8});
    const world::Pos p = guide.posAt(now);
    auto out = petPics(states, followed, map.get(), &sheet, sky, false, now, now);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].u, p.u - 11);
    EXPECT_FLOAT_EQ(out[0].v, p.v);
    EXPECT_FLOAT_EQ(out[0].alpha, 0);
    // 150 ms after the reset the pet is half faded in and still 11 behind, rather than running
    // from where it stood in the earlier place.
    out = petPics(states, followed, map.get(), &sheet, sky, false, now + 150, now + 150);
    EXPECT_NEAR(out[0].alpha, 0.5, 0.01) << "fading in over 300 ms";
    EXPECT_NEAR(out[0].u, p.u - 11, 0.01) << "standing, not running across the place";
    states = PetStates{};
}

// The flag after the sky turns the place's ghost pets on; with it false none are drawn.
TEST_F(Events, GhostPetsRestAsCatsOnTheFirstTwoDaysOfNovember) {
    PetStates states;
    sky::Sky sky;
    sky.offset = -360;  // six hours behind the server clock
    const double nov1 = 1793491200000.0;  // 2026-11-01 00:00 UTC
    const double hour = 3600000.0;
    struct Case { double t; std::string frame; };
    for (const Case& c : std::vector<Case>{{nov1 + 5 * hour + 1000, "ghostcat"},    // 31 October there
                                           {nov1 + 7 * hour, "cat"},          // 1 November there
                                           {nov1 + 53 * hour, "cat"},         // 2 November, 23:00
                                           {nov1 + 54 * hour + 1000, "ghostcat"}}) {
        const auto out = petPics(states, {}, map.get(), &sheet, sky, true, c.t, 0);
        ASSERT_EQ(out.size(), 1u) << c.t;
        EXPECT_EQ(out[0].frame, c.frame) << c.t;
    }
    // While it rests, the ghost sits on its perch: u 5, height 2.
    const auto resting = petPics(states, {}, map.get(), &sheet, sky, true, nov1 + 7 * hour, 0);
    EXPECT_FLOAT_EQ(resting[0].u, 5);
    EXPECT_FLOAT_EQ(resting[0].h, 2);
    // The meow frame lasts the first 600 ms of the 9 s cycle. The drift to u 24 and back takes 24
    // s, so 12 s in is its far end.
    const double day = nov1 + 100 * hour;  // a multiple of 24 s and of 9 s: start of both cycles
    auto at = [&](double t) { return petPics(states, {}, map.get(), &sheet, sky, true, t, 0)[0]; };
    EXPECT_EQ(at(day + 599).frame, "ghostcat-meow");
    EXPECT_EQ(at(day + 600).frame, "ghostcat");
    EXPECT_NEAR(at(day + 12000).u, 24, 1e-3);  // the far end of the drift halfway round
    EXPECT_TRUE(petPics(states, {}, map.get(), &sheet, sky, false, day, 0).empty());
}

}  // namespace

namespace {

// The scene of the frame: a citizen an event plays is drawn once, as the actor, who also takes
// the camera; event cars and cats join the frame. The "event" message reaches the model.
TEST_F(Events, TheSceneDrawsThePlayedCitizenOnceAsTheActor) {
    // game::state is shared by the whole program, so the test sets the map, the citizen and empty
    // crowds itself, and clears the map and people at the end.
    game::state.map = map;
    game::state.myId = 7;
    game::state.people.clear();
    game::state.npcs.clear();
    game::state.extras.clear();
    game::state.guide.reset();
    world::Person me;
    me.id = 7;
    me.map = map.get();
    game::state.people[7] = me;
    // The global model is reset for the citizen 7, so the "event" message's player actor is the
    // citizen.
    game::events::reset(map.get(), json::Value(), 7);
    game::onEvent(json::parse(R"({"t": "event", "ev": {"t1": 1e15, "actors": [
        {"what": "person", "player": {"id": 7, "name": "Ann"}, "show": [0, 1e15]},
        {"what": "car", "car": "police", "show": [0, 1e15]}]}})"));
    ASSERT_EQ(model().list.size(), 1u);
    // The citizen appears once, as the event's figure, and the scene's own figure is that figure
    // too.
    const render::Scene s = game::scene(false);
    world::Person* actor = &model().list.front().figures[0];
    EXPECT_EQ(s.people, (std::vector<world::Person*>{actor}));
    EXPECT_EQ(s.me, actor);
    EXPECT_EQ(s.eventCars.size(), 1u);
    // Once the event is pruned, the scene's own figure goes back to the citizen's entry in
    // state.people.
    game::events::prune(1e15 + 1);
    EXPECT_TRUE(model().list.empty());
    const render::Scene after = game::scene(false);
    EXPECT_EQ(after.me, &game::state.people.at(7));
    game::state.map.reset();
    game::state.people.clear();
}

}  // namespace
