// Reporting a citizen, the citizens-online sheet, watching and going unseen, the staff notices
// and the staff controls shown by the citizen's own flags.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/core/toasts.h"
#include "game/hud/hud.h"
#include "game/staff/staff.h"
#include "game/state.h"
#include "game/town/town.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/pages.h"
#include "interface/panels.h"

namespace {

using game::state;

// These are the staff desk texts put into data::gameDoc. noticeText picks the template by kind and
// fills {by} and {about}.
const char* kTexts = R"({"staffDesk":{"title":"Staff desk",
  "newMail":"{by} reported mail from {about}",
  "newChat":"{by} reported {about} in chat","newCinema":"{by}: cinema {about}",
  "newClub":"{by} flagged club {about}","newShop":"{by} flagged shop {about}",
  "newReport":"{by} reported {about}"}})";

// Each test points game::townSentCapture at sent, so every message sent to the town lands there as
// JSON text. It also clears the staff, admin and unseen flags, the toasts and the remembered staff
// notices. TearDown undoes all of it so later suites see defaults.
struct StaffTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        state.toasts.clear();
        state.staff = state.admin = false;
        state.unseen = false;
        game::forgetStaff();
    }
    void TearDown() override {
        game::closeSheet();
        game::townSentCapture = nullptr;
        state.staff = state.admin = false;
        state.unseen = false;
        state.toasts.clear();
        game::forgetStaff();
        data::gameDoc = json::Value();
    }
};

// Without a chat line, the title names the citizen and the message has no line field. With one,
// the title reads "Report what … said" and the line is JSON-escaped into the message.
TEST_F(StaffTest, ReportMessagesAndTitlesWithAndWithoutALine) {
    struct Case {
        std::string line, title, message;
    };
    for (const Case& c : std::vector<Case>{
             {"", "Report Bob", R"({"t":"report","id":7,"reason":"Scamming"})"},
             {"give me \"coins\"", "Report what Bob said",
              R"({"t":"report","id":7,"reason":"Scamming","line":"give me \"coins\""})"}}) {
        EXPECT_EQ(game::reportTitle("Bob", c.line), c.title);
        EXPECT_EQ(game::reportMessage(7, "Scamming", c.line), c.message);
    }
    // reportReasons is a fixed list of seven entries, and index 4 is the reason used above.
    const auto& reasons = game::reportReasons();
    ASSERT_EQ(reasons.size(), 7u);
    EXPECT_EQ(reasons.front(), "Being mean or bullying");
    EXPECT_EQ(reasons[4], "Scamming");
    EXPECT_EQ(reasons.back(), "Something else");

    // Opening the sheet sends nothing; closing it without a reason sends nothing either.
    game::openReport(7, "Bob", "hi");
    EXPECT_TRUE(game::isSheetOpen("report"));
    game::closeSheet();
    EXPECT_TRUE(sent.empty());
}

// whoSubtitle joins "as" plus the name, the place and "unseen" with a middle dot, skipping parts
// that are empty or of the wrong type. ghost and whoFlag count true or a non-zero number, while
// zero, strings and null count as false.
TEST_F(StaffTest, WhoRowsSubtitlesAndWhoMayBeVisited) {
    struct Case {
        const char* citizen;
        const char* subtitle;
        bool visitable;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"as":"","visitable":false})", "", false},
             {R"({"as":"Ruth","place":"Library","ghost":true,"visitable":true})",
              "as Ruth \u00b7 Library \u00b7 unseen", true},
             {R"({"place":"Park","ghost":0,"visitable":1})", "Park", true},
             {R"({"as":5,"place":["x"],"ghost":2,"visitable":"yes"})", "unseen", false},
             {R"({"ghost":"true","visitable":null})", "", false}}) {
        const json::Value v = json::parse(c.citizen);
        EXPECT_EQ(game::whoSubtitle(v), c.subtitle) << c.citizen;
        EXPECT_EQ(game::whoFlag(v.get("visitable")), c.visitable) << c.citizen;
    }
    // A who message with a count but an empty list still opens the sheet.
    game::whoPanel(json::parse(R"({"t":"who","n":1234,"people":[]})"));
    EXPECT_TRUE(game::isSheetOpen("who"));
}

// Thousands of citizens online: only the rows in view are laid out, every frame costs the same,
// and a row scrolled into view answers with its own id.
TEST_F(StaffTest, ThousandsOfCitizensDrawOnlyTheRowsInView) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    std::string people;
    // Row 2's place name is 1 MiB long, to check that one huge field does not push a frame past
    // the vertex bound.
    const std::string huge(1 << 20, 'x');
    for (int i = 1; i <= 5000; ++i)
        people += std::string(i > 1 ? "," : "") + R"({"id":)" + std::to_string(i) +
                  R"(,"name":"Citizen )" + std::to_string(i) + R"(","place":")" +
                  (i == 2 ? huge : "Park") + R"(","visitable":true})";
    game::whoPanel(json::parse(R"({"t":"who","n":5000,"people":[)" + people + "]}"));
    // The lambda draws one frame with the pointer at x, y, the given button state and wheel
    // amount, and returns the vertex count of that frame. The 60000 bound is how "every frame
    // costs the same" is checked.
    const auto frame = [&](float x, float y, bool down, float wheel = 0) {
        ImDrawList* dl = k.frame(x, y, down, wheel);
        kit::drawSheetLayer(dl);
        return dl->VtxBuffer.Size;
    };
    EXPECT_LT(frame(-100, -100, false), 60000);
    // Forty frames of wheel -10 over the list scroll it down, each still under the bound.
    for (int i = 0; i < 40; ++i) EXPECT_LT(frame(600, 300, false, -10), 60000);
    for (int i = 0; i < 60; ++i) frame(-100, -100, false);  // the scrolling comes to rest
    ASSERT_TRUE(game::isSheetOpen("who"));
    // Along a line across the middle of the screen, left to right: the first button met is a
    // row's "Go to" (its "Watch" lies further right).
    for (float x = 10; x < 800 && sent.empty(); x += 6) {
        // A press frame followed by a release frame makes one tap. The sweep ends at the first
        // message sent.
        frame(x, 300, true);
        frame(x, 300, false);
    }
    ASSERT_EQ(sent.size(), 1u);
    const json::Value go = json::parse(sent[0]);
    EXPECT_EQ(go.get("t").str(), "goto");
    EXPECT_GT(go.get("id").asInt(), 20) << "a row far down the list";
}

// stopWatching sends a null id. toggleGhost asks for the opposite of state.unseen: on while unseen
// is false, off once it is true.
TEST_F(StaffTest, WatchingAndGhostMessages) {
    game::askWho();
    game::stopWatching();
    game::toggleGhost();
    state.unseen = true;
    game::toggleGhost();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"who"})", R"({"t":"watch","id":null})",
                                              R"({"t":"ghost","on":true})",
                                              R"({"t":"ghost","on":false})"}));
}

// A missing or non-text by or about becomes "Someone" or "someone". A non-empty reason is appended
// in parentheses. An unknown or non-text kind falls back to the general report text and the
// reports inbox. Filled-in values are not expanded again, so a by of "{about}" stays literal.
TEST_F(StaffTest, NoticeTextsAndInboxLinksByKind) {
    struct Case {
        const char* notice;
        const char* text;
        const char* link;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"kind":"mail","by":"Ann","about":"Bob"})", "Ann reported mail from Bob",
              "#/inbox/reports"},
             {R"({"kind":"chat","by":"Ann","about":"Bob","reason":"Scamming"})",
              "Ann reported Bob in chat (Scamming)", "#/inbox/reports"},
             {R"({"kind":"cinema","by":"Ann","about":"Bob","reason":""})", "Ann: cinema Bob",
              "#/inbox/reports"},
             {R"({"kind":"club","about":"Rooks"})", "Someone flagged club Rooks",
              "#/inbox/clubs"},
             {R"({"kind":"shop","by":5,"about":null})", "Someone flagged shop someone",
              "#/inbox/shops"},
             {R"({"kind":"odd"})", "Someone reported someone", "#/inbox/reports"},
             {R"({"kind":7,"by":"{about}","about":"Bob"})", "{about} reported Bob",
              "#/inbox/reports"}}) {
        const json::Value v = json::parse(c.notice);
        EXPECT_EQ(game::noticeText(v), c.text) << c.notice;
        EXPECT_STREQ(game::noticeKind(v.get("kind").str()).link, c.link) << c.notice;
    }
}

// A reports message always sets openReports, and a non-number open gives 0. It queues a toast only
// when it carries an about notice.
TEST_F(StaffTest, ReportsMessagesQueueStaffToastsOnlyForNotices) {
    state.now = 5000;
    game::onEvent(json::parse(R"({"t":"reports","open":3})"));
    EXPECT_EQ(state.openReports, 3);
    EXPECT_TRUE(state.toasts.empty());
    EXPECT_EQ(game::lastStaffNotice(), 0);
    EXPECT_EQ(game::lastInboxLink(), "");

    game::onEvent(json::parse(R"({"t":"reports","open":"x","about":{"kind":"club","by":"Ann",
        "about":"Rooks"}})"));
    EXPECT_EQ(state.openReports, 0);
    ASSERT_EQ(state.toasts.size(), 1u);
    // Staff notices are toasts of kind 2 that last 8000 ms from state.now.
    EXPECT_EQ(state.toasts.back().kind, 2);
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 8000);
    EXPECT_EQ(state.toasts.back().text, "Ann flagged club Rooks");
    // lastStaffNotice holds state.now at the latest notice, 5000 here, while 0 means none yet.
    EXPECT_EQ(game::lastStaffNotice(), 5000);
    EXPECT_EQ(game::lastInboxLink(), "#/inbox/clubs");

    // Four notices keep the last three toasts; a later shop notice moves the link on.
    for (int i = 0; i < 3; ++i)
        game::onEvent(json::parse(R"({"t":"reports","open":1,"about":{"kind":"shop"}})"));
    EXPECT_EQ(state.toasts.size(), 3u);
    EXPECT_EQ(game::lastInboxLink(), "#/inbox/shops");
}

// The menu grows from 7 to 9 entries only with the staff flag, and admin alone changes nothing.
// Entry 1 reads "Go unseen" or "Be seen again" according to state.unseen, and the Staff HUD button
// follows the staff flag.
TEST_F(StaffTest, StaffControlsFollowTheCitizensOwnFlags) {
    const auto labels = [] {
        std::vector<std::string> out;
        for (const auto& e : game::menuEntries()) out.push_back(e.label);
        return out;
    };
    const auto hasStaffButton = [] {
        const auto row = game::hudButtonRow();
        return std::any_of(row.begin(), row.end(),
                           [](const game::HudButton& b) { return b.label == "Staff"; });
    };
    EXPECT_EQ(labels().size(), 7u);
    EXPECT_FALSE(hasStaffButton());
    state.admin = true;  // an admin without the staff flag gets no staff rows either
    EXPECT_EQ(labels().size(), 7u);
    EXPECT_FALSE(hasStaffButton());
    state.staff = true;
    EXPECT_EQ(labels()[1], "Go unseen");
    EXPECT_EQ(labels().size(), 9u);
    EXPECT_TRUE(hasStaffButton());
    state.unseen = true;
    EXPECT_EQ(labels()[1], "Be seen again");

    // Staff pages open only for staff; a citizen without the flag reaches nothing.
    state.staff = false;
    // Both the staff page call and the desk opener are refused without the staff flag, leaving no
    // page or panel open.
    game::staffPage("Staff desk", "#/inbox/clubs");
    game::openStaffDesk();
    EXPECT_FALSE(game::isPageOpen());
    EXPECT_FALSE(game::panelOpen());
}

}  // namespace
