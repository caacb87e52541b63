// Tickets and the prize counter: the HUD's ticket chip, Benny's greeting, the counter sheet with
// its cards and the take message. The server decides every trade; the client only asks.
#pragma once

#include <cstdint>
#include <string>

#include "data/json.h"
#include "data/look.h"
#include "game/core/pending.h"

struct ImDrawList;

namespace game {
struct Sheet;
}

namespace game::arcade {

// The counter's card grid for a content width (pixels) at interface scale s.
struct PrizeGrid {
    int columns = 1;
    float cardWidth = 0;
};
PrizeGrid prizeGrid(float width, float s);

// Whether the ticket chip shows: in the arcade hall always, in a home with tickets above 0.
bool ticketChipShown(const std::string& mapName, bool inHome, int32_t tickets);

// A prize card's state: short of tickets, taken (owned clothes).
struct PrizeCard {
    std::string name;
    int32_t price = 0;
    bool shortOf = false, taken = false, empty = false;
};
PrizeCard prizeCard(const json::Value& prize);
// The player's look wearing a clothes prize in its slot; an unknown slot leaves it unchanged.
data::Look prizeLook(const data::Look& look, const data::Item& item);

// The prizes on their way, by id, each from Take until its answer: "prized" or the tickets
// fewer (kPrizeAnswer), the price paid or a notice; tickets won meanwhile are not its answer.
// The card's Take stays off meanwhile, through the counter's close and reopening; sign-out
// drops them.
inline constexpr const char* kPrizeAnswer = "prize";
extern Pendings prizeTaking;
void forgetPrizes();    // sign-out: no prize awaited
bool prizesHeld();      // some prize awaits its answer
void prizesPanel(ImDrawList* dl, Sheet& s);
void openPrizes();


// Entry points composed in game/features.cpp and called by other features.
void onPrized(const json::Value&);
void setTickets(int32_t count);  // stores the count in the game state; fewer: kPrizeAnswer
void benny();
void hudTickets();

}  // namespace game::arcade
