// The program entry: command line, window, OpenGL context, the GUI library, the frame loop that
// hands every frame to the game shell, and the shutdown order.
//
//   [SECTION] Window
//   [SECTION] Frame loop
//   [SECTION] Entry
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "game/shell/shell.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl2.h"
#include "interface/fonts.h"
#include "interface/input.h"
#include "network/net.h"
#include "platform/script_runner.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace {

constexpr float kClear[3] = {0.81f, 0.91f, 0.96f};
constexpr double kMaxFrameTime = 0.1;
constexpr int kIdleWaitMs = 100;
constexpr double kPaceSeconds = 1.0 / 60.0;

// ---------------------------------------------------------------------------------------------
// [SECTION] Window
// ---------------------------------------------------------------------------------------------

// Display DPI / 96 of the primary display; TC_UI_SCALE pins it (tests use 1).
float displayScale() {
    if (const char* env = std::getenv("TC_UI_SCALE"); env && *env) {
        const float s = static_cast<float>(std::atof(env));
        if (s > 0) return s;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0 || hdpi <= 0) return 1.0f;
    return std::clamp(hdpi / 96.0f, 0.5f, 4.0f);
}

struct Placement {
    int x, y, w, h;
};

// Client size = design size x scale; at (80, 40) for scripted runs and shots, else centred in
// the usable display bounds and shrunk to fit them.
Placement placeWindow(const plat::Options& o, float scale, bool scripted) {
    Placement p{};
    p.w = static_cast<int>(static_cast<float>(o.width) * scale);
    p.h = static_cast<int>(static_cast<float>(o.height) * scale);
    if (scripted || !o.shot.empty()) {
        p.x = 80;
        p.y = 40;
        return p;
    }
    SDL_Rect area{0, 0, 1920, 1080};
    SDL_GetDisplayUsableBounds(0, &area);
    p.w = std::min(p.w, area.w);
    p.h = std::min(p.h, area.h);
    p.x = area.x + std::max(0, (area.w - p.w) / 2);
    p.y = area.y + std::max(0, (area.h - p.h) / 2);
    return p;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Frame loop
// ---------------------------------------------------------------------------------------------

struct Loop {
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    plat::Options options;
    bool scripted = false;
    bool resizePending = false;
    bool exposed = true;           // the window needs its picture again
    uint64_t shownSignature = 0;   // draw data of the frame on screen
};

void handleEvent(Loop& loop, const SDL_Event& e) {
    if (plat::sys::takeWake(e.type)) return;
    ImGui_ImplSDL2_ProcessEvent(&e);
    plat::textEvent(&e);
    if (e.type == SDL_QUIT) plat::quit();
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == loop.windowId) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) plat::quit();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) loop.resizePending = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) loop.exposed = true;
    }
}

// CPU time of this thread: a frame's own work, whatever else the machine is doing.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void runLoop(Loop& loop) {
    using Clock = std::chrono::steady_clock;
    const double start = ui::now();
    double previous = start;
    bool shotTaken = false;
    while (!plat::quitting()) {
        const auto frameStart = Clock::now();
        const double cpuStart = threadCpuMs();
        // Idle wait: nothing animates, no request is outstanding, nothing scripted (a script
        // that has run out without a quit leaves the window idle, as the start-up benchmark's
        // idle measure has it).
        SDL_Event e;
        const bool idle = !game::wantsFrame() && loop.options.shot.empty() &&
                          !(loop.scripted && plat::scriptPending());
        if (idle && SDL_WaitEventTimeout(&e, kIdleWaitMs)) handleEvent(loop, e);
        while (SDL_PollEvent(&e)) handleEvent(loop, e);
        if (plat::quitting()) break;

        if (loop.resizePending && !(SDL_GetWindowFlags(loop.window) & SDL_WINDOW_MINIMIZED)) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(loop.window, &w, &h);
            plat::sys::resizeTarget(w, h);
            loop.resizePending = false;
        }
        plat::sys::deleteFreedTextures();

        const double now = ui::now();
        const float dt = static_cast<float>(std::min(now - previous, kMaxFrameTime));
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        const double elapsed = now - start;
        if (loop.scripted && !plat::stepScript(elapsed)) break;
        previous = now;

        ImGui::NewFrame();
        plat::pumpText();
        plat::webPump();
        const ImGuiIO& io = ImGui::GetIO();
        game::frame(io.DisplaySize.x, io.DisplaySize.y, dt);
        ImGui::Render();

        // An idle frame that would draw exactly what is on screen is not drawn again.
        ImDrawData* drawData = ImGui::GetDrawData();
        const uint64_t signature = plat::sys::drawSignature(drawData);
        std::string shotPath = plat::sys::takeScreenshotRequest();
        if (idle && !loop.exposed && signature == loop.shownSignature && shotPath.empty() &&
            plat::sys::texturesSettled(drawData)) {
            continue;
        }
        loop.shownSignature = signature;
        loop.exposed = false;

        // A frame to be saved is drawn offscreen as well: a hidden or covered window's own
        // pixels are undefined, the offscreen target's are the real frame.
        const bool optionShot =
            !loop.options.shot.empty() && !shotTaken && elapsed > loop.options.after;
        if (!shotPath.empty() || optionShot) {
            plat::sys::beginTarget(kClear[0], kClear[1], kClear[2], true);
            ImGui_ImplOpenGL3_RenderDrawData(drawData);
            if (!shotPath.empty()) plat::screenshot(shotPath);
            if (optionShot) {
                plat::screenshot(loop.options.shot);
                plat::quit();
                shotTaken = true;
            }
        }
        plat::sys::beginTarget(kClear[0], kClear[1], kClear[2], false);
        ImGui_ImplOpenGL3_RenderDrawData(drawData);
        SDL_GL_SwapWindow(loop.window);

        // Where the swap does not wait for the display (Xvfb, a hidden window), pace frames to
        // about 60 a second so scripted runs do not spin a core.
        const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
        plat::sys::noteFrame(threadCpuMs() - cpuStart, spent * 1000.0);
        if (spent < kPaceSeconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kPaceSeconds - spent));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Entry
// ---------------------------------------------------------------------------------------------

int run(int argc, char** argv) {
    plat::installCrashHandler();
    plat::keepFreedMemory();
    plat::httpInit();  // before SDL or anything else can start a thread
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    Loop loop;
    // A script's "game" and "until" lines ask the game shell's console.
    loop.options = plat::readOptions(
        args, [](const std::string& path) { return plat::loadScript(path, game::console); });
    if (loop.options.scriptUnreadable) return 2;
    loop.scripted = plat::scriptActive();
    plat::setDataOverride(loop.options.data);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tambercity: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");

    const float scale = displayScale();
    const Placement p = placeWindow(loop.options, scale, loop.scripted);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                         (loop.options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    loop.window = SDL_CreateWindow("TamberCity", p.x, p.y, p.w, p.h, flags);
    SDL_GLContext gl = loop.window ? SDL_GL_CreateContext(loop.window) : nullptr;
    if (!gl || !plat::sys::gpuInit()) {
        std::fprintf(stderr, "tambercity: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(loop.window, gl);
    SDL_GL_SetSwapInterval(1);
    loop.windowId = SDL_GetWindowID(loop.window);
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    // Without an event of its own the loop still wakes at least every 100 ms.
    plat::sys::setWakeEvent(wakeEvent == static_cast<Uint32>(-1) ? 0 : wakeEvent);
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(loop.window, &w, &h);
        plat::sys::resizeTarget(w, h);
    }

    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(loop.window, gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    plat::sys::setUiScale(scale);

    ui::loadFonts();
    net::init();
    game::start(loop.options.server);

    runLoop(loop);

    net::shutdown();
    plat::httpShutdown();
    game::shutdown();
    plat::webCloseAll();
    plat::sys::gpuShutdown();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(loop.window);
    SDL_Quit();
    std::fflush(nullptr);
    // Immediate exit: detached network threads end with the process, no static destructors run.
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
