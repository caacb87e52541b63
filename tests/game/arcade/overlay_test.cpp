// The cabinet overlay's content outside a running game: the home prompt or the board rows or
// "nobody", the blinking token line, the countdown digit and the result's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/json.h"
#include "data/registry.h"
#include "game/arcade/run.h"
#include "game/arcade/screen.h"
#include "game/state.h"

namespace {

namespace arcade = game::arcade;

// SetUp stores an arcade catalogue with a single game, eel, and the overlay's strings, then resets
// the shared cabinet onto eel. TearDown clears all three so later tests see no arcade data.
struct ArcadeOverlay : ::testing::Test {
    void SetUp() override {
        data::store("arcade", R"({"cost":3,"games":[{"id":"eel","name":"Eel","blurb":"Eat."}]})");
        data::gameDoc = json::parse(R"({"arcade":{"top":"TOP","nobody":"Nobody yet","best":"Best {n}",
            "free":"free play","gameOver":"GAME OVER","score":"Score","record":"New record!",
            "won":"Won {n}","none":"No tickets","capped":"Daily limit"}})");
        arcade::cabinet() = arcade::Cabinet{};
        arcade::cabinet().game = "eel";
    }
    void TearDown() override {
        arcade::cabinet() = arcade::Cabinet{};
        data::store("arcade", "null");
        data::gameDoc = json::Value();
    }
};

// Only the strings are kept, so cases check what is shown, not where it is placed.
std::vector<std::string> textsOf(const arcade::Overlay& o) {
    std::vector<std::string> out;
    for (const arcade::OverlayText& t : o.texts) out.push_back(t.text);
    return out;
}

bool has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST_F(ArcadeOverlay, TheTextsChosenForEachState) {
    struct Case {
        const char* what;
        std::function<void(arcade::Cabinet&)> set;
        double now;
        std::vector<std::string> shown, absent;
    };
    // idle sets only the board, leaving the cabinet in its default state. result switches to the
    // Result state with the given answer.
    const auto idle = [](const char* board) {
        return [board](arcade::Cabinet& c) { c.board = json::parse(board); };
    };
    const auto result = [](const char* r) {
        return [r](arcade::Cabinet& c) {
            c.state = arcade::Result;
            c.result = json::parse(r);
        };
    };
    // now is the clock in milliseconds. The token line is absent at 0 and present at 500, blinking
    // on alternate 500 ms. Names and the free-play text are shown uppercased. A row without best
    // shows 0. record and capped count as flags when 1 or true, but not as the string "yes".
    // Without tickets, "No tickets" is shown.
    const Case cases[] = {
        {"no board yet", idle("null"), 0, {"EEL", "Eat.", "TOP", "Nobody yet"}, {"INSERT TOKEN"}},
        {"an empty list", idle("[]"), 0, {"Nobody yet"}, {}},
        {"an empty object", idle("{}"), 0, {"Nobody yet"}, {}},
        {"a non-empty object: neither rows nor nobody", idle(R"({"a":1})"), 0, {"TOP"}, {"Nobody yet"}},
        {"rows", idle(R"([{"name":"ann","best":12},{"name":"bo"}])"), 0, {"1. ann", "12", "2. bo", "0"},
         {"Nobody yet"}},
        {"the token line blinks on every other 500 ms", idle("null"), 500, {"INSERT TOKEN"}, {}},
        {"at home: free play", [](arcade::Cabinet& c) { c.place = "home"; }, 1500, {"FREE PLAY"},
         {"INSERT TOKEN"}},
        {"the player's best", [](arcade::Cabinet& c) { c.best = 40; }, 0, {"Best 40"}, {}},
        {"the countdown's arrival frame",
         [](arcade::Cabinet& c) {
             // A run must exist because the countdown digit is read from run->start. With start
             // 1600 and now 0, the whole 1600 ms countdown remains.
             c.state = arcade::Countdown;
             c.run.emplace();
             c.run->start = 1600;
         },
         0, {"4"}, {"TOP"}},
        {"waiting for the score", [](arcade::Cabinet& c) { c.state = arcade::Ended; }, 0,
         {"GAME OVER", "\u2026"}, {"Score: 0"}},
        {"record true, tickets won", result(R"({"score":90,"record":true,"tickets":5,"best":90})"), 0,
         {"Score: 90", "New record!", "Won 5", "Best 90"}, {"No tickets", "Daily limit"}},
        {"record 1 and capped 1 read as flags", result(R"({"score":1,"record":1,"capped":1})"), 0,
         {"New record!", "Daily limit", "No tickets"}, {}},
        {"record 0, capped false", result(R"({"record":0,"capped":false,"tickets":0})"), 0, {"No tickets"},
         {"New record!", "Daily limit"}},
        {"record \"yes\" is no flag", result(R"({"record":"yes"})"), 0, {}, {"New record!"}},
    };
    // Each case starts from a fresh cabinet, because the setters change only some fields.
    for (const Case& k : cases) {
        arcade::cabinet() = arcade::Cabinet{};
        arcade::cabinet().game = "eel";
        k.set(arcade::cabinet());
        const std::vector<std::string> texts =
            textsOf(arcade::overlayContent(arcade::cabinet(), 400, 300, 33, k.now));
        for (const std::string& t : k.shown) EXPECT_TRUE(has(texts, t)) << k.what << ": " << t;
        for (const std::string& t : k.absent) EXPECT_FALSE(has(texts, t)) << k.what << ": " << t;
    }
    // A running game has no overlay.
    arcade::cabinet().state = arcade::Running;
    EXPECT_TRUE(arcade::overlayContent(arcade::cabinet(), 400, 300, 33, 0).texts.empty());
}

}  // namespace
