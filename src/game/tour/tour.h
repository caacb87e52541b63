// The guided tour: the server names the citizen's chapter by a stage id, and every town entry
// and "stage" message rebuilds the chapter for that stage in that place as a queue of small
// steps polled once per frame. The guide (id -1) and the guests (-200 - n) are ordinary figures
// of the game state; the reports tell the server what the citizen has done. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/core/helpers.h"
#include "world/map.h"

namespace world {
struct Person;
}

namespace game::tutorial {

// A step: one frame's worth of work; true once it is finished. Progress that must survive
// between polls lives behind a shared pointer, so every copy of a step sees the same progress.
using Step = std::function<bool()>;

const std::vector<std::string>& stageOrder();  // "create" ... "done", the list reached() reads

// The engine.
void enqueueStep(Step step);  // at the back of the queue; an empty step is dropped
void resetSteps();            // a new generation: the queue and the background steps emptied
void tick();                  // per frame in a town: background steps, then the queue
void petActed();              // a pet answered the citizen
int32_t generation();         // raised by every reset
void runInBackground(Step step);  // polled every frame beside the queue until done
size_t queuedSteps();         // pending steps of the queue
size_t backgroundSteps();     // pending background steps

// The chapters.
void start();       // rebuilds the tour for the current stage and place
void mailClosed();  // the mailbox closed: the post-office chapter goes on
void cardPosted();  // the tour's thank-you card was posted
void resetScript(); // tests: the script state (phases and flags) back to its start values

// The guide and the guests.
void spawnGuide(world::Cell cell, const std::string& facing);  // shows or moves the guide
void addGuest(const std::string& id, world::Cell cell, const std::string& facing);
world::Person* findGuest(const std::string& id);  // the first guest with that townsfolk key
void dropGuest(const std::string& id);            // every guest with that key
void turnGuest(const std::string& id, const std::string& facing);

// Cells from the current map; every look-up falls back to a defined cell.
world::Cell cellFrom(const json::Value& v);           // [col, row], truncated; else 0
world::Cell shifted(world::Cell c, int32_t dc, int32_t dr);  // saturating at the int limits
world::Cell guidePoint(const char* name);             // "didev".name, else (0, 0)
world::Cell doorCell(const std::string& id);          // the door's first cell, else myPos()
std::vector<world::Cell> doorCells(const std::string& id);
std::vector<world::Cell> spotCells(const char* id);
world::Cell freeCellNear(int32_t col, int32_t row, world::Cell fallback);
world::Cell searchable(world::Cell c);  // clamped far off the grid, safe for ring searches
world::Cell besideDoor();                             // "spawns"."door" + (2, -1)

// Texts.
TextMap fillValues();                                  // name, box, apt
std::vector<std::string> filledTexts(const char* key);

// Reports to the server.
void report(const std::string& step);  // {"t":"tutorial","step":step}
void reportShopped();                  // only in stage "store"
void reportSigned();                   // and the script's signed flag

}  // namespace game::tutorial
