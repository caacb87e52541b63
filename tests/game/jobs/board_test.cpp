// The job board: each row's detail text, title and button, the board, job and paid messages
// with the held job's counts, opening and closing the sheet, and the held job's HUD chip.
#include <algorithm>

#include "game/business/business.h"
#include "game/fake_server.h"
#include "game/hud/hud.h"
#include "game/jobs/jobs.h"
#include "game/signin/signin.h"
#include "jobs_fixture.h"

namespace {

using game::state;
using jobs_test::JobsTest;
namespace jobs = game::jobs;

const jobs::BoardRow& row(const std::vector<jobs::BoardRow>& rows, const std::string& id) {
    for (const jobs::BoardRow& r : rows)
        if (r.id == id) return r;
    static const jobs::BoardRow none;
    ADD_FAILURE() << "no row " << id;
    return none;
}

TEST_F(JobsTest, DetailTextsInDocumentOrder) {
    on(jobs::onBoard, R"({"t":"jobBoard","jobs":[{"id":"trash","open":true,"today":3}]})");
    const std::vector<jobs::BoardRow> rows = jobs::boardRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].id, "trash");
    EXPECT_EQ(rows[4].id, "library");
    struct Case {
        const char* id;
        const char* detail;
    } cases[] = {
        // pay truncated toward zero; today from the board's entry
        {"trash", "Everyone\nBins\n5 per bag \u00b7 3/10 today"},
        // volunteer and the season's display name
        {"leaves", "Teens \u00b7 volunteer \u00b7 in Autumn\nRake\n3 per pile \u00b7 0/5 today"},
        // volunteer 0 is not set; a season that is not a string adds nothing
        {"cafe", "All\nTables\n2 per table \u00b7 0/4 today"},
        // no cap: 0
        {"nocap", "x\ny\n1 per u \u00b7 0/0 today"},
    };
    for (const Case& c : cases) EXPECT_EQ(row(rows, c.id).detail, c.detail) << c.id;
}

TEST_F(JobsTest, TheHeldJobsRowShowsTakenAndItsInstructionsWithQuit) {
    hold("trash", 1, 10);
    const jobs::BoardRow r = row(jobs::boardRows(), "trash");
    EXPECT_EQ(r.title, "Trash  \u00b7  yours");
    EXPECT_EQ(r.detail, "Everyone\nBins\n5 per bag \u00b7 0/10 today\nEmpty the bins");
    EXPECT_TRUE(r.mine);
    EXPECT_EQ(r.button, "Quit");
    EXPECT_EQ(r.kind, 1);
    EXPECT_TRUE(r.enabled);
    const jobs::BoardRow other = row(jobs::boardRows(), "leaves");
    EXPECT_EQ(other.title, "Leaves");
    EXPECT_EQ(other.button, "Take");
    EXPECT_EQ(other.kind, 0);
}

TEST_F(JobsTest, TakeIsEnabledOnlyWhenOpenAndBelowTheCap) {
    struct Case {
        const char* entries;  // the board message's "jobs"
        const char* id;
        bool enabled;
    } cases[] = {
        {R"([{"id":"trash","open":true,"today":9}])", "trash", true},
        {R"([{"id":"trash","open":1,"today":0}])", "trash", true},
        {R"([{"id":"trash","open":false,"today":0}])", "trash", false},
        {R"([{"id":"trash","today":0}])", "trash", false},            // open missing: closed
        {R"([{"id":"trash","open":true,"today":10}])", "trash", false},  // at the cap
        {R"([])", "trash", true},                                     // not listed: today 0
        {R"([])", "nocap", false},                                    // no cap: never
        // the last entry of an id counts
        {R"([{"id":"trash","open":true,"today":0},{"id":"trash","open":false}])", "trash", false},
        {R"([{"id":"trash","open":false},{"id":"trash","open":true,"today":2}])", "trash", true},
    };
    for (const Case& c : cases) {
        on(jobs::onBoard, std::string(R"({"t":"jobBoard","jobs":)") + c.entries + "}");
        EXPECT_EQ(row(jobs::boardRows(), c.id).enabled, c.enabled) << c.entries;
    }
}

TEST_F(JobsTest, BoardKeepsTheHeldCountsOfTheSameJobWhileJobOverwritesThem) {
    hold("trash", 4, 10);
    on(jobs::onBoard, R"({"t":"jobBoard","job":"trash","season":"autumn",
                          "jobs":[{"id":"trash","open":true,"today":9}]})");
    ASSERT_TRUE(jobs::currentJob());
    EXPECT_EQ(jobs::currentJob()->today, 4);
    EXPECT_EQ(jobs::currentJob()->cap, 10);
    EXPECT_EQ(jobs::season(), "autumn");
    EXPECT_EQ(jobs::boardMessage().get("jobs").size(), 1u);

    on(jobs::onJob, R"({"t":"job","id":"trash","today":6,"cap":12})");
    EXPECT_EQ(jobs::currentJob()->today, 6);
    EXPECT_EQ(jobs::currentJob()->cap, 12);
    EXPECT_EQ(lastToast(), "Empty the bins");

    // Another job: today from its last entry, cap from its definition.
    on(jobs::onBoard, R"({"t":"jobBoard","job":"leaves","jobs":[{"id":"leaves","today":1},
                          {"id":"leaves","today":2}]})");
    EXPECT_EQ(jobs::current(), "leaves");
    EXPECT_EQ(jobs::currentJob()->today, 2);
    EXPECT_EQ(jobs::currentJob()->cap, 5);
    EXPECT_EQ(jobs::season(), "");
    // A job without a definition or entry: zeros.
    on(jobs::onBoard, R"({"t":"jobBoard","job":"ghost"})");
    EXPECT_EQ(jobs::current(), "ghost");
    EXPECT_EQ(jobs::currentJob()->today, 0);
    EXPECT_EQ(jobs::currentJob()->cap, 0);
}

TEST_F(JobsTest, EmptyJobOrIdClearsTheHeldJob) {
    hold("trash", 1, 10);
    on(jobs::onBoard, R"({"t":"jobBoard","job":""})");
    EXPECT_FALSE(jobs::currentJob());
    hold("trash", 1, 10);
    on(jobs::onJob, R"({"t":"job","id":null})");
    EXPECT_FALSE(jobs::currentJob());
    EXPECT_TRUE(state.toasts.empty());  // quitting shows no instructions
    EXPECT_TRUE(sent.empty());          // the board is closed: no refresh
}

TEST_F(JobsTest, PaidCountsOnlyForTheHeldJobAndToastsThePay) {
    hold("trash", 1, 10);
    on(jobs::onPaid, R"({"t":"paid","job":"leaves","coins":3,"today":4,"cap":5})");
    EXPECT_EQ(jobs::currentJob()->today, 1);
    EXPECT_EQ(lastToast(), "+3 coins \u00b7 Leaves");
    on(jobs::onPaid, R"({"t":"paid","job":"trash","coins":12.7,"today":2,"cap":11})");
    EXPECT_EQ(jobs::currentJob()->today, 2);
    EXPECT_EQ(jobs::currentJob()->cap, 11);
    EXPECT_EQ(lastToast(), "+12 coins \u00b7 Trash");
    on(jobs::onPaid, R"({"t":"paid","job":"mystery","coins":1e30})");
    EXPECT_EQ(lastToast(), "+2147483647 coins \u00b7 mystery");  // saturated; named by its id
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 3200);
}

TEST_F(JobsTest, OpeningAsksForTheBoardAndAJobAnswerRefreshesItWhileOpen) {
    int closedRuns = 0;
    jobs::openBoard(true, [&] { ++closedRuns; });
    EXPECT_TRUE(game::isSheetOpen("jobs"));
    EXPECT_TRUE(jobs::boardOpen());
    EXPECT_EQ(jobs::openingTab(), 0);  // no shop-work offers
    EXPECT_EQ(jobs::tabLabels(), (std::vector<std::string>{"Jobs", "Business", "Shop work"}));
    // Pending shop-work offers, a list or an object of them, open the board on their tab.
    struct Offers { const char* offers; int tab; const char* label; };
    const Offers offers[] = {{R"([{"id":1},{"id":2}])", 2, "Shop work (2)"},
                             {R"({"a":{"id":1}})", 2, "Shop work (1)"},
                             {"[]", 0, "Shop work"},
                             {"7", 0, "Shop work"}};
    for (const Offers& o : offers) {
        game::business::onBusiness(json::parse(std::string(R"({"t":"business","offers":)") + o.offers + "}"));
        EXPECT_EQ(jobs::openingTab(), o.tab) << o.offers;
        EXPECT_EQ(jobs::tabLabels()[2], o.label) << o.offers;
    }
    game::business::forget();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"jobs"})"}));

    on(jobs::onJob, R"({"t":"job","id":"trash","today":0,"cap":10})");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back(), R"({"t":"jobs"})");

    // Reopening replaces the open board, which stays known as open.
    jobs::openBoard(false, nullptr);
    EXPECT_EQ(closedRuns, 1);
    EXPECT_TRUE(jobs::boardOpen());

    game::closeSheet();
    EXPECT_FALSE(jobs::boardOpen());
    sent.clear();
    on(jobs::onJob, R"({"t":"job","id":""})");
    EXPECT_TRUE(sent.empty());
}

TEST_F(JobsTest, PressingTakeOrQuitSendsOneMessageAndChangesNothing) {
    on(jobs::onBoard, R"({"t":"jobBoard","job":"leaves"})");
    const std::vector<jobs::BoardRow> rows = jobs::boardRows();
    jobs::pressRow(row(rows, "trash"));
    jobs::pressRow(row(rows, "leaves"));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"jobTake","id":"trash"})",
                                              R"({"t":"jobQuit"})"}));
    EXPECT_EQ(jobs::current(), "leaves");
}

TEST_F(JobsTest, SignOutForgetsTheHeldJobAndTheBoard) {
    on(jobs::onBoard, R"({"t":"jobBoard","job":"trash","jobs":[{"id":"trash","today":3}]})");
    resetShell();          // a data folder of the test's own: the sign-out removes its session
    game::jobs::openBoard(false, nullptr);
    game::endSession("");  // drops the open panel without running its close callback
    EXPECT_FALSE(jobs::currentJob());
    EXPECT_EQ(jobs::boardMessage().kind, json::KindNull);
    EXPECT_FALSE(jobs::boardOpen());
    EXPECT_EQ(row(jobs::boardRows(), "trash").detail, "Everyone\nBins\n5 per bag \u00b7 0/10 today");
}

TEST_F(JobsTest, TheHeldJobShowsAGreenChipThatRepeatsTheInstructions) {
    game::hudRegister();
    const size_t before = game::hudChips().size();
    hold("trash", 3, 10);
    game::hudRegister();
    ASSERT_EQ(game::hudChips().size(), before + 1);
    const auto found = std::find_if(game::hudChips().begin(), game::hudChips().end(),
                                    [](const game::HudChip& c) { return c.label == "Trash 3/10"; });
    ASSERT_NE(found, game::hudChips().end());
    const game::HudChip& chip = *found;
    EXPECT_EQ(chip.fill, 0xE666B517u);
    EXPECT_EQ(chip.textColour, 0xFFFFFFFFu);
    ASSERT_TRUE(chip.action);
    chip.action();
    EXPECT_EQ(lastToast(), "Empty the bins");
}

}  // namespace
