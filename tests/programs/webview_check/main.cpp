// A test-only program for the embedded web views. Started with "--server <address>", it opens
// view 0 on <address>/webview/check.html, places it at (100, 100) 400 x 300 and clips it to the
// diamond inscribed in that rectangle, then walks through these steps, printing one line each:
//   ready          the page's "ready" string message arrived through the queue
//   echo           a script run in the page posted "echo:abc" back
//   shown.png      a screenshot of the window (its X11 contents, child surfaces included)
//   hidden.png     the same after hiding the view; the page's timer keeps ticking meanwhile
//   again.png      after showing it again, without a reload
//   done           with the count of "ready" messages and anything else the queue held
// Every step has a deadline; a step that misses it prints "timeout <step>" and the run ends.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "game/shell/shell.h"
#include "imgui.h"
#include "platform/platform.h"

namespace {

constexpr float kX = 100, kY = 100, kW = 400, kH = 300;

std::string gServer;
int gStep = 0;
double gStepStart = 0;
bool gVisible = true;
int gReady = 0;
int gTicksHidden = -1;
std::vector<std::string> gOthers;
std::string gLast;

void say(const std::string& line) {
    std::printf("webview_check: %s\n", line.c_str());
    std::fflush(stdout);
}

// The window's X11 contents as the display shows them, child surfaces included.
bool screenshot(const std::string& path) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* dpy = info.info.x11.display;
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, info.info.x11.window, &attrs);
    XImage* img = XGetImage(dpy, info.info.x11.window, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (!img) return false;
    std::vector<unsigned char> rgb(static_cast<size_t>(attrs.width) * attrs.height * 3);
    for (int y = 0; y < attrs.height; ++y) {
        for (int x = 0; x < attrs.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            unsigned char* o = &rgb[(static_cast<size_t>(y) * attrs.width + x) * 3];
            o[0] = static_cast<unsigned char>((p & img->red_mask) >> 16);
            o[1] = static_cast<unsigned char>((p & img->green_mask) >> 8);
            o[2] = static_cast<unsigned char>(p & img->blue_mask);
        }
    }
    XDestroyImage(img);
    return stbi_write_png(path.c_str(), attrs.width, attrs.height, 3, rgb.data(),
                          attrs.width * 3) != 0;
}

void next(double now) {
    ++gStep;
    gStepStart = now;
}

}  // namespace

namespace game {

void start(const std::string& server) { gServer = server; }

void frame(float, float, float) {
    const double now = ImGui::GetTime();
    if (gStep == 0) {
        plat::webOpen(0, gServer + "/webview/check.html");
        next(now);
    }
    plat::webPlace(0, kX, kY, kW, kH, gVisible);
    plat::webShape(0, {kX + kW / 2, kY, kX + kW, kY + kH / 2, kX + kW / 2, kY + kH, kX, kY + kH / 2});

    int id = 0;
    std::string text;
    while (plat::webPoll(id, text)) {
        if (text == "ready") {
            ++gReady;
        } else if (text.rfind("ticks:", 0) == 0 || text.rfind("echo:", 0) == 0) {
            gLast = text;
        } else {
            gOthers.push_back(std::to_string(id) + " " + text);
        }
    }

    const double waited = now - gStepStart;
    const struct {
        const char* name;
        double deadline;
    } steps[] = {{"", 0}, {"ready", 30}, {"echo", 10}, {"shown", 10}, {"hidden", 10},
                 {"ticking", 10}, {"again", 10}};
    if (gStep < 7 && waited > steps[gStep].deadline) {
        say(std::string("timeout ") + steps[gStep].name);
        plat::quit();
        return;
    }
    switch (gStep) {
        case 1:  // the page loads and says it is ready
            if (gReady > 0) {
                say("ready");
                plat::webScript(0, "window.tc && tc.echo('abc')");
                next(now);
            }
            break;
        case 2:
            if (gLast == "echo:abc") {
                say("echo");
                next(now);
            }
            break;
        case 3:  // a few frames for the page to paint, then the shown view
            if (waited > 1.0) {
                say(screenshot("shown.png") ? "shown.png" : "no screenshot");
                gVisible = false;
                next(now);
            }
            break;
        case 4:
            if (waited > 0.5) {
                say(screenshot("hidden.png") ? "hidden.png" : "no screenshot");
                plat::webScript(0, "window.tc && tc.ticks()");
                next(now);
            }
            break;
        case 5:  // the hidden page's timer: asked twice, half a second apart
            if (gLast.rfind("ticks:", 0) == 0 && gTicksHidden < 0) {
                gTicksHidden = std::stoi(gLast.substr(6));
                gLast.clear();
                gStepStart = now;
            } else if (gTicksHidden >= 0 && waited > 0.5 && gLast.empty()) {
                plat::webScript(0, "window.tc && tc.ticks()");
                gLast = "asked";
            } else if (gTicksHidden >= 0 && gLast.rfind("ticks:", 0) == 0) {
                const int later = std::stoi(gLast.substr(6));
                say("ticking " + std::to_string(gTicksHidden) + " " + std::to_string(later));
                gVisible = true;
                next(now);
            }
            break;
        case 6:
            if (waited > 0.5) {
                say(screenshot("again.png") ? "again.png" : "no screenshot");
                std::string others;
                for (const std::string& o : gOthers) others += " [" + o + "]";
                say("done ready=" + std::to_string(gReady) + others);
                next(now);
                plat::quit();
            }
            break;
        default:
            break;
    }
}

void shutdown() {}

std::string console(const std::string& command) { return "webview_check: " + command; }

}  // namespace game
