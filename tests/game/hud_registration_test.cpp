// The HUD's registration lists, its button row, badges, the hold logic of the action buttons,
// the chat bar's sending, and the menu and weather popovers' contents.
#include <gtest/gtest.h>

#include "game/hud/hud.h"
#include "game/jobs/jobs.h"
#include "game/state.h"
#include "game/town/walk.h"

namespace {

using game::state;

// Collects each entry's label so whole lists can be compared at once.
std::vector<std::string> labels(const auto& list) {
    std::vector<std::string> out;
    for (const auto& x : list) out.push_back(x.label);
    return out;
}

// The HUD reads shared game state, so the fields it uses are reset around each test and outgoing
// messages are captured in sent.
struct Hud : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        game::townSentCapture = &sent;
        state.tourStage = "create";
        state.online.reset();
        state.watchingId = 0;
        state.staff = state.admin = false;
        state.unread = 0;
        state.toasts.clear();
        game::jobs::forget();  // a job an earlier test took would add its chip
    }
    void TearDown() override {
        game::townSentCapture = nullptr;
        state.tourStage = "create";
        state.online.reset();
        state.watchingId = 0;
        state.staff = state.admin = false;
        game::chatField().text.clear();
    }
};

TEST_F(Hud, OwnActionsAndTheBarButtonsWaitForThePostStage) {
    // The online count is shown with a thousands separator.
    state.online = 1234;
    game::hudRegister();
    // Before the post stage there are no own actions and only the menu and two zoom buttons.
    EXPECT_TRUE(game::hudActions().empty());
    EXPECT_EQ(labels(game::hudChips()), (std::vector<std::string>{"Citizens online: 1,234"}));
    EXPECT_EQ(labels(game::hudButtonRow()), (std::vector<std::string>{"Menu", "\u2212", "+"}));

    // From the post stage Wave and Sit appear, and the row gains Clothes, Friends and Mail, with
    // Staff ahead of them for staff.
    state.tourStage = "post";
    state.staff = true;
    state.openReports = 3;
    state.unread = 150;
    game::hudRegister();
    EXPECT_EQ(labels(game::hudActions()), (std::vector<std::string>{"Wave", "Sit"}));
    const auto row = game::hudButtonRow();
    EXPECT_EQ(labels(row), (std::vector<std::string>{"Menu", "\u2212", "+", "Staff", "Clothes",
                                                     "Friends", "Mail"}));
    // The Staff badge counts open reports; 150 unread reads as 99+.
    EXPECT_EQ(row[3].badge, 3);
    EXPECT_EQ(game::badgeText(row.back().badge), "99+");
}

TEST_F(Hud, ListsStartEmptyEachFrame) {
    game::hudRegister();
    game::hudChip("Old", nullptr, 0, 0);
    game::hudButton("Decor", nullptr, 2);
    game::hudTopPanel(40, nullptr);
    game::hudBottomPanel(30, nullptr);
    EXPECT_EQ(game::hudButtonRow()[3].label, "Decor") << "registered buttons follow the zoom";
    // A new registration must start every list empty again.
    game::hudRegister();
    EXPECT_TRUE(game::hudChips().empty());
    EXPECT_TRUE(game::hudButtons().empty());
    EXPECT_TRUE(game::hudTopPanels().empty());
    EXPECT_TRUE(game::hudBottomPanels().empty());
}

TEST_F(Hud, ChipsOfTheShellAreTappableAsTheirRulesSay) {
    state.online = 5;
    state.watchingId = 9;
    state.watchingName = "Bo";
    game::hudRegister();
    ASSERT_EQ(game::hudChips().size(), 2u);
    EXPECT_FALSE(game::hudChips()[0].action) << "only admins ask who is online";
    EXPECT_EQ(game::hudChips()[1].label, "Watching Bo  \u00b7  Stop");
    // The watching chip stops watching by sending a null id.
    game::hudChips()[1].action();
    EXPECT_EQ(sent.back(), R"({"t":"watch","id":null})");
    state.admin = true;
    game::hudRegister();
    game::hudChips()[0].action();
    EXPECT_EQ(sent.back(), R"({"t":"who"})");
}

TEST_F(Hud, BadgesReadUpTo99) {
    // Counts above 99 read as 99+; others, negative ones too, print as they are.
    const std::pair<int, const char*> cases[] = {{1, "1"}, {99, "99"}, {100, "99+"}, {-3, "-3"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(game::badgeText(n), text);
}

TEST_F(Hud, AHoldStartsOnceAndEndsOnReleaseEvenAfterSlidingOff) {
    std::vector<bool> calls;
    game::hudRegister();
    game::hudAction("Shoot", [] {}, 0, [&](bool on) { calls.push_back(on); });
    // Per registered action, whether the pointer is over it, then whether it is down; a second
    // frame over the action does not start it again.
    game::holdActions({true}, true);
    game::holdActions({true}, true);
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    EXPECT_EQ(game::heldAction(), "Shoot");
    game::holdActions({false}, true);  // slid off, still pressed
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    game::holdActions({false}, false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(game::heldAction(), "");

    // A new hold adds the third call; once its action is gone from the list, letting go calls
    // nothing.
    game::holdActions({true}, true);
    game::hudRegister();  // the feature stopped registering while the pointer is up
    game::holdActions({}, false);
    EXPECT_EQ(game::heldAction(), "") << "cleared without a hold(false)";
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Hud, AHoldThatRegistersAgainLeavesThisFramesListIntact) {
    std::vector<std::string> calls;
    const std::string padding(64, 'x');  // a closure too large to be stored inside the function
    game::hudRegister();
    game::hudAction("Reel", [] {}, 0, [&calls, padding](bool) {
        game::hudRegister();  // empties the lists while this very hold runs
        for (int i = 0; i < 20; ++i) game::hudAction("New", [] {}, 0, [](bool) {});
        calls.push_back("Reel " + padding.substr(0, 1));
    });
    game::hudAction("Cast", [] {}, 0, [&calls](bool) { calls.push_back("Cast"); });
    // Both holds start in one call though the first rebuilt the lists, and Cast still runs after
    // Reel.
    game::holdActions({true, true}, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"Reel x", "Cast"}));
    // Ending the hold here keeps it from reaching the next test.
    game::hudRegister();
    game::holdActions({}, false);
}

TEST_F(Hud, TheChatBarSendsOnlyWhatWasTyped) {
    EXPECT_FALSE(game::sendChat());
    EXPECT_TRUE(sent.empty());
    game::chatField().text = "Hi \"all\"";
    EXPECT_TRUE(game::sendChat());
    // The text is sent with its quotes escaped as JSON, and the field is emptied.
    EXPECT_EQ(sent.back(), R"({"t":"chat","text":"Hi \"all\""})");
    EXPECT_TRUE(game::chatField().text.empty());
    EXPECT_EQ(game::chatField().maxChars, 120);
}

TEST_F(Hud, SitAwayFromASeatShowsAHint) {
    game::sitStep();
    ASSERT_FALSE(state.toasts.empty());
    EXPECT_EQ(state.toasts.back().text, "Tap a bench or a chair to walk over and sit on it.");
    EXPECT_DOUBLE_EQ(state.toasts.back().until - state.toasts.back().start, 3200);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Hud, TheMenuHasSevenRowsAndNineForStaff) {
    // Staff get two more rows; while unseen, the second reads Be seen again.
    EXPECT_EQ(game::menuEntries().size(), 7u);
    state.staff = true;
    state.unseen = true;
    const auto rows = game::menuEntries();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[1].label, "Be seen again");
    rows[1].action();
    EXPECT_EQ(sent.back(), R"({"t":"ghost","on":false})");
    EXPECT_TRUE(state.unseen) << "only the server's answer changes it";
    state.unseen = false;
}

TEST_F(Hud, TheWeatherCardSaysWhatTheSkyKnows) {
    // A default Sky has no weather, so the card shows the place and a waiting line.
    state.sky = sky::Sky{};
    auto lines = game::weatherLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" \u00b7 Chicago, IL"), std::string::npos);
    EXPECT_EQ(lines[1], "The weather is on its way.");
    EXPECT_EQ(game::weatherFootnote(), "TamberCity keeps Chicago's time and weather.");

    // With weather, the second line gives the text and both temperatures, and a third line begins
    // with the sunrise.
    state.sky.hasWeather = true;
    state.sky.text = "Light snow";
    state.sky.tempF = -4;
    state.sky.tempC = -20;
    state.sky.source = "weather service";
    state.sky.sunrise = 1.0e12;
    state.sky.sunset = 1.00004e12;
    lines = game::weatherLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Light snow, -4\u00b0F (-20\u00b0C)");
    EXPECT_EQ(lines[2].rfind("Sunrise ", 0), 0u);
    // A wind speed is appended to the weather line, and the footnote adds the source.
    state.sky.windMph = 12;
    EXPECT_EQ(game::weatherLines()[1], "Light snow, -4\u00b0F (-20\u00b0C), wind 12 mph");
    EXPECT_EQ(game::weatherFootnote(),
              "TamberCity keeps Chicago's time and weather. From the weather service.");
    state.sky = sky::Sky{};
}

}  // namespace
