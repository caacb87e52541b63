#include "game/core/overlays.h"

#include "game/mail/mail.h"
#include "game/state.h"
#include "interface/panels.h"

namespace game {

// The mail panels (5 to 9) draw here; the police panels (10 to 12) draw here once their feature
// exists; until then those kinds draw nothing, like the unused kinds 1 to 4.
void drawOverlays(ImDrawList* dl, float frameSeconds) {
    switch (state.panel) {
    case panelMailbox: mail::drawBox(dl, frameSeconds); break;
    case panelLetter: mail::drawLetter(dl, frameSeconds); break;
    case panelMailSettings: mail::drawSettings(dl, frameSeconds); break;
    case panelPostcard: mail::drawWrite(dl, frameSeconds); break;
    case panelGift: mail::drawWrap(dl, frameSeconds); break;
    case panelNamedSheet: drawSheet(dl, frameSeconds); break;
    default: break;
    }
}

}  // namespace game
