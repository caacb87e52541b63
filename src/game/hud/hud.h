// The HUD: what the player sees over the town while walking about: the money card, the clock
// and weather chip, a column of status chips and small panels, the round buttons at the top
// right, the chat bar with the chat log above it, and the large action buttons above the bar.
// Features add their pieces each frame through the registration calls from inside their HUD
// hooks; the lists are emptied at the start of every HUD frame, so a piece shows only while its
// feature registers it. Also the menu and weather popovers that drop over the town.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interface/field.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {

using HudDraw = std::function<void(ImDrawList*, const ui::Rect&)>;

struct HudAction {  // a large button above the chat bar
    std::string label;
    std::function<void()> action;
    int kind = 4;                     // button kind: 0 green, 2 dark, 3 gold, 4 white
    std::function<void(bool)> hold;   // true when a press starts on it, false when it ends
};
struct HudChip {  // a status chip under the clock
    std::string label;
    std::function<void()> action;     // none: not tappable
    uint32_t fill = 0, textColour = 0;
};
struct HudButton {  // a round button of the top-right row
    std::string label;
    std::function<void()> action;
    int badge = 0;
};
struct HudPanel {
    float height = 0;  // interface units
    HudDraw draw;
};

// Registration, valid for the current HUD frame.
void hudAction(const std::string& label, std::function<void()> action, int kind,
               std::function<void(bool)> hold = nullptr);
void hudChip(const std::string& label, std::function<void()> action, uint32_t fill,
             uint32_t textColour);
void hudButton(const std::string& label, std::function<void()> action, int badge);
void hudTopPanel(float heightUnits, HudDraw draw);
void hudBottomPanel(float heightUnits, HudDraw draw);

// One HUD frame's registrations: empties the lists, then the citizen's own actions, the
// features' hooks and the shell's own chips, in their fixed order.
void hudRegister();
const std::vector<HudAction>& hudActions();
const std::vector<HudChip>& hudChips();
const std::vector<HudButton>& hudButtons();
const std::vector<HudPanel>& hudTopPanels();
const std::vector<HudPanel>& hudBottomPanels();

// The top-right row in order, "Menu" first (drawn rightmost).
std::vector<HudButton> hudButtonRow();
std::string badgeText(int n);  // "7", "-3", "99+"
void sitStep();                // the Sit action: sit or stand on a seat, else a hint

// Hold logic of the action buttons, one call per frame: `inside` says for each action whose
// hold callback exists whether the pointer is down on it (not covered), `down` whether the
// pointer is down at all.
void holdActions(const std::vector<bool>& inside, bool down);
const std::string& heldAction();

ui::Field& chatField();  // the chat bar's text: input kind 3, 120 characters
bool sendChat();         // sends the typed text and empties the field; false when empty. The
                         // chat log watches the line's fate (chatWatch)

void drawHud(ImDrawList* dl);       // layer 1, in town, while no talk box or page is open

// Popovers
struct MenuEntry {
    std::string label;
    std::function<void()> action;
};
std::vector<MenuEntry> menuEntries();        // the main menu's rows for this citizen
std::vector<std::string> weatherLines();     // the weather card's lines
std::string weatherFootnote();
ui::Rect popoverCard(ImDrawList* dl, float x, float y, float width, float height);
void drawPopovers(ImDrawList* dl);  // layer 2, while the talk box is closed

}  // namespace game
