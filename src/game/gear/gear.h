// Held gear and throws: what citizens hold in hand (toys, lights), the throws and party effects
// the server reports, the marks they leave on the ground and on citizens, all drawn by one
// in-world hook over the scene. The server decides who holds what and what lands where; the
// client sends nothing for gear. UI thread only.
//
//   gear.cpp     the "gear" document, "hand" and "handFx", the lists, the drawing hook
//   figures.cpp  held items, the flashlight's beam, the glowstick's glow, marks on figures
//   world.cpp    ground marks, throws in flight and their splashes, bubbles and confetti
//
// The shell's entry points (onHand, onHandFx, enter, draw) are declared at the end of this
// header, and game/features.cpp plugs them in.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "avatar/avatar.h"
#include "data/json.h"
#include "data/look.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
}  // namespace render
namespace world {
struct Map;
struct Person;
}  // namespace world

namespace game::gear {

// ---------------------------------------------------------------------------------------------
// Records and messages (gear.cpp)
// ---------------------------------------------------------------------------------------------

struct Effect {
    int32_t id = 0;              // the citizen who throws or uses the item
    std::string item, kind, colour;
    float from[2] = {0, 0};      // map units, where it starts when the thrower is not here
    float to[2] = {0, 0};        // where it lands
    float dir[2] = {1, 0};       // a party effect's direction
    double t0 = 0;               // server ms
    double ms = 300;             // flight time, at least 1
    bool landed = false;
    float seed = 0;              // t0 modulo 997
    // A confetti burst's pieces: how far each turns aside and its speed, from the scatter hash
    // of the seed, worked out on the first frame that draws them.
    bool scattered = false;
    std::array<float, 36> aside{}, speed{};
};

struct GroundMark {
    float x = 0, y = 0;
    std::string kind, colour;
    double from = 0, until = 0;  // server ms
    float seed = 0;
};

inline constexpr size_t kMaxEffects = 40;
inline constexpr size_t kMaxGroundMarks = 80;      // landings' marks
inline constexpr size_t kMaxConfettiMarks = 400;   // confetti marks (a party lasts 30 s)

extern std::vector<Effect> effects;
extern std::vector<GroundMark> groundMarks;

const json::Value* item(const std::string& id);         // the "gear" document's item, else null
uint32_t colour(const std::string& name, uint32_t fallback);  // 0xRRGGBB of a named colour
uint32_t parseHex(const std::string& text, uint32_t fallback);  // "#RRGGBB" read as strtoul would
Effect effectFrom(const json::Value& m);

// What the hook fixes for one frame.
struct View {
    const world::Map* map = nullptr;
    float z = 1, ox = 0, oy = 0;  // zoom and camera offset
    double T = 0;                 // server clock ms
    double C = 0;                 // frame clock ms
    float D = 0;                  // darkness, 0 day to 1
    std::array<float, 2> screen(float u, float v, float h) const;
};

// Shared drawing rules.
uint32_t packed(uint32_t rrggbb, int alpha);  // the GUI library's colour with that alpha byte
void artRect(ImDrawList* dl, float x, float y, float s, float a, float b, float w, float h, uint32_t col);
double hash(float q);                         // fract(sin(q x 127.1) x 43758.5453)
uint32_t confettiColour(int i);               // the five-colour palette, i modulo 5

// ---------------------------------------------------------------------------------------------
// Figures (figures.cpp)
// ---------------------------------------------------------------------------------------------

struct Facing {
    float sx = 0, sy = 0, du = 0, dv = 0;
};
Facing facingVectors(const std::string& facing);
const avatar::HandPoints& handPoints(const data::Look& look);  // cached by look key, up to 65
size_t handPointsCached();
void drawHeld(ImDrawList* dl, const std::string& item, const std::string& colourName, float x,
              float y, float sx, float sy, float s, double clock, float alpha);
void drawFigures(ImDrawList* dl, const View& v, const std::vector<world::Person*>& people);

// ---------------------------------------------------------------------------------------------
// Ground marks and effects (world.cpp)
// ---------------------------------------------------------------------------------------------

double markMs(const std::string& mark);  // how long a landing's ground mark stays
float throwHeight(double R, float H, bool arc);
void drawGround(ImDrawList* dl, const View& v);
void drawEffects(ImDrawList* dl, const View& v);


// Entry points composed in game/features.cpp and called by other features.
void onHand(const json::Value&);
void onHandFx(const json::Value&);
void enter();
void draw(ImDrawList*, render::Renderer&, render::Scene&);

}  // namespace game::gear
