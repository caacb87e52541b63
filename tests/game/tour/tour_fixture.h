// A small place for the tour's tests: a 12 x 12 open floor with a few doors, spots and named
// points, the citizen (id 57) standing on it, the townsfolk the chapters bring in, and texts
// whose values name their own keys so the tests can tell which text was used.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/tour/script.h"
#include "game/tour/steps.h"
#include "game/tour/tour.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "world/person.h"

namespace tourtest {

using game::state;
using world::Cell;

// Every cell is open except cols 10 and 11 of row 11. The two "mailbox" spots share one id, and
// their order, (8,8) first, settles ties. The "didev" object holds the named points that
// guidePoint reads.
inline const char* kPlace = R"({
  "name": "fixture", "kind": "interior",
  "grid": {"cols": 12, "rows": 12, "cell": 8, "walk": [
    "............", "............", "............", "............", "............",
    "............", "............", "............", "............", "............",
    "............", "..........##"]},
  "doors": [{"id": "shop", "to": "central", "cells": [[5, 11], [6, 11]]},
            {"id": "out", "to": "central", "cells": [[0, 11]]},
            {"id": "post", "to": "post", "cells": [[9, 0], [10, 0]]},
            {"id": "police", "to": "jail", "cells": [[11, 5]]},
            {"id": "cityhall", "to": "cityhall", "cells": [[0, 0]]}],
  "interact": [{"id": "rules", "cells": [[2, 2]]}, {"id": "boxes", "cells": [[3, 3], [4, 3]]},
               {"id": "desk", "cells": [[1, 8], [2, 8], [3, 8]]},
               {"id": "mailbox", "cells": [[8, 8]]}, {"id": "mailbox", "cells": [[4, 8]]},
               {"id": "shop", "cells": [[7, 7]]}],
  "didev": {"enter": [1, 1], "greet": [1, 1], "wait": [1, 1], "start": [6, 6],
            "board": [6, 6], "store": [3, 3], "door": [3, 3], "cityhall": [3, 3]},
  "mayor_door": [6, 2],
  "safety": {"me": [5, 5], "haith": [8, 4], "bell": [8, 5], "hayes": [8, 6], "didev": [4, 6]},
  "tour": {"me": [5, 5], "didev": [4, 6], "haith": [9, 9], "bars": [9, 9]},
  "spawns": {"door": [3, 9], "front": [6, 9], "post-front": [2, 2]}
})";

// Every test runs against the single global game::state and the data catalogue. Several tests call
// SetUp() again inside a loop to reset between cases without a TearDown, so SetUp has to rebuild
// everything a case depends on.
struct Tour : ::testing::Test {
    // Holds the outgoing messages caught through game::townSentCapture while a test runs.
    std::vector<std::string> sent;

    // Loads a fresh copy of kPlace and puts the citizen on it. It then fills the catalogue and the
    // texts, and only after that clears the script, the steps and the talk, so nothing left from a
    // previous case carries over.
    void SetUp() override {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kPlace));
        state.map = map;
        state.people.clear();
        state.npcs.clear();
        state.extras.clear();
        state.guide.reset();
        state.goalCells.clear();
        state.toasts.clear();
        // myId must match the key used in state.people, because me() looks the citizen up under
        // 57.
        state.myId = 57;
        state.box = 1057;
        state.name = "Ann";
        state.now = 1000;
        state.panel = game::panelNone;
        state.panelClose = nullptr;
        world::Person me;
        me.id = 57;
        me.map = map.get();
        me.cell = {5, 5};
        state.people[57] = me;
        state.tourStage = "greet";
        data::npcs.clear();
        // Each townsperson is named "N-" plus the key and titled "T-" plus the key, so a test can
        // tell a catalogue name from a raw key.
        for (const char* id : {"xu", "lucian", "mabel", "haith", "bell", "hayes"})
            data::npcs[id] = data::Npc{std::string("N-") + id, std::string("T-") + id, {}, ""};
        // Each text's value is its own key, with {name}, {apt} and {box} placeholders, so the
        // expected strings show both which text was picked and how it was filled.
        data::gameDoc = json::parse(R"({
          "tutorial": {"greet": ["g1", "g2"], "follow": "follow", "cityhall": ["ch"],
            "mayor": [["xu", "m1"], ["me", "m2 {name}"], ["lucian", "m3"], ["didev", "m4 {apt}"]],
            "farewell": ["bye"], "toPost": "toPost", "meetMayor": "meetMayor",
            "readRules": "readRules",
            "post": {"greet": ["hi {name}", "box {box}", "third {box}"], "boxes": "boxes",
                     "thank": ["thanks"], "desk": "desk", "openGift": "openGift",
                     "done": ["d0", "d1 {name}", "d2"], "counter": "Hello {name}",
                     "thankText": "Thank you, Didev!"},
            "home": {"inside": ["in"], "settled": ["settled"], "chair": "chair"},
            "bank": {"outside": ["bank1", "bank2"]},
            "safety": {"farewell": ["farewell {name}"]}, "welcome": "welcome"},
          "mail": {"pickUp": "pickUp", "senders": {"didev": "Ambassador Didev"}}
        })");
        game::tutorial::resetScript();
        game::tutorial::resetSteps();
        game::resetTalk();
        // Points capture at this fixture's sent list. TearDown sets it back to null so nothing
        // writes into a destroyed fixture.
        game::townSentCapture = &sent;
    }
    // Resets the step and talk state first, then empties the shared state and catalogue and sets
    // the stage back to "create". now, the panel, the toasts and the goals are left for the next
    // SetUp to set.
    void TearDown() override {
        game::townSentCapture = nullptr;
        game::tutorial::resetSteps();
        game::tutorial::resetScript();
        game::resetTalk();
        state.map.reset();
        state.people.clear();
        state.npcs.clear();
        state.extras.clear();
        state.guide.reset();
        state.myId = 0;
        state.tourStage = "create";
        data::gameDoc = json::Value();
        data::npcs.clear();
    }

    // Uses at(), so it throws if a test has removed the citizen, as the engine test does after
    // clearing state.people.
    world::Person& me() { return state.people.at(57); }
    // Changes only the loaded map's name and kind, so every "place" a test enters keeps the
    // fixture's grid, doors and spots.
    void onMap(const std::string& name, const std::string& kind = "interior") {
        state.map->name = name;
        state.map->kind = kind;
    }
    world::Person& townsperson(const std::string& key, Cell at) {
        world::Person p;
        // Ids count down from -100 by the number of townsfolk already present, so they never
        // overlap the guest ids from -200 or the guide's -1.
        p.id = -100 - static_cast<int32_t>(state.npcs.size());
        p.npc = true;
        p.npcId = key;
        p.name = key;
        p.cell = at;
        p.map = state.map.get();
        state.npcs.push_back(p);
        return state.npcs.back();
    }
    // Every walking tour figure arrives at the end of its walk, as if the time had passed.
    static void arriveAll() {
        // Puts a walking figure on the last cell of its path. A figure with an empty path is left
        // where it is.
        auto land = [](world::Person& p) {
            if (!p.path.empty()) p.setCell(p.path.back());
        };
        if (state.guide) land(*state.guide);
        for (world::Person& p : state.extras) land(p);
    }
    // Closes the talk box as the player's taps do.
    static void closeTalk() { game::finishTalk(); }
    static std::string line() {
        const game::Talk& t = game::talkState();
        // The current line at t.index, or an empty string when the box is closed or the index has
        // run past the lines.
        return t.open && t.index < t.lines.size() ? t.lines[t.index] : "";
    }
    static std::vector<std::string> talkLines() {
        const game::Talk& t = game::talkState();
        return t.open ? t.lines : std::vector<std::string>{};
    }
    // An empty string when no toast has been shown.
    static std::string lastToast() { return state.toasts.empty() ? "" : state.toasts.back().text; }
    // Ticks until nothing changes for a frame that can be finished by walking or talking.
    static void play(int frames = 40) {
        // Always runs the full frame count and never stops early. In each frame it ticks, lands
        // every walker and closes any open talk, so walk and talk steps finish within a few
        // frames.
        for (int i = 0; i < frames; ++i) {
            game::tutorial::tick();
            arriveAll();
            if (game::talking()) closeTalk();
        }
    }
};

}  // namespace tourtest
