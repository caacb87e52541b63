// Walking, facing and place arrival: a tap walks the citizen along a path the client finds
// itself (telling the server with "move"), and when the walk ends the arrival decides what the
// place means: a seat, a counter, a desk, a mailbox, a cabinet, a ticket window. Tapping a
// townsperson goes the same way. Also the tour's goal cells with the guiding path toward them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/map.h"

namespace world {
struct Person;
}

namespace game {

void walkTo(world::Cell target, bool sit);             // sit: the arrival sits down
void walkableOnly(const std::vector<world::Cell>& cells);  // the tour's goal cells; {} clears
void guidePath();                                      // per frame: the path to the goal
std::string facing(world::Cell from, world::Cell to);  // "dr", "dl", "ul" or "ur"
void faceMe(world::Person& figure);                    // turns a townsperson to the citizen
bool ridingInTown();                                   // a ride, on a "town" map
void arrive(world::Cell cell);                         // the place arrival router
bool tapTownsperson(world::Person& figure);            // true when it did something
world::Cell spotCell(const std::string& id, std::optional<world::Cell> reference = {});

// Per frame: runs the arrival router when the citizen's own walk has come to its end cell.
void watchArrival();
// Drops the citizen's walk, the seat it leads to and the end cell the arrival waits on: a new
// place or a new session starts without them.
void forgetWalk();

// Every message walking, the pointer, the HUD and the popovers send goes through here; the
// channel's ticket for it (0 while captured).
uint64_t townSend(const std::string& text);
void townAct(const std::string& a);  // {"t":"act","a":a}
// Tests: when set, texts are kept here instead of being sent.
extern std::vector<std::string>* townSentCapture;

}  // namespace game
