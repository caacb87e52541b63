// The composition of the game: the only file that names every feature. The shell's core runs
// what is listed here and knows no feature itself (game/core/feature.h says how one plugs in).
// Read top to bottom, it tells how a message and a frame flow through the game:
//
//   [SECTION] Messages  the real-time dispatch table, every type in comparison order
//   [SECTION] Features  entering a place (leave, enter, entered) and sign-out (forget), each
//                       moment running down the list in its order
//   [SECTION] Frame     the ticks of a frame, the timed steps, then the scene's passes and hooks
//   [SECTION] Walking and taps  arriving on a spot, tapping a townsperson, a figure or the town
//   [SECTION] Scene     the figures and pictures of the timed events
//   [SECTION] HUD       actions, chips, buttons, bars, the menu, the top layer and the panels
//   [SECTION] Console and start-up  console answers, "state" members, documents, shutdown
#include "game/core/feature.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/ambient/ambient.h"
#include "game/arcade/cabinet.h"
#include "game/arcade/home.h"
#include "game/arcade/prizes.h"
#include "game/arcade/run.h"
#include "game/bag/bag.h"
#include "game/bank/bank.h"
#include "game/bank/plug.h"
#include "game/boards/boards.h"
#include "game/business/business.h"
#include "game/business/plug.h"
#include "game/chatlog/chatlog.h"
#include "game/cinema/page.h"
#include "game/cinema/theater.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/core/toasts.h"
#include "game/events/events.h"
#include "game/events/plug.h"
#include "game/fishing/fishing.h"
#include "game/friends/friends.h"
#include "game/friends/plug.h"
#include "game/gear/gear.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/homes/plug.h"
#include "game/hoops/hoops.h"
#include "game/hud/hud.h"
#include "game/jobs/jobs.h"
#include "game/jobs/plug.h"
#include "game/library/library.h"
#include "game/library/plug.h"
#include "game/mail/mail.h"
#include "game/mail/plug.h"
#include "game/park/park.h"
#include "game/pets/pets.h"
#include "game/pets/plug.h"
#include "game/placed/placed.h"
#include "game/placed/plug.h"
#include "game/places/places.h"
#include "game/places/plug.h"
#include "game/pocket/plug.h"
#include "game/pocket/pocket.h"
#include "game/police/plug.h"
#include "game/police/police.h"
#include "game/pool/pool.h"
#include "game/profile/plug.h"
#include "game/profile/profile.h"
#include "game/staff/plug.h"
#include "game/staff/staff.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/tour/plug.h"
#include "game/tour/post.h"
#include "game/tour/tour.h"
#include "game/town/rows.h"
#include "game/town/walk.h"
#include "game/trade/plug.h"
#include "game/trade/trade.h"
#include "game/train/train.h"
#include "game/trenton/plug.h"
#include "game/trenton/trenton.h"
#include "game/wardrobe/counter.h"
#include "game/wardrobe/creator.h"
#include "game/wardrobe/shop.h"
#include "interface/colours.h"
#include "interface/input.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "render/render.h"
#include "world/map.h"
#include "world/person.h"

namespace game {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Messages
// ---------------------------------------------------------------------------------------------

const json::Value& at(const json::Value& m, const char* key) { return m.get(key); }

// "bank" carries the bank's record and the balances the money card shows.
void onBank(const json::Value& m) {
    bank::onBank(m);
    rows::onBankBalances(m);
}

// "reports": the open count, and the staff's notice of the report it is about.
void onReports(const json::Value& m) {
    rows::onReports(m);
    if (m.get("about").kind != json::KindNull) onStaffNotice(m.get("about"));
}

// "act": the figure's act; the citizen sitting down on a barber seat in the barber's shop opens
// the chair.
void onAct(const json::Value& m) {
    rows::onAct(m);
    if (m.get("a").str() != "sit" || m.get("id").asInt(0) != state.myId) return;
    world::Person* p = person(state.myId);
    if (p && business::shopType() == "barber" && state.panel == panelNone && state.map) {
        const world::Seat* seat = state.map->cellInfo(p->cell);
        if (seat && seat->kind == "barber") business::chair();
    }
}

void onStage(const json::Value& m) {
    rows::onStage(m);
    tutorial::start();
}

// "look": the figure's new look; the citizen's own new hair, colour or beard answers a cut.
void onLook(const json::Value& m) {
    const data::Look before = state.look;
    rows::onLook(m);
    business::onOwnLook(before);
}

const MessageRow messageTable[] = {
    {"welcome", rows::onWelcome},
    {"map", rows::onMap},
    {"chatlog",
     [](const json::Value& m) { onChatlog(m.get("place").str(), at(m, "lines"), state.myId); }},
    {"join", rows::onJoin},
    {"pets", pets::onPets},
    {"pet", rows::onPet},
    {"petAct", pets::onPetAct},
    {"homePets", homes::onHomePets},
    {"adopted", pets::onAdopted},
    {"jobBoard", jobs::onBoard},
    {"job", jobs::onJob},
    {"jobSpots", jobs::onSpots},
    {"jobSpot", jobs::onSpot},
    {"paid", jobs::onPaid},
    {"working", jobs::onWorking},
    {"story", jobs::onStory},
    {"dogs", rows::onDogs},
    {"dogsOut", [](const json::Value& m) { jobs::onDogsOut(at(m, "out")); }},
    {"business", business::onBusiness},
    {"shop", business::onShop},
    {"bank", onBank},
    {"account", rows::onBankBalances},
    {"traffic", rows::onTraffic},
    {"rideOn", rows::onRideOn},
    {"hand", gear::onHand},
    {"handFx", gear::onHandFx},
    {"place", places::onPlace},
    {"placeQuiz", places::onQuiz},
    {"placeBook", places::onBook},
    {"fishing", fishing::onFishing},
    {"fishBite", fishing::onBite},
    {"caught", fishing::onCaught},
    {"fishStop", fishing::onStop},
    {"fishSold", fishing::onSold},
    {"shot", hoops::onShot},
    {"pool", pool::onTable},
    {"poolShot", pool::onShot},
    {"poolAim", pool::onAim},
    {"board", boards::onBoard},
    {"arcadeGo", arcade::onGo},
    {"arcadeScore", arcade::onScore},
    {"arcadeBoard", arcade::onBoard},
    {"tickets", [](const json::Value& m) { arcade::setTickets(at(m, "n").asInt(0)); }},
    {"sled", park::onSled},
    {"train", [](const json::Value& m) { train::onTrain(at(m, "train")); }},
    {"announce", train::onAnnounce},
    {"trainTicket", train::onTicket},
    {"escort", train::onEscort},
    {"theater", cinema::onTheater},
    {"prized", arcade::onPrized},
    {"lots", business::onLots},
    {"profile", profile::onProfile},
    {"card", profile::onCard},
    {"ribbons", profile::onRibbons},
    {"ribbonEarned", profile::onRibbonEarned},
    {"ribbonRank", profile::onRibbonRank},
    {"clubRibbon", profile::onClubRibbon},
    {"clubMine", profile::onClubMine},
    {"clubList", profile::onClubList},
    {"clubPage", profile::onClubPage},
    {"friends", friends::onFriends},
    {"reports", onReports},
    {"friend", friends::onFriend},
    {"friendAsked", friends::onAsked},
    {"tradeAsked", trade::onAsked},
    {"trade", trade::onTrade},
    {"tradeDone", trade::onDone},
    {"tradeClosed", trade::onClosed},
    {"event", [](const json::Value& m) { events::add(at(m, "ev"), state.myId); }},
    {"ticket", onTicket},
    {"jail", rows::onJail},
    {"leave", rows::onLeave},
    {"path", rows::onPath},
    {"chat", rows::onChat},
    {"act", onAct},
    {"placed", placed::onPlaced},
    {"npcs", placed::onNpcs},
    {"entrances", placed::onEntrances},
    {"terrain", placed::onTerrain},
    {"library", library::onLibrary},
    {"libBook", library::onBook},
    {"libResult", library::onResult},
    {"angels", rows::onAngels},
    {"journal", trenton::onJournal},
    {"look", onLook},
    {"wallet", rows::onWallet},
    {"owned", rows::onOwned},
    {"bought", rows::onBought},
    {"stage", onStage},
    {"sky", rows::onSky},
    {"newMail", mail::onNewMail},
    {"mailCount", rows::onMailCount},
    {"mail", onMail},
    {"sent", mail::onSent},
    {"unwrapped", mail::onUnwrapped},
    {"discarded", mail::onDiscarded},
    {"names", mail::onNames},
    {"online", rows::onOnline},
    {"ghost", rows::onGhost},
    {"unseen", rows::onUnseen},
    {"who", whoPanel},
    {"watching", rows::onWatching},
    {"mailPrefs", rows::onMailPrefs},
    {"furni", homes::onFurni},
    {"homeLook", homes::onHomeLook},
    {"music", [](const json::Value& m) { homes::onMusic(at(m, "music")); }},
    {"inventory",
     [](const json::Value& m) {
         homes::onInventory(m);
         pocket::onGoods(at(m, "materials"));
     }},
    {"pocket", pocket::onPocket},
    {"crafted", homes::onCrafted},
    {"upstairs", homes::onUpstairs},
    {"notice", rows::onNotice},
    {"kicked", rows::onKicked},
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Features
// ---------------------------------------------------------------------------------------------

using Place = world::Map;
using Message = json::Value;

const Feature featureList[] = {
    {.name = "police",
     .entered = [](Place&, const Message& m) { policeEnter(m); },
     .forget = forgetPolice,
     .holdsCitizen = policeHoldsCitizen},
    {.name = "tour",
     .entered = [](Place&, const Message&) { tutorial::start(); },
     .forget = tutorial::forget,
     .holdsCitizen = tutorial::holdsCitizen},
    // Before homes at sign-out: the home radio's stop then finds the pocket player off too.
    {.name = "pocket", .forget = pocket::turnOff,
     .holdsCitizen = pocket::holdsCitizen},
    {.name = "homes", .enter = [](Place& p, const Message& m) { homes::enter(p, m.get("home")); },
     .entered =
         [](Place&, const Message& m) {
             if (m.get("home").get("choose").flag(false) && state.tourStage != "home")
                 homes::pickLayout(nullptr);
         },
     .forget = homes::signOut,
     .holdsCitizen = homes::holdsCitizen},
    {.name = "placed",
     .enter = [](Place& p, const Message& m) { placed::onEnter(&p, m); },
     .forget = placed::forget,
     .holdsCitizen = placed::holdsCitizen},
    {.name = "pets", .leave = [](Place&, const Message&) { pets::reset(); }, .forget = pets::forget,
     .holdsCitizen = pets::holdsCitizen},
    {.name = "jobs", .leave = [](Place&, const Message&) { jobs::reset(); }, .forget = jobs::forget,
     .holdsCitizen = jobs::holdsCitizen},
    {.name = "mail", .leave = [](Place&, const Message&) { mail::forget(); }, .forget = mail::signOut,
     .holdsCitizen = mail::holdsCitizen},
    {.name = "events",
     .leave = [](Place& p, const Message& m) { events::reset(&p, m.get("events"), state.myId); },
     .forget = events::forget,
     .holdsCitizen = events::holdsCitizen},
    {.name = "business",
     .enter = [](Place& p, const Message& m) { business::onInstance(&p, m); },
     .forget = business::forget,
     .holdsCitizen = business::holdsCitizen},
    {.name = "fishing", .enter = [](Place& p, const Message& m) { fishing::enter(&p, m); }},
    {.name = "hoops", .enter = [](Place&, const Message&) { hoops::enter(); }},
    {.name = "pool", .enter = [](Place& p, const Message& m) { pool::enter(&p, m); }},
    {.name = "boards", .enter = [](Place&, const Message& m) { boards::enter(m); }},
    {.name = "cinema", .enter = [](Place& p, const Message& m) { cinema::enter(&p, m); }},
    {.name = "park", .enter = [](Place& p, const Message& m) { park::enter(&p, m); }},
    {.name = "train",
     .enter = [](Place& p, const Message& m) { train::enter(&p, m); },
     .forget = train::forget,
     .holdsCitizen = train::holdsCitizen},
    {.name = "trenton",
     .enter = [](Place& p, const Message& m) { trenton::enter(&p, m); },
     .forget = trenton::forget,
     .holdsCitizen = trenton::holdsCitizen},
    {.name = "gear", .enter = [](Place&, const Message&) { gear::enter(); }},
    {.name = "trade", .enter = [](Place&, const Message&) { trade::enter(); }, .forget = trade::forget,
     .holdsCitizen = trade::holdsCitizen},
    {.name = "places",
     .enter = [](Place& p, const Message&) { places::enter(&p); },
     .forget = places::forget,
     .holdsCitizen = places::holdsCitizen},
    {.name = "library", .forget = library::forget,
     .holdsCitizen = library::holdsCitizen},
    {.name = "friends", .forget = friends::forget,
     .holdsCitizen = friends::holdsCitizen},
    {.name = "profile", .forget = profile::forget,
     .holdsCitizen = profile::holdsCitizen},
    {.name = "bank", .forget = bank::forget, .holdsCitizen = bank::holdsCitizen},
    {.name = "held sends", .forget = forgetHeld, .holdsCitizen = holdsWatched},
    {.name = "wardrobe", .forget = forgetClothesBuying, .holdsCitizen = clothesBuyingHeld},
    {.name = "arcade", .forget = arcade::forgetPrizes, .holdsCitizen = arcade::prizesHeld},
    {.name = "staff", .forget = forgetStaff, .holdsCitizen = staffHoldsCitizen},
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Frame
// ---------------------------------------------------------------------------------------------

// Every frame in a town, in this order, then the timed steps.
const TownTick townTicks[] = {
    [](double, double now) { trenton::tick(now); },
    [](double, double) { homes::musicTick(); },
    [](double, double) { business::buildLots(); },
    [](double, double) { cinema::tick(); },
    [](double, double) { mail::watchPost(); },  // a lost post is told at once, sheet or none
};

// Due steps that change the world, before any scene is gathered.
const TownTick timedSteps[] = {
    [](double t, double) { train::runSteps(t); },
    [](double t, double now) { jobs::paceStory(t, now); },
};

// Every frame on every screen.
const FrameTick frameTicks[] = {pocket::musicTick, watchHeld};

// The pictures the features place in the world, after the figures and the events.
const ScenePass scenePasses[] = {
    [](Pics& pics, const Figures& people, double t, double now) {
        pets::simulate(pics, t, now, people);
    },
    [](Pics& pics, const Figures&, double t, double now) { jobs::pics(pics, t, now); },
    [](Pics& pics, const Figures&, double t, double now) { business::pics(pics, t, now); },
    [](Pics& pics, const Figures&, double t, double now) { pool::addBallSprites(pics, t, now); },
    [](Pics& pics, const Figures&, double t, double) { park::scene(pics, t); },
    [](Pics& pics, const Figures&, double t, double) { train::drawTrain(pics, t); },
    [](Pics& pics, const Figures&, double t, double now) { ambient::drawBirds(pics, t, now); },
    [](Pics& pics, const Figures& people, double t, double) {
        placed::seatProps(pics, people, t);
    },
};

// Under the figures: the room layers, then what the place's fixtures show.
const DrawHook roomLayers[] = {placed::drawLayer};
const DrawHook fixtures[] = {train::drawWindows, cinema::drawScreen};
const DrawPass groundPasses[] = {roomLayers, fixtures};
// With the figures: the ambience's flying birds, clouds and leaves.
const FrameHook figureHooks[] = {ambient::update};
// Over the figures.
const DrawHook overWorld[] = {fishing::draw,          hoops::draw,   pool::draw, train::drawSmoke,
                              ambient::drawFireflies, trenton::draw, gear::draw, places::draw};
const DrawPass overlayPasses[] = {overWorld};

// ---------------------------------------------------------------------------------------------
// [SECTION] Walking and taps
// ---------------------------------------------------------------------------------------------

// One row of the spot table: the map and spot it matches, and what the arrival does there
// (nothing when its condition fails).
struct SpotRow {
    const char* map;
    const char* spot;
    void (*effect)(const world::Spot&);
};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool mapIsRiverpark(const std::string& name) {
    return name.size() >= 9 && startsWith(name, "riverpark");
}

const SpotRow kSpots[] = {
    {"apartments", "desk", [](const world::Spot&) { if (reached("done")) homes::dottie(); }},
    {"petstore", "counter", [](const world::Spot&) { if (state.tourStage != "pets") pets::counter(); }},
    {"central", "jobs",
     [](const world::Spot&) {
         if (reached("jobs") && state.tourStage != "jobs") jobs::openBoard(false, nullptr);
     }},
    {"library", "desk", [](const world::Spot&) { jobs::ruth(); }},
    // In the tour's chamber chapter the guide talks at the desk: the clerk's own greeting would
    // open under the guide's talk and end in his file's answer in the middle of the tour.
    {"chamber", "desk",
     [](const world::Spot&) {
         if (state.tourStage != "business") business::chamber();
     }},
    {"shop", "counter", [](const world::Spot&) { business::openPanel(); }},
    {"bank", "teller", [](const world::Spot&) { if (state.tourStage != "bank") bank::tony(); }},
    {"market", "fish", [](const world::Spot&) { fishing::marisol(); }},
    {"arcade", "prizes", [](const world::Spot&) { arcade::benny(); }},
    {"cinema", "concession", [](const world::Spot&) { cinema::rosa(); }},
    {"riverpark*", "rental", [](const world::Spot&) { park::mo(); }},
    {"depot", "tickets", [](const world::Spot&) { train::window(); }},
    {"diner", "bar", [](const world::Spot&) { train::pearl(); }},
    {"halifax-station", "callbox", [](const world::Spot&) { train::callbox(); }},
    {"mayor", "pc", [](const world::Spot&) { staffPage(text("mayor.computer"), ""); }},
    {"arcade", "cab-*", [](const world::Spot& s) { arcade::open(s.id.substr(4), ""); }},
    {"arcade", "skee-*", [](const world::Spot&) { arcade::open("skee", ""); }},
    {"hardware", "counter", [](const world::Spot&) { homes::ken(); }},
};

bool matches(const char* pattern, const std::string& value) {
    const std::string p = pattern;
    if (p == "riverpark*") return mapIsRiverpark(value);
    if (!p.empty() && p.back() == '*') return startsWith(value, p.substr(0, p.size() - 1).c_str());
    return p == value;
}

// By the spot's id alone, on any map the table does not take.
void arriveAnywhere(const world::Spot& spot) {
    const std::string& id = spot.id;
    if (id == "boxes") return goPost("box");
    if (id == "desk" || id == "mailbox") return goPost("write");
    if (id == "wrap") return goPost("wrap");
    if (id == "counter") return counter();
    if (trenton::arrived(spot)) return;
    const std::string key = "spots." + id;
    const json::Value& said = dataAt(key.c_str());
    if (said.kind == json::KindString) toast(said.text, 0, 4500);
}

// The citizen arrived on a spot: the feature of that place and spot takes it.
void arriveAtSpot(world::Map& map, const world::Spot& spot) {
    if (places::talk(spot)) return;

    if (spot.id == "shop") {
        if (state.tourStage == "store") {
            walkableOnly({});
            openShop(false, true, nullptr);
        } else if (reached("post")) {
            openShop(false, false, nullptr);
        }
        return;
    }
    if (spot.id == "rules") {
        const bool tour = state.tourStage == "cityhall";
        if (tour) walkableOnly({});
        openRules(tour);
        return;
    }
    for (const SpotRow& p : kSpots) {
        if (!matches(p.map, map.name) || !matches(p.spot, spot.id)) continue;
        p.effect(spot);
        return;
    }
    if (map.name == "hardware" && homes::workbench(spot.id) != -1) return;
    arriveAnywhere(spot);
}

void walkToSpot(const std::string& id, std::optional<world::Cell> from = {}) {
    walkTo(spotCell(id, from), false);
}

// One row of the townsfolk table: the key, its condition (none: always) and its effect.
struct Keeper {
    const char* key;
    bool (*when)();
    void (*effect)(world::Person&);
};

const Keeper kKeepers[] = {
    {"mabel", [] { return reached("post"); }, [](world::Person&) { walkToSpot("counter"); }},
    {"ken", nullptr, [](world::Person&) { walkToSpot("counter"); }},
    {"oriel", [] { return reached("store"); },
     [](world::Person& p) { walkToSpot("shop", p.cellAt(net::serverNow())); }},
    {"dottie", [] { return reached("done"); }, [](world::Person&) { walkToSpot("desk"); }},
    {"pike", [] { return state.jail.has_value(); },
     [](world::Person& p) {
         talkTo(&p, fillAll(texts("police.pike"), {{"name", state.name}}), nullptr);
     }},
    {"rodod", nullptr, [](world::Person&) { walkToSpot("counter"); }},
    {"ruth", nullptr, [](world::Person&) { walkToSpot("desk"); }},
    {"whitaker", nullptr, [](world::Person&) { walkToSpot("desk"); }},
    {"tony", [] { return reached("bank"); }, [](world::Person&) { walkToSpot("teller"); }},
    {"grady", nullptr, [](world::Person&) { bank::officers("grady"); }},
    {"lane", nullptr, [](world::Person&) { bank::officers("lane"); }},
    {"marisol", nullptr, [](world::Person&) { walkToSpot("fish"); }},
    {"gus", nullptr, [](world::Person&) { fishing::gus(); }},
    {"coach", nullptr, [](world::Person&) { hoops::coach(); }},
    {"benny", nullptr, [](world::Person&) { walkToSpot("prizes"); }},
    {"rosa", nullptr, [](world::Person&) { walkToSpot("concession"); }},
    {"mo", nullptr, [](world::Person&) { walkToSpot("rental"); }},
    {"johnny", [] { return state.map && state.map->name == "depot"; },
     [](world::Person&) { walkToSpot("tickets"); }},
    {"johnny", [] { return state.map && state.map->name == "diner"; },
     [](world::Person&) { train::johnnyAboard(); }},
    {"pearl", nullptr, [](world::Person&) { walkToSpot("bar"); }},
};

bool townsperson(world::Person& figure) {
    if (!figure.lines.empty()) {
        talkTo(&figure, {placed::nextLine(figure)}, nullptr);
        return true;
    }
    if (places::keeper(figure)) return true;
    for (const Keeper& k : kKeepers) {
        if (figure.npcId != k.key || (k.when && !k.when())) continue;
        k.effect(figure);
        return true;
    }
    return false;
}

// A figure under the pointer: true when the tap was taken. Citizens have the server's ids
// above 0, also when disguised as a townsperson; the map's townsfolk have keys and ids below 0.
bool tapFigure(world::Person& figure) {
    if (!figure.npc || figure.id > 0) {
        profile::openId(figure.id);
        return true;
    }
    if (figure.npcId.empty()) return false;  // a room or event figure: the world below takes it
    if (townsperson(figure)) return true;
    if (reached("done") && profile::hasCharacter(figure.npcId)) {
        profile::openNpc(figure.npcId);
        return true;
    }
    return false;
}


bool (*const cellArrivals[])(world::Cell) = {jobs::arrived, homes::clickShopCell};

void (*const hover[])(float, float) = {
    // A held piece stays put while the pointer is over the HUD (the decorate bar's buttons).
    [](float mx, float my) {
        if (homes::decorating() && !ui::blocked()) homes::dragTo(mx, my);
    },
};

const TapHook tapsFirst[] = {
    [](const WorldTap& tap) {  // an event holds the citizen's figure
        if (!events::actorFor(tap.t, state.myId)) return false;
        toast(text("police.inside"), 0, 3200);
        return true;
    },
    [](const WorldTap& tap) { return train::escortingMe(tap.t); },
    [](const WorldTap& tap) {
        if (!homes::decorating()) return false;
        homes::placeHere(tap.mx, tap.my);
        return true;
    },
    [](const WorldTap& tap) { return pool::atTable() && pool::clickWorld(tap.mx, tap.my); },
};

const TapHook worldTaps[] = {
    [](const WorldTap& tap) {  // the train: walk to its door
        if (!train::hitTrain(tap.mx, tap.my) || !state.map) return false;
        const world::Door* door = state.map->door("train");
        if (!door || door->cells.empty()) return false;
        walkTo(door->cells.front(), false);
        return true;
    },
    [](const WorldTap& tap) { return pets::at(tap.mx, tap.my, tap.px, tap.py); },
    [](const WorldTap& tap) { return cinema::click(tap.mx, tap.my); },
    [](const WorldTap& tap) { return pool::clickWorld(tap.mx, tap.my); },
    [](const WorldTap& tap) { return jobs::click(tap.mx, tap.my); },
    [](const WorldTap& tap) { return business::sweepAt(tap.mx, tap.my); },
    [](const WorldTap& tap) { return homes::useAt(tap.mx, tap.my); },
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Scene
// ---------------------------------------------------------------------------------------------

// Citizens a timed event plays are drawn once, as the event's actor.
std::set<int32_t> eventBusy(double t) { return events::busyIds(events::model(), t); }

void eventActors(render::Scene& s, double t) {
    for (world::Person* p : events::visibleActors(events::model(), t, state.now)) s.people.push_back(p);
}

// The events' cars and pictures, and the pets trailing the guide and the tour's figures.
void eventPictures(render::Scene& s, double t) {
    events::Model& ev = events::model();
    if (world::Person* actor = events::actorFor(ev, t, state.myId)) s.me = actor;

    s.eventCars = events::carPics(ev, t, state.cars.get());
    const world::SheetFile* sheet = state.eventsSheet.get();
    const json::Value* sheetDoc = sheet ? &sheet->doc : nullptr;
    addPics(events::catPics(ev, t, state.now, sheetDoc), sheet, s);

    // Pets trail the guide and the tour's figures whose townsfolk entry has one.
    events::Followed followed;
    if (state.guide)
        if (auto d = data::npcs.find("didev"); d != data::npcs.end() && !d->second.pet.empty())
            followed.push_back({&*state.guide, d->second.pet});
    for (const world::Person& p : state.extras)
        if (auto e = data::npcs.find(p.npcId); e != data::npcs.end() && !e->second.pet.empty())
            followed.push_back({&p, e->second.pet});
    // Ghost pets show while one of the map's pet owners is about.
    bool ownerHere = false;
    if (s.map)
        for (const json::Value& pet : s.map->doc.get("pets").items())
            if (!pet.get("owner").str().empty() && findByName(pet.get("owner").str())) {
                ownerHere = true;
                break;
            }
    addPics(events::petPics(events::petStates(), followed, s.map, sheetDoc, state.sky, ownerHere, t,
                            state.now),
            sheet, s);
}

const TownTick beforeScene[] = {[](double t, double) { events::prune(t); }};
const FrameTick afterDraw[] = {tutorial::tick};

// ---------------------------------------------------------------------------------------------
// [SECTION] HUD
// ---------------------------------------------------------------------------------------------

constexpr ui::Colour kDarkText = 0xff42393a;

// Past the post, after Wave and sit.
void (*const pastPostActions[])(double) = {
    [](double) {
        if (jobs::atLibrarySeat())
            hudAction("Read a story", [] { townSend(R"({"t":"work","kind":"story"})"); }, 0);
    },
    fishing::hud,
    hoops::hud,
    [](double) { park::hud(); },
};

// Every frame in town, in this order.
void (*const hudPieces[])(double) = {
    [](double) { jobs::hud(); },
    [](double) { trenton::hud(); },
    [](double) { arcade::hudTickets(); },
    train::hudChips,
    [](double) { pool::hud(); },
    [](double) { cinema::hud(); },
    [](double) { homes::hud(); },
    [](double) {  // the citizens online (the list for admins) and whom the staff watch
        if (state.online) {
            std::function<void()> who;
            if (state.admin) who = askWho;
            hudChip("Citizens online: " + thousands(*state.online), who,
                    ui::fade(ui::panel, 0.92f), kDarkText);
        }
        if (state.watchingId != 0)
            hudChip("Watching " + state.watchingName + "  \u00b7  Stop",
                    stopWatching, ui::rgb(0x5865f2, 230), ui::white);
    },
};

const HudButtonPiece leadButtons[] = {
    {"Staff", [] { return state.staff; }, openStaffDesk, [] { return state.openReports; },
     lastStaffNotice},
};

const HudButtonPiece buttons[] = {
    {"Pets", [] { return pets::haveAny() || reached("safety"); }, pets::panel},
    {"Bag", [] { return bag::wornBag() != nullptr; }, bag::open},
    {"Clothes", [] { return reached("post"); }, [] { openShop(true, false, nullptr); }},
    {"Friends", [] { return reached("post"); }, friends::panel, friends::pending},
    {"Mail", [] { return reached("post"); }, [] { goPost("box"); }, [] { return state.unread; }},
};

std::string placeTitle(const std::string& id) {
    if (id != "theater") return "";
    const std::string n = std::to_string(cinema::roomNumber());
    return text("maps.theater") + " \u00b7 " + fill(text("cinema.title"), {{"n", n}});
}

void (*const bars[])(ImDrawList*) = {pocket::playerBar, homes::musicBar};

const MenuPiece menu[] = {
    {[] { return std::string("Change your look"); }, [] { return state.staff; },
     [] { openCreator(true); }},
    {[] { return std::string(state.unseen ? "Be seen again" : "Go unseen"); },
     [] { return state.staff; }, toggleGhost},
    {[] { return std::string("My card"); }, nullptr, [] { profile::openId(state.myId); }},
    {[] { return std::string("Ribbon Book"); }, nullptr, [] { profile::openBook(); }},
    {[] { return std::string("Clubs"); }, nullptr, [] { profile::clubs(-1); }},
    {[] { return std::string("How to play"); }, nullptr, howTo},
    {[] { return std::string("City rules"); }, nullptr, [] { openRules(false); }},
};

// The arrest's darkening: its block first in the top layer, its fill last.
const FrameTick topFirst[] = {policeBlock};
void (*const topLast[])(ImDrawList*) = {policeWake};
const FrameTick townFrame[] = {policeFrame};

const PanelPiece panels[] = {
    {panelMailbox, mail::drawBox},         {panelLetter, mail::drawLetter},
    {panelMailSettings, mail::drawSettings}, {panelPostcard, mail::drawWrite},
    {panelGift, mail::drawWrap},           {panelTicket, drawTicket},
    {panelJail, drawJail},                 {panelOfficer, drawPolice},
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Console and start-up
// ---------------------------------------------------------------------------------------------

const ConsoleAnswer consoleAnswers[] = {
    {"card",
     [](const std::string&, const std::string& word) {
         if (word.empty() || word == "me") profile::openId(state.myId);
         else if (word.size() >= 4 && word.rfind("npc:", 0) == 0) profile::openNpc(word.substr(4));
         else profile::openId(std::max(typedNumber(word), 0));
         return std::string("card");
     }},
    {"ribbons",
     [](const std::string&, const std::string&) {
         profile::openBook();
         return std::string("ribbons");
     }},
    {"clubs",
     [](const std::string&, const std::string& word) {
         profile::clubs(typedNumber(word));
         return std::string("clubs");
     }},
    {"library",  // the texts the open library sheet drew in its last frame ([] when closed)
     [](const std::string&, const std::string&) {
         std::string texts;
         if (isSheetOpen("library"))
             for (const std::string& t : library::drawnTexts())
                 texts += (texts.empty() ? "" : ",") + json::quote(t);
         return "[" + texts + "]";
     }},
    {"decor",  // decorate mode, the held piece (-1: none) and the home's look
     [](const std::string&, const std::string&) {
         const std::optional<homes::Held>& held = homes::held();
         std::string m;
         json::addRaw(m, "on", homes::decorateOn() ? "true" : "false");
         json::addNumber(m, "held", held ? held->id : -1);
         json::addRaw(m, "at", held ? "[" + std::to_string(held->x) + "," + std::to_string(held->y) + "]" : "null");
         json::addRaw(m, "ok", held && held->ok ? "true" : "false");
         json::addNumber(m, "selected", homes::selectedPiece());
         json::addString(m, "wallpaper", homes::current().get("wallpaper").str());
         return json::wrapObject(m);
     }},
};

// Members of the console's "state" that the features keep, after the sky's.
void (*const stateAnswers[])(std::string&) = {
    [](std::string& m) {  // the arrest's darkness is complete
        appendBool(m, "dark", fadeAlpha(state.fade, state.now) >= 1);
    },
    [](std::string& m) {  // the citizen's P.O. box, as "welcome" and the mailbox last gave it
        json::addNumber(m, "box", state.box);
    },
    [](std::string& m) {
    // The open letter ("<id> <caption>", " revealing" while a gift shows what it held), how
    // many citizens the server's names answer suggests for the writer's field (asking nothing
    // itself) and whether a post is on its way.
    std::string letter;
    const mail::Letter* open = state.panel == panelLetter ? mail::find(mail::model().openLetter)
                                                          : nullptr;
    if (open)
        letter = std::to_string(open->id) + " " + mail::caption(*open) +
                 (mail::model().view.revealing ? " revealing" : "");
    json::addString(m, "letter", letter);
    mail::NamePicker asked = mail::compose().picker;
    asked.lastAsked = mail::lower(mail::compose().to);
    const auto names = mail::suggest(asked, mail::compose().to, state.now, {}).citizens;
    json::addNumber(m, "suggested", static_cast<double>(names.size()));
    appendBool(m, "posting", state.posting);  // a postcard or gift waits for the server's answer
    // The open card's id once its record came (0 while it waits), whether the card editor
    // has its answers, and whether the ribbons and the clubs' listing have come.
    json::addNumber(m, "card", profile::cardKey().empty()
                                   ? 0
                                   : profile::shownCard().get("id").asInt(0));
    appendBool(m, "cardEdit", profile::editorOpen() &&
                                  profile::editSource().kind != json::KindNull &&
                                  profile::shownCard().kind != json::KindNull);
    appendBool(m, "ribbons", profile::myRibbons().kind == json::KindObject);
    appendBool(m, "clubs", profile::clubListing().kind == json::KindObject);
    },
    [](std::string& m) {  // the birds on the ground
    const auto& birds = ambient::ambience().birds;
    json::addNumber(m, "birds", static_cast<double>(std::count_if(
                                    birds.begin(), birds.end(),
                                    [](const ambient::GroundBird& b) { return !b.flying; })));
    },
    [](std::string& m) {
    // The open cabinet's run: 0 idle, 1 start sent, 2 countdown, 3 running, 4 ended, 5 the
    // server's score shown.
    json::addNumber(m, "arcade", arcade::cabinet().state);
    },
    [](std::string& m) {
    // The arrest's darkness, 0 to 1 (1: all black); taps are blocked while it is above 0.
    json::addNumber(m, "fade", std::round(fadeAlpha(state.fade, state.now) * 100) / 100);
    },
    [](std::string& m) {
    // The HUD's large action buttons of the last frame, by label ("Read a story" on the seat).
    std::string labels;
    for (const HudAction& a : hudActions())
        labels += (labels.empty() ? "" : ",") + json::quote(a.label);
    m += ",\"actions\":[" + labels + "]";
    },
};

// One recorded run replayed: "score S ticks T" or "no game".
std::string simCheck(const json::Value& c) {
    return c.get("kind").str() == "pool" ? pool::simCheck(c) : arcade::simCheck(c);
}

void (*const documentLoaded[])(const std::string&, std::string_view) = {
    [](const std::string& name, std::string_view text) {
        if (name == "home") decor::setCatalogue(text);
    },
};

const FrameTick releases[] = {ambient::release, homes::releasePictures};

// The games a home piece offers: an arcade piece (an empty list offers every game), then a board
// table, then a pool table.
const PieceGame pieceGames[] = {
    {[](const std::string& item) { return arcade::gamesForPiece(item) != nullptr; },
     [](const std::string& item, int32_t) {
         if (const std::vector<std::string>* games = arcade::gamesForPiece(item))
             arcade::pickAtHome(*games);
     }},
    {boards::isTablePiece, [](const std::string&, int32_t piece) { boards::useAtHome(piece); }},
    {pool::isTablePiece, [](const std::string&, int32_t piece) { pool::useAtHome(piece); }},
};

}  // namespace

const Composition& composition() {
    static const Composition composed{
        .messages = messageTable,
        .features = featureList,
        .townTicks = townTicks,
        .timedSteps = timedSteps,
        .frameTicks = frameTicks,
        .scenePasses = scenePasses,
        .groundPasses = groundPasses,
        .figureHooks = figureHooks,
        .overlayPasses = overlayPasses,
        .sceneHidden = eventBusy,
        .sceneActors = eventActors,
        .sceneEvents = eventPictures,
        .beforeScene = beforeScene,
        .afterDraw = afterDraw,
        .cellArrivals = cellArrivals,
        .spotArrival = arriveAtSpot,
        .townsperson = townsperson,
        .figureTap = tapFigure,
        .hover = hover,
        .tapsFirst = tapsFirst,
        .worldTaps = worldTaps,
        .walkTarget = placed::hitTest,
        .sitLabel = park::sitLabel,
        .hudActions = pastPostActions,
        .hudPieces = hudPieces,
        .leadButtons = leadButtons,
        .buttons = buttons,
        .jailChip = jailChip,
        .placeTitle = placeTitle,
        .bars = bars,
        .menu = menu,
        .topFirst = topFirst,
        .topLast = topLast,
        .townFrame = townFrame,
        .panels = panels,
        .reportLine = openReport,
        .console = consoleAnswers,
        .stateAnswers = stateAnswers,
        .simCheck = simCheck,
        .documentLoaded = documentLoaded,
        .shutdown = releases,
        .pieceGames = pieceGames,
        .itemName = bag::itemName,
        .itemIcon = bag::drawIcon,
        .shopCounter = business::openPanel,
        .shopThemes = business::decorThemes,
        .shopOffers = business::offerCount,
        .vouchersTab = business::voucherTab,
        .shopWorkTab = business::offersTab,
        .goPost = [](const std::string& kind, const std::string& recipient) {
            goPost(kind, recipient);
        },
        .tourMarks = {.created = [] { tutorial::report("created"); },
                      .signedRules = tutorial::reportSigned,
                      .shopped = tutorial::reportShopped,
                      .cardPosted = tutorial::cardPosted,
                      .mailClosed = tutorial::mailClosed},
    };
    return composed;
}

}  // namespace game
