// A small pool hall for the pool tests: a 12 x 8 cell place with one table, the citizen Ann
// (id 7) standing in its zone, the pool texts, and every sent message captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/json.h"
#include "data/registry.h"
#include "game/pool/pool.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/pages.h"
#include "world/person.h"

namespace pooltest {

// Cells of 8 units; the felt (48 x 24) lies at (20, 16), the zone covers u 12..80, v 8..48.
// Column 0 and the cell (9, 5) are walls.
inline const char* kHall = R"({
  "name": "hall", "kind": "interior", "origin": [400, 100],
  "grid": {"cols": 12, "rows": 8, "cell": 8, "walk": [
    "#...........", "#...........", "#...........", "#...........",
    "#...........", "#........#..", "#...........", "#..........."]},
  "pool": [{"id": "t1", "felt": [20, 16], "z": 3, "zone": [12, 8, 80, 48]}]
})";

inline const char* kTexts = R"({"pool": {
  "title": "Table {id}", "sit": "Sit", "stand": "Stand up", "watch": "Watch",
  "tableView": "Table view", "yourShot": "Your shot", "theirShot": "{name} to shoot",
  "open": "Open table", "aim": "\u25c0 \u25b6 to aim", "waiting": "Waiting", "shoot": "Shoot",
  "rack": "Rack", "you": "you", "how": ["Sink your group", "Then the eight"],
  "groups": {"solids": "Solids", "stripes": "Stripes"}}})";

struct Pool : ::testing::Test {
    std::vector<std::string> sent;

    void SetUp() override {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kHall));
        state().map = map;
        state().people.clear();
        state().myId = 7;
        world::Person ann;
        ann.id = 7;
        ann.name = "Ann";
        ann.map = map.get();
        ann.cell = {3, 3};  // centre (28, 28): inside the zone
        state().people[7] = ann;
        world::Person bob;
        bob.id = 8;
        bob.name = "Bob";
        bob.map = map.get();
        bob.cell = {9, 3};
        state().people[8] = bob;
        state().now = 100000;
        state().toasts.clear();
        data::gameDoc = json::parse(kTexts);
        data::store("pool", "{}");
        game::townSentCapture = &sent;
        game::pool::enter(map.get(), json::parse("{}"));
        game::pool::lastAimSent = -1000000000;
        game::pool::lastTick = -1;
    }
    void TearDown() override {
        game::closePage();
        game::pool::enter(nullptr, json::Value{});
        game::townSentCapture = nullptr;
        state().map.reset();
        state().people.clear();
        state().myId = 0;
        state().toasts.clear();
        data::gameDoc = json::Value{};
        data::store("pool", "null");
    }

    static game::State& state() { return game::state; }

    // Stores a record as a "pool" message would.
    static void record(const std::string& table) {
        game::pool::onTable(json::parse(R"({"t":"pool","table":)" + table + "}"));
    }
    // A game of Ann and Bob at t1 in which it is `turn`'s shot and the table is free.
    static void myShot(int turn = 7, const std::string& balls =
                                         R"([{"n":0,"x":12,"y":12},{"n":1,"x":36,"y":12}])") {
        record(R"({"id":"t1","phase":"play","turn":)" + std::to_string(turn) +
               R"(,"busyUntil":0,"seats":[{"id":7,"name":"Ann"},{"id":8,"name":"Bob"}],
                 "balls":)" + balls + "}");
    }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const std::string& s : sent) out.push_back(json::parse(s).get("t").str());
        return out;
    }
    json::Value last() const { return sent.empty() ? json::Value{} : json::parse(sent.back()); }
};

}  // namespace pooltest
