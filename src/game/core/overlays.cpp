#include "game/core/overlays.h"

#include "game/police/police.h"
#include "game/state.h"
#include "interface/panels.h"

namespace game {

// The police panels (10 to 12) and the named sheets draw here; the mail panels (5 to 9) draw
// here once their feature exists; until then those kinds draw nothing, like the unused kinds 1
// to 4.
void drawOverlays(ImDrawList* dl, float frameSeconds) {
    switch (state.panel) {
    case panelTicket: drawTicket(dl, frameSeconds); break;
    case panelJail: drawJail(dl, frameSeconds); break;
    case panelOfficer: drawPolice(dl, frameSeconds); break;
    case panelNamedSheet: drawSheet(dl, frameSeconds); break;
    default: break;
    }
}

}  // namespace game
