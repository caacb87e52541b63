// The cabinet window: opening and closing it, its subtitle and toolbar, the keyboard and pointer
// controls, the Pinball plunger and the Skee roll, and the shared look-ups (a game's record, the
// arcade texts). The controls hand every input to the run (run.h). UI thread only.
#pragma once

#include <string>

#include "data/json.h"

struct ImDrawList;
namespace ui {
struct Rect;
}

namespace game::arcade {

// The pointer and toolbar state of the controls, beside the run's Held flags.
struct Pointer {
    bool screenPressed = false, paddleDragging = false;
    bool aimLeft = false, aimRight = false;
    std::string pinballHeld;  // "", "left", "right" or "plunger"
    float swipeX = 0, swipeY = 0;
    bool swiping = false;
    float aimDragX = 0, aimAtPress = 0;
    bool aimDragging = false;
    double chargeStart = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the game screen, written every frame
    float laneWidth = 0;                   // Skee's near lane width as last drawn
};
Pointer& controls();

// Opens the cabinet of a game listed in the "arcade" document; place "" is the hall.
void open(const std::string& game, const std::string& place);
void close();  // the page's close step

const json::Value& gameInfo(const std::string& game);  // the game's record, else null
std::string textString(const std::string& key);        // "arcade." + key, "" when no text
std::string startLabel();
std::string ticketsText();
std::string asciiArrows(std::string text);

void keys();
void pointer(int kind, float x, float y);  // 0 press, 1 drag, 2 release
void plunger(bool down);
void skeeCharge();
void skeeRoll();
void holdEdge(bool left, bool held);  // queues "left"/"right" 1 or 0 when the held state changes
void toolbar();

// Rounds to the nearest integer, halves away from zero, saturating.
int64_t roundInt(double x);

}  // namespace game::arcade
