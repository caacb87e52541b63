// Police: the officer's menu and its booking, ticket and jail sheet lines, the countdown, the
// darkening and wake-up schedule, and the stale deadlines a new place or a sign-out drops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "data/registry.h"
#include "game/core/frame.h"
#include "game/core/toasts.h"
#include "game/events/events.h"
#include "game/police/police.h"
#include "game/state.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/layers.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "world/map.h"

namespace {

using game::state;

// Texts the police code reads through data::gameDoc: three rules, the third with a string fine and
// no minutes, the fine and minute choices, and the templates whose {placeholders} the tests see
// filled.
const char* kTexts = R"({"police":{
  "rules":[{"name":"Spam","fine":50,"minutes":5},{"name":"Theft","fine":200,"minutes":30},
           {"name":"Odd","fine":"x"}],
  "fines":[50,200,"x"],"minutes":[5,15,30],
  "menu":"Booking","pickRule":"Rule","pickAction":"Action","ticketBtn":"Ticket",
  "arrestBtn":"Arrest","noteHint":"Note","send":"Book",
  "ticketLead":"Rule {rule}: {ruleName}.","ticketFine":"Fine {fine}, paid {paid}.",
  "jailLead":"Jailed for rule {rule}: {ruleName}.","jailLeft":"{time} left",
  "wake":"You wake up in jail"},
  "mail":{"letters":{"note":"Note: {note}"}}})";

struct PoliceTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        data::gameDoc = json::parse(kTexts);
        // Messages the code sends to the town server land in sent, so tests read them instead of
        // the network.
        game::townSentCapture = &sent;
        // Police state is cleared both before and after each test, and now is pinned at 100000 ms
        // so the fade times below can be worked out.
        game::forgetPolice();
        state.panel = game::panelNone;
        state.now = 100000;
    }
    void TearDown() override {
        game::closeSheet();
        game::forgetPolice();
        state.map.reset();
        game::townSentCapture = nullptr;
        data::gameDoc = json::Value();
    }
};

TEST_F(PoliceTest, TimeLeftTextRoundsUpAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double ms;
        const char* text;
    };
    // Times round up to whole seconds: 61200 ms is 61.2 s, so 62 s reads 1:02; 400 ms reads 0:01;
    // 59999 ms reads 1:00; 86400001 ms reads 24:00:01 with hours not wrapped into days; zero,
    // negative and NaN read 0:00.
    for (const Case& c : std::vector<Case>{{61200, "1:02"}, {3600000, "1:00:00"}, {0, "0:00"},
                                           {-5000, "0:00"}, {400, "0:01"}, {59999, "1:00"},
                                           {86400000 + 1, "24:00:01"}, {std::nan(""), "0:00"},
                                           {-inf, "0:00"}}) {
        EXPECT_EQ(game::timeLeftText(c.ms), c.text) << c.ms;
    }
    // Huge and infinite times read the largest count instead of overflowing.
    EXPECT_EQ(game::timeLeftText(1e300), game::timeLeftText(inf));
    // The infinite case reads the saturated count, the same text as 1e300.
    EXPECT_EQ(game::timeLeftText(inf), "2562047788015215:30:07");
}

TEST_F(PoliceTest, TheMenuPreselectsRuleOneAndTheBookingCarriesBothAmounts) {
    // Opening the menu for user 7 selects the first rule and takes its fine and minutes, 50 and 5,
    // as the amounts.
    game::policeMenu(7, "Bob");
    game::OfficerMenu& m = game::officerMenu();
    EXPECT_EQ(state.panel, game::panelOfficer);
    EXPECT_EQ(m.rule, 0);
    EXPECT_FALSE(m.arrest);
    EXPECT_EQ(m.fine, 50);
    EXPECT_EQ(m.minutes, 5);
    EXPECT_EQ(m.note.maxChars, 200);
    // The fine choices read 50, 200 and 0, since the string "x" counts as zero; passing true gives
    // the minute choices instead.
    EXPECT_EQ(game::amounts(false), (std::vector<int32_t>{50, 200, 0}));
    EXPECT_EQ(game::amounts(true), (std::vector<int32_t>{5, 15, 30}));

    // Picking rule 1 takes its fine 200 and minutes 30; the booking carries both amounts whichever
    // action is chosen, and the note's quotes are escaped in the JSON.
    game::pickRule(1);
    m.arrest = true;
    m.note.text = "took a \"hat\"";
    EXPECT_EQ(game::bookingMessage(m),
              R"({"t":"police","id":7,"rule":1,"action":"arrest","fine":200,"minutes":30,)"
              R"("note":"took a \"hat\""})");
    game::pickRule(2);  // a rule with a mistyped fine and no minutes books zeros
    EXPECT_EQ(m.fine, 0);
    EXPECT_EQ(m.minutes, 0);

    // Without any rules the menu opens with zero amounts and still books.
    data::gameDoc = json::parse(R"({"police":{"rules":7,"fines":{"a":1}}})");
    game::policeMenu(8, "Cy");
    EXPECT_EQ(game::bookingMessage(game::officerMenu()),
              R"({"t":"police","id":8,"rule":0,"action":"ticket","fine":0,"minutes":0,"note":""})");
    EXPECT_TRUE(game::officerMenu().note.text.empty());
    EXPECT_TRUE(game::amounts(false).empty());
}

// The menu's content on a sheet at a known place: measured once, then its send button tapped.
TEST_F(PoliceTest, TheSendButtonBooksAndClosesTheMenu) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    // Each pass gets a fresh sheet at the same place, so the button lies where the measuring pass
    // left it.
    const auto sheet = [] {
        game::Sheet s;
        s.panel = {84, 0, 716, 2000};
        s.body = {84, 0, 716, 2000};
        s.left = 100;
        s.right = 700;
        s.y = 20;
        return s;
    };
    game::policeMenu(7, "Bob");
    game::officerMenu().note.text = "n";
    game::Sheet measure = sheet();
    // The measuring pass, drawn with no pointer input, sends nothing and leaves measure.y at the
    // bottom of the content.
    game::policeBody(k.dl, measure);
    EXPECT_TRUE(sent.empty());
    // The tap height comes from the measured bottom, so it follows the layout rather than a fixed
    // pixel.
    const float button = measure.y - 56 + 20;
    // Press on one frame and release on the next; the booking is checked after the release frame,
    // and the panel is closed by then.
    k.frame(690, button, true);
    game::Sheet s1 = sheet();
    game::policeBody(k.dl, s1);
    k.frame(690, button, false);
    game::Sheet s2 = sheet();
    game::policeBody(k.dl, s2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"police","id":7,"rule":0,"action":"ticket","fine":50,"minutes":5,)"
                       R"("note":"n"})");
    EXPECT_FALSE(game::panelOpen());
}

TEST_F(PoliceTest, TicketLinesFollowLeadAndNote) {
    struct Case {
        const char* ticket;
        std::vector<std::string> lines;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"rule":2,"fine":200,"paid":150,"name":"Theft"})",
              {"Rule 2: Theft.", "Fine 200, paid 150."}},
             {R"({"rule":1e300,"fine":"x","lead":"Officer's words.","note":"hat"})",
              {"Officer's words.", "Fine 0, paid 0.", "Note: hat"}}}) {
        // Each ticket opens the ticket panel and replaces the lines of the one before.
        game::onTicket(json::parse(c.ticket));
        EXPECT_EQ(state.panel, game::panelTicket);
        std::vector<std::string> got;
        // A "lead" replaces the rule line; a string fine reads 0 for both fine and paid; a "note"
        // adds a line through the mail letter template.
        for (const auto& l : game::ticketLines()) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.ticket;
        // The fine line, second in both cases, is bold.
        EXPECT_TRUE(game::ticketLines()[1].bold);
    }
}

TEST_F(PoliceTest, ThePaperCardHoldsEveryLineItDraws) {
    kit::Kit k;
    const std::string longNote(5000, 'n');  // cut to the shown bytes, wrapped over many rows
    k.frame(-1e9f, -1e9f, false);
    game::Sheet sh;
    sh.left = 20;
    sh.right = 500;
    sh.y = 40;
    for (const std::vector<game::PaperLine>& lines : std::vector<std::vector<game::PaperLine>>{
             {{"Rule 2: Theft.", false}},
             {{"Rule 2: Theft.", false}, {"Fine 200, paid 150.", true}},
             {{"Rule 2: Theft.", false}, {"Fine 200, paid 150.", true}, {"Note: hat", false}},
             {{"Rule 2: Theft.", false}, {"Fine 200, paid 150.", true},
              {"Note: " + std::string(ui::shown(longNote)), false}}}) {
        // For every set of lines, each line rectangle must sit inside the card by at least the
        // 8-unit padding and have positive height, including the long note wrapped over many rows.
        const game::PaperLayout layout = game::paperLayout(sh, lines);
        ASSERT_EQ(layout.lines.size(), lines.size());
        const ui::Rect& c = layout.card;
        // Inside the border and clear of the rounded corners' cut by the padding.
        const float pad = ui::u(8);
        for (const ui::Rect& r : layout.lines) {
            EXPECT_GE(r.x0, c.x0 + pad);
            EXPECT_LE(r.x1, c.x1 - pad);
            EXPECT_GE(r.y0, c.y0 + pad);
            EXPECT_LE(r.y1, c.y1 - pad) << lines.size() << " lines";
            EXPECT_GT(r.y1, r.y0);
        }
    }
}

TEST_F(PoliceTest, TicketTextsFromTheServerAreCutBeforeMeasuring) {
    const std::string big(100000, 'x');
    // All three texts are 100000 bytes, far beyond what is shown.
    game::onTicket(json::parse(R"({"rule":1,"name":")" + big + R"(","lead":")" + big +
                               R"(","note":")" + big + R"("})"));
    const auto lines = game::ticketLines();
    ASSERT_EQ(lines.size(), 3u);
    // With a lead given, the first line is the lead cut to exactly kShownBytes.
    EXPECT_EQ(lines[0].text.size(), ui::kShownBytes);
    // The note line may exceed the cut by at most 16 bytes, leaving room for the template's own
    // "Note: " text.
    EXPECT_LE(lines[2].text.size(), ui::kShownBytes + 16);
}

TEST_F(PoliceTest, TheJailRuleNameIsCutBeforeItIsFilledIn) {
    // The sentence has 61200 ms left and a 100000-byte rule name.
    state.jail = game::Jail{net::serverNow() + 61200, 3, std::string(100000, 'x')};
    const auto lines = game::jailLines(net::serverNow());
    ASSERT_EQ(lines.size(), 2u);
    // The name is cut to kShownBytes first, and the template then adds its own text around it.
    EXPECT_EQ(lines[0].text, "Jailed for rule 3: " + std::string(ui::kShownBytes, 'x') + ".");
}

TEST_F(PoliceTest, JailLinesAndTheChipOnlyInTheJailPlace) {
    kit::Kit k;
    // With no sentence there are no lines.
    EXPECT_TRUE(game::jailLines(0).empty());
    state.jail = game::Jail{net::serverNow() + 61200, 3, "Spam"};
    const auto lines = game::jailLines(net::serverNow());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Jailed for rule 3: Spam.");
    EXPECT_TRUE(lines[1].bold);
    // A time past the end reads 0:00 rather than a negative count.
    EXPECT_EQ(game::jailLines(state.jail->until + 5000)[1].text, "0:00 left");

    // The chip draws nothing outside the jail place, or once the sentence has ended.
    EXPECT_FALSE(game::jailChip(k.dl, 400, 10));
    state.map = std::make_shared<world::Map>();
    state.map->name = "park";
    const auto before = k.dl->VtxBuffer.Size;
    EXPECT_FALSE(game::jailChip(k.dl, 400, 10));
    EXPECT_EQ(k.dl->VtxBuffer.Size, before);
    // Only a map named "jail" with the sentence still ahead adds vertices.
    state.map->name = "jail";
    EXPECT_FALSE(game::jailChip(k.dl, 400, 10));
    EXPECT_GT(k.dl->VtxBuffer.Size, before);
    // Once until is in the past the chip draws nothing, even in the jail place.
    state.jail->until = net::serverNow() - 1;
    const auto after = k.dl->VtxBuffer.Size;
    EXPECT_FALSE(game::jailChip(k.dl, 400, 10));
    EXPECT_EQ(k.dl->VtxBuffer.Size, after);
}

TEST_F(PoliceTest, DarkeningAndWakeUpSchedule) {
    // Fade holds on, since, wakeAt and jailPanelAt in that order; the dark fade starts at 1000 ms,
    // and the wake one wakes at 10000 ms with the jail sheet at 12400 ms.
    game::Fade dark{true, 1000, 0, 0};
    game::Fade wake{false, 0, 10000, 12400};
    struct Case {
        game::Fade f;  // by value: a case may hold a temporary
        double now;
        float alpha, text;
    };
    // Darkening rises over 900 ms: half at 1450, full at 1900, then it holds. Waking, the screen
    // stays black while the text is half up at 10300, full until 12199 and gone at 12200; the
    // black then clears, half at 12650 and gone at 13100. An empty Fade gives zeros.
    for (const Case& c : std::vector<Case>{{dark, 1000, 0, 0},       {dark, 1450, 0.5f, 0},
                                           {dark, 1900, 1, 0},       {dark, 90000, 1, 0},
                                           {wake, 10000, 1, 0},      {wake, 10300, 1, 0.5f},
                                           {wake, 12199, 1, 1},      {wake, 12200, 1, 0},
                                           {wake, 12650, 0.5f, 0},   {wake, 13100, 0, 0},
                                           {game::Fade{}, 500, 0, 0}}) {
        EXPECT_NEAR(game::fadeAlpha(c.f, c.now), c.alpha, 1e-3) << c.now;
        EXPECT_NEAR(game::wakeTextAlpha(c.f, c.now), c.text, 1e-3) << c.now;
    }
}

TEST_F(PoliceTest, TheDeadlineDarkensAndTheJailSheetOpensWhenDue) {
    auto& jailAt = game::events::model().jailAt;
    // A deadline 1000 ms ahead is outside the 300 ms lead, so nothing darkens; 200 ms ahead is
    // inside it, and darkening starts with since set to now.
    jailAt = net::serverNow() + 1000;  // not yet within 300 ms
    game::policeFrame();
    EXPECT_FALSE(state.fade.on);
    jailAt = net::serverNow() + 200;
    game::policeFrame();
    EXPECT_TRUE(state.fade.on);
    EXPECT_EQ(state.fade.since, 100000);

    // The jail sheet opens at its time only when no other panel is open; it is not retried.
    state.jail = game::Jail{net::serverNow() + 60000, 1, "Spam"};
    // The sheet is due at 100500 while the ticket panel is open; it is not opened and jailPanelAt
    // is cleared, so a later free frame does not open it.
    state.fade.jailPanelAt = 100500;
    state.panel = game::panelTicket;
    state.now = 100500;
    game::policeFrame();
    EXPECT_EQ(state.panel, game::panelTicket);
    EXPECT_EQ(state.fade.jailPanelAt, 0);
    state.panel = game::panelNone;
    // With no panel open at the due time, the jail sheet opens.
    state.fade.jailPanelAt = 100600;
    state.now = 100600;
    game::policeFrame();
    EXPECT_EQ(state.panel, game::panelJail);

    // The jail sheet closes itself once the sentence is gone.
    kit::Kit k;
    state.jail.reset();
    // Drawing the jail sheet without a sentence closes it.
    game::drawJail(k.dl, 1.0f / 60);
    EXPECT_EQ(state.panel, game::panelNone);
}

TEST_F(PoliceTest, WithoutTheJailPlaceTheDarknessEndsAfterTenSeconds) {
    auto& jailAt = game::events::model().jailAt;
    // A deadline already due darkens on the first frame, and no jail place is entered afterwards.
    jailAt = net::serverNow();
    game::policeFrame();
    ASSERT_TRUE(state.fade.on);
    // The check is made 300 ms plus 10 s after the darkening started: 9999 ms past that keeps it
    // on, while 10000 ms ends it and drops the deadline.
    state.now = 100000 + 300 + 9999;
    game::policeFrame();
    EXPECT_TRUE(state.fade.on);
    state.now = 100000 + 300 + 10000;
    game::policeFrame();
    EXPECT_FALSE(state.fade.on);
    EXPECT_FALSE(jailAt.has_value());
    // Ending this way sets no wake text; the black is still near full at that moment but gone 900
    // ms later.
    EXPECT_EQ(game::wakeTextAlpha(state.fade, state.now), 0);  // nobody woke in jail
    EXPECT_GT(game::fadeAlpha(state.fade, state.now), 0.99f);
    EXPECT_EQ(game::fadeAlpha(state.fade, state.now + 900), 0);  // taps are taken again
    game::policeFrame();
    EXPECT_FALSE(state.fade.on);  // the deadline does not darken again
}

TEST_F(PoliceTest, SignOutDropsTheDeadlineTheDarknessAndTheSentence) {
    // A due deadline, a fade part-way through and a far sentence are set, then signing out clears
    // all of them.
    game::events::model().jailAt = net::serverNow() - 1;
    state.fade = game::Fade{true, 5, 6, 7};
    state.jail = game::Jail{1e15, 1, "x"};
    game::forgetPolice();
    EXPECT_FALSE(game::events::model().jailAt.has_value());
    EXPECT_FALSE(state.fade.on);
    EXPECT_EQ(state.fade.wakeAt, 0);
    EXPECT_EQ(state.fade.jailPanelAt, 0);
    EXPECT_FALSE(state.jail.has_value());
    // Afterwards a frame does not darken again, since no deadline is left.
    game::policeFrame();
    EXPECT_FALSE(state.fade.on);
}

}  // namespace

namespace {

// Entering a place: a sentence drops the deadline and schedules the jail sheet; without one, a
// deadline already due is stale and dropped, while one still ahead stays armed.
TEST_F(PoliceTest, EnteringAPlaceDropsAStaleDeadline) {
    auto& jailAt = game::events::model().jailAt;
    // Each entry gets a fresh empty map, and the message carries the player's cell and,
    // optionally, a sentence.
    const auto enter = [](const char* message) {
        game::enterTown(json::parse(message), std::make_shared<world::Map>());
    };
    struct Case {
        double at;  // from the server's now
        const char* message;
        bool armed;
    };
    const std::string sentenced = R"({"you":{"cell":[1,1]},"jail":{"until":)" +
                                  json::numberText(net::serverNow() + 600000) +
                                  R"(,"why":{"rule":2,"name":"No spam"}}})";
    // A deadline 1 ms past and one 200 ms ahead are both treated as due and dropped; one 60 s
    // ahead stays armed; with a sentence the deadline is dropped even though it is 60 s ahead.
    for (const Case& c : std::vector<Case>{{-1, R"({"you":{"cell":[1,1]}})", false},
                                           {200, R"({"you":{"cell":[1,1]}})", false},
                                           {60000, R"({"you":{"cell":[1,1]}})", true},
                                           {60000, sentenced.c_str(), false}}) {
        jailAt = net::serverNow() + c.at;
        // The fade is reset so the previous entry's schedule does not carry over.
        state.fade = game::Fade{};
        enter(c.message);
        EXPECT_EQ(jailAt.has_value(), c.armed) << c.at << " " << c.message;
    }
    EXPECT_TRUE(state.jail.has_value());
    // The sentenced entry, run last, leaves the sentence in place and schedules the jail sheet
    // 2400 ms after now.
    EXPECT_EQ(state.fade.jailPanelAt, state.now + 2400);
    EXPECT_EQ(state.fade.wakeAt, 0);  // no darkness before: no black screen, only the sheet
}

}  // namespace

namespace {

// The darkening of an arrest lies over the whole top layer: an open sheet and a staff toast are
// covered by it, and neither takes a tap until it has gone.
TEST_F(PoliceTest, TheDarkeningCoversTheTopLayerAndNothingUnderItTakesATap) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    int opened = 0;
    // The staff notice action counts the taps that reach the toast.
    game::setStaffNoticeAction([&] { ++opened; });
    const auto drawn = [&](float x, float y, bool down) {
        ImDrawList* dl = k.frame(x, y, down);
        state.now = 100000;
        state.toasts.clear();
        // Each frame raises the same toast afresh, fully shown, before the whole top layer is
        // drawn.
        game::toast("A report waits", 2, 1e9);
        state.toasts.back().start = 0;  // fully shown
        game::drawTopLayer(dl, 1.0f / 60);
        return dl;
    };
    // The sheet dims the screen, so the toast under it takes no tap of its own either.
    struct Case { bool dark, sheet; int opened; };
    // Dark with a sheet, dark without one, and neither: only the last lets the tap on the toast
    // open it.
    for (const Case& c : {Case{true, true, 0}, Case{true, false, 0}, Case{false, false, 1}}) {
        opened = 0;
        state.fade = c.dark ? game::Fade{true, 0, 0, 0} : game::Fade{};
        if (c.sheet) game::openPanel(game::panelMailSettings, nullptr);
        // A press on one frame and a release on the next make the tap.
        drawn(400, 116, true);
        ImDrawList* dl = drawn(400, 116, false);
        EXPECT_EQ(opened, c.opened) << c.dark << c.sheet;
        ASSERT_GT(dl->VtxBuffer.Size, 0);
        const ImU32 last = dl->VtxBuffer.back().col;
        // When dark, the very last vertex drawn carries the darkening's colour, showing it lies
        // over the sheet and the toast; otherwise it does not.
        EXPECT_EQ(last == 0xff0a0605u, c.dark) << std::hex << last << " drawn last";
        // The sheet is closed so the next case starts without it.
        game::closeSheet();
    }
    // The action and the toasts are cleared so later tests see neither.
    game::setStaffNoticeAction(nullptr);
    state.toasts.clear();
}

}  // namespace
