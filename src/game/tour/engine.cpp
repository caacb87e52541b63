// The tour's step engine: a first-in first-out queue of steps with a restart counter, a short
// list of background steps, the per-frame driver, and the step combinators.
//   [SECTION] Engine       queue, background, generation, tick
//   [SECTION] Combinators  seq, all, wait, now, note, marks, near, talks, walks, figures
#include <cstdlib>
#include <deque>
#include <memory>

#include "data/catalogue.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/tour/steps.h"
#include "game/town/walk.h"
#include "network/net.h"
#include "world/path.h"
#include "world/person.h"

namespace game::tutorial {

// ---------------------------------------------------------------------------------------------
// [SECTION] Engine
// ---------------------------------------------------------------------------------------------

namespace {

// Runs the tour as callables that return true once finished: tick() first gives every background
// step a turn, then runs queued steps from the front, dropping each one that finishes and stopping
// at the first that does not. The combinators below build such steps and mostly keep their
// progress in shared_ptr captures, so the copies tick() makes still advance one shared state.
// resetSteps() empties both lists and bumps a counter, which tick() and later callbacks compare to
// notice that the tour was restarted. This FIFO holds the chapter's main steps in order.
std::deque<Step> steps;
std::vector<Step> background;
// Bumped by every resetSteps() and read back through generation(), so a callback that fires later
// can tell the tour was restarted after it was set up.
int32_t restarts = 0;
bool petActedFlag = false;

// Passed as findPath's last argument when a walk step plans its route.
constexpr int kWalkSearch = 30000;
// Passed to nearestWalkable when a walk target is snapped onto a walkable cell.
constexpr int kWalkRings = 6;
// About 222.2 ms, the per-cell time every walk step hands to setPath.
constexpr double kGuideMsPerCell = 2000.0 / 9;

}  // namespace

const std::vector<std::string>& stageOrder() { return tourStages(); }

void enqueueStep(Step step) {
    if (step) steps.push_back(std::move(step));
}

void runInBackground(Step step) {
    if (step) background.push_back(std::move(step));
}

void resetSteps() {
    ++restarts;
    steps.clear();
    background.clear();
}

int32_t generation() { return restarts; }
size_t queuedSteps() { return steps.size(); }
size_t backgroundSteps() { return background.size(); }

void petActed() { petActedFlag = true; }
bool petActedSet() { return petActedFlag; }
void clearPetActed() { petActedFlag = false; }

void tick() {
    // Background steps first; one that restarts the tour ends this pass, since the list it
    // walked has been emptied.
    const int32_t before = restarts;
    for (size_t i = 0; i < background.size();) {
        // Called through a copy: a step that calls resetSteps() clears this vector under it, and
        // the copy keeps the callable alive until it returns.
        Step copy = background[i];
        const bool done = copy();
        if (restarts != before) break;
        if (done) background.erase(background.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
    // Several steps can finish in one tick, because an instant step such as now() or note() lets
    // the next one run at once.
    while (!steps.empty()) {
        const int32_t remembered = restarts;
        Step front = steps.front();
        if (!front()) return;
        // A step that restarted the tour leaves the new script's first step at the front.
        if (restarts == remembered && !steps.empty()) steps.pop_front();
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Combinators
// ---------------------------------------------------------------------------------------------

namespace {

world::Person* guideFigure() { return state.guide ? &*state.guide : nullptr; }

// Progress of a talk step: 0 not started, 1 talking, 2 the box was closed.
std::shared_ptr<int> progress() { return std::make_shared<int>(0); }

// The talk a tour step opened, alive exactly while the talk box still holds its continuation:
// closing the box or opening another talk over it drops the continuation and with it this.
std::weak_ptr<const bool> tourTalk;

// The continuation of a tour talk: it marks the step's progress and keeps tourTalk alive.
std::function<void()> talkDone(const std::shared_ptr<int>& p) {
    // Each tour talk makes a fresh token and replaces the weak reference, so only the latest tour
    // talk counts for closeTourTalk().
    auto alive = std::make_shared<const bool>(true);
    tourTalk = alive;
    // The step watching p finishes only when this runs; a talk box dropped without calling it
    // leaves that step waiting until the tour restarts.
    return [p, alive] { *p = 2; };
}

}  // namespace

void closeTourTalk() {
    // Ends the talk box only while a tour talk's continuation is still alive, so a talk opened
    // over it by anything else is left open.
    if (!tourTalk.expired() && talking()) finishTalk();
}

namespace {

}  // namespace

Step seq(std::vector<Step> list) {
    // Shared so every copy of the returned step works through the same queue; a finished child is
    // popped and never run again.
    auto queue = std::make_shared<std::deque<Step>>(std::make_move_iterator(list.begin()),
                                                   std::make_move_iterator(list.end()));
    return [queue] {
        while (!queue->empty()) {
            Step& front = queue->front();
            if (front && !front()) return false;
            queue->pop_front();
        }
        return true;
    };
}

Step all(std::vector<Step> list) {
    auto left = std::make_shared<std::vector<Step>>(std::move(list));
    return [left] {
        for (size_t i = 0; i < left->size();) {
            Step& s = (*left)[i];
            // Every unfinished child gets a turn on each call, so in all({walk, near}) the guide's
            // walk and the citizen's approach advance together; finished children are erased.
            if (!s || s()) left->erase(left->begin() + static_cast<std::ptrdiff_t>(i));
            else ++i;
        }
        return left->empty();
    };
}

Step wait(double ms) {
    // Negative means not started. The deadline is fixed on the first call, so the wait counts from
    // when the step is reached, not from when it was built. Example: wait(700) first run at now
    // 1000 finishes once now reaches 1700.
    auto deadline = std::make_shared<double>(-1);
    return [deadline, ms] {
        if (*deadline < 0) *deadline = state.now + ms;
        return state.now >= *deadline;
    };
}

Step now(std::function<void()> fn) {
    return [fn] {
        if (fn) fn();
        return true;
    };
}

Step note(const char* key, bool highlight, double ms) {
    const std::string k = key;
    return now([k, highlight, ms] { toast(text(k.c_str()), highlight ? 1 : 0, ms); });
}

Step mark(CellsFn cells) {
    // The cells are asked for when the step runs, so they come from the map present at that
    // moment; a null provider passes the same empty list that unmark() uses.
    return now([cells] { walkableOnly(cells ? cells() : std::vector<world::Cell>{}); });
}

Step unmark() {
    return now([] { walkableOnly({}); });
}

Step near(CellFn cell, int distance) {
    return [cell, distance] {
        world::Person* mine = me();
        if (!mine) return false;
        const world::Cell at = mine->cellAt(net::serverNow());
        const world::Cell c = cell ? cell() : world::Cell{};
        // Manhattan distance in 64 bits so far-apart cells cannot overflow. Example: standing at
        // (3,4) with target (5,7) gives 2 + 3 = 5, which is not near for distance 2.
        const int64_t d = std::llabs(static_cast<int64_t>(at.col) - c.col) +
                          std::llabs(static_cast<int64_t>(at.row) - c.row);
        return d <= distance;
    };
}

Step near(world::Cell cell, int distance) {
    return near(CellFn([cell] { return cell; }), distance);
}

Step talk(LinesFn lines) {
    auto p = progress();
    return [p, lines] {
        // Only the first call opens the talk, with the lines produced at that moment; later calls
        // just wait for the continuation to set 2.
        if (*p == 0) {
            *p = 1;
            world::Person* g = guideFigure();
            if (g) faceMe(*g);
            const data::Guide& who = data::guide;
            game::talk(who.name, who.title, who.look, lines ? lines() : std::vector<std::string>{},
                       g, talkDone(p));
        }
        return *p == 2;
    };
}

Step speakStep(const std::string& id, LinesFn lines) {
    auto p = progress();
    return [p, id, lines] {
        if (*p == 0) {
            *p = 1;
            world::Person* who = findByName(id);
            if (!who) return true;  // nobody of that id here: skipped
            talkTo(who, lines ? lines() : std::vector<std::string>{}, talkDone(p));
        }
        return *p == 2;
    };
}

Step together(const char* key) {
    auto p = progress();
    const std::string k = key;
    return [p, k] {
        if (*p == 0) {
            *p = 1;
            world::Person* g = guideFigure();
            if (g) faceMe(*g);
            const TextMap values = fillValues();
            std::vector<TalkLine> lines;
            for (const json::Value& pair : dataAt(k.c_str()).items()) {
                const std::string& speaker = pair.at(0).str();
                TalkLine line;
                line.text = fill(pair.at(1).str(), values);
                // Looked up before the branches; a speaker missing from the catalogue falls back
                // to the guide's name, title, look and figure.
                const auto known = data::npcs.find(speaker);
                if (speaker == "me") {
                    world::Person* mine = me();
                    line.name = state.name;
                    line.title = "You";
                    line.look = mine ? mine->look : state.look;
                    line.figure = mine;
                } else if (speaker == "didev" || known == data::npcs.end()) {
                    line.name = data::guide.name;
                    line.title = data::guide.title;
                    line.look = data::guide.look;
                    line.figure = guideFigure();
                } else {
                    line.name = known->second.name;
                    line.title = known->second.title;
                    line.look = known->second.look;
                    line.figure = findByName(speaker);
                    if (world::Person* visitor = findGuest(speaker)) faceMe(*visitor);
                }
                lines.push_back(std::move(line));
            }
            say(lines, talkDone(p));
        }
        return *p == 2;
    };
}

Step walk(CellFn target, const std::string& walker) {
    auto started = std::make_shared<bool>(false);
    return [started, target, walker] {
        world::Person* who = walker.empty() ? guideFigure() : findGuest(walker);
        // With no figure or no map the walk counts as done at once, so an absent guest never
        // blocks the queue.
        if (!who || !state.map) return true;
        if (*started) {
            who->posAt(net::serverNow());
            return who->path.empty();
        }
        *started = true;
        const double t = net::serverNow();
        const world::Cell from = who->cellAt(t);
        // The target is computed on the first call, clamped by searchable, and moved to the
        // nearest walkable cell within kWalkRings on the stage's grid when one exists.
        world::Cell to = searchable(target ? target() : world::Cell{});
        const world::Grid& grid = state.map->walkGrid(state.tourStage, false);
        if (auto open = world::nearestWalkable(grid, to.col, to.row, kWalkRings)) to = *open;
        std::vector<world::Cell> path = world::findPath(grid, from, to, kWalkSearch);
        // Fewer than two cells means the figure is already there or no route was found; either way
        // the step ends without moving.
        if (path.size() < 2) return true;
        who->setPath(std::move(path), t, t, kGuideMsPerCell);
        return false;
    };
}

Step walk(world::Cell target, const std::string& walker) {
    return walk(CellFn([target] { return target; }), walker);
}

Step appear(world::Cell cell, const std::string& facing) {
    return now([cell, facing] { spawnGuide(cell, facing); });
}

Step vanish() {
    return now([] { state.guide.reset(); });
}

Step faceDidev() {
    return now([] {
        if (state.guide) faceMe(*state.guide);
    });
}

Step guest(const std::string& id, world::Cell cell, const std::string& facing) {
    return now([id, cell, facing] { addGuest(id, cell, facing); });
}

Step dropGuestStep(const std::string& id) {
    return now([id] { dropGuest(id); });
}

Step turn(const std::string& id, const std::string& facing) {
    return now([id, facing] { turnGuest(id, facing); });
}

}  // namespace game::tutorial
