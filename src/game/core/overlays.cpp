#include "game/core/overlays.h"

#include "game/state.h"
#include "interface/panels.h"

namespace game {

// The mail panels (5 to 9) and the police panels (10 to 12) draw here once their features
// exist; until then those kinds draw nothing, like the unused kinds 1 to 4.
void drawOverlays(ImDrawList* dl, float frameSeconds) {
    switch (state.panel) {
    case panelNamedSheet: drawSheet(dl, frameSeconds); break;
    default: break;
    }
}

}  // namespace game
