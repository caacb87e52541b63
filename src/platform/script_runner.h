// The automation script runner: timed taps, drags, typing, keys, screenshots and console
// commands from a text file, fed to the GUI library's input queue as if a person did them.
#pragma once

#include <functional>
#include <string>

namespace plat {

// The program's console: the answer line to a command, read by "game" and "until" lines.
using ScriptConsole = std::function<std::string(const std::string& command)>;

// Queues the file's commands, whose "game" and "until" lines ask the console (without one they
// are answered "no console"); false when unreadable.
bool loadScript(const std::string& path, ScriptConsole console);
bool stepScript(double elapsed);  // each frame before the GUI frame starts; false once "quit" ran
bool scriptActive();              // some command has been queued
bool scriptPending();             // commands or scripted input still to come
void resetScript();               // drops the queue and the gesture state (tests)

}  // namespace plat
