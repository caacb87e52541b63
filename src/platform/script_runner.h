// The automation script runner: timed taps, drags, typing, keys, screenshots and console
// commands from a text file, fed to the GUI library's input queue as if a person did them.
#pragma once

#include <string>

namespace plat {

bool loadScript(const std::string& path);  // queues the file's commands; false when unreadable
bool stepScript(double elapsed);  // each frame before the GUI frame starts; false once "quit" ran
bool scriptActive();              // some command has been queued
bool scriptPending();             // commands or scripted input still to come
void resetScript();               // drops the queue and the gesture state (tests)

}  // namespace plat
