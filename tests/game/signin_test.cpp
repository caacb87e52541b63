// Answers of sign-in and registration, the gates' order and version echo, and sign-out.
#include <gtest/gtest.h>

#include "../interface/kit.h"
#include "fake_server.h"
#include "game/pets/pets.h"
#include "game/session/store.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "interface/panels.h"
#include "network/base_address.h"
#include "network/net.h"

namespace {

struct SignIn : ::testing::Test {
    FakeServer server;
    void SetUp() override {
        resetShell();
        game::session::useKeyring(false);
        net::setBase("http://127.0.0.1:1");
        game::state.clientStage = game::stageSignIn;
    }
};

// Registration is the form's mode unless signingIn is set. submit checks the age box first, then
// the notice box, and sends nothing until both are ticked. Once signingIn is set, the same name
// and password go out without age13 and agree.
TEST_F(SignIn, RegistrationNeedsBothBoxesAndSendsThem) {
    game::signin::setFormText("Ann_1", "password1");
    game::signin::submit();
    EXPECT_EQ(game::authError, "You need to be 13 or older to join TamberCity.");
    game::signin::form().olderThan13 = true;
    game::signin::submit();
    EXPECT_EQ(game::authError, "Please read and accept the Privacy Notice to join.");
    // Both refusals above happen before any request is made, so the server has seen nothing yet.
    EXPECT_TRUE(server.calls.empty());
    game::signin::form().acceptsNotice = true;
    game::signin::submit();
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].path, "/api/register");
    EXPECT_EQ(server.calls[0].body,
              R"({"name":"Ann_1","password":"password1","age13":true,"agree":true,"client":"pc"})");
    // Switching to sign-in keeps the typed name and password, and calls[1] is the request made by
    // this second submit.
    game::signin::form().signingIn = true;
    game::signin::submit();
    EXPECT_EQ(server.calls[1].body, R"({"name":"Ann_1","password":"password1","client":"pc"})");
}

// Each row types a name and password, then hands onAuthAnswer a status and a parsed body. It
// checks the stage, the error, whether the password box was cleared and how many toasts were
// queued.
TEST_F(SignIn, AnswerTable) {
    struct Case {
        int status;
        const char* answer;
        int stage;
        const char* error;
        bool passwordKept;
        size_t toasts;
    };
    // Only rows with a non-empty token free of spaces and line breaks enter, and those clear the
    // password. The restored flag adds one toast. A missing or unusable token shows the server's
    // error text, or the generic text when none is given. Status 0 with an empty body is the
    // unreachable case.
    const Case cases[] = {
        {200, R"({"token":"t1","user":{"owned":["a",3]}})", 3, "", false, 0},
        {200, R"({"token":"t1","restored":1,"user":{}})", 3, "", false, 1},
        {200, R"({"token":"","error":"No."})", 1, "No.", true, 0},
        {200, R"({})", 1, "Something went wrong. Try again.", true, 0},
        {200, R"({"token":"t 1","user":{}})", 1, "Something went wrong. Try again.", true, 0},
        {200, R"({"token":"t1\r\nX-Evil: 1","user":{}})", 1, "Something went wrong. Try again.",
         true, 0},
        {0, "", 1, "TamberCity's server couldn't be reached.", true, 0},
        {401, R"({"error":"That name and password don't match."})", 1,
         "That name and password don't match.", true, 0},
    };
    for (const auto& c : cases) {
        // SetUp is rerun so each row starts again from the sign-in stage instead of the stage the
        // previous row left.
        SetUp();
        game::signin::setFormText("Ann", "secret12");
        game::signin::onAuthAnswer(c.status, json::parse(c.answer));
        EXPECT_EQ(game::state.clientStage, c.stage) << c.answer;
        EXPECT_EQ(game::authError, c.error) << c.answer;
        // The password box is empty exactly when passwordKept is false, that is, after an answer
        // that entered.
        EXPECT_EQ(game::signin::passwordText().empty(), !c.passwordKept) << c.answer;
        EXPECT_EQ(game::state.toasts.size(), c.toasts) << c.answer;
    }
    // None of the rows that enter carry a stage in their user object, so this is the tour stage
    // that entry leaves when none is given.
    EXPECT_EQ(game::state.tourStage, "create");
}

// Each owned entry is read as text, so the number 3 becomes an empty string in the set.
TEST_F(SignIn, EnterTakesOwnedAndStage) {
    game::signin::enter(json::parse(R"({"owned":["a",3],"stage":"post"})"), "tok", false);
    EXPECT_EQ(game::state.owned, (std::set<std::string>{"a", ""}));
    EXPECT_EQ(game::state.tourStage, "post");
    // With no gate demanded, enter goes straight to stageConnect, bumps rtStarts once and saves
    // the token for the current base address.
    EXPECT_EQ(game::state.clientStage, game::stageConnect);
    EXPECT_EQ(server.rtStarts, 1);
    EXPECT_EQ(game::session::read(game::sessionFile(), net::baseUrl()).token, "tok");
}

// needsPolicy given as the number 1 still counts. With mustChange as well, the password sheet
// comes first: the policy is not fetched and rtStarts is not bumped until it is done.
TEST_F(SignIn, BothGatesInOrderThenTheLink) {
    game::signin::enter(json::parse(R"({"needsPolicy":1,"mustChange":true})"), "tok", false);
    EXPECT_EQ(game::state.clientStage, game::stageGates);
    EXPECT_TRUE(game::isSheetOpen("password"));
    EXPECT_EQ(server.find("/api/privacy/policy"), nullptr);
    EXPECT_EQ(server.rtStarts, 0);
    int passed = 0;
    // With nothing demanded, gate runs its continuation before returning.
    game::privacy::gate(json::Value(), [&] { ++passed; });  // nothing demanded: at once
    EXPECT_EQ(passed, 1);
}

// The notice sheet opens whether the policy's version is a number, a text or absent.
TEST_F(SignIn, NoticeGateOpensForEveryVersionKind) {
    const char* policies[] = {R"({"version":7})", R"({"version":"2"})", R"({})"};
    for (const char* policy : policies) {
        SetUp();
        // Calls are cleared so reply and find work on this iteration's policy request only.
        server.calls.clear();
        game::signin::enter(json::parse(R"({"needsPolicy":true})"), "tok", false);
        server.reply("/api/privacy/policy", 200, policy);
        ASSERT_TRUE(game::isSheetOpen("notice")) << policy;
        EXPECT_EQ(server.rtStarts, 0);
        // Closing the sheet keeps this iteration's notice from satisfying the next iteration's
        // isSheetOpen check.
        game::closeSheet();
    }
}

// "I have read it and I agree" sends the policy's version back as it came: a number as a number,
// a text as a text, a missing version as null. The button is the notice's rightmost choice, found
// by tapping down the sheet's right side.
TEST_F(SignIn, AgreeingEchoesTheVersionKind) {
    // Each pair is a policy body and the /api/me/ack body expected from agreeing to it.
    const char* cases[][2] = {{R"({"version":7})", R"({"version":7})"},
                              {R"({"version":"2"})", R"({"version":"2"})"},
                              {R"({})", R"({"version":null})"}};
    for (const auto& c : cases) {
        SetUp();
        server.calls.clear();
        // rtStarts is zeroed so the check after the ack counts only this iteration's start.
        server.rtStarts = 0;
        kit::Kit k;
        // A fixed 800 by 600 screen fixes the sheet's layout, so x = 640 falls on its right side.
        game::state.screenW = 800;
        game::state.screenH = 600;
        game::signin::enter(json::parse(R"({"needsPolicy":true})"), "tok", false);
        server.reply("/api/privacy/policy", 200, c[0]);
        ASSERT_TRUE(game::isSheetOpen("notice")) << c[0];
        // Three frames with the pointer far off-screen and not pressed let the sheet lay itself
        // out before any tap.
        for (int i = 0; i < 3; ++i) game::drawSheet(k.frame(-1e9f, -1e9f, false), 0);
        // The sweep presses and releases at x = 640 every 10 pixels down the screen and stops at
        // the first ack request, after at most 60 taps.
        for (float y = 0; y < 600 && !server.find("/api/me/ack"); y += 10) {
            game::drawSheet(k.frame(640, y, true), 0);
            game::drawSheet(k.frame(640, y, false), 0);
        }
        const FakeCall* ack = server.find("/api/me/ack");
        ASSERT_NE(ack, nullptr) << c[0];
        EXPECT_EQ(ack->body, c[1]);
        // Nothing is started until the server confirms the ack.
        EXPECT_EQ(server.rtStarts, 0);
        server.reply("/api/me/ack", 200, R"({"ok":true})");
        EXPECT_EQ(server.rtStarts, 1);
        EXPECT_EQ(game::state.clientStage, game::stageConnect);
        EXPECT_FALSE(game::isSheetOpen("notice"));
    }
}

// A 500 on the policy request leaves the client at the gates with the notice sheet still open and
// nothing started.
TEST_F(SignIn, UnreachablePolicyKeepsTheGateShut) {
    game::signin::enter(json::parse(R"({"needsPolicy":true})"), "tok", false);
    server.reply("/api/privacy/policy", 500, "{}");
    EXPECT_EQ(game::state.clientStage, game::stageGates);
    EXPECT_TRUE(game::isSheetOpen("notice"));
    EXPECT_EQ(server.rtStarts, 0);
}

// Signing out happens while the policy request is still unanswered, so the reply at the end tests
// that a stale answer is dropped.
TEST_F(SignIn, SignOutResetsTheSessionAndIgnoresLateGateAnswers) {
    game::signin::enter(json::parse(R"({"needsPolicy":true})"), "tok", false);
    game::state.myId = 7;
    game::state.watchingId = 9;
    game::state.online = 12;
    game::state.people[7] = world::Person{};
    // One pet and a max of 9 are loaded, so the reset to 6 after signOut is visible.
    game::pets::onPets(json::parse(R"({"t":"pets","pets":[{"id":1}],"max":9})"));
    game::state.bankCoins = 123456;  // as an "account" message left them
    game::state.bankTb = 789;
    game::signOut();
    // The money card's bank row is the next citizen's, not this one's.
    EXPECT_EQ(game::state.bankCoins, 0);
    EXPECT_EQ(game::state.bankTb, 0);
    // The next citizen's HUD offers nothing from this one's pets.
    EXPECT_FALSE(game::pets::haveAny());
    EXPECT_EQ(game::pets::maxPets, 6);
    EXPECT_NE(server.find("/api/logout"), nullptr);
    EXPECT_EQ(game::state.clientStage, game::stageSignIn);
    EXPECT_EQ(game::state.myId, 0);
    EXPECT_EQ(game::state.watchingId, 0);
    // online is optional, and signOut empties it rather than setting it to zero.
    EXPECT_FALSE(game::state.online.has_value());
    EXPECT_TRUE(game::state.people.empty());
    EXPECT_EQ(game::state.panel, game::panelNone);
    EXPECT_EQ(net::token(), "");
    EXPECT_EQ(game::session::read(game::sessionFile(), net::baseUrl()).token, "");
    server.reply("/api/privacy/policy", 200, R"({"version":"1"})");  // too late
    EXPECT_EQ(game::state.clientStage, game::stageSignIn);
    EXPECT_FALSE(game::isSheetOpen("notice"));

    // endSession stores its message as authError, where the sign-in form shows it.
    game::endSession("Your session has ended. Sign in again.");
    EXPECT_EQ(game::authError, "Your session has ended. Sign in again.");
}

}  // namespace
