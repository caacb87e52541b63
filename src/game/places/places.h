// Town places kept by townsfolk: the "places" document and its texts, the keepers and the
// place's interact spots, the place the player is in with the server's last "place" and
// "placeBook" messages, and the panels: the food counter and jukebox, the place shop with the
// bookshop's shelves, the church's candles and guest book, and the fire station's safety quiz.
// The server decides every sale, count and grade; these files show its last word and send the
// player's choices. UI thread only.
//
// The shell's entry points (onPlace, onQuiz, onBook, enter, draw, forget, talk, keeper) are
// declared at the end of this header, and game/features.cpp plugs them in; the rest is what
// the places files share and what tests read. Each panel is drawn from a small view built
// afresh every frame, so what the panel shows and what a tap sends can be checked without
// drawing.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/core/pending.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"

struct ImDrawList;
namespace render {
class Renderer;
struct Scene;
}  // namespace render
namespace world {
struct Map;
struct Person;
struct Spot;
}  // namespace world

namespace game::places {

// ---------------------------------------------------------------------------------------------
// Data, keepers and opening (places.cpp)
// ---------------------------------------------------------------------------------------------

extern std::string current;     // the place the player is in; "" outside every place
extern json::Value placeState;  // the last "place" message for the current place
extern json::Value bookState;   // the last "placeBook" message
extern bool quizStarted;        // false: the safety panel shows its first page
// The purchases of the food counter, the place shop and the church's candles, each from its tap
// until its answer, by button: "food:<id>:here" or ":go", "good:<id>", "piece:<id>", "candle".
// The town answers a sale with a "wallet" that pays its price as the button showed it, or
// refuses it with a notice; a wallet that rose is somebody else's doing. A button stays off
// while its purchase waits, through the panel's close and the place's leaving; sign-out drops
// them.
extern Pendings buying;
bool buyHeld(const std::string& key);  // the purchase on that button awaits its answer

const json::Value& doc();                          // the "places" document, null before it loads
std::string text(const std::string& key);          // its "text" entry, "" unless a string
const json::Value& findPlace(const std::string& id);  // its place record, else null
std::string coinsText(int64_t amount);             // "coins" with {coins} filled, plain decimal
uint64_t sendType(const char* type);               // {"t": type}; its ticket
std::string keeperPlaces(const std::string& keeperId);  // the keeper's place, "" when none
void open(const std::string& kind);                // a place panel by kind
int32_t number(const json::Value& v, int32_t fallback = 0);  // truncated, saturated; NaN: fallback

// ---------------------------------------------------------------------------------------------
// Food counter and jukebox (food.cpp)
// ---------------------------------------------------------------------------------------------

struct FoodRow {
    std::string id, good;   // good: "" when the item cannot be taken to go
    std::string title, subtitle;
    std::vector<Choice> buttons;  // "here", then "go" for an item with a good
    std::vector<int32_t> prices;  // each button's price in coins, as its label shows it
};
int32_t foodPrice(const std::string& special, const json::Value& item, bool toGo);
std::vector<FoodRow> foodRows();
void pressFood(const FoodRow& row, int button);  // {"t":"placeFood",...}, holding `buying`
void specialToast();                             // the open("special") row
void drawFoodArt(ImDrawList* dl, const std::string& foodId, const ui::Rect& cell);
void drawJukebox(ImDrawList* dl, Sheet& s);
void drawFood(ImDrawList* dl, Sheet& s);

// ---------------------------------------------------------------------------------------------
// Place shop and the bookshop's shelves (shop.cpp)
// ---------------------------------------------------------------------------------------------

extern int shopTab;                                    // 0 goods, 1 furniture pieces
extern std::map<std::string, std::string> pieceFinish;  // piece id -> chosen finish id

struct ShopRow {
    std::string id;      // good or piece id
    std::string title;
    std::string finish;  // the chosen finish (pieces)
    Choice button;
    Price price;  // as the button shows it
    std::vector<std::string> finishIds, finishNames;  // chips when two or more
};
int effectiveTab();                 // the tab shown: fixed when the place sells only one kind
std::vector<ShopRow> shopRows();    // the rows of the tab shown
void pressShop(const ShopRow& row);  // "placeGood" or "placePiece", holding `buying`
void browse();                       // one random shelf line as a toast
void drawShop(ImDrawList* dl, Sheet& s);

// ---------------------------------------------------------------------------------------------
// Church candles and guest book (church.cpp)
// ---------------------------------------------------------------------------------------------

struct ChurchView {
    bool candle = false;           // the candle part is shown
    std::string lead, candleLabel;
    int32_t candlePrice = 0;  // coins, as the label shows them
    bool candleEnabled = false;
    std::vector<std::string> signLines;  // shown while the book may be signed
    bool bookWaiting = false;            // no guest book yet: "…"
    std::vector<std::string> entries;    // "name  line"
};
ChurchView churchView(bool bookOnly);
int litCandles();  // the last "place" message's "candles", 0 while none
void pressCandle(const ChurchView& v);  // "placeCandle" when enabled, holding `buying`
void drawChurch(ImDrawList* dl, Sheet& s, bool bookOnly);

// ---------------------------------------------------------------------------------------------
// Fire-station safety quiz (safety.cpp)
// ---------------------------------------------------------------------------------------------

extern std::vector<int> quizAsked;    // indices into the pool, in the order asked
extern std::vector<int> quizAnswers;  // per asked question the chosen option, -1 unanswered
extern json::Value quizResult;        // the last "placeQuiz", null while none
extern std::string quizResultText;
std::mt19937& quizRandom();           // seeded once from the system's random source

const json::Value& safetyRecord();
size_t quizCount(const json::Value& ask, size_t poolSize);  // how many one quiz asks
void startQuiz();
bool checkQuiz();  // sends the answers; false (and a toast) while one is missing
std::vector<std::string> quizOptions(size_t i);  // labels of asked question i, marked once done
void chooseQuiz(size_t i, int option);           // ignored once graded
void drawSafety(ImDrawList* dl, Sheet& s);
void forgetQuiz();        // sign-out: no quiz, answers or grade, and no grade awaited
bool quizHoldsCitizen();  // any of them kept


// Entry points composed in game/features.cpp and called by other features.
void onPlace(const json::Value&);
void onQuiz(const json::Value&);
void onBook(const json::Value&);
void enter(world::Map* map);
void draw(ImDrawList*, render::Renderer&, render::Scene&);
void forget();  // sign-out: no place, guest book or quiz of the last citizen
bool talk(const world::Spot& spot);
bool keeper(world::Person& figure);

}  // namespace game::places
