// Basketball on the courts of a map: holding the ball with its power meter and the release that
// sends "shoot", the flight of every "shot" the server reports from the shooter's hand to a make
// or a miss, the confetti and floating labels of the result, and the coach's greeting. The
// server alone decides whether a shot goes in. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "avatar/avatar.h"
#include "data/json.h"
#include "data/look.h"
#include "interface/layers.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
}  // namespace render
namespace world {
struct Person;
}

namespace game::hoops {

// ---------------------------------------------------------------------------------------------
// Shooting
// ---------------------------------------------------------------------------------------------

struct Court {
    json::Value court;      // the map's court entry
    float u = 0, v = 0;     // the player's position when tested
    float dist = 0;         // to the rim, map units
    double pressedAt = 0;   // frame clock when the ball was picked up; 0 in a fresh test
};

const json::Value& doc();                  // the "hoops" document, null when absent
std::string text(const std::string& key);  // the game text "hoops." + key, else ""
double meterMs();                          // "meterMs"; 1300 when missing, not above 0 or not finite
std::optional<Court> findCourt(double now);  // the court the standing player is on, if any
std::pair<float, float> zone(float dist);    // zone centre and half-width, track fractions
float power(double heldMs);                  // the marker's place 0..1, sweeping back and forth
void press();                                // picks up the ball on a court
void shoot();                                // releases it: sends "shoot" with the power
void hud(double now);                        // the button, Space and the meter panel
void drawMeter(ImDrawList* dl, const ui::Rect& panel, float centre, float half, double pressedAt);
void enter();                                // a place was entered: drops hold and effects
const std::optional<Court>& hold();          // engaged while the ball is held

// ---------------------------------------------------------------------------------------------
// Shot flight
// ---------------------------------------------------------------------------------------------

struct Point3 {
    float u = 0, v = 0, height = 0;
};
struct Key {
    Point3 from, to;
    float arc = 0;         // extra height at the middle of the key
    double duration = 0;   // ms
    bool marker = false;   // the result shows when the ball passes the end of this key
};
struct Shot {
    std::vector<Key> keys;
    double start = 0;  // frame clock ms
    json::Value court, message;
    bool shown = false;
    float liftX = 0, liftY = 0;  // from the flight's start to the shooter's raised hand
};

void onShot(const json::Value& msg);
std::vector<Key> flight(const json::Value& msg, const json::Value& court);
void draw(ImDrawList* dl, render::Renderer& r, render::Scene& scene);
void drawBall(ImDrawList* dl, float zoom, float x, float y, double t, float alpha);
std::pair<float, float> handAt(world::Person& person, const std::string& dir);
const avatar::HandPoints& handPoints(const data::Look& look);
void coach();
const std::vector<Shot>& shots();
// Where the ball of a shot is e ms after its start; walks the keys as the drawing does.
Point3 ballAt(const Shot& shot, double e);

// ---------------------------------------------------------------------------------------------
// Shot results
// ---------------------------------------------------------------------------------------------

struct Confetti {
    float x0 = 0, y0 = 0, vx = 0, vy = 0, spin = 0, rot0 = 0, w = 0, h = 0, phase = 0, floor = 0;
    uint32_t colour = 0;  // 0xRRGGBB
    double start = 0, lifetime = 0;
};
struct Label {
    float u = 0, v = 0, height = 0;
    std::string text;
    uint32_t colour = 0;  // 0xRRGGBB
    double start = 0;     // may lie in the future
};

void showResult(Shot& shot, double now);
float random01();
const std::vector<Confetti>& confetti();
const std::vector<Label>& labels();
// A confetti piece at time now: map-screen centre, rotation and whether it has landed.
struct PieceAt {
    float x = 0, y = 0, rotation = 0;
    bool landed = false;
};
PieceAt pieceAt(const Confetti& c, double now);
float labelAlpha(double e);  // a label's alpha e ms after its start

}  // namespace game::hoops
