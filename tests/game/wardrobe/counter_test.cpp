// The post-office counter, "How to play" and the town rules sheet.
#include "game/tour/tour_fixture.h"
#include "game/wardrobe/counter.h"
#include "interface/kit.h"
#include "interface/sheet_widgets.h"

namespace {

using tourtest::Tour;
using world::Cell;
using game::state;

using Counter = Tour;

TEST_F(Counter, TheClerkOnlyPointsToTheBoxesDuringThePostChapter) {
    // With no townsperson placed and no "post" map, the counter opens no panel and shows no toast.
    game::counter();
    EXPECT_FALSE(game::panelOpen()) << "no clerk here: nothing";
    EXPECT_TRUE(state.toasts.empty());

    // During the "post" stage on the "post" map, the clerk only toasts "boxes" and turns; no panel
    // opens.
    world::Person& mabel = townsperson("mabel", {8, 5});
    mabel.facing = "dr";
    onMap("post");
    state.tourStage = "post";
    game::counter();
    EXPECT_EQ(lastToast(), "boxes");
    EXPECT_FALSE(game::panelOpen());
    // The check reads the first NPC in state, which is the one townsperson placed above; she
    // starts facing "dr".
    EXPECT_EQ(state.npcs.front().facing, "ul") << "faces the citizen to her left";

    // Once the tour is "done", the counter opens the "counter" sheet instead, and Escape may close
    // it.
    state.tourStage = "done";
    game::counter();
    EXPECT_TRUE(game::isSheetOpen("counter"));
    EXPECT_TRUE(game::sheetEscapable());
    std::string after;
    // closeThen closes the panel and then runs the callback, which the captured string shows.
    game::closeThen([&after] { after = "after"; });
    EXPECT_FALSE(game::panelOpen());
    EXPECT_EQ(after, "after");
}

// With the fixture's document the explanation has three lines: the third greeting, then the done
// texts after the first. A post tutorial with one greeting and one done text has neither of these,
// so the result is empty.
TEST_F(Counter, TheMailExplanationIsTheThirdGreetingAndTheDoneTextsAfterTheFirst) {
    EXPECT_EQ(game::mailExplanation(), (std::vector<std::string>{"third 1057", "d1 Ann", "d2"}));
    data::gameDoc = json::parse(R"({"tutorial":{"post":{"greet":["a"],"done":["x"]}}})");
    EXPECT_TRUE(game::mailExplanation().empty());
    // The tip count stays 17 even after gameDoc was replaced by a document holding only the post
    // tutorial.
    EXPECT_EQ(game::howToTips().size(), 17u);
}

TEST_F(Counter, TheGreetingIsTheFirstCounterTextFilledWithTheName) {
    struct Case { const char* counter; const char* greeting; };
    // An array gives its first entry and a bare string is used as is. An empty array or a
    // non-string gives "". In each case {name} is filled with the fixture's "Ann".
    const Case cases[] = {{R"(["Hello {name}", "Other"])", "Hello Ann"},
                          {R"("Hi {name}")", "Hi Ann"},
                          {"[]", ""},
                          {"7", ""}};
    for (const Case& c : cases) {
        // Each case's raw JSON is spliced in as the value of "counter", giving
        // {"tutorial":{"post":{"counter":VALUE}}}.
        data::gameDoc = json::parse(std::string(R"({"tutorial":{"post":{"counter":)") + c.counter + "}}}");
        EXPECT_EQ(game::counterGreeting(), c.greeting) << c.counter;
    }
}

// The rules' content on a sheet 400 units wide: measured once, then tapped where the check line
// and the sign button are.
TEST_F(Counter, SigningIsPossibleOnlyWhileTheAgreementIsTicked) {
    kit::Kit k;
    data::gameDoc = json::parse(R"({"rules":{"title":"Rules","items":["Be kind","Be fair"],
        "expectationsTitle":"We expect","expectations":["Patience"],"agree":"I agree",
        "sign":"Sign"}})");
    // rulesBody moves s.y down as it lays out, so every frame needs a fresh copy of the same sheet
    // starting at y 100.
    const auto sheet = [] {
        game::Sheet s;
        s.panel = {84, 50, 516, 900};
        s.body = {84, 54, 516, 896};
        s.left = 100;
        s.right = 500;
        s.y = 100;
        return s;
    };
    bool agreed = false;
    game::Sheet measure = sheet();
    // The first pass, with no tap yet, cannot sign. Its final cursor locates the controls.
    EXPECT_FALSE(game::rulesBody(k.dl, measure, &agreed, true));
    // The button's top is 58 above the content's end and is tapped 20 into it. The check line sits
    // 40 above that and is tapped 16 into it. If measure.y were 400, button would be 362 and check
    // 318.
    const float button = measure.y - 58 + 20, check = measure.y - 58 - 40 + 16;

    struct Tap { float y; bool agreed; bool signs; };
    // Signing before ticking does nothing. Taps on the check line toggle the agreement on, off and
    // on. Only then does the button sign.
    const Tap taps[] = {{button, false, false}, {check, true, false}, {check, false, false},
                        {check, true, false}, {button, true, true}};
    for (const Tap& t : taps) {
        // x 496 is just inside the content's right edge of 500.
        k.tap(496, t.y);
        game::Sheet s = sheet();
        EXPECT_EQ(game::rulesBody(k.dl, s, &agreed, true), t.signs) << t.y;
        EXPECT_EQ(agreed, t.agreed) << t.y;
    }

    // The reading copy (last argument false) ignores a tap where the check line was and ends
    // higher than the signing copy.
    game::Sheet reading = sheet();
    k.tap(496, check);
    agreed = false;
    EXPECT_FALSE(game::rulesBody(k.dl, reading, &agreed, false));
    EXPECT_FALSE(agreed) << "a reading copy has no check line";
    EXPECT_LT(reading.y, measure.y);
}

// The signing copy blocks Escape, the reading copy allows it, and "How to play" opens its own
// sheet, closed at the end.
TEST_F(Counter, TheSigningCopyCannotBeClosedByEscapeAndTheReadingCopyCan) {
    game::openRules(true);
    EXPECT_TRUE(game::isSheetOpen("rules"));
    EXPECT_FALSE(game::sheetEscapable());
    game::openRules(false);
    EXPECT_TRUE(game::sheetEscapable());
    game::howTo();
    EXPECT_TRUE(game::isSheetOpen("howto"));
    game::closeSheet();
}

}  // namespace
