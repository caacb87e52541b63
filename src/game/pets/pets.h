// Pets: the player's pets list and the limit, the read-only pet data (the "pets" document and
// sprite sheet), the pets of the current town with their motion (followers on their citizen's
// trail, pen pets and the store's dogs wandering, home pets roaming, yard dogs chasing a
// shadow), their pictures and click entries, the acts the server echoes, the pets panel, the
// pet store, Rodod's counter and the click menu on a pet. The server decides every outcome;
// these files keep its last word, animate it alike on every client and send the player's
// intents. UI thread only.
//
// The shell's entry points (onPets, onPetAct, onAdopted, reset, simulate, forget, counter, at,
// haveAny, panel) are declared at the end of this header, and game/features.cpp plugs them
// in; the rest is what the pets files share and what tests read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/json.h"
#include "game/core/feature.h"
#include "game/core/pending.h"
#include "interface/field.h"
#include "interface/layers.h"
#include "interface/sheet_widgets.h"
#include "world/map.h"
#include "world/person.h"

struct ImDrawList;

namespace game::pets {

// ---------------------------------------------------------------------------------------------
// Data and state (data.cpp)
// ---------------------------------------------------------------------------------------------

struct Act {
    std::string kind;   // "pet", "play", "treat" or another word
    std::string text;   // the bubble
    double startMs = 0;
    double untilMs = 0;  // startMs + 1800
};

struct PetHit {
    std::string key;
    json::Value pet;
    int32_t ownerId = 0;
    std::string ownerName;
    std::string dogId;
    bool owned = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // map-picture pixels
    float depth = 0;                        // u + v
};

inline constexpr double kActMs = 1800;
inline constexpr int32_t kDefaultMaxPets = 6;
inline constexpr size_t kMaxActs = 256;        // acts kept at once (a flood drops the oldest)
inline constexpr int32_t kMaxPetsListed = 100;  // pets read from "pets", however many it holds

json::Value& state();   // the player's pets list, null until the first "pets"
extern int32_t maxPets; // the most pets a citizen may keep

const json::Value* species(const std::string& id);  // the "pets" document's species record
const json::Value& sheetSpecies(const std::string& id);
const json::Value& variants(const std::string& speciesId, const std::string& variantId);
std::string variantName(const std::string& speciesId, const std::string& variantId);
std::string idText(const json::Value& id);  // a string unchanged; a number truncated; else "0"
double idPhase(const json::Value& id);
const json::Value& text(const std::string& key);  // "pets." + key of the game text document
std::string textString(const std::string& key);   // its string, else ""
bool follows(const std::string& speciesId);       // the species record's "follows"
size_t petCount();                                // elements of the pets list

extern std::map<std::string, Act> acts;
extern std::vector<PetHit> hits;
extern std::map<std::string, std::vector<std::pair<float, float>>> homeRoutes;
extern std::vector<world::Cell> freeCells;
extern const world::Grid* freeCellsGrid;
extern double lastFrameMs;
std::mt19937& lineRandom();  // seeded once from std::random_device on first use

// ---------------------------------------------------------------------------------------------
// Motion (motion.cpp)
// ---------------------------------------------------------------------------------------------

struct PetPose {
    float u = 0, v = 0;
    float du = 0, dv = 0;
    float height = 0;
    bool moving = false;
    char facing = 'r';
    int walkFrame = 0;
    bool shadow = false;
    float shadowU = 0, shadowV = 0;
    std::string bubble;
    double bubbleUntil = 0;
};

using Point = std::pair<float, float>;

struct Walker {
    float gap = 12;
    float u = 0, v = 0;
    std::vector<Point> trail;
    float speed = 0;
    float walked = 0;
    bool moving = false;
    char facing = 'r';
    double bornMs = 0;
    std::string petId;

    Walker() = default;
    Walker(const world::Pos& figure, double now, float gap);
    PetPose follow(const world::Pos& figure, double dt);
};

extern std::map<std::string, Walker> walkers;  // by citizen id, or id + ":" + dog id
inline constexpr size_t kMaxHomeRoutes = 200;

PetPose sampleRoute(const std::vector<Point>& route, float speed, double ms);
double hashUnit(const std::string& key, int64_t n);  // in [0, 1), alike on every client
PetPose wander(const std::string& key, const json::Value& area, double time, float speed,
               double period);
std::pair<PetPose, bool> roamHome(const std::string& key, const std::string& speciesId,
                                  double time);
std::pair<PetPose, bool> chase(const std::string& key, const PetPose& rest, double time);
char facingOf(float a, float b, char fallback);
float speciesSpeed(const std::string& speciesId);  // 0 for a species without its own speed
int64_t floorCycle(double time, double period);    // floor(time / period), saturated
float mapNumber(const json::Value& v);  // a number (a bool 1 or 0, else 0) within +-1e6

// ---------------------------------------------------------------------------------------------
// Scene and pictures (scene.cpp)
// ---------------------------------------------------------------------------------------------

struct FrameRect {
    int32_t x = 0, y = 0, w = 0, h = 0, ax = 0, ay = 0;
};

void addPic(Pics& pics, const std::string& key, double phase, const json::Value& pet,
            const PetPose& pose, double t, double now, float alpha, const PetHit& hit,
            std::vector<std::string>& keys);
void hearts(Pics& pics, size_t start, double t, double now, const std::vector<std::string>& keys);
bool frameRect(const std::string& speciesId, const std::string& variantId, int frame,
               FrameRect& out);
ui::Rect picRect(const FrameRect& f, const ui::Rect& r);  // the fitted, centred target
void drawPic(ImDrawList* dl, const std::string& speciesId, const std::string& variantId,
             const ui::Rect& r);

// ---------------------------------------------------------------------------------------------
// Pets panel (panel.cpp)
// ---------------------------------------------------------------------------------------------

struct PanelRow {
    const json::Value* pet = nullptr;  // the stored record: rows live for one frame
    std::string id;  // id text
    std::string title, subtitle;
    std::vector<std::string> buttons;  // labels; the last one renames
    std::vector<int> kinds;
    bool withMe = false;
    bool follows = false;
};
struct PanelState {
    std::string renaming;  // id text of the pet whose name field is open
    ui::Field newName{"", false, 1, 16};
};
std::string haveText();                 // "pets.have" filled with the count and the limit
std::vector<PanelRow> panelRows();      // one per pet of the list, in order
void pressRow(PanelState& st, const PanelRow& row, int button);  // a tapped button
void saveName(PanelState& st, const PanelRow& row);               // "petName"

// ---------------------------------------------------------------------------------------------
// Pet store and Rodod's counter (store.cpp)
// ---------------------------------------------------------------------------------------------

struct StoreState {
    int tab = 0;
    std::string chosenSpecies, chosenVariant;
    ui::Field newName{"", false, 1, 16};
};
// An adoption from the tap until its answer: "adopted" or the pets list longer (the handlers
// report kAdoptAnswer), the price paid or a notice. The adopt button stays off meanwhile,
// through the store's close and reopening; sign-out drops it.
inline constexpr const char* kAdoptAnswer = "adopt";
extern Pending adopting;
struct Price {
    int64_t amount = 0;
    bool coins = false;  // else TamberBucks
};
struct StoreCard {
    std::string id;
    std::string firstVariant;
    std::string name;
};
Price priceOf(const json::Value& record);
std::vector<StoreCard> storeCards(int tab);  // the species listed on a tab, in document order
int gridColumns(float width, float cardStep);  // max(1, (width + 8) / cardStep)
std::string adoptLabel(const std::string& speciesId, const std::string& variantId);
bool adopt(StoreState& st);  // the checks in order, then "buyPet"; true when it was sent
bool adoptHeld();  // an adoption awaits its answer
void store();                // opens "petstore" on the everyday list
std::vector<NpcMenuEntry> counterEntries();
std::string greeting();

// ---------------------------------------------------------------------------------------------
// Click menu (menu.cpp)
// ---------------------------------------------------------------------------------------------

struct MenuChoice {
    std::string label;
    std::string message;   // the JSON text sent; empty for the counter entry
    bool counter = false;  // opens Rodod's counter
};
struct PetMenu {
    std::string title;
    std::vector<MenuChoice> choices;
};
const PetHit* hitAt(float x, float y);  // the nearest entry under the point, or none
std::string kindWord(const json::Value& pet);
PetMenu menuFor(const PetHit& hit);


// Entry points composed in game/features.cpp and called by other features.
void onPets(const json::Value&);
void onPetAct(const json::Value&);
void onAdopted(const json::Value&);
void reset();
void simulate(Pics& pics, double t, double now, const Figures& figures);
void forget();  // sign-out: no pets list, the default limit, no pets world state
void counter();
bool at(float x, float y, float px, float py);
bool haveAny();
void panel();

}  // namespace game::pets
