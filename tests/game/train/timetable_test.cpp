// The train line's timetable: the ride position, the train on a station's rail, the status
// sentence, the chips' rule order, the ticket answers and the announcements.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/state.h"
#include "game/train/train.h"
#include "interface/fonts.h"
#include "world/map.h"

namespace {

using namespace game::train;
using game::state;

// The home id "tamber" and a runIn of 200 feed every ride figure below (r = 200). Two stations let
// otherStation flip between them, and their names are what stationName returns.
const char* kDoc = R"({"home":"tamber","runIn":200,
  "stations":[{"id":"tamber","name":"Tamber Depot"},{"id":"halifax","name":"Halifax"}],
  "cars":["coach"]})";

// Sentence templates for statusLine, chipText and onTicket. The {to}, {in}, {at}, {home} and
// {left} holes are filled by the code under test, and times come out as m:ss (125000 ms reads
// 2:05).
const char* kTexts = R"({"train":{
  "leavingHome":"To {to} in {in}","atHome":"Standing at home","atFar":"At {at}, back to {home} in {in}",
  "runningTo":"Running to {to}, {in}","chipEscort":"Boarding","chipLeaves":"Leaves {in}",
  "chipAt":"At {at} {in}","chipHome":"At home","chipRun":"To {to} {in}",
  "used":"Ticket used at {at}","usedLeft":"Used at {at}, {left} left"}})";

// A ride from home that leaves at 1000 ms: 4000 ms accelerating, 10000 cruising, 4000 braking.
const char* kRide = R"({"from":"tamber","to":"halifax","t0":1000,"departMs":4000,"rideMs":10000,
  "approachMs":4000,"arrives":19000})";

// Every rail in these tests has the same facing, stop and u; only the station id changes, so
// visibility depends only on whether the rail's station matches the state.
json::Value rail(const char* station) {
    return json::parse(std::string(R"({"station":")") + station + R"(","facing":"+v","stop":100,"u":20})");
}

// Each test starts with the train document and the texts stored, no train state in current() and
// no toasts, so where() and statusLine() see the "no state" case until a test calls onTrain.
struct Timetable : ::testing::Test {
    void SetUp() override {
        data::store("train", kDoc);
        data::gameDoc = json::parse(kTexts);
        current() = json::Value();
        state.toasts.clear();
    }
    // The map is reset here as well, because useMap installs one and chipText reads its name.
    void TearDown() override {
        current() = json::Value();
        data::gameDoc = json::Value();
        state.map.reset();
        state.toasts.clear();
    }
    // Only the map's name matters to chipText. The name is also assigned after parse so the test
    // does not depend on parse taking it from the JSON.
    void useMap(const char* name) {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(std::string(R"({"name":")") + name + R"(","grid":{"cols":2,"rows":2,"cell":8}})"));
        map->name = name;
        state.map = map;
    }
};

TEST_F(Timetable, RidePositionAcrossThePhases) {
    // Without a state the train stands at home.
    Where w = where(0);
    EXPECT_TRUE(w.stopped);
    EXPECT_EQ(w.at, "tamber");

    onTrain(json::parse(kRide));
    // Worked numbers: constant acceleration over departMs = 4000 covers r = 200 and ends at speed
    // s = 2r/4000 = 0.1 units per ms. Cruising 10000 ms adds 1000, and braking adds another r, so
    // whole = 1000 + 400 = 1400.
    const double r = 200, s = 2 * r / 4000, whole = s * 10000 + 2 * r;
    // The accelerating and cruising formulas meet at departMs with distance r.
    EXPECT_DOUBLE_EQ(where(1000 + 4000).distance, r);
    EXPECT_NEAR(where(1000 + 4000 + 1e-6).distance, r, 1e-6);
    // Halfway through accelerating (t0 + 2000), the distance is r times (2000/4000)^2 = 0.25 r =
    // 50, the quadratic start of the ride.
    EXPECT_DOUBLE_EQ(where(1000 + 2000).distance, 0.25 * r);
    // Braking ends at "arrives" with the whole length and progress 1, and stays there.
    EXPECT_DOUBLE_EQ(where(19000).distance, whole);
    EXPECT_DOUBLE_EQ(where(19000).progress, 1);
    // Past "arrives" the distance is clamped at the full length, not extrapolated.
    EXPECT_DOUBLE_EQ(where(25000).distance, whole);
    w = where(6000);
    EXPECT_FALSE(w.stopped);
    EXPECT_EQ(w.from, "tamber");
    EXPECT_EQ(w.to, "halifax");

    // An "at" state replaces the ride and puts the train, stopped, at that station.
    onTrain(json::parse(R"({"at":"halifax"})"));
    EXPECT_EQ(where(0).at, "halifax");
}

TEST_F(Timetable, PhaseDurationsThatCannotDivideReadAsOneMillisecond) {
    // Zero, negative, overflowing, text and boolean durations, each put into all three phases.
    // With t0 0 and arrives 3, the three 1 ms phases end exactly at arrives.
    for (const char* bad : {"0", "-5", "1e999", "\"x\"", "false"}) {
        onTrain(json::parse(std::string(R"({"from":"tamber","to":"halifax","t0":0,"departMs":)") + bad +
                            R"(,"rideMs":)" + bad + R"(,"approachMs":)" + bad + R"(,"arrives":3})"));
        // Times inside the phases and well after arrival, checked both in where() and on a
        // far-station rail.
        for (double now : {0.5, 1.5, 2.5, 10.0}) {
            const Where w = where(now);
            EXPECT_TRUE(std::isfinite(w.distance)) << bad << " at " << now;
            EXPECT_LE(w.progress, 1) << bad;
            EXPECT_TRUE(std::isfinite(onRail(rail("halifax"), now).pos)) << bad;
        }
        // With 1 ms phases the train reaches r after 1 ms, as a missing member would.
        EXPECT_DOUBLE_EQ(where(1).distance, 200) << bad;
    }
    // A run-in of 0 divides the progress by 0 and a huge one makes the whole run infinite: the
    // first reads as the default 200, the second gives a progress of 0, never NaN.
    for (const char* runIn : {"0", "-3", "1e308"}) {
        // The stored document has no stations here, so only runIn changes between rounds. Progress
        // must stay within 0 to 1 and the distance must stay finite at every sampled time,
        // including before t0 and after arrival.
        data::store("train", std::string(R"({"home":"tamber","runIn":)") + runIn + "}");
        onTrain(json::parse(kRide));
        for (double now : {0.0, 3000.0, 9000.0, 17000.0, 30000.0}) {
            const Where w = where(now);
            EXPECT_TRUE(w.progress >= 0 && w.progress <= 1) << runIn << " at " << now;
            EXPECT_TRUE(std::isfinite(w.distance)) << runIn << " at " << now;
        }
    }
}

TEST_F(Timetable, OnRailArrivingLeavingAndElsewhere) {
    EXPECT_FALSE(onRail(rail("tamber"), 0).visible);  // no state

    // On the home rail, pos counts forward from the stop: 0 at t0 (1000) and r = 200 once
    // accelerating ends at 5000.
    onTrain(json::parse(kRide));
    // Leaving home: 0 at t0, r after departMs.
    EXPECT_DOUBLE_EQ(onRail(rail("tamber"), 1000).pos, 0);
    EXPECT_DOUBLE_EQ(onRail(rail("tamber"), 5000).pos, 200);
    // At 7000, 2000 ms of cruising at 0.1 units per ms adds 200 to the 200 reached at 5000, giving
    // an odometer of 400.
    EXPECT_DOUBLE_EQ(onRail(rail("tamber"), 7000).odometer, 400);
    // Arriving at the far end: negative, the last runIn units taking approachMs, 0 at arrives.
    EXPECT_DOUBLE_EQ(onRail(rail("halifax"), 15000).pos, -200);
    EXPECT_DOUBLE_EQ(onRail(rail("halifax"), 17000).pos, -50);
    EXPECT_DOUBLE_EQ(onRail(rail("halifax"), 19000).pos, 0);
    // At 13000, 2000 ms before braking starts, another 2000 × 0.1 = 200 of cruising lies ahead, so
    // pos is -400.
    EXPECT_DOUBLE_EQ(onRail(rail("halifax"), 13000).pos, -400);
    // Even at the arrival time the state is still a ride, so stoppedHere is set only by an "at"
    // state.
    EXPECT_FALSE(onRail(rail("halifax"), 19000).stoppedHere);
    EXPECT_FALSE(onRail(rail("other"), 8000).visible);

    // With the train standing at halifax, only halifax's rail shows it, stopped at pos 0. The home
    // rail no longer shows it.
    onTrain(json::parse(R"({"at":"halifax"})"));
    const OnRail there = onRail(rail("halifax"), 0);
    EXPECT_TRUE(there.visible && there.stoppedHere);
    EXPECT_DOUBLE_EQ(there.pos, 0);
    EXPECT_FALSE(onRail(rail("tamber"), 0).visible);
}

TEST_F(Timetable, EnterKeepsTheStateWithoutATrainMember) {
    // enter replaces the train state only when its message has a "train" member. A map message
    // without one leaves the standing state as it was.
    onTrain(json::parse(R"({"at":"halifax"})"));
    enter(nullptr, json::parse(R"({"t":"map"})"));
    EXPECT_EQ(current().get("at").str(), "halifax");
    enter(nullptr, json::parse(R"({"t":"map","train":{"at":"tamber"}})"));
    EXPECT_EQ(current().get("at").str(), "tamber");
}

TEST_F(Timetable, StatusSentence) {
    // With no state, the sentence is empty.
    EXPECT_EQ(statusLine(0), "");
    // leaves 135000 at now 10000 leaves 125000 ms, shown as 2:05, with the other station named as
    // the destination.
    onTrain(json::parse(R"({"at":"tamber","leaves":135000})"));
    EXPECT_EQ(statusLine(10000), "To Halifax in 2:05");
    onTrain(json::parse(R"({"at":"tamber"})"));
    EXPECT_EQ(statusLine(10000), "Standing at home");
    // Standing at the far station with no "leaves" gives 0:00 for the return.
    onTrain(json::parse(R"({"at":"halifax"})"));
    EXPECT_EQ(statusLine(10000), "At Halifax, back to Tamber Depot in 0:00");
    // An unknown station id is shown as it is. 70000 - 10000 = 60000 ms reads 1:00.
    onTrain(json::parse(R"({"at":"nowhere","leaves":70000})"));
    EXPECT_EQ(statusLine(10000), "At nowhere, back to Tamber Depot in 1:00");
    onTrain(json::parse(kRide));
    // During a ride the time is what remains until arrives: 19000 - 9000 = 10000 ms, or 0:10.
    EXPECT_EQ(statusLine(9000), "Running to Halifax, 0:10");
}

TEST_F(Timetable, StationLookUps) {
    EXPECT_EQ(stationName("halifax"), "Halifax");
    // An unknown id falls back to the id itself.
    EXPECT_EQ(stationName("mars"), "mars");
    EXPECT_EQ(otherStation("tamber"), "halifax");
    EXPECT_EQ(otherStation("halifax"), "tamber");
    // With one station, otherStation returns that same station. A known station without a name
    // gives an empty name, not its id.
    data::store("train", R"({"stations":[{"id":"solo"}]})");
    EXPECT_EQ(otherStation("solo"), "solo");
    EXPECT_EQ(stationName("solo"), "");
}

TEST_F(Timetable, AnUnknownLongStationIdIsCutWhenTheStateArrives) {
    const std::string big(100000, 'x');
    // The id is cut to ui::kShownBytes in every place it is shown. Both the chip and the status
    // sentence must carry only the cut text.
    const std::string cut = big.substr(0, ui::kShownBytes);
    EXPECT_EQ(stationName(big), cut);
    struct Case {
        const char* map;
        std::string train;
        std::string chip, status;
    };
    // Each map picks a different chip rule: a ride, standing at the far station with no time, and
    // standing with a departure time. 40000 - 10000 gives the 0:30 of the first case.
    const Case cases[] = {
        {"coach", R"({"from":"tamber","to":")" + big + R"(","arrives":40000})", "To " + cut + " 0:30",
         "Running to " + cut + ", 0:30"},
        {"halifax", R"({"at":")" + big + R"("})", "At " + cut + " \xE2\x80\x94",
         "At " + cut + ", back to Tamber Depot in 0:00"},
        {"depot", R"({"at":")" + big + R"(","leaves":70000})", "At " + cut + " 1:00",
         "At " + cut + ", back to Tamber Depot in 1:00"},
    };
    for (const Case& c : cases) {
        useMap(c.map);
        onTrain(json::parse(c.train));
        EXPECT_EQ(chipText(10000), c.chip) << c.map;
        EXPECT_EQ(statusLine(10000), c.status) << c.map;
        const Where w = where(10000);
        // The stored state itself is cut, not only the rendered text, so at and to together never
        // exceed the limit.
        EXPECT_LE(w.at.size() + w.to.size(), ui::kShownBytes) << c.map;
    }
    // A known station arriving next is named again.
    onTrain(json::parse(R"({"from":"tamber","to":"halifax","arrives":40000})"));
    EXPECT_EQ(statusLine(10000), "Running to Halifax, 0:30");
}

// Each case sets a map and a state and expects the first chip rule that matches. An empty chip
// means no rule applies on that map, as on "market" and, without a departure, on "central".
TEST_F(Timetable, ChipRulesInOrder) {
    struct Case {
        const char* map;
        const char* train;
        const char* chip;
    };
    // Times: 135000 - 10000 = 2:05, 70000 - 10000 = 1:00, 40000 - 10000 = 0:30. On "depot" a
    // standing train with no departure reads "At home", while on "central" it shows nothing.
    const Case cases[] = {
        {"depot", R"({"at":"tamber","leaves":135000})", "Leaves 2:05"},
        {"central", R"({"at":"tamber","leaves":135000})", "Leaves 2:05"},
        {"halifax-station", R"({"at":"halifax","leaves":70000})", "At Halifax 1:00"},
        {"depot", R"({"at":"tamber"})", "At home"},
        {"central", R"({"at":"tamber"})", ""},
        {"halifax", R"({"at":"halifax"})", "At Halifax \xE2\x80\x94"},
        {"coach", R"({"from":"tamber","to":"halifax","arrives":40000})", "To Halifax 0:30"},
        {"market", R"({"from":"tamber","to":"halifax","arrives":40000})", ""},
        {"market", R"({"at":"tamber","leaves":135000})", ""},
    };
    for (const Case& c : cases) {
        useMap(c.map);
        onTrain(json::parse(c.train));
        EXPECT_EQ(chipText(10000), c.chip) << c.map << " " << c.train;
    }
    // Clearing the state empties the chip even on the last map used.
    current() = json::Value();
    EXPECT_EQ(chipText(10000), "");
}

TEST_F(Timetable, TicketAnswersAndAnnouncements) {
    struct Case {
        const char* msg;
        std::vector<std::string> toasts;
    };
    // Numbers count as flags: 1 is true and 0 is false. A "left" of 0 uses the short sentence, and
    // 2.7 is truncated to 2. When a message has both members, the bought toast comes before the
    // used one.
    const Case cases[] = {
        {R"({"bought":true,"when":"Thanks"})", {"Thanks"}},
        {R"({"used":1,"at":"Halifax","left":0})", {"Ticket used at Halifax"}},
        {R"({"used":true,"at":"Halifax","left":2.7})", {"Used at Halifax, 2 left"}},
        {R"({"bought":1,"when":"Bought","used":true,"at":"Halifax"})", {"Bought", "Ticket used at Halifax"}},
        {R"({"bought":false,"used":0})", {}},
    };
    for (const Case& c : cases) {
        state.toasts.clear();
        onTicket(json::parse(c.msg));
        std::vector<std::string> got;
        for (const game::Toast& t : state.toasts) got.push_back(t.text);
        EXPECT_EQ(got, c.toasts) << c.msg;
    }
    state.toasts.clear();
    // An announcement becomes a single toast of kind 1 with the message's text unchanged.
    onAnnounce(json::parse(R"({"text":"All aboard"})"));
    ASSERT_EQ(state.toasts.size(), 1u);
    EXPECT_EQ(state.toasts[0].text, "All aboard");
    EXPECT_EQ(state.toasts[0].kind, 1);
}

}  // namespace
