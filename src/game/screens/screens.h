// Video screens: three fixed slots (0 the theater, 1 the home TV, 2 the pocket player), each
// shown in the embedded web view of the same id. A feature describes its screen every frame with
// setScreen; drawScreens, once at the end of the frame, loads, places, clips and adjusts the web
// views to match and closes the view of every slot nobody described. The player page reports
// back through web messages ("ready", "info"), read with screenState. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/layers.h"

namespace game {

// What a feature wants of its slot this frame.
struct ScreenRequest {
    std::string video;       // never empty
    double start = 0;        // seconds; where a fresh load starts playing
    ui::Rect rect;           // window pixels
    bool visible = false;
    bool mute = false;
    bool controls = false;
    std::vector<float> shape;  // clip polygon, x, y pairs; fewer than three points: none
};

// What the page last reported.
struct ScreenInfo {
    double duration = 0;  // seconds; 0 until a positive duration arrives
    double time = 0;      // seconds
    int state = -2;       // -2: nothing since the load; 0: ended
    bool ready = false;
};

struct ScreenSlot {
    bool open = false;
    std::string video;
    int volume = -1;  // level last handed to the page
    int mute = -1;    // 0 or 1 last handed to the page
    std::optional<ScreenRequest> request;
    ScreenInfo info;
};

inline constexpr int kScreenSlots = 3;

void setScreen(int slot, const std::string& video, double start, const ui::Rect& rect, bool visible,
               bool mute, bool controls, const std::vector<float>& shape);
const ScreenInfo& screenState(int slot);  // slots outside 0..2: {0, 0, -2, false}
void drawScreens();   // the update, once per frame at every stage
void closeScreens();  // sign-out and shutdown
std::string urlEncode(const std::string& text);

namespace screens {

// The web views as the update uses them; the real one forwards to the platform layer.
class Views {
public:
    virtual ~Views() = default;
    virtual void open(int id, const std::string& address) = 0;
    virtual void place(int id, float x, float y, float w, float h, bool visible) = 0;
    virtual void shape(int id, const std::vector<float>& polygon) = 0;
    virtual void script(int id, const std::string& script) = 0;
    virtual bool poll(int& id, std::string& text) = 0;
    virtual void close(int id) = 0;
};

// What the update reads of the rest of the client each frame.
struct Frame {
    bool hidden = false;           // not in town, a panel or sheet, a popup or the talk box
    int volume[kScreenSlots] = {};  // the level each slot follows, 0..100
    std::string base;              // the server's base address
};

// The player page's address, or "" when the base is not an http(s) address.
std::string playerAddress(const std::string& base, const ScreenRequest& r, int volume);
// One update over the given views; returns whether a page message asked for a redraw.
bool update(Views& views, const Frame& frame);
void closeAll(Views& views);
const ScreenSlot& slot(int n);  // tests and diagnostics; n in 0..2
void reset();                   // every slot to its initial state, no view touched (tests)

}  // namespace screens
}  // namespace game
