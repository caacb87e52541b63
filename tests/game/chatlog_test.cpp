// The chat log: its 80 lines, the unread count while folded, histories and the folded file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "../interface/kit.h"
#include "fake_server.h"
#include "game/chatlog/chatlog.h"
#include "game/hud/hud.h"
#include "game/state.h"
#include "network/net.h"
#include "support/town.h"

namespace {

game::ChatLine line(int32_t id, const std::string& text, bool mine = false) {
    game::ChatLine l;
    l.id = id;
    l.name = "N" + std::to_string(id);
    l.text = text;
    l.mine = mine;
    return l;
}

struct ChatLog : ::testing::Test {
    void SetUp() override {
        resetShell();
        std::remove(game::chatFoldedPath().c_str());
        game::chatForgetFolded();
        game::chatClear();
    }
    void TearDown() override { std::remove(game::chatFoldedPath().c_str()); }
};

TEST_F(ChatLog, KeepsTheLast80Lines) {
    for (int i = 0; i < 81; ++i) game::chatAppend(line(1, std::to_string(i)));
    ASSERT_EQ(game::chatLines().size(), 80u);
    EXPECT_EQ(game::chatLines().front().text, "1");

    game::chatClear();
    json::Value history = json::parse("[]");
    for (int i = 0; i < 100; ++i) history.elements.push_back(json::parse(R"({"id":2,"text":")" + std::to_string(i) + R"("})"));
    game::onChatlog("Bank", history, 7);
    ASSERT_EQ(game::chatLines().size(), 80u);
    EXPECT_EQ(game::chatLines().front().text, "20") << "the divider no longer fits";
    EXPECT_TRUE(game::chatLines().front().place.empty());
}

TEST_F(ChatLog, HistoryLinesReadTheirMembersForgivingly) {
    game::onChatlog("Town Hall", json::parse(R"([
        {"id":7,"name":"Ann","text":"me"},
        {"id":"x","name":"Mabel","title":"Postmaster","npc":"mabel","text":"hi","crown":"pmod"},
        {"id":3,"npc":1},
        {"npc":0},
        {"id":1e12},
        {"id":-1e12}])"), 7);
    const auto& l = game::chatLines();
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0].place, "Town Hall");
    EXPECT_TRUE(l[1].mine);
    EXPECT_EQ(l[2].id, 0);
    EXPECT_TRUE(l[2].npc);
    EXPECT_EQ(l[2].crown, "pmod");
    EXPECT_TRUE(l[3].npc);
    EXPECT_FALSE(l[4].npc);
    EXPECT_EQ(l[4].name, "");
    EXPECT_EQ(l[5].id, INT32_MAX);  // ids past the int range are saturated
    EXPECT_EQ(l[6].id, INT32_MIN);
}

TEST_F(ChatLog, FoldedCountsOthersLinesUpTo99AndHistoriesResetTheCount) {
    EXPECT_EQ(game::chatPillLabel(), "Hide chat");
    game::setChatFolded(true);
    EXPECT_EQ(game::chatPillLabel(), "Chat");
    game::chatAppend(line(3, "hi"));
    game::chatAppend(line(7, "mine", true));
    EXPECT_EQ(game::chatUnread(), 1);
    EXPECT_EQ(game::chatPillLabel(), "Chat \u00b7 1");
    for (int i = 0; i < 149; ++i) game::chatAppend(line(3, "x"));
    EXPECT_EQ(game::chatPillLabel(), "Chat \u00b7 99");
    game::onChatlog("", json::parse(R"([{"id":3,"text":"old"}])"), 7);
    EXPECT_EQ(game::chatUnread(), 0);
    game::chatAppend(line(3, "new"));
    game::setChatFolded(false);
    EXPECT_EQ(game::chatUnread(), 0);
}

TEST_F(ChatLog, TheFoldedStateIsKeptInTheDataFolder) {
    game::setChatFolded(true);
    std::ifstream in(game::chatFoldedPath(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "1");
    game::chatForgetFolded();  // as a new run
    game::loadChatFolded();
    EXPECT_TRUE(game::chatFolded());

    struct Case { const char* file; bool folded; };
    const Case cases[] = {{"0", false}, {"1\n", true}, {"yes", false}, {"11", false}, {"", false}};
    for (const Case& c : cases) {
        std::ofstream(game::chatFoldedPath(), std::ios::binary) << c.file;
        game::chatForgetFolded();
        game::loadChatFolded();
        EXPECT_EQ(game::chatFolded(), c.folded) << '"' << c.file << '"';
    }
    std::remove(game::chatFoldedPath().c_str());
    game::chatForgetFolded();
    game::loadChatFolded();
    EXPECT_FALSE(game::chatFolded()) << "a missing file means not folded";
}

TEST_F(ChatLog, AChatWithoutANameTakesTheSpeakersFigureName) {
    world::Person bo;
    bo.id = 8;
    bo.name = "Bo";
    game::state.people[8] = bo;
    game::chatAppend(json::parse(R"({"t":"chat","id":8,"text":"hey"})"));
    game::chatAppend(json::parse(R"({"t":"chat","id":8,"name":"Robert","text":"hey"})"));
    EXPECT_EQ(game::chatLines()[0].name, "Bo");
    EXPECT_EQ(game::chatLines()[1].name, "Robert");
    game::state.people.clear();
}

}  // namespace

// A 16 MB chat: the log keeps the whole text, and draws only its bounded part, so the panel's
// vertices stay those of a few thousand glyphs.
TEST_F(ChatLog, AHugeChatIsKeptWholeAndDrawnBounded) {
    std::string huge;
    huge.reserve(size_t(16) << 20);
    while (huge.size() < (size_t(16) << 20)) huge += "na\xC3\xAFve ";
    game::chatAppend(line(3, huge));
    game::chatAppend(line(4, "after"));
    EXPECT_EQ(game::chatLines().front().text.size(), huge.size());

    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    game::setChatFolded(false);
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 3; ++i) {
        dl = k.frame(-1e9f, -1e9f, false);
        game::chatPanel(dl, {100, 560, 700, 590});
    }
    EXPECT_GT(dl->VtxBuffer.Size, 100);
    EXPECT_LT(dl->VtxBuffer.Size, static_cast<int>(4 * ui::kShownBytes + 4000));
}

// The citizen's own line, sent from the chat bar through the town's channel: the server echoes
// one it took, so the log adds nothing; one whose fate is unknown (a front answered 504 after
// passing it on) or that the channel refused says it may not have reached the town, once.
TEST_F(ChatLog, AnOwnLineThatMayNotHaveReachedTheTownSaysSo) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "chat");
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    const auto frame = [&] { game::chatPanel(k.frame(-1e9f, -1e9f, false), {100, 560, 700, 590}); };
    struct Case {
        const char* fault;  // on the line's send; none: taken
        bool said;          // the log says it may not have reached the town
    } cases[] = {
        {nullptr, false},
        // On every send until cleared, so that a ping cannot take it in the line's place.
        {R"({"path":"/rt/send","status":504,"after":true})", true},
        {R"({"path":"/rt/send","status":400})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "taken");
        game::chatClear();
        if (c.fault) town.control("fault", c.fault);
        game::chatField().text = "hello";
        ASSERT_TRUE(game::sendChat());
        ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        frame();
        frame();
        // A fate unknown after a 504 settles a moment later: the log looks every frame.
        const size_t lines = c.said ? 1 : 0;
        ASSERT_TRUE(testing_town::pumpUntil([&] {
            frame();
            return game::chatLines().size() == lines;
        }));
        town.control("faults/clear");
        if (c.said) {
            EXPECT_EQ(game::chatLines().back().text, game::kChatMaybeLost);
            EXPECT_FALSE(game::chatLines().back().mine);
        }
    }
}
