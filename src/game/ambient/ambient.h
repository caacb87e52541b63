// Town ambience: the life of the town that no server knows about, decided on the client and sent
// nowhere. Drifting cloud shadows with a faint haze, pigeons and sparrows on open ground, flocks
// in the sky, falling leaves in autumn, butterflies in spring and summer and fireflies on summer
// nights, all from the current map, the sky record, the season and one random generator.
//
//   [SECTION] Records     leaves, butterflies, fireflies, birds, flocks, the shared state
//   [SECTION] Hooks       what the scene calls every frame
//   [SECTION] Pieces      trees, random spots, the bird atlas, birds, flocks, clouds
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "world/map.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
struct Pic;
}  // namespace render

namespace game::ambient {

// ---------------------------------------------------------------------------------------------
// [SECTION] Records
// ---------------------------------------------------------------------------------------------

struct Leaf {
    float u = 0, v = 0, height = 0, fall = 0, phase = 0;
    float age = 0;  // seconds on the ground
    int32_t colour = 0;
};

struct Butterfly {
    float x = 0, y = 0, heading = 0, phase = 0;  // unzoomed map picture coordinates
    float life = 0;                              // seconds left
    int32_t colour = 0;
};

struct Firefly {
    float x = 0, y = 0, heading = 0, phase = 0;
};

struct GroundBird {
    std::string species;  // "pigeon" or "sparrow"
    float u = 0, v = 0;
    float anim = 0, flight = 0;  // seconds
    float vx = 0, vy = 0;        // flight velocity, unzoomed pixels per second
    float dx = 0, dy = 0;        // flight offset from the take-off point
    float timer = 0;             // seconds until it takes off by itself
    bool left = false;
    bool flying = false;
};

struct FlockBird {
    float dx = 0, dy = 0, phase = 0;
};

struct Flock {
    std::vector<FlockBird> birds;
    float x = 0, y = 0;  // the leader, unzoomed map picture coordinates
    float vx = 0, vy = 0;
    bool dark = false;
};

// The window in unzoomed map picture coordinates.
struct View {
    float x0 = 0, y0 = 0, w = 0, h = 0;
};

struct Frame {
    int32_t x = 0, y = 0, w = 0, h = 0, ax = 0, ay = 0;
};

struct BirdAtlas {
    world::Picture picture;  // 160 x 16
    plat::Tex tex;
    std::map<std::string, Frame> frames;
};

// Everything the ambience keeps between frames (UI thread only).
struct Ambience {
    bool initialised = false;
    std::string mapName;       // the lists belong to this map
    double nextFlock = 0;      // frame clock, ms
    double nextGroundBird = 0;
    std::vector<Flock> flocks;
    std::vector<GroundBird> birds;
    std::vector<Leaf> leaves;
    std::vector<Butterfly> butterflies;
    std::vector<Firefly> fireflies;
    std::vector<std::pair<float, float>> trees;
    const world::Map* treesFor = nullptr;
    plat::Tex clouds[3];  // white: tinted for the shadows and the haze
    int cloudsMade = 0;   // tried, failed or not: one a frame, never again
    BirdAtlas atlas;
};

Ambience& ambience();
std::mt19937& rng();   // the one generator of the ambience and the birds; tests reseed it
float draw01();        // the top 24 bits of the next output over 2^24: [0, 1)

// Where the season comes from (the jobs feature); test programs put a fixed one here.
void setSeasonSource(std::function<std::string()> source);

// ---------------------------------------------------------------------------------------------
// [SECTION] Hooks
// ---------------------------------------------------------------------------------------------

void update(ImDrawList* list, render::Renderer& renderer, render::Scene& scene, float dt);
void drawFireflies(ImDrawList* list, render::Renderer& renderer, render::Scene& scene);
void drawBirds(std::vector<render::Pic>& pics, double t, double now);  // grounded birds
void init();  // the birds' atlas and the first spawn times; run once by the first update
bool makeNextCloud();  // the next cloud picture (update makes one a frame); false when all are

// Frees the ambience's textures and empties its lists (shutdown, tests).
void release();

// ---------------------------------------------------------------------------------------------
// [SECTION] Pieces
// ---------------------------------------------------------------------------------------------

const std::vector<std::pair<float, float>>& trees();  // of the current map
View viewOf(const render::Renderer& renderer);
// A random walkable open-air point whose projection lies in the view shrunk by the margin.
std::optional<std::pair<float, float>> randomSpot(const View& view, float margin);

void leaves(ImDrawList* list, render::Renderer& renderer, const View& view, float dt,
            int32_t windMph);
void butterflies(ImDrawList* list, render::Renderer& renderer, const View& view, float dt);

std::vector<uint8_t> birdAtlasPixels();  // the 160 x 16 RGBA atlas picture
void birdAtlas();
void groundBirds(ImDrawList* list, render::Renderer& renderer, render::Scene& scene,
                 const View& view, float dt, double now);
void flocks(ImDrawList* list, render::Renderer& renderer, const View& view, float dt,
            double now);

// The 320 x 160 soft cloud of a seed: its cover 0..1 per pixel, and that cover in one colour
// as RGBA pixels or a texture.
std::vector<float> cloudCover(int32_t seed);
std::vector<uint8_t> cloudPixels(int r, int g, int b, const std::vector<float>& cover);
std::vector<uint8_t> cloudPixels(int r, int g, int b, int32_t seed);
plat::Tex cloudTexture(int r, int g, int b, const std::vector<float>& cover);
int cloudDensity(const std::string& weather);
uint32_t cellHash(int64_t i, int64_t j);  // the cloud grid's hash, wrapping to 32 bits
void clouds(ImDrawList* list, render::Renderer& renderer, render::Scene& scene,
            const std::string& weather, float daylight);

}  // namespace game::ambient
