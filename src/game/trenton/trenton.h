// The exploration area: the journal of finds the server keeps per citizen (its chip, sheet and
// the note of each find), the whispers that come now and then while the citizen is in the area,
// and the area's drawing: dark interiors with soft holes of light, gloomy streets with lamps at
// night, and sparkles over the finds not yet found. UI thread only.
//
//   [SECTION] Journal    state, entering, "journal", finds, note and journal sheets, whispers
//   [SECTION] Drawing    the hook, interiors, darkness, outdoors, sparkles, lamp flicker
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/json.h"
#include "world/map.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
}  // namespace render

namespace game::trenton {

// ---------------------------------------------------------------------------------------------
// [SECTION] Journal
// ---------------------------------------------------------------------------------------------

struct Journal {
    std::set<std::string> found;  // find ids the server says the citizen has found
    int32_t total = 0;            // finds in the journal; 0 until known
    bool welcomed = false;
    double nextWhisper = 0;       // frame clock ms
    double lampFlickerUntil = 0;  // frame clock ms: the citizen's own light falters until then
    std::mt19937 engine;          // seeded on first use
    bool seeded = false;
};
Journal& journal();

const json::Value& doc();                  // the "trenton" shared document
std::string text(const char* key);         // its "text".key, "" when missing
double random01();                         // [0, 1) from the journal's own engine
bool inArea();                             // the current map is "trenton" or "trenton-..."
const json::Value* findById(const std::string& id);

void enter(world::Map* map, const json::Value& msg);
void onJournal(const json::Value& j);
void forget();  // sign-out: the next citizen's finds are not this one's
bool arrived(const world::Spot& spot);  // true when the spot was a find
void openJournal();
void hud();
void tick(double now);  // frame clock ms

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------------------------

// One hole in the darkness, in screen pixels; the hole is an ellipse of vertical radius
// aspect x radius.
struct Light {
    float x = 0, y = 0, radius = 0, strength = 0, aspect = 1;
};

double hash01(uint32_t x);
float flicker(double seed, double t);
// The darkness alpha (0 to 1) of one point, d at full dark.
float darknessAt(float x, float y, float d, const std::vector<Light>& lights);
void drawDarkness(ImDrawList* dl, float w, float h, float d, const std::vector<Light>& lights);
std::vector<Light> insideLights(render::Renderer& r, render::Scene& scene, const json::Value& cfg,
                                float daylight);
void drawInside(ImDrawList* dl, render::Renderer& r, render::Scene& scene, const json::Value& cfg,
                float daylight);
void drawOutside(ImDrawList* dl, render::Renderer& r, render::Scene& scene, const json::Value& cfg,
                 float daylight);
// The lit window of the moment: its index into "windows", or -1 when none is lit at frame time T.
int litWindow(double T, size_t windows, float* alpha);
void drawSparkles(ImDrawList* dl, render::Renderer& r, render::Scene& scene);
void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene);

}  // namespace game::trenton
