// The river park: a town map with a sledding hill, a frozen pond, a playground slide, swings and
// ducks, switched on by members of the map's own JSON. The HUD offers the rides where the player
// stands, the server answers every ride with "sled", and the rider is carried by a scripted mover
// (down the hill, or up the ladder and down the slide). Swings move their sitters; the painted
// atlas draws sleds, tubes, swings and ducks. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/json.h"
#include "world/map.h"

namespace render {
struct Pic;
}
namespace world {
struct Pos;
}

namespace game::park {

// ---------------------------------------------------------------------------------------------
// Rides, swings and HUD
// ---------------------------------------------------------------------------------------------

const json::Value& doc();                     // the "park" document
const json::Value& text(const std::string& key);  // the game text value at "park." + key
std::string label(const std::string& key);    // that value as a string, else ""

// Settings of the document; values that cannot work (a period or reach not above 0, no time
// for a slide ride, anything not finite) read as their defaults.
double reach();        // "swing"."reach", 0.62
double periodMs();     // "swing"."periodMs", 2600
double climbShare();   // "climbMs" / ("climbMs" + "downMs"), 1400 and 900
double topShare();     // "topShare", 0.75

void enter(world::Map* map, const json::Value& msg);
void hud();
std::string sitLabel();
bool winter();
const std::string& where();       // "", "top", "ice" or "slide", from the last HUD frame
void ride(const std::string& kind);
void onSled(const json::Value& msg);
int cheerIndex(double t0, size_t lines);  // the "wee" line every watcher shows
void hillMove(float fromU, float fromV, float toU, float toV, const world::Map* map, double p,
              world::Pos& pos);
void slideMove(const json::Value& slide, double share, double p, world::Pos& pos);
float swingAngle(const json::Value& swing, double t);
const json::Value* swingAt(const world::Map& map, float u, float v);
void swingSeat(const world::Map& map, const world::Seat& seat, double t, float& u, float& v,
               float& height);
void mo();

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

struct Sprite {
    int32_t x = 0, y = 0, w = 0, h = 0, ax = 0, ay = 0;
};

constexpr int kAtlasW = 788, kAtlasH = 64;
constexpr Sprite kSled{0, 0, 20, 14, 10, 9};
constexpr Sprite kTube{20, 0, 20, 14, 10, 9};
constexpr Sprite kDuckLeft{40, 20, 14, 11, 7, 9};
constexpr Sprite kDuckRight{54, 20, 14, 11, 7, 9};

struct Atlas {
    world::Picture picture;  // kAtlasW x kAtlasH RGBA
    plat::Tex tex;
    std::vector<Sprite> swings;  // the 15 swing frames, from -reach to +reach
    bool painted = false;
    double retryAt = 0;  // state.now before which a failed upload is not tried again
};

using Pixels = std::vector<uint8_t>;  // kAtlasW x kAtlasH RGBA, rows from the top

const Atlas& buildAtlas();  // paints once per run; uploads until a texture is made
void forgetAtlas();         // frees the texture and the pixels (tests)
void fillRect(Pixels& px, int x, int y, int w, int h, uint32_t rgb, float alpha);
void fillEllipse(Pixels& px, float cx, float cy, float rx, float ry, uint32_t rgb);
void fillPolygon(Pixels& px, const std::vector<std::array<float, 2>>& points, uint32_t rgb);
void pushPic(std::vector<render::Pic>& pics, const Sprite& sprite, float u, float v, float height,
             const std::array<float, 4>& footprint, bool mirror);
int swingFrame(float angle, float reach);  // 0..14; 7 hangs still
struct DuckAt {
    float u = 0, v = 0;
    bool right = false;
};
DuckAt duckAt(const json::Value& duck, double t);
void scene(std::vector<render::Pic>& pics, double now);

}  // namespace game::park
