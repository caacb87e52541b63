// Two finer kinds of tap blocking beside the drawing layers: a block that takes effect at once
// (everything drawn after it in the frame is blocked, not only the next layer), and drags
// claimed by widgets that follow a held pointer, which scrolling views leave alone.
#pragma once

#include "interface/layers.h"

namespace ui {

void blockNow(const Rect& r);  // commits pending blocks and r: everything after it is blocked

// A widget that follows the pointer while it is held (a paint grid) claims its rectangle every
// frame; a scrolling view does not take a press that begins in a rectangle claimed last frame.
// The claims of a frame become current at the start of the next (ui::clearBlocks).
void claimDrag(const Rect& r);
bool dragClaimed(float x, float y);

}  // namespace ui
