// How a feature plugs into the shell. The shell's core (core/, town/, signin/, hud/, shell/ and
// the game state) knows no feature: it runs the lists of one Composition, which
// src/game/features.cpp fills from the features' own headers. A feature offers
//   - rows of the real-time dispatch table (type and handler), placed in the table's order;
//   - a Feature record: what it drops when a place is left, what it takes from a place being
//     entered, what it forgets at sign-out and whether it still holds the signed-out citizen's
//     state (a feature that keeps per-citizen state must forget it);
//   - per-frame ticks, timed steps, scene passes that add pictures to the world and drawing
//     hooks for the scene's ground, figure and overlay layers (grouped in drawing passes).
// Null members do nothing. Every list runs in its composed order, UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "world/map.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
struct Pic;
}  // namespace render
namespace world {
struct Person;
}  // namespace world
namespace ui {
struct Rect;
}

namespace game {

struct Sheet;

using Handler = void (*)(const json::Value&);
using Pics = std::vector<render::Pic>;
using Figures = std::vector<world::Person*>;
// A feature's world-drawing hook body: draw list, renderer, scene.
using DrawHook = void (*)(ImDrawList*, render::Renderer&, render::Scene&);

// Set by the clothes shop while it waits for a purchase; "bought" calls it with the item id.
extern std::function<void(const std::string& item)> boughtHook;

// One row of the real-time dispatch table.
struct MessageRow {
    std::string_view type;
    Handler apply;
};

// What one feature does at the shell's moments.
struct Feature {
    std::string_view name;
    // A place is being entered, before its figures are added: what the last place left goes.
    void (*leave)(world::Map& place, const json::Value& message) = nullptr;
    // A place is entered, its figures added: the feature takes its part of the "map" message.
    void (*enter)(world::Map& place, const json::Value& message) = nullptr;
    // The place is shown (the stage is the town, no panel open): what starts from there.
    void (*entered)(world::Map& place, const json::Value& message) = nullptr;
    // Sign-out: nothing of the citizen who signed out is kept for the next one.
    void (*forget)() = nullptr;
    // True while the feature holds state of a signed-in citizen (checked after forget).
    bool (*holdsCitizen)() = nullptr;
};

// A tick in town (a place is shown): server time t, frame clock now (ms).
using TownTick = void (*)(double t, double now);
using FrameTick = void (*)();
// A scene pass: adds the feature's pictures placed in the world at server time t.
using ScenePass = void (*)(Pics& pics, const Figures& people, double t, double now);
// A scene hook with the frame's seconds (figure layer: what animates with the frame).
using FrameHook = void (*)(ImDrawList*, render::Renderer&, render::Scene&, float frameSeconds);
// A drawing pass: hooks the renderer runs as one scene hook, in order.
using DrawPass = std::span<const DrawHook>;

// A tap on the town, past the HUD and the open sheets: the pointer in window pixels (px, py)
// and in map units (mx, my), at server time t.
struct WorldTap {
    float mx = 0, my = 0, px = 0, py = 0;
    double t = 0;
};
using TapHook = bool (*)(const WorldTap& tap);  // true: the tap is taken

// A round button of the HUD's top-right row.
struct HudButtonPiece {
    const char* label;
    bool (*shown)();
    void (*open)();
    int (*badge)() = nullptr;         // the count on the button, none when null
    double (*noticedAt)() = nullptr;  // frame time of the last notice: the button wiggles
};
// A row of the menu popover.
struct MenuPiece {
    std::string (*label)();
    bool (*shown)();
    void (*open)();
};
// An answer of the automation console in town: the verb and what it does with the line.
struct ConsoleAnswer {
    std::string_view verb;
    std::string (*answer)(const std::string& line, const std::string& word);
};
// A panel kind of the game state and what draws it.
struct PanelPiece {
    int kind;
    void (*draw)(ImDrawList* dl, float frameSeconds);
};

// A game a placed home piece offers, registered by the feature that plays it: whether the
// furniture id is its piece, and playing placed piece n of that furniture.
struct PieceGame {
    bool (*is)(const std::string& furnitureId);
    void (*play)(const std::string& furnitureId, int32_t piece);
};

// What a lower feature reports to the tour, which lies above it.
struct TourMarks {
    void (*created)() = nullptr;     // the character creator made the citizen
    void (*signedRules)() = nullptr; // the town rules were signed
    void (*shopped)() = nullptr;     // the tour's clothes shop closed
    void (*cardPosted)() = nullptr;  // the tour's thank-you card was posted
    void (*mailClosed)() = nullptr;  // the mailbox closed
};

struct Composition {
    std::span<const MessageRow> messages;  // the dispatch table, in comparison order
    std::span<const Feature> features;     // leave, enter and forget run in this order
    std::span<const TownTick> townTicks;   // every frame in a town, before the timed steps
    std::span<const TownTick> timedSteps;  // due steps that change the world, before a scene
    std::span<const FrameTick> frameTicks; // every frame on every screen
    std::span<const ScenePass> scenePasses;
    std::span<const DrawPass> groundPasses;   // under the figures
    std::span<const FrameHook> figureHooks;   // with the figures
    std::span<const DrawPass> overlayPasses;  // over the figures
    // The scene's figures: the citizens a feature draws itself at t, the figures it adds after
    // the place's own (before the guide), and what it adds once the figures are chosen.
    std::set<int32_t> (*sceneHidden)(double t) = nullptr;
    void (*sceneActors)(render::Scene& s, double t) = nullptr;
    void (*sceneEvents)(render::Scene& s, double t) = nullptr;
    std::span<const TownTick> beforeScene;    // before the frame's scene is gathered
    std::span<const FrameTick> afterDraw;     // once the town is drawn

    // Walking and the pointer.
    std::span<bool (*const)(world::Cell cell)> cellArrivals;  // first: true takes the arrival
    void (*spotArrival)(world::Map& map, const world::Spot& spot) = nullptr;
    bool (*townsperson)(world::Person& figure) = nullptr;  // a townsperson tapped: true when taken
    bool (*figureTap)(world::Person& figure) = nullptr;    // any figure tapped: true when taken
    std::span<void (*const)(float mx, float my)> hover;    // the pointer rests over the town
    std::span<const TapHook> tapsFirst;   // before the figures: true takes the tap
    std::span<const TapHook> worldTaps;   // after the figures, before walking there
    // A room piece at map point (x, y) over cell: the cell to walk to for it.
    std::optional<world::Cell> (*walkTarget)(float x, float y, world::Cell cell,
                                             bool walkable) = nullptr;

    // The HUD, the popovers and the top layer.
    std::string (*sitLabel)() = nullptr;            // the sit action's label
    std::span<void (*const)(double t)> hudActions;  // past the post, after Wave and sit
    std::span<void (*const)(double t)> hudPieces;   // chips, panels and actions every frame
    std::span<const HudButtonPiece> leadButtons;    // before the registered buttons
    std::span<const HudButtonPiece> buttons;        // after them
    bool (*jailChip)(ImDrawList* dl, float x, float y) = nullptr;  // true when tapped
    std::string (*placeTitle)(const std::string& map) = nullptr;   // "" leaves the map's name
    std::span<void (*const)(ImDrawList* dl)> bars;  // under the HUD's bottom panels
    std::span<const MenuPiece> menu;                // before the account rows
    std::span<const FrameTick> topFirst;            // first in the top layer
    std::span<void (*const)(ImDrawList* dl)> topLast;  // last in the top layer
    std::span<const FrameTick> townFrame;          // in town with a place, before the top layer
    std::span<const PanelPiece> panels;

    // A citizen's chat line tapped in the chat log: the report sheet for it.
    void (*reportLine)(int32_t id, const std::string& name, const std::string& line) = nullptr;

    // The automation console and start-up.
    std::span<const ConsoleAnswer> console;
    std::span<void (*const)(std::string& members)> stateAnswers;  // members of "state"
    std::string (*simCheck)(const json::Value& c) = nullptr;      // one recorded run replayed
    std::span<void (*const)(const std::string& name, std::string_view text)> documentLoaded;
    std::span<const FrameTick> shutdown;  // while the graphics context still exists
    std::span<const PieceGame> pieceGames;  // homes: the games its pieces offer, in this order

    // Between features: where two features would reach each other, the lower one reaches the
    // higher one only through these.
    std::string (*itemName)(const std::string& id) = nullptr;  // the bag's name of a thing
    void (*itemIcon)(ImDrawList* dl, const std::string& id, const ui::Rect& r) = nullptr;
    void (*shopCounter)() = nullptr;               // homes: a shop's counter serves (business)
    const json::Value& (*shopThemes)() = nullptr;  // homes: the shop look themes (business)
    int (*shopOffers)() = nullptr;                 // the job board: shop-work offers (business)
    void (*vouchersTab)(ImDrawList* dl, Sheet& s) = nullptr;  // the job board's business tab
    void (*shopWorkTab)(ImDrawList* dl, Sheet& s) = nullptr;  // the job board's shop-work tab
    // A mail errand ("box", "write", "wrap") goes to the post (the tour's way there).
    void (*goPost)(const std::string& kind, const std::string& recipient) = nullptr;
    TourMarks tourMarks;
};

// The composed features (src/game/features.cpp).
const Composition& composition();

// Reports one of the tour's marks, when the tour is composed.
inline void tourMark(void (*TourMarks::*mark)()) {
    if (const auto report = composition().tourMarks.*mark) report();
}
// A mail errand ("box", "write", "wrap") to the post, when the tour is composed.
inline void toPost(const std::string& kind, const std::string& recipient = "") {
    if (const auto go = composition().goPost) go(kind, recipient);
}

}  // namespace game
