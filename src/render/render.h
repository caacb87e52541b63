// The isometric renderer: one object that draws the bound map (a town, a room or the backdrop
// town) with its figures, cars and pictures in depth order, weather, daylight and lights, ground
// marks, name labels and speech, into one draw list per frame.
//
//   [SECTION] Scene           what the game shell hands the renderer each frame
//   [SECTION] Frame records   draw items, labels, weather state, particles, pools
//   [SECTION] Renderer        camera, frame passes and their caches
//   [SECTION] Free functions  depth order, snow cover, glows, signals, sky tint, labels
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "imgui.h"
#include "platform/platform.h"
#include "world/loader.h"
#include "world/map.h"
#include "world/person.h"
#include "world/sheets.h"
#include "world/sky.h"

namespace render {

class Renderer;
struct Scene;

// ---------------------------------------------------------------------------------------------
// [SECTION] Scene
// ---------------------------------------------------------------------------------------------

// A picture placed in the world for one frame (pets, job spots, birds, held props...).
struct Pic {
    const plat::Tex* tex = nullptr;            // not drawn without a texture
    const world::Picture* pixels = nullptr;    // same picture on the CPU, for blending props in
    int32_t src[4] = {0, 0, 0, 0};             // x, y, w, h in texture pixels / scale
    int32_t anchor[2] = {0, 0};                // the point standing on (u, v), from the top-left
    float u = 0, v = 0, height = 0;
    float fp[4] = {0, 0, 0, 0};                // footprint x, y, w, h in map units
    float alpha = 1.0f;
    bool mirror = false;
    int32_t scale = 1;                         // the texture holds the picture at this multiple
    std::string speech;
    double speechUntil = 0;                    // frame clock, ms
    bool shadow = false;
    float shadowU = 0, shadowV = 0;
};

// A car of a scripted scene.
struct EventCar {
    float u = 0, v = 0;
    std::string facing;   // "+u", "-u", "+v" or "-v"
    std::string kind;     // a car kind of the catalogue
    std::string size;     // an entry of the catalogue's "emergency" table
    float alpha = 1.0f;
    bool lights = false;  // emergency lights on
    int32_t lightColour = 0;  // 0 red, otherwise blue
};

using Hook = std::function<void(ImDrawList*, Renderer&, Scene&, float)>;

struct Scene {
    world::Map* map = nullptr;
    world::Person* me = nullptr;
    world::Person* watched = nullptr;
    std::vector<world::Person*> people;
    const world::Cars* cars = nullptr;
    const sky::Sky* sky = nullptr;
    double now = 0;          // server ms (wall clock on the backdrop)
    double frameClock = 0;   // ms
    world::Person* hovered = nullptr;
    bool backdrop = false;
    std::vector<EventCar> eventCars;
    std::vector<Pic> pics;
    const json::Value* angels = nullptr;  // [[u, v, t], ...]
    std::vector<Hook> groundHooks;
    std::vector<Hook> figureHooks;
    std::vector<Hook> overlayHooks;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Frame records
// ---------------------------------------------------------------------------------------------

// RGBA pixels of a texture, read when props are blended into an item.
struct PixelView {
    int32_t width = 0, height = 0;
    const uint8_t* rgba = nullptr;
    size_t bytes = 0;  // the length of the buffer rgba points into
    // Usable only when the buffer holds every pixel its size says: a picture whose size and
    // pixels disagree is never read past its end.
    explicit operator bool() const {
        return rgba && width > 0 && height > 0 && size_t(width) * size_t(height) * 4 <= bytes;
    }
};

// A view of a picture's RGBA pixels (rows from the top), empty when there are none.
inline PixelView pixelView(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    return PixelView{width, height, rgba.empty() ? nullptr : rgba.data(), rgba.size()};
}

enum ItemKind { ItemPerson = 0, ItemCar = 1, ItemPicture = 2 };

// One figure, car or picture of the frame.
struct Item {
    int32_t kind = ItemPerson;
    world::Person* person = nullptr;
    int32_t pose = 0, facing = 0;
    world::Pos pos;
    bool lying = false;
    float anchor[2] = {0, 0};       // projected feet, map pixels
    int32_t rect[4] = {0, 0, 0, 0};  // screen rectangle x, y, w, h in map pixels
    float fp[4] = {0, 0, 0, 0};
    float z = 0;
    float key = 0;
    int32_t srcX = 0, srcY = 0;
    float alpha = 1.0f;
    const plat::Tex* tex = nullptr;
    PixelView pixels;
    std::optional<world::Car> car;   // traffic cars
    int32_t eventCar = -1;           // index into the scene's eventCars
    int32_t pic = -1;                // index into the scene's pics
    bool mirror = false;
    int32_t scale = 1;
};

struct Label {
    int32_t item = 0;  // index into the frame's items
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;
};

struct Weather {
    float snow = 0, wet = 0;
    bool raining = false;
};

struct Particle {
    float x = 0, y = 0, speed = 0, size = 0, phase = 0;
    bool flake = false;
};

struct TexPool {
    int32_t width = 0, height = 0;
    std::vector<plat::Tex> textures;
    size_t used = 0;
};

struct GroundPicture {
    plat::Tex tex;
    float x = 0, y = 0;
};

struct PicturePiece {
    plat::Tex tex;
    int32_t sx = 0, sy = 0, w = 0, h = 0;
    float x = 0, y = 0;
};

struct IndoorLight {
    float u = 0, v = 0, height = 0;
};

struct TapMarker {
    int32_t col = 0, row = 0;
    bool on = false;
    double until = 0;  // frame clock, ms
};

struct DragOverlay {
    std::vector<PicturePiece> pieces;
    std::vector<world::Cell> cells;
    bool valid = false;
};

// Texture services the renderer needs beyond world::makeTexture; programs without a GPU
// (benchmarks, tests) put stand-ins here. Empty members use the platform's.
struct DynamicTexOps {
    std::function<plat::Tex(int w, int h)> make;
    std::function<void(const plat::Tex&, const uint8_t*)> update;
};
void setDynamicTexOps(DynamicTexOps ops);

// ---------------------------------------------------------------------------------------------
// [SECTION] Renderer
// ---------------------------------------------------------------------------------------------

class Renderer {
  public:
    // Camera
    int32_t zoom = 2;
    int32_t userStep = 0;
    int32_t fitted = 1;              // the zoom that fits the bound map (fitZoom's last value)
    float width = 0, height = 0;     // viewport, window pixels
    float uiScale = 1.0f;
    float camX = 0, camY = 0;        // window position of map pixel (0, 0)
    bool cameraSet = false;
    bool cameraResting = false;      // the last follow left the view on its target
    float centreX = 0, centreY = 0;  // map pixel shown at the viewport centre
    world::Map* map = nullptr;       // not owned
    bool indoor = false;

    // Per-map lists filled by the game shell and the homes subsystem
    std::vector<world::Cell> highlightCells, pathCells, guideCells;
    TapMarker tapMarker;
    std::vector<GroundPicture> groundPictures;
    std::vector<PicturePiece> picturePieces;
    std::vector<world::Prop>* overrideProps = nullptr;
    std::vector<IndoorLight> indoorLights;
    std::optional<DragOverlay> dragOverlay;
    std::vector<world::Cell> amberCells;

    Weather weather;

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Camera and projection
    ImVec2 toScreen(float u, float v, float h) const;    // window point; needs a bound map
    ImVec2 toWindow(float px, float py) const;           // map pixel to window point
    int32_t fitZoom() const;                             // 1 without a map
    void updateZoom();
    void resize(float w, float h, float scale);
    int32_t setMap(world::Map* m);                       // returns the new zoom
    void zoomBy(int32_t n);
    void follow(float x, float y, float dt, bool snap);
    world::Person* personAt(Scene& scene, float x, float y) const;
    void releaseTextures();

    // The frame
    void draw(ImDrawList* dl, Scene& scene, float dt);
    const plat::Tex& poolTex(int32_t w, int32_t h);
    const std::vector<Item>& items() const { return items_; }      // of the last frame
    const std::vector<Label>& labels() const { return labels_; }   // of the last frame

    // Weather and daylight
    Weather groundState(const Scene& scene) const;
    void drawWeather(ImDrawList* dl, Scene& scene, float dt);
    void drawParticles(ImDrawList* dl, const sky::Sky& sky, float dt);
    void drawWet(ImDrawList* dl, Scene& scene, const Weather& w);
    void drawAngels(ImDrawList* dl, Scene& scene);
    void drawAngel(ImDrawList* dl, float x, float y, float alpha);
    const std::vector<Particle>& particles() const { return particles_; }

    // Lights, signals and glows
    const plat::Tex& glowTex(int r, int g, int b);
    const plat::Tex& lampGlow();
    void drawIndoorLights(ImDrawList* dl, Scene& scene);
    void drawCarLights(ImDrawList* dl, Scene& scene);
    void drawEmergencyLights(ImDrawList* dl, Scene& scene);
    void drawSignals(ImDrawList* dl, Scene& scene);
    size_t glowCacheSize() const { return glowCache_.size(); }

    // Ground marks, labels and speech
    void drawMarks(ImDrawList* dl, Scene& scene);
    void drawCells(ImDrawList* dl, const std::vector<world::Cell>& cells, ImU32 fill,
                   ImU32 outline);
    void drawLabelsAndSpeech(ImDrawList* dl, Scene& scene);
    void drawSpeech(ImDrawList* dl, const std::string& said, double until, float x, float y,
                    double now);
    void drawGuideArrow(ImDrawList* dl, Scene& scene);

    // Draw-state switches that skip what is already set (each switch ends a draw command)
    void blend(ImDrawList* dl, int mode);
    void pixelated(ImDrawList* dl, bool on);

  private:
    friend struct FramePasses;

    // Ground, props and snow
    void drawChunks(ImDrawList* dl, bool snow);
    void drawGroundPictures(ImDrawList* dl);
    void makeSnowyTextures(const Scene& scene);
    std::vector<world::Prop>* propList();
    void drawProps(ImDrawList* dl, Scene& scene, float dt);

    // Items
    void buildItems(Scene& scene);
    void chooseCamera(Scene& scene, float dt);
    void drawItems(ImDrawList* dl, Scene& scene);
    void drawItem(ImDrawList* dl, Scene& scene, const Item& item);
    void drawSilhouettes(ImDrawList* dl);
    bool viewOverlaps(float x, float y, float w, float h) const;
    const Item* focusItem(const Scene& scene) const;
    void headGlow();  // makes the headlight and tail-light glows

    // Camera of the frame's view, map pixels
    float viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
    int blend_ = -1;       // -1 unknown
    int sampler_ = -1;     // -1 unknown, 0 linear, 1 point

    std::vector<Item> items_;
    std::vector<Label> labels_;
    std::vector<const Item*> silhouettes_;
    std::vector<std::string> fadedGroups_;
    std::vector<world::Prop>* drawnProps_ = nullptr;

    plat::Tex lampGlow_, redGlow_, blueGlow_, headGlow_, tailGlow_, angelTex_;
    std::map<int32_t, plat::Tex> glowCache_;
    std::vector<TexPool> pools_;
    std::vector<uint8_t> composite_;
    std::vector<Particle> particles_;
    std::string particleKind_;
    plat::Tex snowyAtlas_;
    const world::Map* snowyAtlasMap_ = nullptr;
    plat::Tex snowyCars_;

    std::vector<world::Prop> sortedProps_;
    const std::vector<world::Prop>* sortedSource_ = nullptr;
    size_t sortedCount_ = 0;
    int64_t sortedVersion_ = -1;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Free functions
// ---------------------------------------------------------------------------------------------

int32_t toPixel(double x);       // truncated toward 0, kept within +-2^28 map pixels; NaN 0
int32_t roundToInt(float x);     // floor(x + 0.5), kept within the same range
int32_t baseZoom(bool indoor, float uiScale);           // max(1, lround(k * scale))
// Footprints x, y, w, h in map units: the first is drawn before the second.
bool drawsBefore(const float a[4], float keyA, const float b[4], float keyB);
// Props in drawing order: footprint edges first, key fp.x + fp.y + 0.001 z between them.
std::vector<world::Prop> sortProps(std::vector<world::Prop> props);
// The prop lies in front of the item: footprints first, then height.
bool propInFront(const world::Prop& p, const Item& it);
// Stable insertion sort of the frame's items into depth order.
void sortItems(std::vector<Item>& items);
// The fixed-point hash of the snow cover, as a value in [0, 1).
float hashNoise(uint32_t n);
// Snow lying on a picture (ground mode for chunks, sprite mode for atlases and cars).
std::vector<uint8_t> snowCover(const uint8_t* rgba, int32_t width, int32_t height, bool ground);
// The 128 x 128 RGBA glow of a colour (warm: the street lamp's orange fall-off).
std::vector<uint8_t> glowPixels(int r, int g, int b, bool warm);
plat::Tex makeGlow(int r, int g, int b, bool warm);
// Signal state of an axis ("u" or "v") at a junction: 0 red, 1 yellow, 2 green.
int signalState(const json::Value& signals, double now, const std::string& axis,
                int junction);
// The daylight, theme and weather multiply tint at a time, channels 0..255.
struct Tint {
    float r = 255, g = 255, b = 255;
};
Tint skyTint(const sky::Sky& sky, double now);
// Car light strength 0..1 from the weather's gloom and the night.
float carLightStrength(const sky::Sky& sky, double now);
// Weather particles for a viewport: rain drops or snow flakes.
int particleCount(const std::string& kind, const std::string& strength, float w, float h,
                  float scale);
float random01();  // the renderer's own mt19937 seeded with 12345
// A speech bubble shows at most as many characters as the chat bar lets a player type: a line
// of 2 KB over each of hundreds of figures would otherwise be laid out every frame. The chat log
// keeps the whole line.
constexpr size_t kSpeechChars = 120;
// The line a bubble shows: the whole line up to kSpeechChars characters, else its first
// kSpeechChars whole characters and "…".
std::string speechShown(std::string_view said);
// Bubbles drawn a frame, those of figures and pictures in view first, front ones first: a place
// of 500 citizens all speaking would otherwise draw more vertices than a frame may hold. As many
// as a 1280 x 800 window shows of three-line bubbles side by side.
constexpr int kMaxBubbles = 64;
// Moves a new label up past the last placed label it overlaps, at most six times.
void stackLabel(const std::vector<Label>& placed, Label& label, float scale);
// A figure laid flat on the ground (snow angels).
void drawLying(ImDrawList* dl, const world::Sheet& sheet, int pose, float x, float y,
               float zoom, float alpha);
// The window corners of a cell shrunk by inset map units, at the ground height there.
std::array<ImVec2, 4> cellQuad(const world::Map& map, const Renderer& r, int32_t col,
                               int32_t row, float inset);

}  // namespace render
