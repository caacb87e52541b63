#include "game/hud/later.h"

#include "game/core/helpers.h"
#include "world/person.h"

// Placeholders take the arguments their features will use.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace game {

namespace {
void note(const char* name) { laterCalls().emplace_back(name); }
}  // namespace

std::vector<std::string>& laterCalls() {
    static std::vector<std::string> calls;
    return calls;
}


namespace homes {
void musicBar(ImDrawList* dl) {}
void openMake() { note("homes::openMake"); }
void openShowroom() { note("homes::openShowroom"); }
void openMusic() { note("homes::openMusic"); }
}  // namespace homes
namespace business {
void chamber() { note("business::chamber"); }
void openPanel() { note("business::openPanel"); }
const json::Value& decorThemes() { return json::Value::null(); }
bool sweepAt(float x, float y) { return false; }
int offerCount() { return 0; }
void voucherTab(ImDrawList* dl, Sheet& s) {}
void offersTab(ImDrawList* dl, Sheet& s) {}
}  // namespace business
namespace library {
void open() { note("library::open"); }
}
namespace bank {
void tony() { note("bank::tony"); }
void open(std::function<void()> closed) { note("bank::open"); }
void officers(const std::string& key) { laterCalls().push_back("bank::officers " + key); }
}  // namespace bank
namespace places {
bool talk(const world::Spot& spot) { return false; }
bool keeper(world::Person& figure) { return false; }
}  // namespace places
namespace fishing {
void marisol() { note("fishing::marisol"); }
void gus() { note("fishing::gus"); }
void hud(double t) {}
}  // namespace fishing
namespace park {
void mo() { note("park::mo"); }
void hud() {}
std::string sitLabel() { return "Sit"; }
}  // namespace park
namespace train {
void window() { note("train::window"); }
void pearl() { note("train::pearl"); }
void callbox() { note("train::callbox"); }
void johnnyAboard() { note("train::johnnyAboard"); }
void hudChips(double t) {}
bool escortingMe(double t) { return false; }
bool hitTrain(float x, float y) { return false; }
}  // namespace train
namespace trenton {
bool arrived(const world::Spot& spot) { return false; }
void hud() {}
}  // namespace trenton

}  // namespace game
