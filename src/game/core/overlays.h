// The panel overlays: the one place that draws whichever panel is open.
#pragma once

struct ImDrawList;

namespace game {

void drawOverlays(ImDrawList* dl, float frameSeconds);  // by game::state.panel

}  // namespace game
