// The library's state and messages, opening its sheet, and the shelf view.
#include "game/library/library.h"

#include <cmath>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/library/plug.h"
#include "interface/steady.h"

namespace game::library {

// Last "library" message; null until one arrives, and the open sheet shows a placeholder
// meanwhile.
json::Value shelf;
json::Value book;
json::Value result;
int page = 0;
// True while the quiz is shown instead of the pages.
bool answering = false;
// One pick per quiz question, −1 while unanswered.
std::vector<int> answers;

// Library texts live under "library." in the game text.
std::string text(const std::string& key) { return game::text(("library." + key).c_str()); }

void send(const char* type, const std::string& id) {
    std::string m;
    json::addString(m, "t", type);
    json::addString(m, "id", id);
    townSend(json::wrapObject(m));
}

// Page, quiz mode and answers are kept, so reopening starts clean only through onBook or forget.
void clearState() {
    book = json::Value();
    result = json::Value();
}

namespace {
std::deque<std::string> texts;  // a deque: what drawn() returned stays valid as more come
}  // namespace

const std::deque<std::string>& drawnTexts() { return texts; }

// Each returned reference lives until the sheet's next draw clears texts, so draw calls may keep
// it for the frame.
const std::string& drawn(std::string text) {
    texts.push_back(std::move(text));
    return texts.back();
}

int32_t number(const json::Value& v, int32_t fallback) {
    // Non-numbers and NaN give the fallback instead of being converted.
    if (v.kind != json::KindNumber || std::isnan(v.number)) return fallback;
    return v.asInt(fallback);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Messages
// ---------------------------------------------------------------------------------------------

void onLibrary(const json::Value& m) { shelf = m; }

void onBook(const json::Value& m) {
    book = m;
    page = 0;
    answering = false;
    result = json::Value();
    // Every new book starts on page 0 with one unanswered slot per quiz question.
    answers.assign(book.get("quiz").size(), -1);
}

void onResult(const json::Value& m) { result = m; }

void forget() {
    shelf = json::Value();
    clearState();
    page = 0;
    answering = false;
    answers.clear();
}

bool holdsCitizen() {
    // True while anything from the signed-in citizen remains; forget() makes each of these false.
    return shelf.kind != json::KindNull || page != 0 || answering || !answers.empty();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sheet and shelf
// ---------------------------------------------------------------------------------------------

void open() {
    // Starts from no book and no result, asks the server for the shelf, then opens the sheet.
    clearState();
    std::string m;
    json::addString(m, "t", "libShelf");
    townSend(json::wrapObject(m));
    SheetOptions o;
    o.closable = true;
    o.side = false;
    o.dim = true;
    o.width = 640;
    o.onClose = clearState;
    openSheet("library",
              [](ImDrawList* dl, Sheet& s) {
                  // One frame's strings are dropped here before the new frame draws. The open book
                  // wins over the shelf; with neither, an ellipsis waits.
                  texts.clear();
                  if (book.kind != json::KindNull) quizPage(dl, s);
                  else if (shelf.kind != json::KindNull) shelfPage(dl, s);
                  else sheetBody(dl, s, drawn("\u2026"));
              },
              o);
}

std::string shelfLead() {
    // Falls back to 2 per right answer when the shelf gives no number.
    return fill(text("lead"), {{"n", std::to_string(number(shelf.get("perRight"), 2))}});
}

std::vector<ShelfCard> shelfCards() {
    std::vector<ShelfCard> cards;
    for (const json::Value& b : shelf.get("books").items()) {
        // A best of 0 (or missing) shows the book as unread.
        const int32_t best = number(b.get("best"));
        const std::string status =
            best != 0 ? fill(text("best"), {{"n", std::to_string(best)},
                                            {"of", std::to_string(number(b.get("of")))}})
                      : text("unread");
        cards.push_back({b.get("id").str(), b.get("title").str(),
                         b.get("blurb").str() + "  " + status});
    }
    return cards;
}

void pickBook(const ShelfCard& card) {
    // Drops any old result, so the new book opens in reading view when onBook delivers it.
    result = json::Value();
    send("libRead", card.id);
}

void shelfPage(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, drawn(text("title")));
    sheetBody(dl, s, drawn(shelfLead()));
    for (const ShelfCard& card : shelfCards()) {
        const ui::IdScope book(card.id);  // the card opens this book
        const std::string& title = drawn(card.title);  // kept before its line, as drawn
        if (optionCard(dl, s, title, true, drawn(card.line))) pickBook(card);
    }
}

}  // namespace game::library
