// The talk box: typing, advancing, continuations and the lines it writes into the chat log.
#include <gtest/gtest.h>

#include "game/chatlog/chatlog.h"
#include "game/state.h"
#include "game/talk/talk.h"

namespace {

using game::state;

// Each test starts with no talk, an empty chat log and state.now at 1000 ms. TearDown clears the
// people, townsfolk and own id that the dialogue tests add.
struct TalkBox : ::testing::Test {
    void SetUp() override {
        game::resetTalk();
        game::chatClear();
        state.now = 1000;
    }
    void TearDown() override {
        game::resetTalk();
        state.people.clear();
        state.npcs.clear();
        state.myId = 0;
    }
};

// typedLength shows two bytes per whole 24 ms, clamped to the line's length, and extends the cut
// to the end of a multi-byte character. For example, 48 ms gives 4 bytes of "Hello", and 24 ms on
// the é line would stop inside é, so it gives 3. Negative time gives 0.
TEST_F(TalkBox, TypingRevealsTwoBytesEvery24MsWithoutSplittingACharacter) {
    struct Case { const char* line; double ms; size_t shown; };
    const Case cases[] = {
        {"Hello", 0, 0},  {"Hello", 23, 0}, {"Hello", 24, 2}, {"Hello", 48, 4},
        {"Hello", 1000, 5},                    // never past the end
        {"a\xc3\xa9z", 24, 3},                 // "é" is not cut after its first byte
        {"\xe2\x80\xa6!", 24, 3},              // nor "…" after two of its three
        {"ab", -50, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(game::typedLength(c.line, c.ms), c.shown) << c.line << " " << c.ms;
}

TEST_F(TalkBox, ATapWhileTypingShowsTheLineAndTheNextTapAdvances) {
    int done = 0;
    game::talk("Mabel", "Postmaster", {}, {"First line", "Second"}, nullptr, [&] { ++done; });
    ASSERT_TRUE(game::talking());
    // The first advance while still typing only shows the whole line, so index stays 0.
    game::advanceTalk();
    EXPECT_TRUE(game::talkState().lineShown);
    EXPECT_EQ(game::talkState().index, 0u);
    game::advanceTalk();
    EXPECT_EQ(game::talkState().index, 1u);
    EXPECT_FALSE(game::talkState().lineShown);
    state.now += 1000;  // typed out: one advance moves on
    // Advancing past the last line closes the talk and runs its continuation once.
    game::advanceTalk();
    EXPECT_FALSE(game::talking());
    EXPECT_EQ(done, 1);
}

// Opening a talk while one is open finishes the first and runs its continuation before the new one
// takes over. A talk with no lines, or talkTo with no person, runs its continuation at once.
TEST_F(TalkBox, OpeningATalkFinishesTheOneOpenFirst) {
    std::vector<std::string> order;
    game::talk("A", "", {}, {"one"}, nullptr, [&] { order.push_back("first done"); });
    game::talk("B", "", {}, {"two"}, nullptr, [&] { order.push_back("second done"); });
    EXPECT_EQ(order, (std::vector<std::string>{"first done"}));
    EXPECT_EQ(game::talkState().speaker.name, "B");
    game::talk("C", "", {}, {}, nullptr, [&] { order.push_back("empty runs at once"); });
    EXPECT_FALSE(game::talking());
    EXPECT_EQ(order.back(), "empty runs at once");
    game::talkTo(nullptr, {"x"}, [&] { order.push_back("nobody"); });
    EXPECT_EQ(order.back(), "nobody");
}

TEST_F(TalkBox, AContinuationMayOpenTheNextTalk) {
    // The talk opened by the continuation is still open after finishTalk, so finishing clears the
    // old talk before running its continuation.
    game::talk("A", "", {}, {"one"}, nullptr, [] { game::talk("B", "", {}, {"two"}, nullptr, nullptr); });
    game::finishTalk();
    EXPECT_TRUE(game::talking());
    EXPECT_EQ(game::talkState().speaker.name, "B");
}

TEST_F(TalkBox, EachLineGoesIntoTheChatLogOnceWhenItComesUp) {
    // Only the first line is logged when say starts, and each later line is logged when an advance
    // reaches it.
    game::say({{"Guide", "Guide", {}, nullptr, "Welcome!"},
               {"Ann", "You", {}, nullptr, "Thanks."},
               {"Bo", "", {}, nullptr, "Hi."}},
              nullptr);
    EXPECT_EQ(game::chatLines().size(), 1u);
    for (int i = 0; i < 2; ++i) {
        state.now += 5000;  // each line typed out
        game::advanceTalk();
    }
    const auto& lines = game::chatLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].npc);
    EXPECT_EQ(lines[0].title, "Guide");
    // A "You" title marks the line as the player's own and is not kept as a title. A line with no
    // person gets id 0.
    EXPECT_TRUE(lines[1].mine);
    EXPECT_EQ(lines[1].title, "") << "\"You\" is not shown as a title";
    EXPECT_FALSE(lines[2].npc);
    EXPECT_EQ(lines[2].id, 0);
}

TEST_F(TalkBox, InADialogueThePlayerTurnsToLaterSpeakersAndTownsfolkTurnBack) {
    state.myId = 7;
    world::Person me;
    me.id = 7;
    me.cell = {5, 5};
    me.facing = "dr";
    state.people[7] = me;
    world::Person mabel;
    mabel.id = -100;
    mabel.npc = true;
    mabel.npcId = "mabel";
    mabel.cell = {5, 2};
    mabel.facing = "ul";
    mabel.homeFacing = "dl";
    state.npcs.push_back(mabel);
    world::Person& m = state.npcs.back();
    game::say({{"Ann", "You", {}, &state.people[7], "Hello"}, {"Mabel", "", {}, &m, "Welcome"}},
              nullptr);
    EXPECT_EQ(state.people[7].facing, "dr") << "not for the first line";
    state.now += 5000;
    game::advanceTalk();
    // When a later speaker's line comes up, the player at (5,5) turns toward Mabel at (5,2), which
    // is "ur", and Mabel is marked talking until now plus 1400 ms.
    EXPECT_EQ(state.people[7].facing, "ur");
    EXPECT_DOUBLE_EQ(m.talkUntil, state.now + 1400);
    state.now += 5000;
    game::advanceTalk();
    // Once its line is done, the townsperson turns back to its homeFacing.
    EXPECT_EQ(m.facing, "dl");

    // A speaker that left while talking is skipped without harm.
    game::say({{"Mabel", "", {}, &m, "a"}, {"Mabel", "", {}, &m, "b"}}, nullptr);
    state.npcs.clear();
    for (int i = 0; i < 2; ++i) {
        state.now += 5000;
        game::advanceTalk();
    }
    EXPECT_FALSE(game::talking());
}

// resetTalk drops the open talk and its continuation, even after talkNext, so a later finishTalk
// runs nothing.
TEST_F(TalkBox, ResetDropsTheTalkWithoutItsContinuation) {
    int done = 0;
    game::talk("A", "", {}, {"one"}, nullptr, [&] { ++done; });
    game::talkNext();
    EXPECT_TRUE(game::talkState().nextAsked);
    game::resetTalk();
    EXPECT_FALSE(game::talking());
    game::finishTalk();
    EXPECT_EQ(done, 0);
}

}  // namespace
