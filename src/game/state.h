// The one game-state record of the run, read and written directly on the UI thread: the
// signed-in citizen, the place shown, the frame and the interface. Feature subsystems keep their
// own state elsewhere and only read this record, apart from the members named as theirs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/json.h"
#include "data/look.h"
#include "render/render.h"
#include "world/person.h"
#include "world/sky.h"

namespace world {
struct Map;
struct Cars;
struct SheetFile;
}  // namespace world

namespace game {

// The kind of the one open panel; 1 to 4 are not used.
using PanelKind = int32_t;
inline constexpr PanelKind panelNone = 0;
inline constexpr PanelKind panelMailbox = 5;
inline constexpr PanelKind panelLetter = 6;
inline constexpr PanelKind panelMailSettings = 7;
inline constexpr PanelKind panelPostcard = 8;
inline constexpr PanelKind panelGift = 9;
inline constexpr PanelKind panelTicket = 10;
inline constexpr PanelKind panelJail = 11;
inline constexpr PanelKind panelOfficer = 12;
inline constexpr PanelKind panelNamedSheet = 13;

// One queued toast; times on the frame clock in milliseconds.
struct Toast {
    std::string text;
    int kind = 0;      // 0 dark, 1 green with larger text, 2 staff notice
    double until = 0;  // gone at this time (start + duration)
    double start = 0;  // raised at this time
};

// The citizen's jail sentence.
struct Jail {
    double until = 0;  // server time
    int32_t rule = 0;
    std::string name;
};

// The police fade before and after jail; frame times.
struct Fade {
    bool on = false;
    double since = 0, wakeAt = 0, jailPanelAt = 0;
};

// The walk the client last started for the citizen, until the server's "path" for it.
struct MyWalk {
    std::vector<world::Cell> path;
    double t0 = 0;  // server time
};

// Client stages: what the frame shows.
inline constexpr int32_t stageLoading = 0;  // boot screen
inline constexpr int32_t stageSignIn = 1;   // the sign-in form
inline constexpr int32_t stageGates = 2;    // password or privacy-notice gate
inline constexpr int32_t stageConnect = 3;  // connecting or loading a map
inline constexpr int32_t stageTown = 4;     // in a town

struct State {
    // The citizen.
    int32_t myId = 0;                 // "you"."id" of "welcome"; 0 until then
    int32_t coins = 0, tb = 0;        // coins and TamberBucks in hand
    int32_t box = 0;                  // post-office box number
    int32_t unread = 0;               // unread letters
    int32_t tickets = 0;              // arcade tickets (the arcade's setter writes it)
    std::string name;
    std::string tourStage = "create"; // the tour stage kept by the server
    data::Look look;
    std::set<std::string> owned;      // owned wardrobe item ids
    bool staff = false, admin = false, pmod = false;
    bool walletKnown = false;         // a "welcome" or "wallet" gave the balances
    std::string guise;                // townsperson the citizen is disguised as
    json::Value you;                  // the last "welcome"'s "you"
    std::string token;                // the session token
    int64_t bankCoins = 0, bankTb = 0;
    int32_t openReports = 0;
    std::optional<int32_t> online;    // citizens online
    bool unseen = false;
    int32_t watchingId = 0;
    std::string watchingName;

    // The place.
    std::shared_ptr<world::Map> map;       // the entered place; null outside a town
    std::shared_ptr<world::Map> backdrop;  // "central", drawn behind the screens before a town
    std::string instance;
    std::map<int32_t, world::Person> people;  // citizens in the place by id, the citizen included
    std::vector<world::Person> npcs;          // the map's townsfolk: ids -100, -101, ...
    std::optional<world::Person> guide;
    std::list<world::Person> extras;  // tour guests, escorts; addresses stay valid
    json::Value angels;
    std::shared_ptr<world::Cars> cars;
    std::shared_ptr<world::SheetFile> mailSheet, hudSheet, eventsSheet, workSheet, itemsSheet,
        petsSheet, trainSheet, furnitureSheet, propsSheet;  // sheets loaded at boot
    std::optional<Jail> jail;         // the running sentence, if any
    Fade fade;
    sky::Sky sky;                     // replaced by each "sky" message
    render::Renderer renderer;        // the one town renderer

    // The walk and the pointer. Figures are named by id, never by address, so a figure that
    // leaves or is rebuilt leaves nothing dangling.
    std::optional<int32_t> hovered;           // id of the figure under the pointer
    std::optional<world::Cell> pendingSit;    // seat the citizen walks to
    std::optional<MyWalk> myWalk;
    std::vector<world::Cell> goalCells;       // cells the tour asks the citizen to walk to
    std::optional<world::Cell> lastGuideCell;

    // The frame and the interface.
    int32_t clientStage = stageLoading;
    float screenW = 0, screenH = 0;   // display size of this frame in pixels
    double now = 0;                   // frame clock in milliseconds, taken at the frame's start
    PanelKind panel = panelNone;      // the one open panel, 0 when none
    std::function<void()> panelClose; // run once when the open panel closes or is replaced
    std::deque<Toast> toasts;         // at most three, oldest first
    bool menuOpen = false;            // the main-menu popover
    bool weatherOpen = false;         // the weather popover

    // Mail.
    bool mailOpen = true;             // mail accepted from everyone
    bool posting = false;             // a postcard is on its way to the server
    double lastNewMail = 0;           // frame time of the last "newMail"
};

extern State state;

}  // namespace game
