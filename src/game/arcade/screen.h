// The cabinet screen: every frame it runs the controls and the run's driver and draws the game
// (or its attract picture) inside the bezel with scanlines and the overlay; also the toolbar's
// hold buttons and the local canvas on which the games draw in their own coordinates.
#pragma once

#include <string>
#include <string_view>

#include "interface/layers.h"

struct ImDrawList;

namespace game::arcade {

namespace sim {
struct Game;
}

// A hold button's state this frame.
struct Hold {
    bool down = false, pressed = false, released = false;
};

// A toolbar hold button; direction 0..3 (up, right, down, left) draws an arrow, -1 none.
// Fills h and returns it; pressed and released each hold for one frame per press.
Hold& holdButton(Hold& h, const std::string& key, std::string_view label, int kind, int direction);
Hold holdStep(const std::string& key, bool down);  // the edge bookkeeping behind holdButton
void forgetHoldButtons();

void drawCabinet(ImDrawList* dl, const ui::Rect& content);
void drawOverlay(ImDrawList* dl, float w, float h);

// The local canvas: drawing between begin and end uses coordinates (0,0)-(w,h), which end moves
// onto r and clips to r (intersected with the clip rectangles drawn with).
struct Canvas {
    int vtx = 0, cmd = 0;
    ui::Rect r;     // where the canvas lands
    ui::Rect clip;  // r within the clip rectangle in force at the start
};
Canvas beginCanvas(ImDrawList* dl, const ui::Rect& r);
void endCanvas(ImDrawList* dl, const Canvas& c);
// Moves vertices from vtx on by (dx, dy) and the clip rectangles of commands from cmd on,
// intersecting them with clip.
void shiftDrawList(ImDrawList* dl, int vtx, int cmd, float dx, float dy, const ui::Rect& clip);

// One game's picture in local coordinates (0,0)-(w,h).
void drawGame(ImDrawList* dl, const std::string& name, const sim::Game& g, float w, float h,
              double now);

// A board row's name cut to at most 14 bytes, never inside a UTF-8 character.
std::string cutName(const std::string& name);
unsigned bezelColour(const std::string& game);  // 0xRRGGBB
float aspect(const std::string& game);          // screen width / height

}  // namespace game::arcade
