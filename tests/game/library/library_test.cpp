// The library: the shelf's lead and cards, opening the sheet, reading a book page by page, its
// quiz and answers, the marked result, a result for another book, and sign-out.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "game/core/toasts.h"
#include "game/library/library.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/panels.h"

namespace {

using game::state;
namespace library = game::library;

// The texts the library's lines are built from; {n}, {of} and {right} are filled in, so a
// per-right value of 2 makes the lead "2 a right answer".
const char* kTexts = R"({"library": {"title": "Shelf", "lead": "{n} a right answer",
  "best": "Best {n}/{of}", "unread": "Not quizzed", "page": "Page {n} of {of}",
  "next": "Next", "quiz": "Quiz", "back": "Back", "submit": "Submit", "pick": "Pick all",
  "result": "{right} of {of}", "paid": "Paid {n}", "perfect": "Perfect", "nothing": "Nothing",
  "close": "Close", "again": "Again"}})";

// A book with three pages and three questions having 3, 2 and 2 options; an answer is an option's
// index, so [2,0,1] picks z, p and n.
const char* kBook = R"({"t":"libBook","id":"b7","title":"Owls","by":"Al",
  "pages":["One","Two","Three"],
  "quiz":[{"q":"A?","options":["x","y","z"]},{"q":"B?","options":["p","q"]},
          {"q":"C?","options":["m","n"]}]})";

// Each test starts with the texts loaded, outgoing messages captured into sent, no toasts or
// panel, and the library forgotten. TearDown closes the sheet before forgetting and dropping the
// texts.
struct LibraryTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        data::gameDoc = json::parse(kTexts);
        // Messages the library sends are recorded here as JSON strings, which the tests compare
        // whole.
        game::townSentCapture = &sent;
        state.toasts.clear();
        state.panel = game::panelNone;
        state.panelClose = nullptr;
        library::forget();
    }
    void TearDown() override {
        game::closeSheet();
        game::townSentCapture = nullptr;
        library::forget();
        data::gameDoc = json::Value();
    }
};

TEST_F(LibraryTest, ShelfLeadAndCards) {
    struct Case { const char* shelf; const char* lead; };
    // A missing perRight gives 2, 3.9 is cut to 3, a string counts as missing, and 1e300 is
    // clamped to the largest 32-bit int.
    const Case cases[] = {{"{}", "2 a right answer"},
                          {R"({"perRight":3.9})", "3 a right answer"},
                          {R"({"perRight":"5"})", "2 a right answer"},
                          {R"({"perRight":1e300})", "2147483647 a right answer"}};
    for (const Case& c : cases) {
        library::onLibrary(json::parse(c.shelf));
        EXPECT_EQ(library::shelfLead(), c.lead) << c.shelf;
    }
    // The third book is the bare number 7, yet it still makes a card with an empty id. A best of 0
    // reads as not quizzed, and a missing blurb leaves the line starting with two spaces.
    library::onLibrary(json::parse(R"({"books":[{"id":"b1","title":"Cats","blurb":"Purr",
        "best":4,"of":5},{"id":"b2","title":"Dogs","best":0,"of":9},7]})"));
    const std::vector<library::ShelfCard> cards = library::shelfCards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].line, "Purr  Best 4/5");
    EXPECT_EQ(cards[1].line, "  Not quizzed");
    EXPECT_EQ(cards[2].id, "");
    // A leftover result is dropped when a card is picked, and the pick asks for the book by its
    // id.
    library::onResult(json::parse(R"({"id":"b1"})"));
    library::pickBook(cards[0]);
    EXPECT_EQ(library::result.kind, json::KindNull);
    EXPECT_EQ(sent, std::vector<std::string>{R"({"t":"libRead","id":"b1"})"});
}

TEST_F(LibraryTest, OpeningKeepsTheShelfButNeverTheBook) {
    library::onLibrary(json::parse(R"({"books":[]})"));
    library::onBook(json::parse(kBook));
    // Opening asks for the shelf and drops any book, but keeps the shelf already received.
    library::open();
    EXPECT_TRUE(game::isSheetOpen("library"));
    EXPECT_EQ(sent, std::vector<std::string>{R"({"t":"libShelf"})"});
    EXPECT_EQ(library::book.kind, json::KindNull);
    EXPECT_NE(library::shelf.kind, json::KindNull);
    library::onBook(json::parse(kBook));
    game::closeSheet();  // the close callback drops the book
    EXPECT_EQ(library::book.kind, json::KindNull);
}

TEST_F(LibraryTest, ReadingThenQuizThenResult) {
    // This result is for b7, yet the later onBook drops it and resets the page to 0 and the
    // answers to one -1 per question.
    library::onResult(json::parse(R"({"id":"b7"})"));
    library::onBook(json::parse(kBook));
    EXPECT_EQ(library::answers, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(library::page, 0);
    EXPECT_EQ(library::bookView(), library::View::Reading) << "a new book drops the result";

    // The first reading button reads Next until the last page, where it becomes Quiz; button 1
    // goes back one page.
    const char* firsts[] = {"Next", "Next", "Quiz"};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(library::readingButtons()[0].label, firsts[p]) << p;
        if (p < 2) library::pressReading(0);
    }
    library::pressReading(1);
    EXPECT_EQ(library::page, 1);
    library::pressReading(0);
    library::pressReading(0);
    EXPECT_EQ(library::bookView(), library::View::Quiz);

    // -1 marks an unanswered question, so submitting toasts "Pick all" and sends nothing.
    library::answers = {2, 0, -1};
    EXPECT_FALSE(library::submitAnswers());
    EXPECT_EQ(state.toasts.back().text, "Pick all");
    EXPECT_TRUE(sent.empty());
    library::answers[2] = 1;
    // Quiz button 0 submits, sending the answers with the book's id.
    library::pressQuiz(0);
    EXPECT_EQ(sent, std::vector<std::string>{R"({"t":"libQuiz","id":"b7","answers":[2,0,1]})"});

    // A result whose id differs from the open book's is ignored.
    library::onResult(json::parse(R"({"id":"b9","right":3,"of":3})"));
    EXPECT_EQ(library::bookView(), library::View::Quiz) << "a result for another book";
    library::onResult(json::parse(R"({"id":"b7","right":1,"of":3,"answers":[2,1,9]})"));
    EXPECT_EQ(library::bookView(), library::View::Result);
    // Each line shows the question with a tick when the chosen option matches the result's answer.
    // Otherwise it shows a cross and the right option in brackets. C's right answer, 9, is past
    // its two options, so its brackets are empty.
    EXPECT_EQ(library::resultLines(),
              (std::vector<std::string>{"A?  \u2713", "B?  \u2717 (q)", "C?  \u2717 ()"}));

    struct Case { const char* result; const char* line; };
    // right equal to of reads Perfect even with paid 0; otherwise a missing paid reads Nothing.
    const Case cases[] = {{R"({"right":3,"of":3,"paid":0})", "Perfect"},
                          {R"({"right":1,"of":3})", "Nothing"},
                          {R"({"right":1,"of":3,"paid":6})", "Paid 6"}};
    for (const Case& c : cases) {
        library::result = json::parse(c.result);
        EXPECT_EQ(library::resultPay(), c.line) << c.result;
    }
    // A fresh b7 result puts the view back on Result before Again is pressed.
    library::onResult(json::parse(R"({"id":"b7"})"));
    library::pressResult(1);  // again: from the first page, choices kept
    EXPECT_EQ(library::bookView(), library::View::Reading);
    EXPECT_EQ(library::page, 0);
    EXPECT_EQ(library::answers, (std::vector<int>{2, 0, 1}));
    library::pressReading(1);  // back on the first page: the shelf
    EXPECT_EQ(library::book.kind, json::KindNull);
}

// With no pages, pageCount is 0 and the first button is already Quiz. With no questions, the empty
// answers count as complete and are sent as an empty list.
TEST_F(LibraryTest, ABookWithoutPagesOrQuestions) {
    library::onBook(json::parse(R"({"id":"e"})"));
    EXPECT_EQ(library::pageCount(), 0);
    EXPECT_EQ(library::readingButtons()[0].label, "Quiz");
    library::pressReading(0);
    EXPECT_TRUE(library::answering);
    EXPECT_TRUE(library::submitAnswers());
    EXPECT_EQ(sent, std::vector<std::string>{R"({"t":"libQuiz","id":"e","answers":[]})"});
}

// forget clears the shelf, book, result and answers together.
TEST_F(LibraryTest, SignOutForgetsTheShelfBookAndResult) {
    library::onLibrary(json::parse(R"({"books":[{"id":"b1","best":3,"of":3}]})"));
    library::onBook(json::parse(kBook));
    library::onResult(json::parse(R"({"id":"b7","right":3})"));
    library::forget();
    EXPECT_EQ(library::shelf.kind, json::KindNull);
    EXPECT_EQ(library::book.kind, json::KindNull);
    EXPECT_EQ(library::result.kind, json::KindNull);
    EXPECT_TRUE(library::answers.empty());
}

// What the console reads back: the texts of the view the sheet drew last, top to bottom.
TEST_F(LibraryTest, TheSheetKeepsTheTextsItDrewInOrder) {
    // Each sheetFrame draws one headless frame with the pointer at the given place; -100,-100 is
    // off screen, so nothing is touched.
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    library::open();
    library::onLibrary(json::parse(R"({"books":[{"id":"b1","title":"Cats","blurb":"Purr"}]})"));
    k.sheetFrame(-100, -100, false);
    // The shelf view draws its title, its lead, then each card's title and line, in that order.
    EXPECT_EQ(library::drawnTexts(),
              (std::deque<std::string>{"Shelf", "2 a right answer", "Cats", "Purr  Not quizzed"}));
    library::onBook(json::parse(kBook));
    k.sheetFrame(-100, -100, false);
    // With a book loaded, the reading view draws the title, the author, the current page and the
    // page counter.
    EXPECT_EQ(library::drawnTexts(), (std::deque<std::string>{"Owls", "Al", "One", "Page 1 of 3"}));
}

// A card is known by the book it opens: the shelf sent anew with another book of the same title
// under the resting finger opens nothing at once; the same shelf sent again opens its book.
TEST_F(LibraryTest, ACardThatNowOpensAnotherBookTakesNoTapAtOnce) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    library::open();
    for (const char* id : {"b1", "b2"}) {
        library::onLibrary(json::parse(R"({"books":[{"id":"b1","title":"Cats"}]})"));
        // Forty idle frames are drawn before the centre of the Cats label is read, so the tap
        // lands where the card rests.
        for (int i = 0; i < 40; ++i) k.sheetFrame(-100, -100, false);
        const ImVec2 at = kit::labelCentre(k.sheetFrame(-100, -100, false), "Cats");
        ASSERT_GT(at.x, 0);
        // The first pass sends the same shelf again; the second swaps b1 for b2 under the same
        // title.
        library::onLibrary(json::parse(std::string(R"({"books":[{"id":")") + id +
                                       R"(","title":"Cats"}]})"));
        for (int i = 0; i < 6; ++i) k.sheetFrame(-100, -100, false);  // 0.1 s
        // Press and release on the card; only the first pass, whose card still opens b1, sends
        // libRead.
        k.sheetFrame(at.x, at.y, true);
        k.sheetFrame(at.x, at.y, false);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"libShelf"})",
                                              R"({"t":"libRead","id":"b1"})"}));
}

// Each view is drawn from malformed records: numbers where books go, strings where numbers go,
// objects where lists go, and answers out of range. The test passes if drawing does not fail.
TEST_F(LibraryTest, TheSheetDrawsEveryViewWithOddRecords) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    auto frames = [&] {
        for (int i = 0; i < 2; ++i) {
            k.sheetFrame(-100, -100, false);
        }
    };
    library::open();
    frames();  // no shelf yet
    library::onLibrary(json::parse(R"({"books":[5,{"title":7,"best":"x"}],"perRight":null})"));
    frames();
    library::onBook(json::parse(R"({"id":1,"pages":{"a":1},"quiz":[5,{"options":7}]})"));
    frames();
    // Setting answering by hand draws the quiz view for the malformed book.
    library::answering = true;
    frames();
    // Answers of -5 and 1e300 and a right of -1e300 reach the result view's drawing.
    library::onResult(json::parse(R"({"answers":[-5,1e300],"right":-1e300})"));
    frames();
}

}  // namespace
