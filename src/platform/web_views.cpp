// Embedded web views: the plat:: services over one set of view records and the WebKitGTK
// browser, made on first use. The browser's profile is the data folder's "webview" folder.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/warm.h"
#include "platform/web_view_records.h"
#include "platform/webkit_browser.h"

namespace plat {
namespace {

// Never destroyed: the browser's windows and GLib objects must not be torn down by static
// destructors after the window is gone.
WebViews& views() {
    static WebViews* records = new WebViews(makeWebkitBrowser(joinPath(dataDir(), "webview")));
    return *records;
}

// TC_WEB_WARM=0 keeps the engine from starting ahead of the first view, so a test can take the
// client through the loading screen, the form and the gates with no engine in the run.
bool warmHeld() {
    static const bool held = [] {
        const char* value = std::getenv("TC_WEB_WARM");
        return value && std::strcmp(value, "0") == 0;
    }();
    return held;
}

}  // namespace

void webOpen(int id, const std::string& address) { views().open(id, address); }

void webPlace(int id, float x, float y, float w, float h, bool visible) {
    views().place(id, x, y, w, h, visible);
}

void webShape(int id, const std::vector<float>& polygon) { views().shape(id, polygon); }
void webScript(int id, const std::string& script) { views().script(id, script); }
bool webPoll(int& id, std::string& text) { return views().poll(id, text); }
void webClose(int id) { views().close(id); }
void webCloseAll() { views().closeAll(); }
void webPump() { views().pump(); }
void webForgetCookie(const std::string& address, const std::string& name) {
    views().forgetCookie(address, name);
}
// Only under a real window: the engine is started on the main window's display, and programs
// without one (the unit tests) must not load it at all.
void webWarm() {
    if (SDL_GL_GetCurrentWindow() && !warmHeld()) views().warm();
}
bool webWarmed() { return !SDL_GL_GetCurrentWindow() || warmHeld() || views().warmed(); }

}  // namespace plat
