// Operations that walking, the town pointer, the HUD, the popovers and the chat log call on
// features built later (homes, jobs, businesses, the bank, pets and places, table games, the
// arcade, outings, friends and cards, the bag, the wardrobe, the post office, reports, staff
// pages and jail). Each does nothing (or answers "no") until its feature exists; the feature then
// deletes its line from later.cpp. Those that would open something note their name in
// laterCalls(), so the routing that reaches them can be checked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/layers.h"
#include "world/map.h"

struct ImDrawList;
namespace data {
struct Item;
}
namespace world {
struct Person;
}
namespace ui {
struct Rect;
}

namespace game {

struct Sheet;
std::vector<std::string>& laterCalls();  // names of the placeholders reached, oldest first

struct ClothesStore;
void openShop(bool wardrobe, bool tour, std::shared_ptr<ClothesStore> store);  // the clothes shop
void openRules(bool tour);                       // the town rules
void goPost(const std::string& kind, const std::string& recipient = "");  // "box", "write", "wrap"
void writeCard(const std::string& to, bool fixedTo, const std::string& text,
               const std::string& card, const std::string& stamp);  // the postcard writer
void wrapGift(const std::string& to);            // the gift wrapper
void counter();                                  // the post-office counter
void staffPage(const std::string& title, const std::string& path);
void openStaffDesk();                            // the staff desk page
double lastStaffNotice();                        // frame time of the last staff notice
bool jailChip(ImDrawList* dl, float x, float y); // the jail chip; true when tapped
void openCreator(bool again);                    // the character creator; again: from the menu
void howTo();                                    // how to play
void openReport(int32_t id, const std::string& name, const std::string& line);
void policeMenu(int32_t id, const std::string& name);  // the staff's police menu for a citizen

namespace homes {
bool clickShopCell(world::Cell cell);
void dottie();
void ken();
int workbench(const std::string& spot);  // -1: the spot is neither workbench nor showroom
bool decorating();
void dragTo(float x, float y);
void placeHere(float x, float y);
bool useAt(float x, float y);
void hud();
void musicBar(ImDrawList* dl);
void openMake();   // the workbench make panel
void openShowroom();  // the hardware store showroom
void openMusic();  // the home music panel
void visitPerson(const world::Person& figure);  // visit that citizen's apartment
}  // namespace homes
namespace pets {
void counter();
bool at(float x, float y, float px, float py);
bool haveAny();
void panel();
void drawPic(ImDrawList* dl, const std::string& species, const std::string& variant,
             const ui::Rect& r);  // a pet's picture fitted into r
}  // namespace pets
namespace jobs {
bool arrived(world::Cell cell);
bool click(float x, float y);
void openBoard(bool fromSpot, std::function<void()> closed);
void ruth();
void hud();
bool atLibrarySeat();
}  // namespace jobs
namespace business {
void chamber();
void openPanel();
const json::Value& decorThemes();  // homes: the shop look themes
bool sweepAt(float x, float y);
int offerCount();                          // shop-work offers of the last "business" message
void voucherTab(ImDrawList* dl, Sheet& s);  // the job board's business tab
void offersTab(ImDrawList* dl, Sheet& s);   // the job board's shop-work tab
}  // namespace business
namespace library {
void open();  // the library shelf
}
namespace bank {
void tony();
void open(std::function<void()> closed);  // the bank sheet; closed runs when it closes
void officers(const std::string& key);
}  // namespace bank
namespace places {
bool talk(const world::Spot& spot);
bool keeper(world::Person& figure);
}  // namespace places
namespace fishing {
void marisol();
void gus();
void hud(double t);
}  // namespace fishing
namespace hoops {
void coach();
void hud(double t);
}  // namespace hoops
namespace pool {
bool atTable();
bool clickWorld(float x, float y);
void hud();
}  // namespace pool
namespace arcade {
void benny();
void open(const std::string& game, const std::string& place);  // game/arcade/cabinet.cpp
void hudTickets();
}  // namespace arcade
namespace park {
void mo();
void hud();
std::string sitLabel();
}  // namespace park
namespace train {
void window();
void pearl();
void callbox();
void johnnyAboard();
void hudChips(double t);
bool escortingMe(double t);
bool hitTrain(float x, float y);
}  // namespace train
namespace cinema {
void rosa();
bool click(float x, float y);
void hud();
int roomNumber();
}  // namespace cinema
namespace trenton {
bool arrived(const world::Spot& spot);
void hud();
}  // namespace trenton
namespace profile {
bool hasCharacter(const std::string& id);
}
namespace friends {
void panel();
int pending();
}  // namespace friends
namespace trade {
void ask(world::Person& figure);  // {"t":"tradeAsk","id":...}
}
namespace bag {
void open();
const data::Item* wornBag();
std::string itemName(const std::string& id);  // goods, catches, else "bag.things." + id
void drawIcon(ImDrawList* dl, const std::string& id, const ui::Rect& r);
}  // namespace bag
namespace pocket {
void playerBar(ImDrawList* dl);
}

}  // namespace game
