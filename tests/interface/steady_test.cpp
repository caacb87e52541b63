// Taps on what holds still: a control held to the rule takes a tap only when it has lain,
// unmoved and under the same name, where it lies since a moment before the press began.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interface/layers.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "kit.h"

namespace {

constexpr double kFrame = 1.0 / 60;
const ui::Rect kSpot{100, 100, 200, 140};  // where the control lies when the tap comes
const ImVec2 kFinger{150, 120};

// Where the control lies (and by what name) at a time after the first frame.
struct Place {
    ui::Rect at;
    std::string name;
};

// Frames at 60 a second drawing the control held to the rule, the pointer resting at the
// finger from `pressAt`: pressed then, released a frame later. Whether the control took it.
bool tapAt(kit::Kit& k, const std::function<Place(double)>& place, double pressAt,
           bool held = true, bool enforced = true) {
    bool took = false;
    const int press = static_cast<int>(pressAt / kFrame + 0.5);
    for (int i = 0; i <= press + 1; ++i) {
        const bool down = i == press;
        const bool near = i >= press;
        k.frame(near ? kFinger.x : -100, near ? kFinger.y : -100, down);
        ui::holdSteady(held, enforced);
        const Place p = place(i * kFrame);
        took = ui::tapped(p.at, p.name);
        ui::holdSteady(false);
    }
    return took;
}

ui::Rect shifted(const ui::Rect& r, float dy) { return {r.x0, r.y0 + dy, r.x1, r.y1 + dy}; }

TEST(Steady, ATapCountsOnlyForWhatLayStillUnderThePressForAMoment) {
    struct Case {
        const char* name;
        std::function<Place(double)> place;
        double pressAt;
        bool took;
    } cases[] = {
        {"lain there for a moment", [](double) { return Place{kSpot, "Report"}; }, 0.6, true},
        {"shown too short a while before the press",
         [](double) { return Place{kSpot, "Report"}; }, 0.3, false},
        {"moved under the finger 0.2 s before the press",
         [](double t) { return Place{t < 0.4 ? shifted(kSpot, 60) : kSpot, "Report"}; }, 0.6,
         false},
        {"moved there 0.7 s before the press",
         [](double t) { return Place{t < 0.1 ? shifted(kSpot, 60) : kSpot, "Report"}; }, 0.8,
         true},
        {"moved a few pixels as the press was held",
         [](double t) { return Place{t < 0.6 + kFrame / 2 ? kSpot : shifted(kSpot, 3), "Report"}; },
         0.6, false},
        {"another control came to the same place 0.2 s before",
         [](double t) { return Place{kSpot, t < 0.4 ? "Report" : "Keep it"}; }, 0.6, false},
        {"creeping a tenth of a pixel a frame",
         [](double t) { return Place{shifted(kSpot, float(t * 6)), "Report"}; }, 0.9, false},
        {"still but for the last bits of its edges",
         [](double t) { return Place{shifted(kSpot, t < 0.3 ? 0.0f : 0.001f), "Report"}; }, 0.6,
         true},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        EXPECT_EQ(tapAt(k, c.place, c.pressAt), c.took) << c.name;
    }
}

// Outside a sheet nothing is held to the rule, and a sheet's first layout is noted but not held.
TEST(Steady, WhatIsNotHeldTakesATapAtOnce) {
    const auto fresh = [](double t) { return Place{t < 0.1 ? shifted(kSpot, 60) : kSpot, ""}; };
    for (const bool held : {false, true}) {
        kit::Kit k;
        EXPECT_TRUE(tapAt(k, fresh, 0.15, held, false)) << (held ? "noted only" : "not held");
    }
}

// A tap on a control that moved under the finger answers nothing, and nothing drawn after it
// takes the tap in its place: not the row it lies on, however long that lay still.
TEST(Steady, ATapRefusedIsSwallowed) {
    kit::Kit k;
    const ui::Rect row{50, 90, 400, 150};
    bool button = false, rowTaken = false;
    for (int i = 0; i <= 38; ++i) {
        const bool near = i >= 37;
        k.frame(near ? kFinger.x : -100, near ? kFinger.y : -100, i == 37);
        ui::holdSteady(true);
        button = ui::tapped(i < 30 ? shifted(kSpot, 60) : kSpot, "Block");
        rowTaken = ui::tapped(row);
        ui::holdSteady(false);
    }
    EXPECT_FALSE(button);
    EXPECT_FALSE(rowTaken);
    EXPECT_TRUE(ui::input.consumed);
}

// The frame says when every control held to the rule has lain still for the moment.
TEST(Steady, AllSteadyAMomentAfterTheLastMove) {
    kit::Kit k;
    std::vector<bool> steady;
    for (int i = 0; i < 50; ++i) {
        k.frame(-100, -100, false);
        ui::holdSteady(true);
        ui::tapped(kSpot, "Post it");
        ui::tapped(i < 10 ? shifted(kSpot, 60) : kSpot, "Cancel");
        steady.push_back(ui::allSteady());
        ui::holdSteady(false);
    }
    EXPECT_FALSE(steady[38]) << "28 frames after the move in frame 10";
    EXPECT_TRUE(steady[42]) << "32 frames after it";
}

// A button switched off keeps its place: switched on where it has lain a moment, it takes a
// tap at once.
TEST(Steady, AButtonSwitchedOnWhereItLayTakesATapAtOnce) {
    kit::Kit k;
    bool took = false;
    for (int i = 0; i <= 38; ++i) {
        const bool near = i >= 37;
        k.frame(near ? kFinger.x : -100, near ? kFinger.y : -100, i == 37);
        ui::holdSteady(true);
        took = ui::button(k.dl, kSpot, "Send it", 0, i >= 36);
        ui::holdSteady(false);
    }
    EXPECT_TRUE(took);
}

}  // namespace
