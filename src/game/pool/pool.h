// Pool tables of the current place: the placed tables, every table's last record from the
// server, the shot animations, the relayed aims, the player's own aim and charge, the drawing of
// tables in the town and in the watch page, the HUD strip and the watch page. The shell's entry
// points (enter, the handlers, the HUD, the scene hooks, clicks) are declared at the end of this
// header, and game/features.cpp plugs them in; the rest is what the pool files share. UI thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/json.h"
#include "game/core/feature.h"
#include "game/pool/sim.h"
#include "interface/layers.h"

struct ImDrawList;
struct ImVec2;
namespace world {
struct Person;
}

namespace game::pool {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// One table placed on the current map (its "pool" member).
struct MapTable {
    std::string id;
    float feltX = 0, feltY = 0;  // felt origin in map units; table coordinates add to it
    float z = 0;                 // felt height above the ground
    float zone[4] = {0, 0, 0, 0};  // x0, y0, x1, y1: standing inside counts as at the table
};

// The playback of a table's last shot.
struct Anim {
    std::vector<std::vector<float>> frames;
    double frameMs = 0, durationMs = 0;
    double start = 0;          // frame clock when the shot arrived
    std::vector<int32_t> ids;  // ball number of each frame entry
};

// The last relayed aim of a table.
struct RemoteAim {
    double dx = 1, dy = 0;  // unit length
    double power = 0;
    double at = 0;          // frame clock
    int32_t id = 0;         // the aiming citizen
};

struct BallPos {
    int32_t n = 0;
    double x = 0, y = 0;
};

struct Said {
    double at = 0;  // frame clock when it shows
    std::string text;
};

// The player's aim and charge.
struct MyAim {
    std::string table;
    double dx = 1, dy = 0;
    bool active = false;
    double chargeStart = 0;
    bool charging = false;
    bool byKeyboard = false;
    int32_t rotateDir = 0;     // the held rotate button: -1, 0 or +1
    int32_t rotateCount = 0;   // repeats since it went down
    double rotateNext = 0;     // frame clock of the next repeat
};

struct Prediction {
    double x = 0, y = 0;    // the cue ball's centre at contact (the ghost ball)
    int32_t target = -1;    // number of the ball hit, -1 none
    double nx = 0, ny = 0;  // unit normal from the ghost ball toward the target
    bool found = false;
};

// The table view's layout for one frame.
struct View {
    float scale = 1;       // pixels per table unit
    float cx = 0, cy = 0;  // screen point of the table's centre (24, 12)
    bool rotated = false;  // long side drawn vertically
};

// ---------------------------------------------------------------------------------------------
// Feature state (reset by enter)
// ---------------------------------------------------------------------------------------------

extern std::vector<MapTable> tables;
extern std::map<std::string, json::Value> states;
extern std::map<std::string, Anim> anims;
extern std::map<std::string, RemoteAim> aims;
extern std::map<std::string, std::string> said;
extern std::vector<Said> saidQueue;
extern MyAim aim;
extern double lastAimSent;  // frame clock of the last "poolAim" sent
extern double lastTick;     // frame clock of the last control step
extern std::string watched; // the table the watch page shows; empty when none

// ---------------------------------------------------------------------------------------------
// Tables, seats and turns
// ---------------------------------------------------------------------------------------------

const json::Value& doc();                // the "pool" shared document
std::string text(const std::string& key);  // the game text "pool." + key
// A table has two seats: a record is kept with at most that many, so that no frame reads a
// longer list (the balls are cut likewise where they are read).
inline constexpr size_t maxSeats = 2;
// Tables read from the map's "pool" and records from the "map" message's, far above any hall:
// every frame asks the records (and the tables) which seat the player, with a log line when
// the rest are left out.
inline constexpr size_t maxTables = 64;
json::Value keptRecord(const json::Value& record);  // the record, its "seats" cut to maxSeats
const json::Value* stateOf(const std::string& id);
bool hasSeat(const json::Value& record, int32_t citizen);
const json::Value* seatedTable();        // first record, by id, seating the player
const json::Value* myTable();            // the record where it is the player's shot
const json::Value* myTableAt(double serverMs);  // the same at a server time
const MapTable* tableById(const std::string& id);
const MapTable* tableAt(world::Person* figure);  // the table whose zone holds the figure
std::vector<BallPos> ballsAt(const std::string& id, double now);
std::string tableTitle(const std::string& id);
std::string groupOf(int32_t n);          // "solids", "stripes", "eight" or "cue"
void sendTable(const std::string& type, const std::string& id);
void sit(const std::string& id);
bool isTablePiece(const std::string& pieceId);
void useAtHome(int32_t n);

// ---------------------------------------------------------------------------------------------
// Aiming and shooting
// ---------------------------------------------------------------------------------------------

void tick();
void rotateAim(double degrees);
void setAim(double x, double y);
void sendAim(double power);
double power();
void startCharge(bool byKeyboard);
void shoot();
void clearAim();                          // the aim belongs to no table and is not active
std::pair<double, double> defaultAim(const json::Value& record);
std::pair<double, double> unit(double x, double y);
bool aimFor(const std::string& id, const json::Value& record, double& dx, double& dy,
            double& power);
Prediction predict(const std::vector<Ball>& balls, double dx, double dy);

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

// A table or screen number as a float; beyond the float range it saturates (a ball far off the
// table in a record must not overflow the conversion).
float toFloat(double v);
std::vector<uint8_t> renderAtlas(int cell, bool outline, bool digits);  // 16 cell x cell, RGBA
void bakeTextures();
View layout(const ui::Rect& area, float uiScale);
ImVec2 toView(const View& v, double x, double y);             // table point to screen
std::pair<double, double> fromView(const View& v, float px, float py);  // and back
void drawTable(ImDrawList* dl, const ui::Rect& rect, double now);
void drawBall(ImDrawList* dl, ImVec2 centre, float r, int32_t n);
// The walkable cell of the table's zone nearest to the citizen's cell, false when none.
bool nearestZoneCell(const MapTable& t, int32_t col, int32_t row, int32_t& outCol,
                     int32_t& outRow);

// ---------------------------------------------------------------------------------------------
// HUD and the watch page
// ---------------------------------------------------------------------------------------------

const void* watchPage();           // the watch page's identity
void watch(const std::string& id);  // opens the watch page on a table with a record
void watchBar();
float tablePanel(ImDrawList* dl, const ui::Rect& rect, const json::Value& record);

// One pill of the watch page's row: the game, then one per seat.
struct Pill {
    std::string label;
    uint32_t bg = 0, fg = 0;      // packed colours
    std::vector<int32_t> balls;   // the seat's group still on the table
    std::string sub;              // the group's name, and the turn's countdown
};
std::vector<Pill> pillsOf(const json::Value& record, double serverMs);
void how();
ImDrawList* barList();             // the draw list the table view kept for the bar's arrows

// One button of the HUD strip.
struct StripButton {
    std::string label;
    int kind = 0;    // 0 green, 1 light
    int action = 0;  // 0 watch, 1 sit, 2 stand, 3 how-to
};
std::vector<StripButton> stripButtons(bool full, bool seated);
// The state line of the strip for a record.
std::string stateLine(const json::Value& record);


// Entry points composed in game/features.cpp and called by other features.
void onTable(const json::Value&);
void onShot(const json::Value&);
void onAim(const json::Value&);
void enter(world::Map* map, const json::Value&);
void addBallSprites(Pics& pics, double t, double now);
void draw(ImDrawList*, render::Renderer&, render::Scene&);
bool atTable();
bool clickWorld(float x, float y);
void hud();

}  // namespace game::pool
