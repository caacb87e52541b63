// The library's book view: reading the pages one at a time, answering the quiz, and the marked
// result with what was paid.
#include <algorithm>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/library/library.h"

namespace game::library {

// Only a result for the open book shows. A late result for another book leaves the reading or quiz
// view in place.
View bookView() {
    if (result.kind != json::KindNull && result.get("id").str() == book.get("id").str())
        return View::Result;
    return answering ? View::Quiz : View::Reading;
}

int32_t pageCount() {
    const size_t n = book.get("pages").size();
    // Clamped so the page count fits in int32_t.
    return n > 1000000 ? 1000000 : static_cast<int32_t>(n);
}

namespace {

// With no pages, pageCount() − 1 is −1, so page 0 already counts as last and the first button goes
// straight to the quiz.
bool lastPage() { return page >= pageCount() - 1; }

}  // namespace

std::vector<Choice> readingButtons() {
    return {{text(lastPage() ? "quiz" : "next"), 0, true}, {text("back"), 1, true}};
}

// Button 0 turns the page or starts the quiz. Button 1 goes back, and on the first page it closes
// the book so the sheet falls back to the shelf. Other values do nothing.
void pressReading(int button) {
    if (button == 0) {
        if (lastPage()) answering = true;
        else ++page;
    } else if (button == 1) {
        if (page > 0) --page;
        else book = json::Value();
    }
}

bool submitAnswers() {
    // −1 marks an unanswered question (as set when a book arrives), so the answers are not sent
    // until every question has a pick.
    if (std::any_of(answers.begin(), answers.end(), [](int a) { return a < 0; })) {
        toast(text("pick"), 0, 3200);
        return false;
    }
    // Built as a JSON array of ints, e.g. [2,0,1].
    std::string list = "[";
    for (size_t i = 0; i < answers.size(); ++i) {
        if (i) list += ",";
        list += json::intText(answers[i]);
    }
    list += "]";
    std::string m;
    json::addString(m, "t", "libQuiz");
    json::addString(m, "id", book.get("id").str());
    json::addRaw(m, "answers", list);
    townSend(json::wrapObject(m));
    return true;
}

void pressQuiz(int button) {
    if (button == 0) submitAnswers();
    else if (button == 1) answering = false;
}

std::vector<std::string> resultLines() {
    std::vector<std::string> lines;
    const json::Value& quiz = book.get("quiz");
    const json::Value& rights = result.get("answers");
    for (size_t i = 0; i < quiz.items().size(); ++i) {
        const json::Value& q = quiz.at(i);
        const int32_t right = number(rights.at(i));
        // A question the player has no stored answer for counts as wrong.
        const bool ok = i < answers.size() && answers[i] == right;
        if (ok) {
            lines.push_back(q.get("q").str() + "  \u2713");
        } else {
            // When the right index is negative, the cross shows with empty brackets.
            const std::string option = right >= 0 ? q.get("options").at(right).str() : "";
            lines.push_back(q.get("q").str() + "  \u2717 (" + option + ")");
        }
    }
    return lines;
}

std::string resultPay() {
    // Pay is shown when nonzero. Otherwise the message tells a perfect score that earned nothing
    // from an ordinary miss.
    const int32_t paid = number(result.get("paid"));
    if (paid != 0) return fill(text("paid"), {{"n", std::to_string(paid)}});
    return text(number(result.get("right")) == number(result.get("of")) ? "perfect" : "nothing");
}

void pressResult(int button) {
    if (button == 0) {
        // Clearing book and result returns the sheet to the shelf.
        clearState();
    } else if (button == 1) {
        // "Again" keeps the book and answers and restarts reading from page 0.
        answering = false;
        page = 0;
        result = json::Value();
    }
}

void quizPage(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, drawn(book.get("title").str()));
    sheetNote(dl, s, drawn(book.get("by").str()));
    switch (bookView()) {
    case View::Result: {
        const std::string score =
            fill(text("result"), {{"right", std::to_string(number(result.get("right")))},
                                  {"of", std::to_string(number(result.get("of")))}});
        sheetBody(dl, s, drawn(score));
        for (std::string& line : resultLines()) sheetNote(dl, s, drawn(std::move(line)));
        sheetText(dl, s, drawn(resultPay()), ui::ink, 15);
        pressResult(choiceRow(dl, s, {{text("close"), 0, true}, {text("again"), 1, true}}));
        break;
    }
    case View::Quiz: {
        const json::Value& quiz = book.get("quiz");
        for (size_t i = 0; i < quiz.items().size(); ++i) {
            const json::Value& q = quiz.at(i);
            sheetHeading(dl, s, drawn(q.get("q").str()));
            const int selected = i < answers.size() ? answers[i] : -1;
            const int tapped = chips(dl, s, strings(q.get("options")), selected);
            // Writes the tap only when the answers list covers this question.
            if (tapped >= 0 && i < answers.size()) answers[i] = tapped;
        }
        pressQuiz(choiceRow(dl, s, {{text("submit"), 0, true}, {text("back"), 1, true}}));
        break;
    }
    case View::Reading: {
        const json::Value& pages = book.get("pages");
        sheetBody(dl, s, drawn(pages.at(page).str()));
        sheetNote(dl, s, drawn(fill(text("page"), {{"n", std::to_string(page + 1)},
                                                   {"of", std::to_string(pageCount())}})));
        pressReading(choiceRow(dl, s, readingButtons()));
        break;
    }
    }
}

}  // namespace game::library
