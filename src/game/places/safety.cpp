// The fire station's safety panel: the tips, then a short quiz drawn at random from the places
// document's pool; the server grades the answers ("placeQuiz") and the panel marks them.
#include <algorithm>
#include <numeric>
#include <optional>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/places/places.h"

namespace game::places {

// Replaced as a whole by startQuiz, which also sizes quizAnswers to match it, so the two lists
// always have the same length outside forgetQuiz.
std::vector<int> quizAsked;
std::vector<int> quizAnswers;
// Set only by onQuiz while a grade is awaited; once it is not null the panel counts as done,
// options show their marks and chooseQuiz ignores taps.
json::Value quizResult;
std::string quizResultText;

namespace {
// Answers were sent for the quiz on screen and its grade has not come: a grade arriving at
// another time belongs to an earlier quiz and must not mark this one.
bool gAwaitingGrade = false;
}  // namespace

// The engine is created on the first call and kept, so each later quiz draws from the same
// sequence instead of reseeding.
std::mt19937& quizRandom() {
    static std::optional<std::mt19937> engine;
    if (!engine) engine.emplace(std::random_device{}());
    return *engine;
}

const json::Value& safetyRecord() { return findPlace("firestation").get("safety"); }

// k is `ask` as a number with 4 as the fallback. A k from 0 to poolSize-1 is used as is, and
// anything else asks the whole pool. With 10 questions: ask 3 asks 3, ask 12 asks all 10, ask -1
// asks all 10, ask 0 asks none.
size_t quizCount(const json::Value& ask, size_t poolSize) {
    const int32_t k = number(ask, 4);
    return k >= 0 && static_cast<size_t>(k) < poolSize ? static_cast<size_t>(k) : poolSize;
}

// Shuffles every pool index and keeps the first k, so the quiz asks k distinct questions in random
// order. Example: pool 5, ask 3: 0..4 may shuffle to 3,0,4,1,2 and is cut to 3,0,4.
void startQuiz() {
    const json::Value& record = safetyRecord();
    const size_t n = record.get("quiz").size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), quizRandom());
    order.resize(quizCount(record.get("ask"), n));
    quizAsked = std::move(order);
    quizAnswers.assign(quizAsked.size(), -1);
    quizResult = json::Value();
    quizStarted = true;
    // A grade still on its way for the previous quiz must not mark this one, so the wait is
    // dropped here.
    gAwaitingGrade = false;
}

namespace {

// Builds the JSON array text that addRaw needs, e.g. {3,0,4} gives "[3,0,4]"; an empty list gives
// "[]".
std::string intList(const std::vector<int>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += json::intText(list[i]);
    }
    return out + "]";
}

// Maps an asked position to its pool entry; null when the pool is not an array or i lies past the
// asked list.
const json::Value& askedQuestion(size_t i) {
    const json::Value& pool = safetyRecord().get("quiz");
    if (pool.kind != json::KindArray || i >= quizAsked.size()) return json::Value::null();
    return pool.at(quizAsked[i]);
}

}  // namespace

// The asked pool indices and the chosen options go as two parallel lists, so the server grades
// against the pool itself. A second check before the grade sends again; only the first grade to
// arrive marks the panel, and later ones only toast.
bool checkQuiz() {
    if (std::any_of(quizAnswers.begin(), quizAnswers.end(), [](int a) { return a < 0; })) {
        toast(text("quizAnswerAll"), 0, 3200);
        return false;
    }
    std::string m;
    json::addString(m, "t", "placeQuiz");
    json::addRaw(m, "asked", intList(quizAsked));
    json::addRaw(m, "answers", intList(quizAnswers));
    townSend(json::wrapObject(m));
    gAwaitingGrade = true;
    return true;
}

std::vector<std::string> quizOptions(size_t i) {
    const json::Value& q = askedQuestion(i);
    std::vector<std::string> labels = strings(q.get("a"));
    // Before the grade the labels come plain.
    if (quizResult.kind == json::KindNull) return labels;
    // The right option gets a tick, and a chosen option that differs from it gets a cross.
    // Example: right 2, chosen 0 marks option 0 with a cross and option 2 with a tick; a correct
    // choice shows only the tick.
    const int32_t right = number(q.get("right"));
    const int chosen = i < quizAnswers.size() ? quizAnswers[i] : -1;
    for (size_t j = 0; j < labels.size(); ++j) {
        if (static_cast<int64_t>(j) == right) labels[j] += "  \u2713";
        else if (static_cast<int>(j) == chosen) labels[j] += "  \u2717";
    }
    return labels;
}

void chooseQuiz(size_t i, int option) {
    // After the grade the answers stay as they were sent, so the marks match them; a negative
    // option never replaces an answer.
    if (quizResult.kind != json::KindNull || i >= quizAnswers.size() || option < 0) return;
    quizAnswers[i] = option;
}

// right equal to n means every answer was correct. A nonzero "paid" is what the server paid now. A
// paid of 0 means a repeat pass and shows the record's coins, e.g. right 4, n 4, paid 0 with coins
// 25 shows "quizPassedAgain" with 25.
void onQuiz(const json::Value& m) {
    const int32_t right = number(m.get("right"));
    const int32_t n = number(m.get("n"));
    std::string said;
    if (right == n) {
        const int32_t paid = number(m.get("paid"));
        const int32_t coins = paid != 0 ? paid : number(safetyRecord().get("coins"));
        said = fill(text(paid != 0 ? "quizPassed" : "quizPassedAgain"), {{"coins", std::to_string(coins)}});
    } else {
        said = fill(text("quizMissed"), {{"right", std::to_string(right)}, {"n", std::to_string(n)}});
    }
    toast(said, 0, 6000);  // the server's word on what it paid shows whatever the panel holds
    // A grade nobody waits for shows only its toast and leaves the panel's marks alone.
    if (!gAwaitingGrade) return;
    gAwaitingGrade = false;
    quizResult = m;
    quizResultText = std::move(said);
}

void forgetQuiz() {
    quizStarted = false;
    quizAsked.clear();
    quizAnswers.clear();
    quizResult = json::Value();
    quizResultText.clear();
    gAwaitingGrade = false;
}

// True while any quiz field differs from the state forgetQuiz leaves, including a grade still
// awaited.
bool quizHoldsCitizen() {
    return quizStarted || !quizAsked.empty() || !quizAnswers.empty() ||
           quizResult.kind != json::KindNull || !quizResultText.empty() || gAwaitingGrade;
}

// Two pages: the tips with a start button while quizStarted is false, then the asked questions
// with check or, once graded, retry. Going back to the tips keeps the old quiz's lists, and
// starting again draws a fresh quiz.
void drawSafety(ImDrawList* dl, Sheet& s) {
    const json::Value& record = safetyRecord();
    personRowByName(dl, s, "hayes");
    if (!quizStarted) {
        sheetHeading(dl, s, record.get("title").str());
        sheetBody(dl, s, fill(record.get("lead").str(),
                              {{"coins", std::to_string(number(record.get("coins")))}}));
        // Tips are numbered from 1 in document order.
        int k = 1;
        for (const json::Value& tip : record.get("tips").items())
            sheetText(dl, s, std::to_string(k++) + ". " + tip.str(), ui::ink, 15);
        if (choiceRow(dl, s, {{text("quizStart"), 0, true}}) == 0) startQuiz();
        return;
    }
    const bool done = quizResult.kind != json::KindNull;
    for (size_t i = 0; i < quizAsked.size(); ++i) {
        sheetHeading(dl, s, std::to_string(i + 1) + ". " + askedQuestion(i).get("q").str());
        // An unanswered question shows no selected chip.
        const int selected = i < quizAnswers.size() ? quizAnswers[i] : -1;
        const int tapped = chips(dl, s, quizOptions(i), selected);
        if (tapped >= 0) chooseQuiz(i, tapped);
    }
    if (done) {
        sheetBody(dl, s, quizResultText);
        const int b = choiceRow(dl, s, {{"Try another quiz", 0, true}, {text("safetyTips"), 1, true}});
        if (b == 0) startQuiz();
        else if (b == 1) quizStarted = false;
        return;
    }
    const int b = choiceRow(dl, s, {{text("quizCheck"), 0, true}, {text("safetyTips"), 1, true}});
    // A missing answer is already reported by checkQuiz's toast, so its result is not needed here.
    if (b == 0) checkQuiz();
    else if (b == 1) quizStarted = false;
}

}  // namespace game::places
