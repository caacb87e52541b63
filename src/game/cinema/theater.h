// The theater: the record the server sends (what plays and since when, the queue, skip votes),
// the per-frame sync of video screen slot 0 on the wall or on the theater page, the reports of a
// video's length and end, the wall screen's geometry, the persisted mute choice, the room number
// and the text look-ups. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "game/screens/screens.h"
#include "interface/layers.h"

struct ImDrawList;
namespace world {
struct Map;
}
namespace render {
class Renderer;
struct Scene;
}

namespace game::cinema {

struct Point {
    float x = 0, y = 0;
};
// The wall screen's window corners: top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Point p[4];
};

// The theater feature's state (file-local to the feature in use; exposed for its page and tests).
struct Theater {
    json::Value record;  // the current theater record; null outside the theater
    std::string lastKey;  // "id@at" of the play last seen
    bool lengthSent = false, endedSent = false;
    int muteCache = -1;
    bool wasSeated = false;
    bool pageOpen = false, pageBySitting = false;
    ui::Rect pageRect;
    std::vector<float> pageShape;  // what shows of the video on the page (window pixels)
};
Theater& theater();
extern const int pageId;  // its address identifies the theater page

void onTheater(const json::Value& msg);
void enter(world::Map* map, const json::Value& msg);
void tick();
void drawScreen(ImDrawList* list, render::Renderer& r, render::Scene& scene);
std::string text(const char* key);  // the game text at "cinema." + key
bool muted();
void setMuted(bool on);
int roomNumber();

// Pure parts.
struct Screen {
    float u0 = 0, u1 = 0, h0 = 0, h1 = 0;
};
Screen screenOf(const json::Value& mapDoc);  // "screen" [u0, u1, h0, h1]; non-numbers 0
ui::Rect wallRect(const Quad& q);             // 16:9, as wide as the top edge, centred on its height
std::vector<float> wallShape(const Quad& q);  // the corners as eight floats
int roomNumberOf(std::string_view instance);  // after the first ":"; 0 without; saturated
Quad screenQuad(const render::Renderer& r);  // of the map the renderer is bound to
bool muteFileSaysMuted(std::string_view content);
// Whether a tap at unzoomed map pixel (x, y) lies on the wall screen (edges inclusive).
bool onWall(const Screen& s, int originX, int originY, float x, float y);
// Steps after the map check: sets slot 0 and sends the reports. `clock` is the server clock (ms).
void sync(double clock, const Quad& wall, bool fullPageOpen, bool theaterPageOpen,
          const ScreenInfo& report);

}  // namespace game::cinema
