// Frame input, redraw requests and the frame clock: one snapshot of the pointer per frame that
// every widget reads, the flag that keeps frames coming while something moves, and the typing
// state by which key controls stand aside while a text field has focus.
#pragma once

namespace ui {

// The per-frame input snapshot (pixels; velocity in pixels per second).
struct Input {
    float pointer[2] = {0, 0};   // last valid pointer position
    float press[2] = {0, 0};     // where the current (or last) press began
    bool down = false;           // primary button held this frame
    bool pressed = false;        // went down this frame
    bool released = false;       // went up this frame
    bool dragged = false;        // moved past the drag threshold since the press
    int axis = 0;                // drag direction fixed when dragged: 0 none, 1 horizontal, 2 vertical
    bool consumed = false;       // a tap was already taken this frame
    float wheel = 0;             // vertical wheel notches, positive away from the user
    float velocity[2] = {0, 0};  // fling velocity over the newest 0.1 s of movement
};

extern Input input;  // the snapshot of this frame

double now();        // seconds on the steady clock since the first call (which returns 0)
void setClock(double (*clock)());  // tests drive time; null restores the steady clock
void wake();         // ask for another frame
void beginFrame();   // start of the game's frame: rolls the redraw and typing flags over
void beginInput();   // takes this frame's snapshot and clears the blocking rectangles
bool escape();       // Escape was pressed this frame (no key repeat)
bool typing();       // a focused text field was drawn this frame or the last
void setTyping();    // the text field marks itself focused for this frame

}  // namespace ui

namespace game {
bool wantsFrame();   // a redraw was asked this frame or the last, or a request is outstanding
}
