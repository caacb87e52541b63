// A test-only screen that draws nothing, so a screenshot shows the frame target's clear colour.
#include "game/shell/shell.h"
#include "interface/input.h"

namespace game {

void start(const std::string&) {}
void frame(float, float, float) {
    ui::beginFrame();
    ui::beginInput();
}
void shutdown() {}
std::string console(const std::string& command) { return "blank: " + command; }

}  // namespace game
