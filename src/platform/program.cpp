// Process-wide flags the entry owns: the quit flag, the interface scale, the pending screenshot
// and the wake-up event that ends the loop's idle wait from any thread.
#include <SDL.h>
#include <malloc.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/system.h"

namespace plat {
namespace {

bool gQuit = false;
float gScale = 1.0f;
std::string gShot;
std::atomic<Uint32> gWakeType{0};
// Set while a wake event is in SDL's queue: a burst of completions or real-time messages then
// raises one event, not one each, so it cannot fill SDL's bounded queue and push out input.
std::atomic<bool> gWakePending{false};

}  // namespace

void quit() { gQuit = true; }
bool quitting() { return gQuit; }
float uiScale() { return gScale; }
void requestScreenshot(std::string path) { gShot = std::move(path); }

void wakeLoop() {
    const Uint32 type = gWakeType.load();
    if (type == 0 || gWakePending.exchange(true)) return;
    SDL_Event e{};
    e.type = type;
    if (SDL_PushEvent(&e) != 1) gWakePending = false;  // not queued: the next call tries again
}

// Parsing a map document allocates tens of megabytes in small pieces and frees them at once;
// the C library would hand that memory back to the system after every parse and fault it in
// again on the next. Keeping it makes large documents parse about a third faster.
void keepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

namespace sys {

void setUiScale(float scale) { gScale = scale > 0 ? scale : 1.0f; }
void setWakeEvent(unsigned int type) {
    gWakeType = type;
    gWakePending = false;
}

// Cleared before the frame takes its messages and completions, so anything that arrives later
// raises a new wake.
bool takeWake(unsigned int eventType) {
    if (eventType == 0 || eventType != gWakeType.load()) return false;
    gWakePending = false;
    return true;
}
std::string takeScreenshotRequest() {
    std::string path;
    path.swap(gShot);
    return path;
}

}  // namespace sys
}  // namespace plat
