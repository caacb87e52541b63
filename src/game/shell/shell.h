// The game shell's entry points, called by the program entry once per run or per frame.
#pragma once

#include <string>

namespace game {

void start(const std::string& server);          // before the first frame
void frame(float width, float height, float dt); // draws the whole frame
void shutdown();                                 // after the network has stopped
std::string console(const std::string& command); // the automation console: one answer line

}  // namespace game
