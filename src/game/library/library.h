// The town library: the last shelf, book and quiz result the server sent, the "library" sheet
// with its shelf, reading and quiz views, and the citizen's choices ("libShelf", "libRead",
// "libQuiz"). The server holds the books, marks the answers and decides any payment. UI thread
// only.
//
// The shell's entry points (onLibrary, onBook, onResult, forget, open) are declared at
// the end of this header, and game/features.cpp plugs them in; the rest is what the library
// files share and what tests read. The views are built afresh every frame, so what they show
// and what a tap does can be checked without drawing.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/json.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"

struct ImDrawList;

namespace game::library {

extern json::Value shelf;   // the last "library" message; null until the first
extern json::Value book;    // the open book ("libBook"); null when none is open
extern json::Value result;  // the last "libResult"; null when none is shown
extern int page;            // the page being read, from 0
extern bool answering;      // the book's quiz is being answered
extern std::vector<int> answers;  // per question the chosen option, -1 unanswered

std::string text(const std::string& key);  // "library." + key of the game text, else ""
void send(const char* type, const std::string& id);  // {"t": type, "id": id}
void clearState();                                   // no book, no result
int32_t number(const json::Value& v, int32_t fallback = 0);  // truncated, saturated; NaN: fallback
// The texts the sheet's views drew in its last frame, top to bottom: titles, notes, bodies,
// headings and the shelf cards' two lines (not buttons or chips); the console's "library".
const std::deque<std::string>& drawnTexts();
const std::string& drawn(std::string text);  // keeps a text the view draws this frame

// Shelf view.
struct ShelfCard {
    std::string id, title, line;  // line: blurb, two spaces, status
};
std::string shelfLead();
std::vector<ShelfCard> shelfCards();
void pickBook(const ShelfCard& card);  // drops the result and asks for the book
void shelfPage(ImDrawList* dl, Sheet& s);

// Book view.
enum class View { Reading, Quiz, Result };
View bookView();                      // the result only for the open book
int32_t pageCount();
std::vector<Choice> readingButtons();
void pressReading(int button);        // 0: next page or the quiz; 1: back
bool submitAnswers();                 // "libQuiz"; false (and a toast) while one is missing
void pressQuiz(int button);           // 0: submit; 1: back to reading
std::vector<std::string> resultLines();  // one per question, marked right or wrong
std::string resultPay();                 // the paid, perfect or nothing line
void pressResult(int button);            // 0: close the book; 1: read it again
void quizPage(ImDrawList* dl, Sheet& s);


// Entry points composed in game/features.cpp and called by other features.
void onLibrary(const json::Value&);
void onBook(const json::Value&);
void onResult(const json::Value&);
void forget();  // sign-out: no shelf, book or result of the last citizen
void open();    // the library shelf

}  // namespace game::library
