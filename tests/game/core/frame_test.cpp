// The console's answers: the "state" answer a script asks for every frame.
#include <gtest/gtest.h>

#include <string>

#include "data/json.h"
#include "game/core/frame.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "interface/fonts.h"

namespace {

using game::state;

struct ConsoleState : ::testing::Test {
    void SetUp() override {
        state.toasts.clear();
        game::resetTalk();
    }
    void TearDown() override {
        state.toasts.clear();
        game::resetTalk();
    }
};

// A script holding an `until` beside a huge announcement asks every frame: the newest toast and
// the talk line come back cut on a whole character, as the screen shows them.
TEST_F(ConsoleState, ServerTextsAreCutAsTheScreenCutsThem) {
    const std::string big = "\xC3\xA9" + std::string(100000, 'x');
    const std::string cut(ui::shown(big));
    ASSERT_EQ(cut.size(), ui::kShownBytes);
    game::toast(big, 0, 8000);
    game::talk("Mabel", "Postmaster", {}, {big}, nullptr, nullptr);
    const json::Value a = json::parse(game::consoleCommand("state"));
    EXPECT_EQ(a.get("toast").str(), cut);
    EXPECT_EQ(a.get("line").str(), cut);
    EXPECT_EQ(a.get("toasts").asInt(), 1);

    game::resetTalk();
    game::toast("Short", 0, 8000);
    const json::Value b = json::parse(game::consoleCommand("state"));
    EXPECT_EQ(b.get("toast").str(), "Short");
    EXPECT_EQ(b.get("line").kind, json::KindNull);
}

}  // namespace
