// The theater: slot 0's sync and reports, the wall geometry, room numbers, the mute file, the
// page's texts and audience, the wall tap and the page opened by sitting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "game/cinema/page.h"
#include "game/cinema/theater.h"
#include "game/screens/screens.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/pages.h"
#include "world/map.h"
#include "world/person.h"

namespace game::cinema {
namespace {

// A slanted wall: the top edge from (100, 50) to (420, 210), the bottom edge 120 px lower.
const Quad kWall{{{100, 50}, {420, 210}, {420, 330}, {100, 170}}};

struct TheaterSync : ::testing::Test {
    std::vector<std::string> sent;
    ScreenInfo report;

    void SetUp() override {
        screens::reset();
        theater() = Theater{};
        theater().muteCache = 0;
        townSentCapture = &sent;
    }
    void TearDown() override {
        townSentCapture = nullptr;
        theater() = Theater{};
        screens::reset();
    }
    void play(const char* now) {
        theater().record = json::parse(std::string(R"({"queue":[],"now":)") + now + "}");
    }
    const std::optional<ScreenRequest>& request() { return screens::slot(0).request; }
    void frame(double clock, bool fullPage = false, bool theaterPage = false) {
        screens::reset();
        sync(clock, kWall, fullPage, theaterPage, report);
    }
};

TEST_F(TheaterSync, StartsAtTheServersSecondOnTheWall) {
    play(R"({"id":"vid","at":1000000,"by":"ann","title":"T"})");
    frame(1000000 - 3000);
    EXPECT_FALSE(request()) << "nothing before the start";
    frame(1000000 + 95600);
    ASSERT_TRUE(request());
    EXPECT_EQ(request()->video, "vid");
    EXPECT_DOUBLE_EQ(request()->start, 95.6);
    EXPECT_NE(screens::playerAddress("http://h", *request(), 70).find("&t=95&"), std::string::npos);
    EXPECT_TRUE(request()->visible);
    EXPECT_FALSE(request()->controls);
    // As wide as the top edge, 16:9, centred on the corners' mean height (190).
    const ui::Rect r = request()->rect;
    EXPECT_FLOAT_EQ(r.x0, 100);
    EXPECT_FLOAT_EQ(r.x1, 420);
    EXPECT_FLOAT_EQ(r.y0, 190 - 90);
    EXPECT_FLOAT_EQ(r.y1, 190 + 90);
    EXPECT_EQ(request()->shape, (std::vector<float>{100, 50, 420, 210, 420, 330, 100, 170}));

    frame(1000000 + 95600, true);
    EXPECT_FALSE(request()->visible) << "another full-screen page hides the wall's view";

    play("null");
    frame(1000000 + 95600);
    EXPECT_FALSE(request());
}

TEST_F(TheaterSync, OnThePageOnlyOnceItsRectangleIsDrawn) {
    play(R"({"id":"vid","at":0})");
    theater().pageRect = {10, 10, 14, 100};  // 4 px wide: not drawn yet
    frame(5000, true, true);
    EXPECT_FALSE(request());
    theater().pageRect = {10, 10, 330, 190};
    frame(5000, true, true);
    ASSERT_TRUE(request());
    EXPECT_TRUE(request()->visible);
    EXPECT_EQ(request()->rect.x1, 330);
    EXPECT_TRUE(request()->shape.empty());
}

TEST_F(TheaterSync, LengthAndEndAreReportedOncePerPlay) {
    play(R"({"id":"vid","at":1000})");
    report.duration = 212.5;
    report.state = 1;
    frame(5000);
    frame(6000);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"theaterLength","id":"vid","seconds":213})"}));
    report.state = 0;
    frame(7000);
    frame(8000);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], R"({"t":"theaterEnded","id":"vid"})");

    // Same video, a new start: both go again.
    play(R"({"id":"vid","at":2000})");
    frame(9000);
    EXPECT_EQ(sent.size(), 4u);

    // A known length is never reported.
    sent.clear();
    report.state = 1;
    play(R"({"id":"vid","at":3000,"duration":300})");
    frame(9000);
    EXPECT_TRUE(sent.empty());
}

TEST(TheaterPure, RoomNumbers) {
    const std::pair<const char*, int> cases[] = {
        {"theater:12", 12}, {"theater", 0}, {"theater:x", 0}, {"", 0},     {"theater: -7b", -7},
        {"theater:+3", 3},  {"a:1:2", 1},   {"theater:99999999999", 2147483647},
        {"theater:-99999999999", -2147483647 - 1},
    };
    for (const auto& [id, n] : cases) EXPECT_EQ(roomNumberOf(id), n) << id;
}

TEST(TheaterPure, MuteFile) {
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"1\n", true}, {"1\r\n", false}, {"true", false}, {"0", false}, {"", false},
    };
    for (const auto& [content, on] : cases) EXPECT_EQ(muteFileSaysMuted(content), on) << content;
}

TEST(TheaterPure, WallTapEdgesAreInside) {
    const Screen s{20, 100, 10, 60};  // u 20..100, height 10..60; origin (30, 200)
    auto tap = [&](float u, float h) { return onWall(s, 30, 200, 30 + 2 * u, 200 + u - 2 * h); };
    EXPECT_TRUE(tap(20, 30));
    EXPECT_TRUE(tap(100, 60));
    EXPECT_TRUE(tap(50, 10));
    EXPECT_FALSE(tap(19.5f, 30));
    EXPECT_FALSE(tap(100.5f, 30));
    EXPECT_FALSE(tap(50, 60.5f));
    EXPECT_FALSE(tap(50, 9.5f));
    EXPECT_EQ(screenOf(json::parse(R"({"screen":[1,true,"x"]})")).u1, 1);
}

struct TheaterPage : ::testing::Test {
    void SetUp() override {
        data::gameDoc = json::parse(R"({"cinema":{"title":"Theater {n}","by":"queued by {name}",
            "nothing":"Nothing playing","upNext":"Up next","skip":"Skip",
            "skipVote":"Skip {n}/{need}"}})");
        theater() = Theater{};
        theater().muteCache = 0;
    }
    void TearDown() override {
        if (isPageOpen()) closePage();
        data::gameDoc = json::Value();
        theater() = Theater{};
        state.people.clear();
        state.map.reset();
    }
};

TEST_F(TheaterPage, Subtitle) {
    const std::string title(100, 't');
    json::Value r = json::parse(R"({"now":{"id":"v","by":"ann","author":"Cat"},"queue":[{},{}]})");
    json::Value now = r.get("now");
    now.set("title", json::parse("\"" + title + "\""));
    r.set("now", now);
    EXPECT_EQ(subtitle(r), std::string(70, 't') + " · Cat · queued by ann · Up next: 2");

    // A cut never splits a character; a missing author reads YouTube; an empty queue adds nothing.
    r = json::parse(R"({"now":{"title":")" + std::string(69, 'a') + R"(é","by":"bo"},"queue":[]})");
    EXPECT_EQ(subtitle(r), std::string(69, 'a') + " · YouTube · queued by bo");
    EXPECT_EQ(subtitle(json::parse(R"({"now":null,"queue":{"a":1}})")), "Nothing playing · Up next: 1");
}

TEST_F(TheaterPage, SkipLabel) {
    const json::Value r = json::parse(R"({"now":{"by":"ann"},"skips":2,"need":5})");
    EXPECT_EQ(skipLabel(r, "ann", false), "Skip");
    EXPECT_EQ(skipLabel(r, "bo", true), "Skip");
    EXPECT_EQ(skipLabel(r, "bo", false), "Skip 2/5");
    EXPECT_EQ(skipLabel(json::parse(R"({"now":{"by":"ann"},"skips":"x"})"), "bo", false), "Skip 0/1");
}

TEST_F(TheaterPage, AudienceIsSeventeenSeatedOthers) {
    std::map<int32_t, world::Person> people;
    for (int id = 1; id <= 22; ++id) {
        people[id].id = id;
        people[id].sit = id != 4;  // 21 seated, the player (3) among them
    }
    const auto seated = audience(people, 3);
    ASSERT_EQ(seated.size(), 17u);
    for (const world::Person* p : seated) EXPECT_NE(p->id, 3);
    EXPECT_EQ(seated.front()->id, 1);
    EXPECT_EQ(seated.back()->id, 19);
}

TEST_F(TheaterPage, SittingOpensAndStandingClosesOnlyThatPage) {
    auto map = std::make_shared<world::Map>();
    map->name = "theater";
    map->doc = json::parse(R"({"screen":[20,100,10,60]})");
    state.map = map;
    state.myId = 7;
    state.people[7].id = 7;
    world::Person& me = state.people[7];

    me.sit = true;
    hud();
    EXPECT_TRUE(isPageOpen(&pageId));
    EXPECT_TRUE(theater().pageBySitting);
    me.sit = false;
    hud();
    EXPECT_FALSE(isPageOpen());
    EXPECT_FALSE(theater().pageOpen);

    // Opened by a tap on the wall: standing up later leaves it open.
    const float u = 50, h = 30;
    ASSERT_TRUE(click(map->originX + 2 * u, map->originY + u - 2 * h));
    EXPECT_FALSE(theater().pageBySitting);
    me.sit = true;
    hud();
    me.sit = false;
    hud();
    EXPECT_TRUE(isPageOpen(&pageId));

    // Entering any map closes it.
    enter(map.get(), json::parse(R"({"theater":{"now":null}})"));
    EXPECT_FALSE(isPageOpen());
    EXPECT_FALSE(theater().pageOpen);
    EXPECT_TRUE(theater().record.get("now").kind == json::KindNull);
    EXPECT_FALSE(click(0, 0));
}

}  // namespace
}  // namespace game::cinema
