// Taps on what the finger was on. A sheet's content moves under a resting finger as the sheet
// grows, re-centres, eases to a question or fills a row with another item: there a tap is
// refused where the control under it came under the pressed point within a moment before the
// press began (or while it was held), by a move the player did not make. A control that shifted
// a little and still lay under the point takes it; the player's own scrolling (a drag, the
// wheel, a fling and its spring back) moves nothing under the finger, so once it stops, what lies
// under the point takes a tap at once. So the second tap of a double tap does not land on what
// the first moved under it, nor does a tap on something that has just appeared there. A press
// that comes down while the content still moves on its own after the player let go (a fling,
// its spring back) stops it and takes nothing, as on a phone.
//
// The rule is for controls that act (buttons, links, rows, tabs, chips, swatches, tiles). A
// field takes the focus from any tap that lands on it (ui::tappedToFocus), one whose press
// stopped the content too: focusing acts on nothing, and what is typed next goes where the
// player tapped.
//
// A control is known by its name (a button's label, a field's placeholder) within the items of
// the scopes around it (ui::IdScope: a citizen, a request, a piece, a letter), so a row that now
// acts on another item is a control that has just arrived. Controls of one identity in a frame
// are told apart by their order. The kit keeps one record per control drawn in the last frame,
// found by a hash lookup; only what meets the visible part of a sheet is recorded. Controls drawn
// outside a sheet (the town, the HUD, pages) are not held to it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "interface/layers.h"

namespace ui {

// How long before the press a move under the point refuses it, on the frame clock: shorter than a
// person takes to aim at what they now see.
inline constexpr double kSteadyMoment = 0.25;
// A press this soon after the last release, and this near the last press (units), is the second
// tap of a double tap: nothing that lay elsewhere when the first began and has slid under the
// point since takes it, however its gap compares with the moment, so what the first tap's answer
// moved under the finger takes neither tap. What the answer showed (a page's next button, a
// piece's finishes), however it then settles, waits only the moment: quick taps on what appears
// are a person's. The gap counts from the start of
// the frame before the press's, the earliest the press can have come: a slow frame hands input
// over late, and a double tap then still reads as one.
inline constexpr double kDoubleTapGap = 0.45;
inline constexpr float kDoubleTapSlop = 24;

// While one lives, the controls drawn are known by its item too. Scopes nest.
class IdScope {
public:
    explicit IdScope(std::string_view item);
    explicit IdScope(int64_t item);
    ~IdScope();
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
};

void beginSteady();  // start of every frame (ui::beginInput)
// What is drawn from here on in this frame is noted, and held to the rule when `enforced`; off,
// neither. `visible` is the part of the screen where it shows (a sheet's body): a control lying
// wholly outside it is not noted, and neither it nor a press outside it takes a tap. `own` is how
// far the player's own scrolling has moved the content up (ui::Scroll::own): positions are noted
// with it taken out. `stopped`: the current press stopped the content moving on its own
// (ui::Scroll::stopped), enforced or not.
void holdSteady(bool on, bool enforced = true, const Rect& visible = {-1e30f, -1e30f, 1e30f, 1e30f},
                float own = 0, bool stopped = false);

enum class Still {
    yes,      // not held to the rule, or under the press since a moment before it began
    no,       // it came under the pressed point within that moment: a tap on it is refused
    unseen,   // held, but it or the press lies outside what shows: it takes no tap
    stopped,  // the press stopped the content's own motion: no control that acts takes it
};
// Called by every tappable control in each frame it is drawn, whether tapped or not (ui::tapped
// does): notes where it lies, and says whether it may take the current (or last) press.
Still steady(const Rect& r, std::string_view name = {});

// The press being held has, in the frame before, the first control under it that would refuse
// it; or a tap this frame was refused. A field that had the focus keeps it then, as after a drag.
bool tapRefused();
// For ui::tapped: the first control under a held press in this frame, and what a release did.
void notePress(Still s);
void noteTap(Still s);

// Every control held to the rule in this frame has lain still for the moment: a deliberate tap
// on any of them counts at once.
bool allSteady();
std::vector<Rect> steadyLastFrame();  // where the controls held to the rule lay in the last frame

}  // namespace ui
