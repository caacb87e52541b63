// Frame input, redraw requests and the frame clock.
#pragma once

namespace ui {

double now();        // seconds on the steady clock since the first call
void wake();         // ask for another frame
void beginFrame();   // start of every frame, before anything else of the game's frame

}  // namespace ui

namespace game {
bool wantsFrame();   // a redraw was asked this frame or the last, or a request is outstanding
}
