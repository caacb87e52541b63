// Script lines are a command word and its text: "wait" seconds moves the schedule on, and the
// other commands run once the frame loop's elapsed time reaches it. "until" holds the schedule
// until the console's answer shows what it waits for (or its time runs out), and the rest of
// the schedule moves on by as long as it held. Input spans frames: a tap presses in one frame
// and releases in the next; a drag presses, then moves in eighths over nine frames and
// releases on the ninth; typed text and keys are given a frame of their own. No command runs
// while a gesture does or while the GUI library still holds input it has not handed to a
// frame, so a slow machine sees the same sequence of input as a fast one.
// A frame hands input to the controls as it draws them: what was drawn before the control that
// took a tap shows the tap only in the next frame, and a console command changes what the
// next frame draws. So "until" first asks the console in the step after a whole frame has been
// drawn since the last scripted input (a frame that began with the tap handled, or after the
// console command), and its answer never speaks of a frame from before that input.
#include "platform/script_runner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <utility>

#include "imgui.h"
#include "imgui_internal.h"
#include "network/net.h"
#include "platform/platform.h"

namespace plat {
namespace {

struct Command {
    double at = 0;
    std::string name;
    std::string text;
    float a = 0, b = 0, c = 0, d = 0;
    std::string ask, want;  // "until": the console command and the text its answer must hold
};

// How long "quit" waits for the real-time messages still on their way to the server.
constexpr double kQuitDrainSeconds = 10;

struct Gesture {
    int framesLeft = 0;
    float start[2] = {0, 0};
    float target[2] = {0, 0};
    bool pointerHeld = false;  // once scripted, the pointer stays where the script put it
    ImGuiKey pendingKey = ImGuiKey_None;
};

std::deque<Command> gQueue;
std::string gFolder = ".";
ScriptConsole gConsole;     // the program's, handed over with the script
bool gActive = false;
Gesture gGesture;
double gShift = 0;          // how far "until" commands have moved the schedule on
double gHeldSince = -1;     // when the command at the front started holding the queue
long gStep = 0;             // steps taken, one a frame
long gAskFrom = 0;          // the first step at which "until" may ask the console

// Input queued in this step is handed to this step's frame (or, trickled, a later one, which
// holds the queue meanwhile): the frame after it is the first to begin with it handled, and
// the step after that one the first whose console answers speak of it.
void inputGiven() { gAskFrom = std::max(gAskFrom, gStep + 2); }

// "until <seconds> <console command> | <text>": the answer must contain the text, or must not
// when the text starts with "!".
bool parseUntil(Command& c) {
    const size_t blank = c.text.find(' ');
    const size_t bar = c.text.find(" | ");
    if (blank == std::string::npos || bar == std::string::npos || bar <= blank) return false;
    c.a = static_cast<float>(std::atof(c.text.substr(0, blank).c_str()));
    c.ask = c.text.substr(blank + 1, bar - blank - 1);
    c.want = c.text.substr(bar + 3);
    return !c.ask.empty() && !c.want.empty();
}

bool inputPending() {
    const ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (!ctx) return false;
    for (const ImGuiInputEvent& e : ctx->InputEventsQueue) {
        if (e.Type == ImGuiInputEventType_Key || e.Type == ImGuiInputEventType_Text ||
            e.Type == ImGuiInputEventType_MouseButton)
            return true;
    }
    return false;
}

bool satisfied(const std::string& answer, const std::string& want) {
    if (want.size() > 1 && want[0] == '!') return answer.find(want.substr(1)) == std::string::npos;
    return answer.find(want) != std::string::npos;
}

std::string absoluteFolder(const std::string& path) {
    std::string abs = path;
    if (abs.empty() || abs[0] != '/') {
        char cwd[4096];
        abs = joinPath(getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("."), abs);
    }
    const size_t slash = abs.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : abs.substr(0, slash);
}

void press(float x0, float y0, float x1, float y1, int frames) {
    Gesture& g = gGesture;
    g.start[0] = x0, g.start[1] = y0;
    g.target[0] = x1, g.target[1] = y1;
    g.framesLeft = frames;
    g.pointerHeld = true;
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(x0, y0);
    io.AddMouseButtonEvent(0, true);
    inputGiven();
}

void appendLogLine(const std::string& command, const std::string& answer) {
    if (FILE* f = std::fopen(joinPath(gFolder, "game.log").c_str(), "a")) {
        std::fprintf(f, "%s -> %s\n", command.c_str(), answer.c_str());
        std::fclose(f);
    }
}

std::string consoleAnswer(const std::string& command) {
    return gConsole ? gConsole(command) : "no console";
}

void appendGameLog(const std::string& command) { appendLogLine(command, consoleAnswer(command)); }

// Runs one command; true when it ends this frame's step.
bool run(const Command& c) {
    ImGuiIO& io = ImGui::GetIO();
    if (c.name == "tap") {
        press(c.a, c.b, c.a, c.b, 1);
        return true;
    }
    if (c.name == "drag") {
        press(c.a, c.b, c.c, c.d, 9);
        return true;
    }
    if (c.name == "type") {
        io.AddInputCharactersUTF8(c.text.c_str());
        inputGiven();
        return true;
    }
    if (c.name == "key") {
        const ImGuiKey key = c.text == "esc"    ? ImGuiKey_Escape
                             : c.text == "back" ? ImGuiKey_Backspace
                                                : ImGuiKey_Enter;
        io.AddKeyEvent(key, true);
        gGesture.pendingKey = key;
        inputGiven();
        return true;
    }
    if (c.name == "shot") {
        requestScreenshot(joinPath(gFolder, c.text));
        return true;
    }
    if (c.name == "game") {
        appendGameLog(c.text);
        gAskFrom = std::max(gAskFrom, gStep + 1);  // this step's frame is the first to show it
        return false;
    }
    if (c.name == "frames") {  // frame statistics since the last "frames", for long runs
        const FrameStats s = takeFrameStats();
        char line[200];
        std::snprintf(line, sizeof line,
                      "{\"frames\":%lld,\"worstCpuMs\":%.2f,\"worstWallMs\":%.2f,\"textures\":%lld}",
                      static_cast<long long>(s.frames), s.worstCpuMs, s.worstWallMs,
                      static_cast<long long>(s.textures));
        appendLogLine("frames", line);
        return false;
    }
    return false;  // unknown words are skipped
}

}  // namespace

bool loadScript(const std::string& path, ScriptConsole console) {
    std::ifstream in(path);
    if (!in) return false;
    gFolder = absoluteFolder(path);
    gConsole = std::move(console);
    double schedule = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        const size_t blank = line.find(' ');
        Command c;
        c.name = line.substr(0, blank);
        c.text = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (c.name == "wait") {
            schedule += std::atof(c.text.c_str());
            continue;
        }
        c.at = schedule;
        if (c.name == "until") {
            if (!parseUntil(c)) {
                appendLogLine("until", "bad line: " + c.text);
                continue;
            }
        } else {
            std::sscanf(c.text.c_str(), "%f %f %f %f", &c.a, &c.b, &c.c, &c.d);
        }
        gQueue.push_back(std::move(c));
        gActive = true;
    }
    return true;
}

bool scriptActive() { return gActive; }

bool scriptPending() {
    return gActive && (!gQueue.empty() || gGesture.framesLeft > 0 || gGesture.pendingKey != ImGuiKey_None);
}

void resetScript() {
    gQueue.clear();
    gFolder.assign(1, '.');
    gConsole = nullptr;
    gActive = false;
    gGesture = Gesture{};
    gShift = 0;
    gHeldSince = -1;
    gStep = 0;
    gAskFrom = 0;
}

bool stepScript(double elapsed) {
    ImGuiIO& io = ImGui::GetIO();
    Gesture& g = gGesture;
    ++gStep;
    if (g.framesLeft > 0) {
        const float t = g.framesLeft > 1 ? 1 - static_cast<float>(g.framesLeft - 1) * 0.125f : 1;
        io.AddMousePosEvent(g.start[0] + (g.target[0] - g.start[0]) * t,
                            g.start[1] + (g.target[1] - g.start[1]) * t);
        if (--g.framesLeft == 0) io.AddMouseButtonEvent(0, false);
        inputGiven();
        return true;
    }
    if (g.pendingKey != ImGuiKey_None) {
        io.AddKeyEvent(g.pendingKey, false);
        g.pendingKey = ImGuiKey_None;
        inputGiven();
    }
    // Keys, text or buttons the GUI library trickled over to a later frame are still queued:
    // what the script does next must come after them. (Pointer positions are left out: the
    // back end may queue the desktop pointer's every frame.)
    if (inputPending()) {
        inputGiven();
        return true;
    }
    if (g.pointerHeld) io.AddMousePosEvent(g.target[0], g.target[1]);

    while (!gQueue.empty() && elapsed >= gQueue.front().at + gShift) {
        Command& front = gQueue.front();
        if (gHeldSince < 0) gHeldSince = elapsed;
        const double held = elapsed - gHeldSince;
        if (front.name == "until") {
            if (gStep < gAskFrom) return true;  // no frame has yet drawn what came before
            const std::string answer = consoleAnswer(front.ask);
            const bool ok = satisfied(answer, front.want);
            if (!ok && held < front.a) return true;  // asked again next frame
            char when[96];
            std::snprintf(when, sizeof when, " after %.2f s at %.2f s", held, elapsed);
            appendLogLine("until " + front.ask + " | " + front.want,
                          ok ? std::string("ok") + when
                             : std::string("timed out") + when + ": " + answer.substr(0, 600));
            gShift = elapsed - front.at;
        } else if (front.name == "quit" && net::rtUnsent() > 0 && held < kQuitDrainSeconds) {
            return true;  // the last messages reach the server before the client ends
        }
        const Command c = std::move(front);
        gQueue.pop_front();
        gHeldSince = -1;
        if (c.name == "quit") return false;
        if (c.name != "until" && run(c)) break;
    }
    return true;
}

}  // namespace plat
