// Script lines are a command word and its text: "wait" seconds moves the schedule on, and the
// other commands run once the frame loop's elapsed time reaches it. Pointer gestures span
// frames: a tap presses in one frame and releases in the next; a drag presses, then moves in
// eighths over nine frames and releases on the ninth. No command runs while a gesture does.
#include "platform/script_runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "game/shell/shell.h"
#include "imgui.h"
#include "platform/platform.h"

namespace plat {
namespace {

struct Command {
    double at = 0;
    std::string name;
    std::string text;
    float a = 0, b = 0, c = 0, d = 0;
};

struct Gesture {
    int framesLeft = 0;
    float start[2] = {0, 0};
    float target[2] = {0, 0};
    bool pointerHeld = false;  // once scripted, the pointer stays where the script put it
    ImGuiKey pendingKey = ImGuiKey_None;
};

std::deque<Command> gQueue;
std::string gFolder = ".";
bool gActive = false;
Gesture gGesture;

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
}

void appendLogLine(const std::string& command, const std::string& answer) {
    if (FILE* f = std::fopen(joinPath(gFolder, "game.log").c_str(), "a")) {
        std::fprintf(f, "%s -> %s\n", command.c_str(), answer.c_str());
        std::fclose(f);
    }
}

void appendGameLog(const std::string& command) { appendLogLine(command, game::console(command)); }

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
        return false;
    }
    if (c.name == "key") {
        const ImGuiKey key = c.text == "esc"    ? ImGuiKey_Escape
                             : c.text == "back" ? ImGuiKey_Backspace
                                                : ImGuiKey_Enter;
        io.AddKeyEvent(key, true);
        gGesture.pendingKey = key;
        return true;
    }
    if (c.name == "shot") {
        requestScreenshot(joinPath(gFolder, c.text));
        return true;
    }
    if (c.name == "game") {
        appendGameLog(c.text);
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

bool loadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    gFolder = absoluteFolder(path);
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
        std::sscanf(c.text.c_str(), "%f %f %f %f", &c.a, &c.b, &c.c, &c.d);
        gQueue.push_back(std::move(c));
        gActive = true;
    }
    return true;
}

bool scriptActive() { return gActive; }

void resetScript() {
    gQueue.clear();
    gFolder.assign(1, '.');
    gActive = false;
    gGesture = Gesture{};
}

bool stepScript(double elapsed) {
    ImGuiIO& io = ImGui::GetIO();
    Gesture& g = gGesture;
    if (g.framesLeft > 0) {
        const float t = g.framesLeft > 1 ? 1 - static_cast<float>(g.framesLeft - 1) * 0.125f : 1;
        io.AddMousePosEvent(g.start[0] + (g.target[0] - g.start[0]) * t,
                            g.start[1] + (g.target[1] - g.start[1]) * t);
        if (--g.framesLeft == 0) io.AddMouseButtonEvent(0, false);
        return true;
    }
    if (g.pendingKey != ImGuiKey_None) {
        io.AddKeyEvent(g.pendingKey, false);
        g.pendingKey = ImGuiKey_None;
    }
    if (g.pointerHeld) io.AddMousePosEvent(g.target[0], g.target[1]);

    while (!gQueue.empty() && elapsed >= gQueue.front().at) {
        const Command c = std::move(gQueue.front());
        gQueue.pop_front();
        if (c.name == "quit") return false;
        if (run(c)) break;
    }
    return true;
}

}  // namespace plat
