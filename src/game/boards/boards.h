// Chess and checkers tables: the records of the place's tables, the table menu, the board
// window with its bar of actions, the promotion picker and the messages out. The server sends
// each table's whole record in "board"; the client keeps them, opens the window when the server
// seats the player, and sends only intents. Wording comes from the shared document "boards".
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/boards/rules.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game::boards {

// Feature state.
extern std::map<std::string, json::Value> tables;  // table id -> record, as the server sent it
extern std::string watched;                        // table in the board window, "" when closed
extern int32_t selected;                           // selected square of the view, -1 for none
extern std::string lastSaid;                       // last "said" line shown as a toast
extern std::vector<Move> promoChoices;             // moves the promotion picker offers
extern bool docAsked;                              // "/shared/boards.json" requested this run

// Entry points of the shell and of homes.
void enter(const json::Value& map);                 // each place: the "map" message's "boards"
void onBoard(const json::Value& msg);               // "board": one whole table record
bool isTablePiece(const std::string& furnitureId);  // a placed piece that is a board table
void useAtHome(int piece);                          // the table menu of home table "f" + piece

// Records and seats.
const json::Value* tableState(const std::string& id);  // the stored record, else null
bool seatTaken(const json::Value& record, const std::string& side);
std::string seatName(const json::Value& record, const std::string& side);
char mySide(const json::Value& record);  // 'w', 'b', or 0 when the player is not seated
bool gameOver(const json::Value& record);  // "st"."over" present and not null

// Wording.
const json::Value& doc();  // the "boards" document, null while missing
std::string text(const std::string& key, const std::string& fallback);
std::string gameName(const std::string& game);
std::string sideName(const std::string& game, char side);

// Messages out.
void send(const std::string& type, const std::string& table, const std::string& game, char side);
void sendMove(const std::string& table, const Move& move);
std::string moveText(const std::string& table, const Move& move);  // sendMove's message

// The table menu's cards, the bar's buttons: what the panels draw, in order.
struct Choice {
    std::string label;
    std::string type;  // message sent on a tap ("boardSit", ...); "watch" opens the window
    std::string game;
    char side = 0;
    int kind = 0;      // bar buttons: 0 green, 1 light
};
std::vector<Choice> menuCards(const std::string& table);
std::vector<Choice> barButtons();  // for the watched table
std::string statusText(const json::Value& record);  // the view's status line

void menu(const std::string& table);   // the table menu, or the window when seated there
void watch(const std::string& table);  // opens (or switches) the board window
bool windowOpen();
void openPromotion(std::vector<Move> choices);

// The board view.
struct Geometry {
    float cell = 0, size = 0, left = 0, top = 0;  // pixels; size = 8 * cell
};
Geometry geometry(const ui::Rect& content);  // the board's place in the content rectangle
// The square under a point of the board, -1 outside; turned for the 'b' player.
int squareAt(const Geometry& g, float px, float py, bool turned);
void tapSquare(int32_t square);            // selection and sending for a tap on the board
void viewDraw(ImDrawList* dl, const ui::Rect& content, double now);
void drawChessPiece(ImDrawList* dl, float cx, float cy, float size, const std::string& code);
void drawCheckersPiece(ImDrawList* dl, float cx, float cy, float size, const std::string& code);

}  // namespace game::boards
