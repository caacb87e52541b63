// The automation script runner: timed taps, drags, typing, keys, screenshots and console
// commands, fed to the GUI library's input queue as if a person did them.
#pragma once

#include <string>

namespace plat {

bool loadScript(const std::string& path);  // false when the file cannot be read
bool stepScript(double elapsed);            // false when "quit" ran
bool scriptActive();                        // some command was queued by the options

}  // namespace plat
