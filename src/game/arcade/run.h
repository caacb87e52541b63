// One play of an arcade game in the open cabinet: the run state, the four arcade messages that
// drive it, the queue through which the controls hand inputs to the game, the fixed-step driver
// at 60 ticks a second from the frame clock, the input log with its limits and wire form, and the
// two time-outs. The server scores every run by replaying the log, so the client never scores.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/arcade/sim.h"

namespace game::arcade {

// One input: the game's tick count when it was applied (0 while pending), its action and the
// values the control supplied (none, one or two).
struct Entry {
    int64_t tick = 0;
    std::string action;
    std::vector<int64_t> values;
};

struct Run {
    int32_t id = 0;                   // the "id" of "arcadeGo", returned in "arcadeEnd"
    std::unique_ptr<sim::Game> game;  // the game being played
    std::vector<Entry> log;           // the inputs applied, in order; at most kLogLimit
    std::vector<Entry> pending;       // inputs queued since the last step
    double start = 0;                 // frame clock (ms) at which tick 0 begins
    std::optional<int64_t> lastPaddleX;  // the last "x" value kept in the log
    int64_t lastPaddleTick = -99;        // the tick count when it was kept
};

enum RunState : int { Idle = 0, StartSent = 1, Countdown = 2, Running = 3, Ended = 4, Result = 5 };

// The held state of the controls that a new run resets.
struct Held {
    bool left = false, right = false;
    std::optional<double> plungerSince;  // frame clock when the plunger was pressed
    float skeeAim = 0;  // -50..50; the roll sends it rounded
    bool skeeCharging = false;
};

// The one cabinet of the program.
struct Cabinet {
    std::string game;            // the open cabinet's game id; empty while none is open
    std::string place = "arcade";  // "arcade" or "home"
    int state = Idle;
    int32_t best = 0;
    json::Value board;   // the leaderboard as last sent; null until known
    json::Value result;  // the whole last "arcadeScore"; null until one arrives
    double startDeadline = 0;  // a start without an answer is given up after this (ms)
    double endTime = 0;        // frame clock when the running game ended
    std::optional<Run> run;
    Held held;
};

Cabinet& cabinet();

inline constexpr size_t kLogLimit = 5000;
inline constexpr int64_t kStepLimit = 600;  // ticks run in one frame at most
inline constexpr double kCountdownMs = 1600, kStartTimeoutMs = 5000, kScoreTimeoutMs = 10000;

void start();  // asks the server for a run of the current game
void queueInput(const std::string& action, std::vector<int64_t> values);
void drive(double nowMs);     // advances the run; once per frame after the controls
void timeOuts(double nowMs);  // gives up a start or a score that got no answer
void clearRun();              // state 0, run gone (opening or closing the cabinet)
uint64_t sendObject(const std::string& members);  // {members} to the send queue; its ticket

// The log as the server reads it: [[tick,"action",v...],...].
std::string logText(const std::vector<Entry>& log);

// The seed of "arcadeGo": a number truncated to signed 64 bits, its low 32 bits; bool 1 or 0.
uint32_t seedOf(const json::Value& v);
// An integer member truncated with saturation at the int32 limits; 0 when not a number.
int32_t intOf(const json::Value& v);


// Entry points composed in game/features.cpp and called by other features.
void onGo(const json::Value&);
void onScore(const json::Value&);
void onBoard(const json::Value&);
std::string simCheck(const json::Value& c);  // replays one run: "score S ticks T" or "no game"

}  // namespace game::arcade
