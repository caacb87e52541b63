// Taps on what holds still. A sheet's content moves under a resting finger as the sheet grows,
// re-centres, eases to a question or is flung: there a tap counts only for a control that lay,
// unmoved, where it lies since a moment before the press began, and stayed there until the
// release. So the second tap of a double tap does not land on what the first moved under it,
// nor does a tap on something that has just appeared. A control is known by its rectangle and
// its name (a button's label; none for a plain area) as it is drawn frame after frame: the kit
// keeps, for the controls of the last frame, since when each has lain where it lies. Controls
// drawn outside a sheet (the town, the HUD, pages) are not held to it.
#pragma once

#include <string_view>
#include <vector>

#include "interface/layers.h"

namespace ui {

inline constexpr double kSteadyMoment = 0.5;  // seconds on the frame clock

void beginSteady();        // start of every frame (ui::beginInput): the last frame's record is kept
// What is drawn from here on in this frame is noted (where it lies, since when), and held to the
// rule when `enforced`; or, off, neither.
void holdSteady(bool on, bool enforced = true);
// Called by every tappable control in each frame it is drawn, whether tapped or not (ui::tapped
// does): notes where it lies. True when it is not held to the rule, or when it has lain there
// since a moment before the current (or last) press began.
bool steady(const Rect& r, std::string_view name = {});
// Every control held to the rule in this frame has lain still for the moment: a deliberate tap
// on any of them counts at once.
bool allSteady();
std::vector<Rect> steadyLastFrame();  // where the controls held to the rule lay in the last frame

}  // namespace ui
