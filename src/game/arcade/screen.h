// The cabinet screen: every frame it runs the controls and the run's driver and draws the game
// (or its attract picture) inside the bezel with scanlines and the overlay; also the toolbar's
// hold buttons and the local canvas on which the games draw in their own coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interface/layers.h"

struct ImDrawList;
struct ImVec2;

namespace game::arcade {

namespace sim {
struct Game;
struct Stacker;
struct Chomp;
struct Skybird;
struct Eel;
struct Bricks;
struct Invaders;
struct Pinball;
struct Skee;
}
struct Cabinet;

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

// The overlay over a game's screen outside a running game: what it says, chosen apart from the
// drawing. Sizes are in the screen's text unit d, positions fractions of the screen.
struct OverlayText {
    std::string text;
    float size = 1;        // in d
    float fx = 0.5f, fy = 0.5f;
    uint32_t rgb = 0;      // 0xRRGGBB
    int align = 0;         // -1 starts at fx, 0 centred, 1 ends at fx
    float wrap = 0;        // > 0: wrapped at this fraction of the width, centred, not outlined
};
struct Overlay {
    float dim = 0;  // alpha of the dark backing; 0: none
    std::vector<OverlayText> texts;
};
// The overlay for the screen of w x h with text unit d at frame clock now (ms).
Overlay overlayContent(const Cabinet& c, float w, float h, float d, double nowMs);
void drawOverlay(ImDrawList* dl, float w, float h);

// The games' screens, each in local coordinates (0,0)-(w,h) on the cabinet's canvas. Chomp's
// corner is the screen's top-left on the display, for its clip rectangles; Pinball's pressMs is
// the frame clock when the launch control went down, negative while it is up.
void drawStacker(ImDrawList* dl, float w, float h, const sim::Stacker& g, double nowMs);
void drawChomp(ImDrawList* dl, float w, float h, const sim::Chomp& g, ImVec2 corner);
void drawSkybird(ImDrawList* dl, float w, float h, const sim::Skybird& g, double nowMs);
void drawEel(ImDrawList* dl, float w, float h, const sim::Eel& g);
void drawBricks(ImDrawList* dl, float w, float h, const sim::Bricks& g);
void drawInvaders(ImDrawList* dl, float w, float h, const sim::Invaders& g);
void drawPinball(ImDrawList* dl, float w, float h, const sim::Pinball& g, double nowMs, double pressMs);
// Skee draws the whole cabinet rectangle in display coordinates (its overlay on a canvas).
void drawSkee(ImDrawList* dl, const ui::Rect& cabinet, const sim::Skee& g);

// The screen of the game called name (none for another name or a game of another kind).
void drawGame(ImDrawList* dl, const std::string& name, const sim::Game& g, float w, float h,
              double nowMs, ImVec2 corner);

// A board row's name cut to at most 14 bytes, never inside a UTF-8 character.
std::string cutName(const std::string& name);
unsigned bezelColour(const std::string& game);  // 0xRRGGBB
float aspect(const std::string& game);          // screen width / height

}  // namespace game::arcade
