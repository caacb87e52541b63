// The frame driver: the shell's work once per frame by client stage, and the console's answers
// outside a town.
#pragma once

#include <string>

#include "data/json.h"

struct ImDrawList;

namespace game {

void runFrame(float width, float height, float frameSeconds);
// The town's top layer: toasts, the web page, the talk box, popovers and sheets, and the
// arrest darkening over all of them.
void drawTopLayer(ImDrawList* dl, float frameSeconds);
std::string consoleCommand(const std::string& command);
void handleMessage(json::Value&& message);  // one received real-time message, taken over
void pollTraffic();  // the backdrop's traffic, every 600 ms before the town
void backdropLoaded();  // binds the renderer to the backdrop while no place is shown


void backdropLoaded();  // binds the renderer to the backdrop

}  // namespace game
