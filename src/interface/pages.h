// Full-screen pages: one page at a time covers the window with a dark backdrop, a top bar with
// its title and a "Back to the room" button, its own content and an optional bottom toolbar.
// A page may be open together with a panel (panels.h); opening one closes the popups.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "interface/layers.h"

struct ImDrawList;

namespace game {

struct Page {
    const void* id = nullptr;               // identity, compared by address
    std::string title;                      // shown in the top bar
    std::function<std::string()> subtitle;  // asked each frame; may be empty
    std::function<void(ImDrawList*, const ui::Rect&, double)> draw;  // content, frame clock ms
    std::function<void()> bar;              // fills the bottom toolbar; may be empty
    std::function<void()> onClose;          // run once when the page closes or is replaced
};

void openPage(Page page);                     // same id: updated in place; another: replaced
void closePage();                             // removes the page, then runs its onClose
bool isPageOpen(const void* id = nullptr);    // any page (null) or the page of that id
void drawPage(ImDrawList* dl, double now);    // the open page, every frame in the top layer

// Toolbar items, called from a page's bar function; each advances the toolbar cursor even
// when called outside one (then it draws nothing and returns false).
bool toolbarButton(std::string_view label, int kind, bool enabled = true);  // tapped
bool toolbarHold(std::string_view label, int kind, ui::Rect* out = nullptr);  // held down
// Places an item of that width (pixels) at the cursor, 46u high, and moves the cursor on;
// returns the toolbar's draw list, or null outside a bar function.
ImDrawList* toolbarItem(float width, ui::Rect& r);

}  // namespace game
