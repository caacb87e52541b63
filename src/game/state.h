// The one game-state record of the run, read and written directly on the UI thread. This is its
// frame-and-interface share (screen size, frame clock, the panel slot and the popovers); the
// game shell adds the citizen, the maps and the rest.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

// The kind of the one open panel; 1 to 4 are not used.
using PanelKind = int32_t;
inline constexpr PanelKind panelNone = 0;
inline constexpr PanelKind panelMailbox = 5;
inline constexpr PanelKind panelLetter = 6;
inline constexpr PanelKind panelMailSettings = 7;
inline constexpr PanelKind panelPostcard = 8;
inline constexpr PanelKind panelGift = 9;
inline constexpr PanelKind panelTicket = 10;
inline constexpr PanelKind panelJail = 11;
inline constexpr PanelKind panelOfficer = 12;
inline constexpr PanelKind panelNamedSheet = 13;

struct State {
    float screenW = 0, screenH = 0;   // display size of this frame in pixels
    double now = 0;                   // frame clock in milliseconds, taken at the frame's start
    PanelKind panel = panelNone;      // the one open panel, 0 when none
    std::function<void()> panelClose; // run once when the open panel closes or is replaced
    bool menuOpen = false;            // the main-menu popover
    bool weatherOpen = false;         // the weather popover
};

extern State state;

}  // namespace game
