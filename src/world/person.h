// Figures on a map (citizens, townsfolk, actors of scripted scenes): the record read from the
// server's person JSON, its walks, seats, rides and scripted movers, and where it is and which
// sprite pose it shows at a given time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/json.h"
#include "data/look.h"
#include "world/map.h"
#include "world/sheets.h"

namespace world {

constexpr double kMsPerCell = 1000.0 / 4.5;  // walking speed when none is given
// Figures one server message may bring (a place's citizens, a room's townsfolk); the rest of
// a longer list is not read. It also bounds the other citizens a place holds: a "join" of one
// more is not taken.
constexpr size_t kMaxFiguresPerMessage = 500;

// A figure's pose at a time.
struct Pos {
    float u = 0, v = 0;
    std::string facing = "dr";
    bool moving = false;
    bool seated = false;
    double walkMs = 0;   // drives the step cycle
    float height = 0;    // above the map's zero level, ground included
    bool posed = false;  // a scripted mover chose the pose
    std::string pose;    // the mover's pose (empty: "sit")
};

// A scripted movement (the sled run) that takes the figure over for a while.
struct Mover {
    Cell end;
    double start = 0;     // server ms
    double duration = 0;  // ms
    std::string kind;
    std::function<void(double progress, Pos& pos)> move;
};

// Sprite-sheet columns, in order.
enum PoseIndex {
    PoseStand, PoseBlink, PoseStepL, PoseStepR, PoseTalk, PoseWaveA, PoseWaveB, PoseSit,
    PoseSitBlink, PoseSitTalk, PoseHold, PoseSteer, PoseDrive
};

struct Person {
    int32_t id = 0;
    std::string name, title, key;
    bool staff = false;
    bool npc = false;
    std::string crown, npcId;
    bool unseen = false;
    json::Value pet, dogs;
    bool holding = false;
    std::string rideKind, rideStyle;
    std::string handItem, handColour;
    bool handLit = false;
    std::string mark, markColour;
    double markAt = 0, markUntil = 0;
    double armUntil = 0, spinUntil = 0, angelUntil = 0;  // frame clock
    std::shared_ptr<const Mover> mover;
    data::Look look;
    std::shared_ptr<Sheet> sheet;  // may be null: such a figure is not drawn
    Cell cell;
    std::string facing = "dr";
    std::vector<Cell> path;
    double t0 = 0;
    double msPerCell = kMsPerCell;
    std::vector<Cell> prevPath;
    double prevT0 = 0, prevUntil = 0, prevMsPerCell = 0;
    bool hasPrev = false;
    bool sit = false;
    std::string speech;
    double speechUntil = 0, waveUntil = 0, talkUntil = 0;  // frame clock
    int32_t blinkPhase = 0;
    float alpha = 1.0f;
    bool seeThrough = false;  // drawn again faintly over the scene (the tour's guide)
    Cell homeCell;
    std::string homeFacing = "dr";
    Map* map = nullptr;  // not owned
    std::string tag;
    int32_t npcNumber = 0;
    std::vector<std::string> lines;
    std::string mode;
    int32_t lastLine = -1;
    std::vector<TrackKey> track;
    int32_t eventOrder = 0;
    bool eventFlag = false;

    static Person fromJson(const json::Value& v, Map* map);  // never fails
    void setCell(Cell c);                    // stands there; drops walks, keeps sitting
    void setPath(std::vector<Cell> cells, double start, double now, double ms);
    void setLook(const data::Look& l);       // and the sheet for it
    void setUnseen(bool on);                 // alpha 0.45 while unseen

    Pos posAt(double t);                     // folds finished walks and movers into cell
    Cell cellAt(double t);                   // the cell under the figure at t
    int poseAt(double t, double clock, Pos& out);  // a PoseIndex; out = the position at t

  private:
    Pos pathPos(double t);
};

// The ride definition with that id in the shared "rides" document, else null.
const json::Value* rideDef(const std::string& id);

}  // namespace world
