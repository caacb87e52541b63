// The popup menu: a small card of labelled actions opened at a point, at most one at a time,
// drawn by the game shell with its popovers. Opening it closes the shell's popovers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/layers.h"

struct ImDrawList;

namespace game {

struct MenuItem {
    std::string label;
    std::function<void()> action;  // an item without an action is neither shown nor counted
    bool enabled = true;
};

void openPopup(float x, float y, std::string title, std::vector<MenuItem> items,
               std::string badge = {});  // replaces any open popup; badge: a crown when set
void closePopups();                      // the shell's popovers and the popup menu
bool popupOpen();                        // a popover or the popup menu is open
void drawPopup(ImDrawList* dl);          // draws the menu and runs a tapped action
// After the popovers are drawn: a plain tap that nothing took and nothing blocks closes them.
void dismissPopupsOnTapOutside();

}  // namespace game
