#include "game/hud/later.h"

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

void openShop(bool wardrobe, bool tour, const ClothesStore* store) {
    note(wardrobe ? "openShop wardrobe" : tour ? "openShop tour" : "openShop");
}
void openRules(bool tour) { note(tour ? "openRules tour" : "openRules"); }
void goPost(const std::string& what) { laterCalls().push_back("goPost " + what); }
void counter() { note("counter"); }
void staffPage(const std::string& title, const std::string& path) { note("staffPage"); }
void openStaffDesk() { note("openStaffDesk"); }
double lastStaffNotice() { return 0; }
bool jailChip(ImDrawList* dl, float x, float y) { return false; }
void openCreator(bool fromMenu) { note("openCreator"); }
void howTo() { note("howTo"); }
void openReport(int32_t id, const std::string& name, const std::string& line) {
    note("openReport");
}

namespace homes {
bool clickShopCell(world::Cell cell) { return false; }
void dottie() { note("homes::dottie"); }
void ken() { note("homes::ken"); }
int workbench(const std::string& spot) { return -1; }
bool decorating() { return false; }
void dragTo(float x, float y) {}
void placeHere(float x, float y) {}
bool useAt(float x, float y) { return false; }
void hud() {}
void musicBar(ImDrawList* dl) {}
}  // namespace homes
namespace pets {
void counter() { note("pets::counter"); }
bool at(float x, float y, float px, float py) { return false; }
bool haveAny() { return false; }
void panel() { note("pets::panel"); }
}  // namespace pets
namespace business {
void chamber() { note("business::chamber"); }
void openPanel() { note("business::openPanel"); }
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
namespace arcade {
void benny() { note("arcade::benny"); }
void open(const std::string& game, const std::string& title) {
    laterCalls().push_back("arcade::open " + game);
}
void hudTickets() {}
}  // namespace arcade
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
namespace cinema {
void rosa() { note("cinema::rosa"); }
bool click(float x, float y) { return false; }
void hud() {}
int roomNumber() { return 0; }
}  // namespace cinema
namespace trenton {
bool arrived(const world::Spot& spot) { return false; }
void hud() {}
}  // namespace trenton
namespace profile {
bool hasCharacter(const std::string& id) { return false; }
}
namespace friends {
void panel() { note("friends::panel"); }
int pending() { return 0; }
}  // namespace friends
namespace bag {
void open() { note("bag::open"); }
const data::Item* wornBag() { return nullptr; }
}  // namespace bag
namespace pocket {
void playerBar(ImDrawList* dl) {}
}
namespace events {
world::Person* actorFor(double t, int32_t id) { return nullptr; }
}
namespace placed {
std::string nextLine(world::Person& figure) {
    if (figure.lines.empty()) return {};
    figure.lastLine = (figure.lastLine + 1) % static_cast<int32_t>(figure.lines.size());
    return figure.lines[static_cast<size_t>(figure.lastLine)];
}
std::optional<world::Cell> hitTest(float x, float y, world::Cell cell, bool walkable) {
    return std::nullopt;
}
}  // namespace placed

}  // namespace game
