// The automation console's replay of one recorded arcade run.
#include <string>
#include <vector>

#include "data/json.h"
#include "game/arcade/sim.h"

namespace game::arcade {

namespace {

// A number member truncated toward zero and saturated; 0 for anything but a number.
int64_t integer(const json::Value& v) {
    return v.kind == json::KindNumber ? sim::toInt64(v.number) : 0;
}

}  // namespace

std::string simCheck(const json::Value& c) {
    // The seed: a number truncated and saturated, a boolean as 1 or 0; its low 32 bits count.
    const int64_t seed = sim::toInt64(c.get("seed").num(0));
    std::unique_ptr<sim::Game> g = sim::make(c.get("id").str(), uint32_t(uint64_t(seed)));
    if (!g) return "no game";
    std::vector<sim::Input> inputs;
    inputs.reserve(c.get("inputs").size());
    for (const json::Value& e : c.get("inputs").items())
        inputs.push_back({integer(e.at(0)), e.at(1).str(), integer(e.at(2)), integer(e.at(3))});
    sim::replay(*g, inputs);
    return "score " + std::to_string(g->score()) + " ticks " + std::to_string(g->ticks);
}

}  // namespace game::arcade
