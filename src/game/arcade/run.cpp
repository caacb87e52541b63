// The run state machine, the arcade messages, the input queue, the fixed-step driver and the log.
#include "game/arcade/run.h"

#include <cmath>
#include <cstdlib>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/state.h"
#include "game/town/walk.h"

namespace game::arcade {

// One cabinet shared by every arcade function, created on first use.
Cabinet& cabinet() {
    static Cabinet c;
    return c;
}

namespace {

// Whether a message names the open cabinet's game; a missing or non-text "game" never does.
bool forCurrent(const json::Value& m) {
    const Cabinet& c = cabinet();
    return !c.game.empty() && m.get("game").str() == c.game;
}

// The finished run goes to the server with its id and the full input log. Only drive calls this,
// after checking that c.run exists.
void endRun(Cabinet& c, double nowMs) {
    c.state = Ended;
    c.endTime = nowMs;
    std::string m;
    json::addString(m, "t", "arcadeEnd");
    json::addNumber(m, "id", c.run->id);
    json::addRaw(m, "inputs", logText(c.run->log));
    sendObject(m);
}

}  // namespace

int32_t intOf(const json::Value& v) { return v.asInt(0); }

// Numbers and bools become a seed through toInt64, keeping the low 32 bits; any other kind gives
// 0.
uint32_t seedOf(const json::Value& v) {
    if (v.kind != json::KindNumber && v.kind != json::KindBool) return 0;
    return uint32_t(uint64_t(sim::toInt64(v.num())));
}

// Through the town sender, which tests can capture.
uint64_t sendObject(const std::string& members) { return townSend(json::wrapObject(members)); }

void start() {
    Cabinet& c = cabinet();
    // Ignored while a start is awaited or a run is counting down or underway, so a second press
    // sends nothing.
    if (c.state == StartSent || c.state == Countdown || c.state == Running) return;
    c.state = StartSent;
    c.result = json::Value();
    std::string m;
    json::addString(m, "t", "arcadeStart");
    json::addString(m, "game", c.game);
    sendObject(m);
    c.startDeadline = state.now + kStartTimeoutMs;
}

void onGo(const json::Value& m) {
    if (!forCurrent(m)) return;
    Cabinet& c = cabinet();
    c.best = intOf(m.get("best"));
    c.board = m.get("board");
    auto game = sim::make(c.game, seedOf(m.get("seed")));
    // Best and board are kept even when no simulation is made.
    if (!game) return;  // a game no simulation answers to: best and board only
    // The Run is made once and reused. Its log, queue, paddle throttle and start are reset for
    // each go.
    if (!c.run) c.run.emplace();
    Run& r = *c.run;
    r.game = std::move(game);
    r.log.clear();
    r.pending.clear();
    r.id = intOf(m.get("id"));
    r.lastPaddleX.reset();
    r.lastPaddleTick = -99;
    // Play starts kCountdownMs from now; until then drive waits in Countdown.
    r.start = state.now + kCountdownMs;
    c.state = Countdown;
    c.held.left = c.held.right = false;
    c.held.plungerSince.reset();
    if (c.game == "skee") {
        c.held.skeeAim = 0;
        c.held.skeeCharging = false;
    }
}

void onScore(const json::Value& m) {
    if (!forCurrent(m)) return;
    Cabinet& c = cabinet();
    c.result = m;
    c.best = intOf(m.get("best"));
    const json::Value& board = m.get("board");
    // A score without a board keeps the one already shown.
    if (board.kind != json::KindNull) c.board = board;
    c.state = Result;
}

void onBoard(const json::Value& m) {
    if (!forCurrent(m)) return;
    Cabinet& c = cabinet();
    c.board = m.get("board");
    c.best = intOf(m.get("best"));
}

void queueInput(const std::string& action, std::vector<int64_t> values) {
    Cabinet& c = cabinet();
    if (!c.run || c.state != Running || !c.run->game || c.run->game->over) return;
    // The tick is left at 0 here and stamped when drive applies the input.
    c.run->pending.push_back({0, action, std::move(values)});
}

void drive(double nowMs) {
    Cabinet& c = cabinet();
    if (!c.run || !c.run->game) return;
    if (c.state == Countdown) {
        if (nowMs < c.run->start) return;
        c.state = Running;
    }
    if (c.state != Running) return;
    Run& r = *c.run;
    sim::Game& g = *r.game;
    // Ticks due at 60 per second since the start: 1500 ms after it, the target is 90.
    const int64_t target = sim::toInt64(std::floor((nowMs - r.start) / 1000.0 * 60.0));
    int64_t steps = 0;
    while (g.ticks < target && !g.over) {
        // At most kStepLimit ticks per call, so a long stall catches up over several calls.
        if (g.ticks >= g.maxTicks() || steps >= kStepLimit) break;
        ++steps;
        // Queued inputs are applied, and logged with the current tick, just before the next tick.
        // Inputs skipped below are dropped with the queue.
        for (Entry& e : r.pending) {
            if (e.action == "x") {
                const int64_t x = e.values.empty() ? 0 : e.values[0];
                const int64_t last = r.lastPaddleX.value_or(-99);
                // A paddle position is logged only 5 or more ticks after the last one and when it
                // has moved by at least 2.
                if (g.ticks - r.lastPaddleTick < 5 || std::llabs(x - last) < 2) continue;
                r.lastPaddleX = x;
                r.lastPaddleTick = g.ticks;
            }
            // A full log would no longer match the game played, so later inputs are dropped
            // like inputs after the end: the server's replay then scores the same game.
            if (r.log.size() >= kLogLimit) continue;
            e.tick = g.ticks;
            r.log.push_back(e);
            g.input(e.action, e.values.size() > 0 ? e.values[0] : 0,
                    e.values.size() > 1 ? e.values[1] : 0);
        }
        r.pending.clear();
        g.tick();
    }
    // Ends when the game is over or its clock has run out. endRun sets Ended, so later calls stop
    // at the Running check.
    if (!g.over && g.ticks < g.maxTicks()) return;
    endRun(c, nowMs);
}

void timeOuts(double nowMs) {
    Cabinet& c = cabinet();
    // A start left unanswered past its deadline, or an end left unscored past kScoreTimeoutMs,
    // returns the cabinet to Idle.
    if (c.state == StartSent && nowMs > c.startDeadline) c.state = Idle;
    if (c.state == Ended && nowMs - c.endTime > kScoreTimeoutMs) c.state = Idle;
}

void clearRun() {
    Cabinet& c = cabinet();
    c.state = Idle;
    c.run.reset();
}

// One JSON array per entry, holding the tick, the quoted action and then its values, for example
// [[12,"left",1],[40,"plunge",80]]. An empty log gives [].
std::string logText(const std::vector<Entry>& log) {
    std::string out = "[";
    for (size_t i = 0; i < log.size(); ++i) {
        if (i) out += ',';
        out += '[';
        out += std::to_string(log[i].tick);
        out += ',';
        out += json::quote(log[i].action);
        for (int64_t v : log[i].values) {
            out += ',';
            out += std::to_string(v);
        }
        out += ']';
    }
    out += ']';
    return out;
}

}  // namespace game::arcade
