#include "game/core/overlays.h"

#include "game/mail/mail.h"
#include "game/police/police.h"
#include "game/state.h"
#include "interface/panels.h"

namespace game {

// The mail panels (5 to 9), the police panels (10 to 12) and the named sheets draw here; the
// unused kinds 1 to 4 draw nothing.
void drawOverlays(ImDrawList* dl, float frameSeconds) {
    switch (state.panel) {
    case panelMailbox: mail::drawBox(dl, frameSeconds); break;
    case panelLetter: mail::drawLetter(dl, frameSeconds); break;
    case panelMailSettings: mail::drawSettings(dl, frameSeconds); break;
    case panelPostcard: mail::drawWrite(dl, frameSeconds); break;
    case panelGift: mail::drawWrap(dl, frameSeconds); break;
    case panelTicket: drawTicket(dl, frameSeconds); break;
    case panelJail: drawJail(dl, frameSeconds); break;
    case panelOfficer: drawPolice(dl, frameSeconds); break;
    case panelNamedSheet: drawSheet(dl, frameSeconds); break;
    default: break;
    }
}

}  // namespace game
