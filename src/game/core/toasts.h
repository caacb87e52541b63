// Toasts: short messages near the top of the window that fade in, stay for the caller's time
// and fade out; at most three are kept, a fourth pushes out the oldest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ImDrawList;

namespace game {

// A toast just like the newest one still showing (same text and kind) keeps that one up for
// the new time rather than stacking a copy; staff notices, each of its own report, all stack.
void toast(const std::string& text, uint8_t kind, double ms);  // kind 0 dark, 1 green, 2 staff
// Where surfaces drawn after the toasts' taps lie under them (the town's sheets and popovers),
// the toasts come in two steps: their taps before those surfaces take any, their boxes after
// those are drawn. Only a staff notice takes a tap; other toasts let it through.
void toastTaps();                   // expires, then a tap on a staff notice opens the inbox
void paintToasts(ImDrawList* dl);   // expires, then draws the queue
void drawToasts(ImDrawList* dl);    // both steps at once
float toastAlpha(double now, double start, double until);  // 150 ms in, 250 ms out
// What a tap on a staff notice opens; set by the staff inbox, empty until then.
void setStaffNoticeAction(std::function<void()> action);
void forgetToasts();  // sign-out: no toast and no notice action of the last citizen stays

}  // namespace game
