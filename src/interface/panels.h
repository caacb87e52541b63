// The panel system: at most one open panel at a time, either a built-in panel (a kind number of
// game::PanelKind) or a named sheet whose content a function object draws each frame. Opening a
// panel first runs the close callback of the one it replaces. Sheets are framed here (backdrop,
// panel, kinetic scrolling of the body, close button) and keep their scroll position per key.
#pragma once

#include <functional>
#include <string>

#include "game/state.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {

// The layout record of one frame of a sheet; sheet widgets draw at y and move it down.
struct Sheet {
    ui::Rect panel;   // the whole panel
    ui::Rect body;    // the scrolling viewport, also the content's clip rectangle
    float y = 0;      // layout cursor: body top + 14u - scroll offset at the start
    float left = 0;   // body left + 16u
    float right = 0;  // body right - 16u
};

struct SheetOptions {
    bool closable = true;  // close button, Escape and a tap on the dimmed backdrop close it
    bool side = false;     // on wide screens: at the right edge, no backdrop
    bool dim = true;       // darkened backdrop
    float width = 560;     // maximum width in units
    std::function<void()> onClose;  // becomes the panel slot's close callback
};

using SheetDraw = std::function<void(ImDrawList*, Sheet&)>;

void openSheet(const std::string& name, SheetDraw draw, SheetOptions options);  // kind 13
void openPanel(PanelKind kind, std::function<void()> onClose);  // a built-in panel
void closeSheet();             // closes the open panel; its callback runs after the kind is 0
bool panelOpen();              // the panel kind is not 0
bool isSheetOpen(const std::string& name);  // that named sheet is the open panel
bool sheetEscapable();         // a built-in panel, or a closable named sheet
std::string sheetKey();        // "c:" + sheet name, or "p:" + panel kind
// The open sheet was last drawn at the height its content measured, its scroll at rest, every
// control in it had lain still for the moment (ui::steady) and any question in it
// (revealWhenShown) for the moment it needs: its layout holds still and takes taps.
bool sheetSettled();
// The open sheet's body is being dragged, flung, eased or sprung back, or lies past an end.
bool sheetScrolling();
void resetSheetScroll();       // the current key's scroll state back to the top, at rest
// Where the open panel lay when last framed, for what is drawn under it (ui::beneath): its
// panel, or the whole screen when it dims it or has not been framed yet.
ui::Rect panelCover();

void drawSheet(ImDrawList* dl, float dt);  // the open named sheet: frame, content, end
// Draws the backdrop and the panel of the open panel, scrolls its body and clips to it.
Sheet sheetFrame(ImDrawList* dl, float dt, bool side, bool closable, float widthUnits, bool dim);
void endSheet(ImDrawList* dl, const Sheet& sheet);  // content height, clip, close button
// Scrolls the sheet framed this frame, easing as its own scrolling does, until the rectangle (in
// this frame's screen points) shows whole in its body, or its top does when it is taller than
// the body. Called once, in the frame something the citizen must see appears, such as a
// question under the content.
void revealInSheet(const ui::Rect& r);
// revealInSheet in the first frame the thing named id is drawn in the open sheet, that is when
// it was not drawn in the frame before: a question that shows under the content once asked.
// Called each frame the question is drawn, with where it lies (this frame's screen points).
// True when a tap released this frame may answer it: the press began, and the button stayed
// down, while the question had lain still (the sheet's scroll at rest) for half a second or
// more since it showed or last moved (a second half where another control lay in the frame
// before it showed). So neither the taps that asked it (a double tap, a press held from before)
// nor a tap while it moves into view or re-centres, nor one aimed at what lay there before it
// moved in, answers it. A sheet closed, opened again or not framed in the frame before shows its
// questions afresh.
bool revealWhenShown(const std::string& id, const ui::Rect& r);

// One Escape closes one thing: the popups, else an escapable panel, else the page; with none
// of these open outside the town the program quits. The caller checks ui::escape().
void closeOnEscape(bool inTown);

}  // namespace game
