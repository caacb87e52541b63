// Trading between two citizens. The server runs every trade: it relays the request, opens the
// trade, keeps both offers under a version mark "v", holds both ready ticks and ends it. The
// client answers the request popup, keeps the last "trade" record, edits the player's own offer
// locally, sends it 350 ms after the last change, and shows both sides with what they are worth.
// UI thread only.
//
//   state.cpp   the record, the player's offer, the messages, the popup, the offer text
//   prices.cpp  prices of materials, goods, furniture, clothes and pets; a side's worth
//   window.cpp  the "trade" sheet: both sides as tiles, ready and cancel, the picker tabs
//
// The shell's entry points (ask, onAsked, onTrade, onDone, onClosed, enter, forget) are declared
// at the end of this header, and game/features.cpp plugs them in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/json.h"
#include "interface/field.h"
#include "interface/panels.h"

struct ImDrawList;
namespace world {
struct Person;
}

namespace game::trade {

// ---------------------------------------------------------------------------------------------
// Record, offer and messages (state.cpp)
// ---------------------------------------------------------------------------------------------

// The player's own side as edited here.
struct Offer {
    std::map<std::string, int32_t> materials;  // ascending id order
    std::vector<int32_t> pieces;
    std::vector<int32_t> pets;
    std::vector<std::string> clothes;
    int64_t coins = 0;
    int64_t tb = 0;
};

inline constexpr double kSendDelayMs = 350;
inline constexpr double kAnswerMs = 30000;
inline constexpr size_t kMaxSide = 100;  // things of one kind read from a side of a trade

extern json::Value current;  // the last "trade" message; null while no trade is open
extern Offer myOffer;
extern double sendAt;        // frame clock ms at which the offer goes out; 0: nothing waits
extern double answerBy;      // frame clock ms after which the answer popup closes itself
extern int tabIndex;         // the window's picker tab, kept across trades

void end();  // forgets the trade and closes its window without cancelling
const json::Value& text(const std::string& key);  // game text at "trade." + key
std::string textString(const std::string& key);   // its string, else ""
std::string offerJson();
std::string intsJson(const std::vector<int32_t>& ids);
json::Value mySide();
bool isEmpty(const json::Value& side);
void push(json::Value& array, json::Value element);
bool ticked(int which);     // the record's "ready" element: 0 the player, 1 the partner
void changed();             // the offer was edited: send it 350 ms from now
void sendPending();         // the offer sender, each frame of the window
bool readyEnabled();
void tapReady();            // "tradeReady" toggling the player's tick, echoing "v"
int32_t tradeId(const json::Value& record);

// ---------------------------------------------------------------------------------------------
// Prices and worth (prices.cpp)
// ---------------------------------------------------------------------------------------------

struct Price {
    int64_t coins = 0;
    int64_t tb = 0;
};

// Saturating int64 arithmetic: worth sums never wrap.
int64_t addSat(int64_t a, int64_t b);
int64_t mulSat(int64_t a, int64_t b);
Price operator+(Price a, Price b);

int64_t unitPrice(const std::string& itemId);
Price piecePrice(const std::string& furnitureId, const std::string& finishId);
Price clothesPrice(const std::string& itemId);  // {0, 0} for an id the catalogue lacks
Price petPrice(const std::string& speciesId);
Price worth(const json::Value& side);
std::string priceText(Price p);

// ---------------------------------------------------------------------------------------------
// The window (window.cpp)
// ---------------------------------------------------------------------------------------------

using IconFn = std::function<void(ImDrawList*, const ui::Rect&)>;

struct TileCursor {
    float x = 0, y = 0;
};

void drawWindow(ImDrawList* dl, Sheet& s, ui::Field& money);
// One tile of a side or a tab; `item` is what it acts on (a material, a piece's or a pet's id, a
// piece of clothing, "coins"), and so its identity within the scopes around it: a count or a name
// that changes is no other tile. True when tapped.
bool tile(ImDrawList* dl, Sheet& s, TileCursor& c, const IconFn& icon, const std::string& title,
          const std::string& subtitle, bool enabled, const std::string& item);
void clothesPreview(ImDrawList* dl, const std::string& itemId, const ui::Rect& r);
int64_t moneyAmount(const std::string& typed, int64_t balance);  // digits only, held at balance
void putEverything();  // every inventory material at its full count


// Entry points composed in game/features.cpp and called by other features.
void onAsked(const json::Value&);
void onTrade(const json::Value&);
void onDone(const json::Value&);
void onClosed(const json::Value&);
void enter();   // a place is entered: a trade window it closes sends "tradeCancel"
void forget();  // sign-out: no trade record for the next citizen
void ask(world::Person& figure);  // {"t":"tradeAsk","id":...}

}  // namespace game::trade
