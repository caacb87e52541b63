#include "game/core/overlays.h"

#include "game/core/feature.h"
#include "game/state.h"
#include "interface/panels.h"

namespace game {

// The features' panels (the mail's 5 to 9, the police's 10 to 12) and the named sheets draw
// here; the unused kinds 1 to 4 draw nothing.
void drawOverlays(ImDrawList* dl, float frameSeconds) {
    if (state.panel == panelNamedSheet) {
        drawSheet(dl, frameSeconds);
        return;
    }
    for (const PanelPiece& p : composition().panels)
        if (p.kind == state.panel) {
            p.draw(dl, frameSeconds);
            return;
        }
}

}  // namespace game
