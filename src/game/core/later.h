// Operations the shell calls on features that are built later (homes, friends, jobs, the bag,
// pets and places, table games, the arcade, outings, timed events, room layers, ambience, the
// chat log, the tour, the mail and the video screens). Each does nothing until its feature
// exists; the feature then replaces its line in later.cpp with the real definition.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "game/chatlog/chatlog.h"  // built: the chat log, the talk box and walking
#include "game/screens/screens.h"  // built: the video screens
#include "game/talk/talk.h"
#include "game/town/walk.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
struct Pic;
}  // namespace render
namespace world {
struct Map;
struct Person;
struct Cell;
}  // namespace world

namespace game {

using Handler = void (*)(const json::Value&);
using Pics = std::vector<render::Pic>;
using Figures = std::vector<world::Person*>;
// A feature's world-drawing hook body: draw list, renderer, scene.
using DrawHook = void (*)(ImDrawList*, render::Renderer&, render::Scene&);

void backdropLoaded();   // binds the renderer to the backdrop (defined by the frame driver)
void onMail(const json::Value& m);
void whoPanel(const json::Value& m);
void onStaffNotice(const json::Value& about);
void onTicket(const json::Value& m);  // a police ticket
// Set by the clothes shop while it waits for a purchase; "bought" calls it with the item id.
extern std::function<void(const std::string& item)> boughtHook;


namespace homes {
void onMusic(const json::Value& music); void onCrafted(const json::Value&);
void onUpstairs(const json::Value&); void pickLayout(std::function<void()> then);
}  // namespace homes
namespace pets {
void onPets(const json::Value&); void onPetAct(const json::Value&);
void onAdopted(const json::Value&); void reset();
void simulate(Pics& pics, double t, double now, const Figures& figures);
void forget();  // sign-out: no pets list, the default limit, no pets world state
}  // namespace pets
namespace jobs {
void onBoard(const json::Value&); void onJob(const json::Value&); void onSpots(const json::Value&);
void onSpot(const json::Value&); void onPaid(const json::Value&);
void onWorking(const json::Value&); void onStory(const json::Value&);
void onDogsOut(const json::Value& out); void reset(); void pics(Pics& pics, double t, double now);
void paceStory(double t, double now);  // the story corner's next line when due
std::string current();  // the held job's id, "" when none (the pet store's dog walking)
bool dogsOut();         // the pets' simulation sends the dogs out
std::string season();   // the current season (the town ambience)
void forget();          // sign-out: no held job, no board for the next citizen
}  // namespace jobs
namespace business {
void onBusiness(const json::Value&); void onShop(const json::Value&); void onLots(const json::Value&);
void onInstance(world::Map* map, const json::Value&); void buildLots();
void pics(Pics& pics, double t, double now); std::string shopType(); void chair();
void forget();  // sign-out: no records, and the job board's tabs ask again
}  // namespace business
namespace bank { void onBank(const json::Value&); }
namespace gear {
void onHand(const json::Value&); void onHandFx(const json::Value&); void enter();
void draw(ImDrawList*, render::Renderer&, render::Scene&);
}  // namespace gear
namespace trade {
void onAsked(const json::Value&); void onTrade(const json::Value&);
void onDone(const json::Value&); void onClosed(const json::Value&);
void enter();   // a place is entered: a trade window it closes sends "tradeCancel"
void forget();  // sign-out: no trade record for the next citizen
}  // namespace trade
namespace pocket {
void onPocket(const json::Value&); void onGoods(const json::Value& materials);
void musicTick();        // the pocket player's tick, every frame
void turnOff();          // the device off locally (Stop, a lost good, sign-out)
}  // namespace pocket
namespace places {
void onPlace(const json::Value&); void onQuiz(const json::Value&); void onBook(const json::Value&);
void enter(world::Map* map); void draw(ImDrawList*, render::Renderer&, render::Scene&);
void forget();  // sign-out: no place, guest book or quiz of the last citizen
}  // namespace places
namespace library {
void onLibrary(const json::Value&); void onBook(const json::Value&); void onResult(const json::Value&);
void forget();  // sign-out: no shelf, book or result of the last citizen
}
namespace fishing {
void onFishing(const json::Value&); void onBite(const json::Value&); void onCaught(const json::Value&);
void onStop(const json::Value&); void onSold(const json::Value&);
void enter(world::Map* map, const json::Value&);
void draw(ImDrawList*, render::Renderer&, render::Scene&);
}  // namespace fishing
namespace hoops {
void onShot(const json::Value&); void enter(); void draw(ImDrawList*, render::Renderer&, render::Scene&);
}
namespace pool {
void onTable(const json::Value&); void onShot(const json::Value&); void onAim(const json::Value&);
void enter(world::Map* map, const json::Value&); void addBallSprites(Pics& pics, double t, double now);
void draw(ImDrawList*, render::Renderer&, render::Scene&);
bool isTablePiece(const std::string& pieceId);  // homes: a placed piece that is a pool table
void useAtHome(int32_t n);                       // homes: the player uses placed piece n
}  // namespace pool
namespace pool { std::string simCheck(const json::Value& c); }
namespace boards {
void onBoard(const json::Value&); void enter(const json::Value&);
bool isTablePiece(const std::string& furnitureId); void useAtHome(int piece);
}  // namespace boards
namespace arcade {
void onGo(const json::Value&); void onScore(const json::Value&); void onBoard(const json::Value&);
void onPrized(const json::Value&);
std::string simCheck(const json::Value& c);  // replays one run: "score S ticks T" or "no game"
void setTickets(int32_t count);  // stores the count in the game state
}  // namespace arcade
namespace park {
void onSled(const json::Value&); void enter(world::Map* map, const json::Value&);
void scene(Pics& pics, double t);
}  // namespace park
namespace train {
void onTrain(const json::Value& train); void onAnnounce(const json::Value&);
void onTicket(const json::Value&); void onEscort(const json::Value&);
void enter(world::Map* map, const json::Value&); void drawTrain(Pics& pics, double t);
void runSteps(double now);  // the escort's due steps
void drawWindows(ImDrawList*, render::Renderer&, render::Scene&);
void drawSmoke(ImDrawList*, render::Renderer&, render::Scene&);
}  // namespace train
namespace cinema {
void onTheater(const json::Value&); void enter(world::Map* map, const json::Value&); void tick();
void drawScreen(ImDrawList*, render::Renderer&, render::Scene&);
}  // namespace cinema
namespace trenton {
void onJournal(const json::Value&); void enter(world::Map* map, const json::Value&);
void forget();  // sign-out: no finds kept for the next citizen
void tick(double now); void draw(ImDrawList*, render::Renderer&, render::Scene&);
}  // namespace trenton
namespace profile {
void onProfile(const json::Value&); void onCard(const json::Value&); void onRibbons(const json::Value&);
void onRibbonEarned(const json::Value&); void onRibbonRank(const json::Value&);
void onClubRibbon(const json::Value&); void onClubMine(const json::Value&);
void onClubList(const json::Value&); void onClubPage(const json::Value&);
void openId(int32_t id); void openNpc(const std::string& id); void openBook(); void clubs(int tab);
void forget();  // sign-out: no card, ribbons or club answers for the next citizen
}  // namespace profile
namespace friends {
void onFriends(const json::Value&); void onFriend(const json::Value&); void onAsked(const json::Value&);
void forget();  // sign-out: the next citizen sees none of these lists
}
namespace mail {
void onSent(const json::Value&); void onUnwrapped(const json::Value&);
void onDiscarded(const json::Value&); void onNames(const json::Value&); void open();
// The last gift from the guide in the mailbox: whether it is opened; none without one.
std::optional<bool> guideGift();
}  // namespace mail
namespace tutorial { void start(); void tick(); void petActed(); }

}  // namespace game
