// Minimal runner: waits, screenshots, console commands and quit. Taps, drags, typing and keys
// come with the interface kit.
#include "platform/entry/script.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "game/shell/shell.h"
#include "platform/platform.h"

namespace plat {
namespace {

// One script step: at is the script time in seconds when it becomes due, name is the first word of
// the line, and text is everything after the first space, or empty when there is none.
struct Command {
    double at = 0;
    std::string name;
    std::string text;
};

// Commands stay in file order, and their at values never decrease because the schedule only grows,
// so stepScript needs to look only at the front.
std::deque<Command> gQueue;
std::string gFolder;
bool gActive = false;

}  // namespace

bool loadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string abs = path;
    // A relative script path is resolved against $PWD, or "." when it is unset. gFolder, which
    // receives screenshots and game.log, is then the script's own folder: "runs/a.txt" with
    // PWD=/home/x gives /home/x/runs.
    if (abs.empty() || abs[0] != '/') abs = joinPath(std::string(std::getenv("PWD") ? std::getenv("PWD") : "."), abs);
    const size_t slash = abs.find_last_of('/');
    gFolder = slash == std::string::npos ? "." : abs.substr(0, slash);
    double schedule = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        const size_t blank = line.find(' ');
        Command c;
        c.name = line.substr(0, blank);
        c.text = blank == std::string::npos ? "" : line.substr(blank + 1);
        // "wait 1.5" queues nothing and pushes every later command 1.5 s further; unreadable text
        // adds 0. Only queued commands set gActive, so a script of only waits leaves it false.
        if (c.name == "wait") {
            schedule += std::atof(c.text.c_str());
            continue;
        }
        c.at = schedule;
        gQueue.push_back(c);
        gActive = true;
    }
    return true;
}

bool scriptActive() { return gActive; }

bool stepScript(double elapsed) {
    // Due commands run in order. A shot returns at once, so any others already due wait for the
    // next call, giving at most one screenshot per step. Names other than quit, shot and game are
    // dropped.
    while (!gQueue.empty() && elapsed >= gQueue.front().at) {
        Command c = gQueue.front();
        gQueue.pop_front();
        if (c.name == "quit") return false;
        if (c.name == "shot") {
            requestScreenshot(joinPath(gFolder, c.text));
            return true;
        }
        if (c.name == "game") {
            const std::string answer = game::console(c.text);
            if (FILE* f = std::fopen(joinPath(gFolder, "game.log").c_str(), "a")) {
                std::fprintf(f, "%s -> %s\n", c.text.c_str(), answer.c_str());
                std::fclose(f);
            }
        }
    }
    return true;
}

}  // namespace plat
