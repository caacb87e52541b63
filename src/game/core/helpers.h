// Shell helpers every feature calls: sending real-time messages, the game text look-ups and
// their template filling, number and time formatting, finding a figure, comparing tour stages
// and the wallet history the HUD floats up. UI thread only; nothing here fails: a missing key,
// figure or value gives an empty or null result.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/json.h"
#include "world/map.h"

namespace world {
struct Person;
}

namespace game {

using TextMap = std::map<std::string, std::string>;

// Real-time messages.
uint64_t send(const std::string& text);              // one message text to the send queue;
                                                     // its ticket (net::rtFate)
void sendAct(const std::string& a);                  // {"t":"act","a":a}
std::string& appendBool(std::string& members, const char* key, bool value);  // [","]"key":bool

// Game text (the "/shared/game.json" document) by dotted key.
const json::Value& dataAt(const char* key);        // the value, else the shared null
std::string text(const char* key);                 // the string there, else ""
std::vector<std::string> texts(const char* key);   // the array there as strings
std::vector<std::string> strings(const json::Value& v);  // an array as strings
std::string fill(std::string text, const TextMap& values);  // "{key}" -> value, key order
std::vector<std::string> fillAll(const std::vector<std::string>& list, const TextMap& values);
std::string toText(const json::Value& v);          // compact JSON text
// Keeps at most max elements (or members) of a server list that a sheet lists whole; true when
// some were dropped.
bool capList(json::Value& v, size_t max);

// Numbers and times (game::thousands is in interface/sheet_widgets.h).
std::string minSec(double ms);  // "m:ss", seconds rounded up, negatives as 0
int64_t wholeNumber(double x);  // truncated toward zero, saturated at the int64 limits; NaN 0
int32_t typedNumber(const std::string& word);  // a typed integer, saturated at the int32
                                               // limits; 0 when it starts with no digit
bool inSet(const std::set<std::string>& set, const std::string& s);

// Figures over the game state; null when absent.
world::Person* me();
world::Person* person(int32_t id);
world::Person* findByName(const std::string& npcKey);  // npcs first, then extras
world::Cell myPos();                                   // {0, 0} without a figure

// Tour stages.
const std::vector<std::string>& tourStages();  // the stage ids in tour order
bool reached(const std::string& stage);        // tourStage is at or after the stage

// Wallet history.
struct WalletChange {
    std::string text;  // "+1,200" or "−40" (U+2212)
    bool up = false;
    int32_t which = 0;  // 0 coins, 1 TamberBucks, 2 bank coins, 3 bank TamberBucks
    double at = 0;      // frame clock ms
};
void noteWallet();                            // after "wallet", "bank", "account" stored balances
void walletChange(int32_t which, int64_t delta);
std::vector<WalletChange>& walletChanges();   // the HUD draws and expires them
void forgetWallet();                          // no snapshot: the next balances start anew

}  // namespace game
