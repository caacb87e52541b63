// The step combinators the tour's chapters are written in. Instant steps do their work on their
// first poll; the others wait for time, the citizen, a walk or the talk box. Providers (cells,
// lines) are called when the step first needs them, not when it is built.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/tour/tour.h"

namespace game::tutorial {

using CellFn = std::function<world::Cell()>;
using CellsFn = std::function<std::vector<world::Cell>()>;
using LinesFn = std::function<std::vector<std::string>()>;

Step seq(std::vector<Step> list);   // one after another
Step all(std::vector<Step> list);   // side by side; done when every one is done
Step wait(double ms);               // frame time since the first poll
Step now(std::function<void()> fn); // runs fn
Step note(const char* key, bool highlight, double ms);  // the text at key as a toast
Step mark(CellsFn cells);           // the goal cells (walkable ones only)
Step unmark();
Step near(CellFn cell, int distance);  // the citizen within that Manhattan distance
Step near(world::Cell cell, int distance);
Step talk(LinesFn lines);           // the guide says the lines
Step speakStep(const std::string& id, LinesFn lines);  // a townsperson says them
Step together(const char* key);     // a conversation of several speakers from the texts
Step walk(CellFn target, const std::string& walker);   // empty walker: the guide
Step walk(world::Cell target, const std::string& walker);
Step appear(world::Cell cell, const std::string& facing);
Step vanish();
Step faceDidev();
Step guest(const std::string& id, world::Cell cell, const std::string& facing);
Step dropGuestStep(const std::string& id);
Step turn(const std::string& id, const std::string& facing);

// Closes the talk box when the talk it shows was opened by a tour step (its continuation runs);
// any other talk stays open.
void closeTourTalk();

// The flag a pet's answer raises; the pets chapter clears it and waits for it.
bool petActedSet();
void clearPetActed();

}  // namespace game::tutorial
