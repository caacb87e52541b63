// The train line: the timetable state the server sends and where the train is at any server
// time, the escort scene of a boarding citizen with its guests, the HUD chips and
// announcements, the ticket window and call box, the train drawn on a station's rail with its
// smoke and tap test, and the landscape painted into a car's windows. UI thread only.
//
//   [SECTION] Timetable       state, ride position, position on a rail, status sentence
//   [SECTION] Escort          the boarding scene, its guests and steps; chips; announcements
//   [SECTION] Window          ticket window, call box, Pearl and Johnny, ticket answers
//   [SECTION] Rail            consist, placement, pictures, smoke, tap test
//   [SECTION] Car windows     the view from the cars
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/core/pending.h"
#include "imgui.h"
#include "world/map.h"

namespace render {
class Renderer;
struct Scene;
struct Pic;
}  // namespace render

namespace game::train {

// ---------------------------------------------------------------------------------------------
// [SECTION] Timetable
// ---------------------------------------------------------------------------------------------

// The ride position at a time.
struct Where {
    bool stopped = true;
    std::string at;        // the station it stands at; empty while riding
    std::string from, to;  // the ride's stations; empty while stopped
    double distance = 0;   // map units since leaving "from"
    double progress = 0;   // distance over the ride's whole length, at most 1
};

// The train on one station's rail at a time.
struct OnRail {
    double pos = 0;  // front of the train from the stop point along the rail: < 0 arriving
    double odometer = 0;
    bool stoppedHere = false;
    bool visible = false;
};

json::Value& current();  // the train state: the last "train" state received, null at start
const json::Value& doc();  // the "train" shared document
const json::Value& text(const char* key);  // the game text at "train." + key
std::string textOf(const char* key);       // the same as a string, "" otherwise

void onTrain(const json::Value& train);  // the "train" member of a "train" message
void enter(world::Map* map, const json::Value& msg);

Where where(double now);
OnRail onRail(const json::Value& rail, double now);
std::string statusLine(double now);

const json::Value* station(const std::string& id);  // the "stations" entry, else null
std::string stationName(const std::string& id);     // its "name", the id when unknown; cut
const std::string& atName();  // the name of the state's "at" station, found when it arrived
const std::string& toName();  // the same for "to"
std::string otherStation(const std::string& id);    // the first other station's id

// ---------------------------------------------------------------------------------------------
// [SECTION] Escort
// ---------------------------------------------------------------------------------------------

struct EscortStep {
    double at = 0;  // server ms
    std::function<void()> run;
};

struct Escort {
    int32_t id = 0;  // the escorted citizen; 0 when idle
    double t0 = 0, ms = 0;
    std::vector<EscortStep> steps;
    bool active = false;
};
Escort& escort();

constexpr int32_t kJohnnyId = -300;  // guests are -300 - n
constexpr int32_t kHaithId = -301;

void onEscort(const json::Value& m);
void addGuest(world::Map* map, const std::string& npcId, world::Cell cell, int n);
void walkFigure(world::Map* map, int32_t id, world::Cell target);
void endEscort();
void runSteps(double now);        // the due steps, in order
bool escortingMe(double t);       // the escort is moving the citizen: taps are ignored
std::string chipText(double now); // the train chip's label; "" when none shows
void hudChips(double t);
void onAnnounce(const json::Value& m);

// ---------------------------------------------------------------------------------------------
// [SECTION] Window
// ---------------------------------------------------------------------------------------------

extern bool greeted;  // Johnny greeted the citizen at the window this run
// The ticket on its way, from Buy until its answer: the tickets held more, the balances lower or
// a notice. Buy stays off meanwhile, through the window's close and reopening.
extern Pending ticketBuying;
void forget();        // sign-out: the next citizen is greeted afresh, no ticket awaited
bool holdsCitizen();  // Johnny greeted the signed-in citizen, or a ticket awaits its answer

void window();
void callbox();
void pearl();
void johnnyAboard();
void onTicket(const json::Value& m);
int32_t ticketsHeld();  // rail tickets in the inventory
// The window's buy button: "buy" with the ticket's price in thousands, enabled while the coins
// pay for it and fewer tickets than "most" are held.
struct BuyButton {
    std::string label;
    int32_t price = 0;  // coins, as the label shows them
    bool enabled = false;
};
BuyButton buyButton(int32_t coins, int32_t held);

// ---------------------------------------------------------------------------------------------
// [SECTION] Rail
// ---------------------------------------------------------------------------------------------

struct Piece {
    std::string piece;
    float offset = 0;  // from the front of the train
    float length = 0;
};

struct Placement {
    std::string piece;
    float v = 0;  // the piece's end nearest falling v
    float length = 0;
    int frame = 0;
};

struct Stack {
    float u = 0, v = 0, height = 0;
    bool ok = false;
};

std::vector<Piece> consist();
int wheelFrame(double odometer);  // 0..3; 0 for a value that is not finite
std::vector<Placement> layout(const world::Map* map, double now);
void drawTrain(std::vector<render::Pic>& pics, double t);
Stack smokeSource(const world::Map* map, double t);
void drawSmoke(ImDrawList* dl, render::Renderer& r, render::Scene& scene);
// A point in map-picture pixels lies on the train standing at this place's station.
bool hitTrain(float x, float y);

// ---------------------------------------------------------------------------------------------
// [SECTION] Car windows
// ---------------------------------------------------------------------------------------------

struct WindowView {
    ImDrawList* dl = nullptr;
    float u0 = 0, u1 = 0, h0 = 0, h1 = 0;
    float zoom = 1;
    float originX = 0, originY = 0;  // screen point of map (0, 0, 0)
    // Fills [s, s + w] x [k, k + h] of the wall plane, clipped to the window.
    void rect(float s, float k, float w, float h, ImU32 col) const;
};

bool inCar(const world::Map* map);
void drawWindows(ImDrawList* dl, render::Renderer& r, render::Scene& scene);
// a: daylight 0 to 1, b: twilight glow 0 to 1.
void landscape(const WindowView& view, const Where& where, float a, float b);

}  // namespace game::train
