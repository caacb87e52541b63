// Taps on what the finger was on: a control held to the rule refuses a tap where it came under
// the pressed point, by a move or by arriving, within a moment before the press began.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interface/field.h"
#include "interface/layers.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "kit.h"

namespace {

constexpr double kFrame = 1.0 / 60;
const ui::Rect kSpot{100, 100, 200, 140};  // where the control lies when the tap comes
const ImVec2 kFinger{150, 120};

ui::Rect shifted(const ui::Rect& r, float dy) { return {r.x0, r.y0 + dy, r.x1, r.y1 + dy}; }

// Frames of `frame` seconds drawing a scene held to the rule, the finger away until `pressAt`,
// then down on it until `releaseAt` (the next frame when 0). The scene draws what lies there at
// a time after the first frame and says whether what it aims at took the tap.
using Scene = std::function<bool(ImDrawList*, double)>;
bool tapAt(kit::Kit& k, const Scene& scene, double pressAt, double releaseAt = 0,
           double frame = kFrame, bool held = true, bool enforced = true) {
    const int press = static_cast<int>(pressAt / frame + 0.5);
    const int release = releaseAt > 0 ? static_cast<int>(releaseAt / frame + 0.5) : press + 1;
    bool took = false;
    for (int i = 0; i <= release; ++i) {
        const bool near = i >= press;
        k.frame(near ? kFinger.x : -100, near ? kFinger.y : -100, near && i < release, 0,
                static_cast<float>(frame));
        ui::holdSteady(held, enforced);
        took = scene(k.dl, i * frame);
        ui::holdSteady(false);
    }
    return took;
}

// A plain control named `name` that lies at place(t), within the scope of `item`.
Scene control(std::function<ui::Rect(double)> place, std::string name = "Report to staff",
              std::function<std::string(double)> item = nullptr) {
    return [=](ImDrawList*, double t) {
        const ui::IdScope scope(item ? item(t) : "");
        return ui::tapped(place(t), name);
    };
}

// A time before `at`, a time after it.
std::function<ui::Rect(double)> movedAt(double at, ui::Rect before, ui::Rect after) {
    return [=](double t) { return t < at ? before : after; };
}

TEST(Steady, ATapIsRefusedOnlyWhereAControlCameUnderThePressAMomentBefore) {
    const auto field = std::make_shared<ui::Field>();
    const ui::Rect box{60, 90, 300, 136};  // a field 46 tall, the finger 30 below its top
    struct Case {
        const char* name;
        Scene scene;
        double pressAt, releaseAt = 0, frame = kFrame;
        bool took;
    } cases[] = {
        {"lain there all along", control(movedAt(0, kSpot, kSpot)), 0.6, 0, kFrame, true},
        {"a field shifted 12 px 0.1 s before, the press inside it before and after",
         [&](ImDrawList* dl, double t) {
             ui::field(dl, t < 0.5 ? shifted(box, -12) : box, *field, "Note");
             return field->focused;
         },
         0.6, 0, kFrame, true},
        {"shifted 12 px, the press only in its new place",
         control(movedAt(0.5, shifted(kSpot, 22), shifted(kSpot, 10))), 0.6, 0, kFrame, false},
        {"a link slid under the press 0.2 s before", control(movedAt(0.4, shifted(kSpot, 60), kSpot)),
         0.6, 0, kFrame, false},
        {"slid there 0.3 s before: a person's time", control(movedAt(0.3, shifted(kSpot, 60), kSpot)),
         0.6, 0, kFrame, true},
        {"shown 0.1 s before the press", control(movedAt(0.5, ui::Rect{}, kSpot)), 0.6, 0, kFrame,
         false},
        {"a row of the same label now acting on another item 0.15 s before",
         control(movedAt(0, kSpot, kSpot), "Decline",
                 [](double t) { return std::string(t < 0.45 ? "Xena" : "Yuri"); }),
         0.6, 0, kFrame, false},
        {"the moment counts from the press's start: came under 0.1 s before it, held 0.5 s",
         control(movedAt(0.5, shifted(kSpot, 60), kSpot)), 0.6, 1.1, kFrame, false},
        {"came under while the press was held", control(movedAt(0.7, shifted(kSpot, 60), kSpot)),
         0.6, 1.1, kFrame, false},
        {"crept a tenth of a pixel a frame under the finger",
         control([](double t) { return shifted(kSpot, float(t * 6)); }), 0.9, 0, kFrame, true},
        {"slow frames: came under one frame of 0.3 s before the press",
         control(movedAt(0.85, shifted(kSpot, 60), kSpot)), 1.2, 0, 0.3, true},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        *field = ui::Field{};
        EXPECT_EQ(tapAt(k, c.scene, c.pressAt, c.releaseAt, c.frame), c.took) << c.name;
        ui::unfocus(*field);
    }
}

// Outside a sheet nothing is held to the rule, and a sheet's first layout is noted but not held.
TEST(Steady, WhatIsNotHeldTakesATapAtOnce) {
    const Scene fresh = control(movedAt(0.1, shifted(kSpot, 60), kSpot), "");
    for (const bool held : {false, true}) {
        kit::Kit k;
        EXPECT_TRUE(tapAt(k, fresh, 0.15, 0, kFrame, held, false)) << (held ? "noted only" : "not held");
    }
}

// Only what shows is held: a control wholly outside the visible body is not noted and takes no
// tap, nor does the part of one that lies outside it; neither swallows the tap.
TEST(Steady, WhatDoesNotShowTakesNoTap) {
    const ui::Rect visible{0, 110, 400, 400};
    struct Case {
        const char* name;
        ui::Rect at;
        float y;  // where the finger comes down, above the body's top
    } cases[] = {
        {"wholly above the body", shifted(kSpot, -60), 70},
        {"partly in view, pressed where it does not show", kSpot, 105},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        bool took = true;
        for (int i = 0; i <= 40; ++i) {
            const bool near = i >= 39;
            k.frame(near ? kFinger.x : -100, near ? c.y : -100, i == 39);
            ui::holdSteady(true, true, visible);
            took = ui::tapped(c.at, "Hidden");
            ui::holdSteady(false);
        }
        EXPECT_FALSE(took) << c.name;
        EXPECT_FALSE(ui::input.consumed) << c.name << ": the tap goes on to what lies there";
    }
}

// A tap refused answers nothing, and nothing drawn after it takes the tap in its place: not the
// row it lies on, however long that lay still.
TEST(Steady, ATapRefusedIsSwallowed) {
    kit::Kit k;
    const ui::Rect row{50, 90, 400, 150};
    bool button = false, rowTaken = false;
    for (int i = 0; i <= 38; ++i) {
        const bool near = i >= 37;
        k.frame(near ? kFinger.x : -100, near ? kFinger.y : -100, i == 37);
        ui::holdSteady(true);
        button = ui::tapped(i < 30 ? shifted(kSpot, 60) : kSpot, "Block");
        rowTaken = ui::tapped(row, "row");
        ui::holdSteady(false);
    }
    EXPECT_FALSE(button);
    EXPECT_FALSE(rowTaken);
    EXPECT_TRUE(ui::input.consumed);
}

// The second tap of a double tap lands where the first did: nothing that lay elsewhere when the
// first began and has slid under the point since takes it, however long the gap, so the link
// that the first tap's answer (the sheet grown by a question) brought under the finger takes
// neither tap. A tap elsewhere, one after the gap of a double tap, and a quick tap on what the
// answer showed (the next page's button), however it then settled, wait only the moment.
TEST(Steady, TheSecondTapOfADoubleTapTakesNothingTheFirstSlidUnderIt) {
    // How the link comes under the finger once "Throw away" is tapped.
    enum Comes { slides, shows, showsThenSlides };
    struct Case {
        const char* name;
        double gap;     // from the first press to the second
        float second;   // how far below the first the second comes down
        bool took;
        double frame = kFrame;
        Comes comes = slides;
    } cases[] = {
        {"0.2 s apart, on the same spot", 0.2, 0, false},
        {"0.45 s apart, on the same spot", 0.45, 0, false},
        {"0.45 s apart, a few pixels off", 0.45, 6, false},
        {"0.4 s apart, aimed lower on the link where it now lies", 0.4, 30, true},
        {"0.7 s apart: a tap of its own", 0.7, 0, true},
        {"frames of 0.3 s hand the second press over 0.9 s after the first", 0.9, 0, false, 0.3},
        {"0.35 s apart on a button the answer showed where the finger is", 0.35, 0, true, kFrame,
         shows},
        {"0.2 s apart on it: it has just arrived", 0.2, 0, false, kFrame, shows},
        {"0.4 s apart on one the answer showed below, that the sheet then slid up", 0.4, 0, true,
         kFrame, showsThenSlides},
    };
    for (const Case& c : cases) {
        kit::Kit k;
        // "Throw away" lies under the finger; its tap grows the sheet, which brings the link
        // (80 tall) to where the finger is, and the button down out of the way.
        bool thrown = false, threw = false, reported = false;
        const ui::Rect link{kSpot.x0, kSpot.y0, kSpot.x1, kSpot.y0 + 80};
        const int first = static_cast<int>(0.5 / c.frame + 0.5);
        const int second = first + static_cast<int>(c.gap / c.frame + 0.5);
        int shown = 0;  // frames the link has been drawn since the tap
        for (int i = 0; i <= second + 1; ++i) {
            const bool down = i == first || i == second;
            const float y = i >= second ? kFinger.y + c.second : kFinger.y;
            k.frame(kFinger.x, y, down, 0, static_cast<float>(c.frame));
            ui::holdSteady(true);
            if (thrown) {
                const bool below = c.comes == showsThenSlides && shown++ < 2;
                reported = ui::tapped(below ? shifted(link, 60) : link, "Report to staff") ||
                           reported;
            } else {
                if (c.comes == slides) threw = ui::tapped(shifted(link, 60), "Report to staff");
                thrown = ui::tapped(kSpot, "Throw away");
            }
            ui::holdSteady(false);
        }
        EXPECT_FALSE(threw) << c.name;
        EXPECT_TRUE(thrown) << c.name;
        EXPECT_EQ(reported, c.took) << c.name;
    }
}

// The keys go where the player tapped. A refused tap changes nothing else: the field drawn
// before the link keeps its focus, and what is typed next goes on into it; a tap the link takes
// moves the focus away as ever. A field is no link: focusing acts on nothing, so one that has
// just slid under the finger takes the focus and the keys, and so does one under a press that
// stopped the sheet's own scrolling, where a link takes nothing.
TEST(Steady, TheKeysGoIntoTheFieldThePlayerTapped) {
    struct Case {
        const char* name;
        bool field;    // what comes under the finger: the Note field, else a link
        double came;   // when it came there; the tap is at 0.6 s
        bool stopped;  // the tap's press stopped the sheet's own scrolling
        const char* amount;
        const char* note;
        bool outside = false;  // the pressed point lies outside the sheet's body
    } cases[] = {
        {"a link slid under the finger 0.1 s before the tap", false, 0.5, false, "12rent", ""},
        {"a link that lay there a while", false, 0.0, false, "12", ""},
        {"the Note slid under the finger 0.1 s before the tap", true, 0.5, false, "12", "rent"},
        {"the Note under a press that stopped a fling", true, 0.0, true, "12", "rent"},
        {"a link under a press that stopped a fling", false, 0.0, true, "12rent", ""},
        {"the Note where it does not show, outside the body", true, 0.0, false, "12", "", true},
    };
    const ui::Rect box{60, 300, 220, 342};
    for (const Case& c : cases) {
        kit::Kit k;
        ui::Field amount, note;
        const auto frame = [&](ImVec2 at, bool down, double t, const char* typed = nullptr) {
            k.typingFrame(at.x, at.y, down, typed);
            const ui::Rect body = c.outside ? ui::Rect{0, 130, 800, 600}
                                            : ui::Rect{-1e30f, -1e30f, 1e30f, 1e30f};
            ui::holdSteady(true, true, body, 0, c.stopped && t >= 0.6);
            ui::field(k.dl, box, amount, "0");
            const ui::Rect there = t < c.came ? shifted(kSpot, 60) : kSpot;
            if (c.field) {
                ui::field(k.dl, there, note, "Note");
            } else {
                ui::tapped(there, "Note link");
            }
            ui::holdSteady(false);
        };
        double t = 0;
        for (; t < 0.3; t += kFrame) frame({-100, -100}, false, t);
        frame({140, 320}, true, t);
        frame({140, 320}, false, t += kFrame);
        frame({-100, -100}, false, t += kFrame, "12");
        ASSERT_TRUE(amount.focused);
        for (; t < 0.6; t += kFrame) frame({-100, -100}, false, t);
        frame(kFinger, true, t);
        frame(kFinger, false, t + kFrame);
        frame({-100, -100}, false, t + 2 * kFrame, "rent");
        EXPECT_EQ(amount.text, c.amount) << c.name;
        EXPECT_EQ(note.text, c.note) << c.name;
        EXPECT_EQ(note.focused, std::string(c.note) == "rent") << c.name;
        ui::unfocus(amount);
        ui::unfocus(note);
    }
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
    EXPECT_FALSE(steady[23]) << "13 frames after the move in frame 10";
    EXPECT_TRUE(steady[27]) << "17 frames after it";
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
