// The theater: slot 0's sync and reports, the wall geometry, room numbers, the mute file, the
// page's texts and audience, the wall tap and the page opened by sitting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "game/cinema/page.h"
#include "game/cinema/theater.h"
#include "game/screens/fake_browser.h"
#include "game/screens/screens.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/colours.h"
#include "interface/fonts.h"
#include "interface/kit.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "game/talk/talk.h"
#include "platform/platform.h"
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
        // Messages the town would send are appended to `sent` through this pointer. TearDown
        // clears it first, so nothing writes into the vector once the fixture is gone.
        townSentCapture = &sent;
    }
    void TearDown() override {
        townSentCapture = nullptr;
        theater() = Theater{};
        screens::reset();
    }
    // Builds the theater record with an empty queue and the given JSON text as "now"; passing
    // "null" means nothing is playing.
    void play(const char* now) {
        theater().record = json::parse(std::string(R"({"queue":[],"now":)") + now + "}");
    }
    const std::optional<ScreenRequest>& request() { return screens::slot(0).request; }
    // Screens are reset on every call, so request() shows only what this one sync call set.
    // `report` stands in for what the player page last read back.
    void frame(double clock, bool fullPage = false, bool theaterPage = false) {
        screens::reset();
        sync(clock, kWall, fullPage, theaterPage, report);
    }
};

// `at` and the clock are milliseconds. A clock of 1000000 + 95600 gives a start of 95.6 s, and the
// player address carries only the whole second, "&t=95&". A clock before `at` sets nothing.
TEST_F(TheaterSync, StartsAtTheServersSecondOnTheWall) {
    play(R"({"id":"vid","at":1000000,"by":"ann","title":"T"})");
    frame(1000000 - 3000);
    EXPECT_FALSE(request()) << "nothing before the start";
    frame(1000000 + 95600);
    // A new play needs two frames: the first only arms it, and the request appears on the second
    // at the same clock.
    EXPECT_FALSE(request()) << "the play's first frame only arms it";
    frame(1000000 + 95600);
    ASSERT_TRUE(request());
    EXPECT_EQ(request()->video, "vid");
    EXPECT_DOUBLE_EQ(request()->start, 95.6);
    EXPECT_NE(screens::playerAddress("http://h", *request(), 70).find("&t=95&"), std::string::npos);
    EXPECT_TRUE(request()->visible);
    EXPECT_FALSE(request()->controls);
    // As wide as the top edge, 16:9, centred on the corners' mean height (190).
    const ui::Rect r = request()->rect;
    // Width comes from the top edge, x 100 to 420, so 320 px. At 16:9 the height is 180. The
    // centre is the corners' mean y, (50 + 210 + 330 + 170) / 4 = 190, so y runs from 100 to 280.
    EXPECT_FLOAT_EQ(r.x0, 100);
    EXPECT_FLOAT_EQ(r.x1, 420);
    EXPECT_FLOAT_EQ(r.y0, 190 - 90);
    EXPECT_FLOAT_EQ(r.y1, 190 + 90);
    // The shape is the wall's four corners flattened into x, y pairs in the quad's order.
    EXPECT_EQ(request()->shape, (std::vector<float>{100, 50, 420, 210, 420, 330, 100, 170}));

    // With fullPage set the request stays but turns invisible.
    frame(1000000 + 95600, true);
    EXPECT_FALSE(request()->visible) << "another full-screen page hides the wall's view";

    // A null "now" removes the request altogether.
    play("null");
    frame(1000000 + 95600);
    EXPECT_FALSE(request());
}

// A 100000-byte id is cut to ui::kShownBytes for both the request and the play key. The key joins
// the cut id and `at` with "@".
TEST_F(TheaterSync, AHugeVideoIdIsCutBeforeThePlaysKeyAndRequestAreMade) {
    const std::string big(100000, 'v');
    play((R"({"id":")" + big + R"(","at":1000})").c_str());
    frame(5000);
    frame(5000);
    ASSERT_TRUE(request());
    EXPECT_EQ(request()->video, big.substr(0, ui::kShownBytes));
    EXPECT_EQ(theater().lastKey, big.substr(0, ui::kShownBytes) + "@1000");
}

TEST_F(TheaterSync, OnThePageOnlyOnceItsRectangleIsDrawn) {
    play(R"({"id":"vid","at":0})");
    // A 4 px wide page rectangle counts as not drawn yet, so no request is made for the page.
    theater().pageRect = {10, 10, 14, 100};  // 4 px wide: not drawn yet
    frame(5000, true, true);
    EXPECT_FALSE(request());
    theater().pageRect = {10, 10, 330, 190};
    frame(5000, true, true);
    ASSERT_TRUE(request());
    EXPECT_TRUE(request()->visible);
    // Once the page rectangle is drawn, the request takes it as its rect, with no wall shape to
    // clip it.
    EXPECT_EQ(request()->rect.x1, 330);
    EXPECT_TRUE(request()->shape.empty());
}

TEST_F(TheaterSync, LengthAndEndAreReportedOncePerPlay) {
    play(R"({"id":"vid","at":1000})");
    // A duration of 212.5 is reported rounded, as 213. It goes out only once even though two
    // frames see it.
    report.duration = 212.5;
    report.state = 1;
    frame(5000);
    frame(6000);
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"theaterLength","id":"vid","seconds":213})"}));
    // A state of 0 sends theaterEnded once; the following frame sends nothing more.
    report.state = 0;
    frame(7000);
    frame(8000);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], R"({"t":"theaterEnded","id":"vid"})");

    // Same video, a new start: the frame it appears in sets no request and reads no report, so
    // the slot closes and the next frame loads it again.
    play(R"({"id":"vid","at":2000})");
    // Same id with a new `at` is a new play. Its first frame makes no request and sends nothing,
    // so slot 0 closes before the reload.
    frame(9000);
    EXPECT_FALSE(request());
    EXPECT_EQ(sent.size(), 2u);
    frame(9100);
    EXPECT_TRUE(request());

    // A known length is never reported.
    sent.clear();
    report.state = 1;
    // When the record already holds a duration, no theaterLength is sent even though the report
    // has one.
    play(R"({"id":"vid","at":3000,"duration":300})");
    frame(9000);
    frame(9100);
    EXPECT_TRUE(sent.empty());
}

// The sync and the screens' update together over a fake browser, frame by frame: the sync sees
// the report the update read in the frame before.
struct TheaterHandOver : TheaterSync {
    // The fake browser is shared with the recorded views. Its log lists the commands each frame
    // sends to the web view, and its sinks deliver page messages.
    std::shared_ptr<screentest::FakeBrowser> browser = std::make_shared<screentest::FakeBrowser>();
    screentest::RecordViews views{browser};
    screens::Frame screenFrame;

    // This is one game frame: sync reads screenState(0), which the previous frame's update filled,
    // then the update and pump run. It returns only this frame's browser commands.
    std::vector<std::string> frameLog(double clock) {
        sync(clock, kWall, false, false, screenState(0));
        browser->log.clear();
        screenFrame.base = "http://town.test";
        screens::update(views, screenFrame);
        views.records.pump();
        return browser->log;
    }
    void post(const std::string& text) {
        // Posts text as if slot 0's player page sent it. It asserts the view exists and has a
        // message sink.
        const plat::WebViewRecord* r = views.records.find(0);
        ASSERT_TRUE(r && browser->sinks.count(r->page));
        browser->sinks[r->page](text);
    }
};

TEST_F(TheaterHandOver, ANewPlayReloadsAndReportsOnlyFromItsOwnLoad) {
    using Log = std::vector<std::string>;
    const auto loads = [](const std::string& id) {
        // The expected load address for a play at 1000 ms seen at clock 2000 carries t=1, volume
        // 0, unmuted and no controls.
        return Log{"go http://town.test/player.html?v=" + id + "&t=1&vol=0&mute=0&controls=0"};
    };
    play(R"({"id":"A","at":1000})");
    EXPECT_EQ(frameLog(2000), Log{}) << "the play's first frame only arms it";
    EXPECT_EQ(frameLog(2000), loads("A"));
    // The posted info reaches the sync only in a later frame, so two more frames send both the
    // length and the end.
    post(R"({"kind":"info","duration":213,"state":0})");
    frameLog(3000);
    frameLog(3100);
    EXPECT_EQ(sent, (Log{R"({"t":"theaterLength","id":"A","seconds":213})",
                         R"({"t":"theaterEnded","id":"A"})"}));

    // B right after A: nothing is sent from A's page, and B loads.
    sent.clear();
    play(R"({"id":"B","at":4000})");
    // Switching from A to B closes A's view first and loads B on the next frame. A's stale report
    // is never forwarded under B.
    EXPECT_EQ(frameLog(5000), Log{"close"});
    EXPECT_EQ(frameLog(5000), loads("B"));
    frameLog(5100);
    EXPECT_TRUE(sent.empty());
    // 99.6 s is reported as 100.
    post(R"({"kind":"info","duration":99.6,"state":1})");
    frameLog(5200);
    frameLog(5300);
    EXPECT_EQ(sent, Log{R"({"t":"theaterLength","id":"B","seconds":100})"});

    // B again from a new start reloads.
    play(R"({"id":"B","at":6000})");
    // Replaying B from a new start also closes and reloads, as a different video does.
    EXPECT_EQ(frameLog(7000), Log{"close"});
    EXPECT_EQ(frameLog(7000), loads("B"));
}

TEST(TheaterPure, RoomNumbers) {
    // The number is read after the first colon, with leading space and a sign allowed, stopping at
    // the first non-digit and clamped to the int32 range. No colon or no digits gives 0, and
    // "a:1:2" gives 1.
    const std::pair<const char*, int> cases[] = {
        {"theater:12", 12}, {"theater", 0}, {"theater:x", 0}, {"", 0},     {"theater: -7b", -7},
        {"theater:+3", 3},  {"a:1:2", 1},   {"theater:99999999999", 2147483647},
        {"theater:-99999999999", -2147483647 - 1},
    };
    for (const auto& [id, n] : cases) EXPECT_EQ(roomNumberOf(id), n) << id;
}

TEST(TheaterPure, MuteFile) {
    // Only "1", optionally followed by a single "\n", means muted; "\r\n", "true" and an empty
    // file do not.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"1\n", true}, {"1\r\n", false}, {"true", false}, {"0", false}, {"", false},
    };
    for (const auto& [content, on] : cases) EXPECT_EQ(muteFileSaysMuted(content), on) << content;
}

TEST(TheaterPure, WallTapEdgesAreInside) {
    const Screen s{20, 100, 10, 60};  // u 20..100, height 10..60; origin (30, 200)
    // Maps wall coordinates (u, h) to the screen: x = 30 + 2u, y = 200 + u − 2h. All four edges
    // count as inside, and half a unit beyond any edge is outside.
    auto tap = [&](float u, float h) { return onWall(s, 30, 200, 30 + 2 * u, 200 + u - 2 * h); };
    EXPECT_TRUE(tap(20, 30));
    EXPECT_TRUE(tap(100, 60));
    EXPECT_TRUE(tap(50, 10));
    EXPECT_FALSE(tap(19.5f, 30));
    EXPECT_FALSE(tap(100.5f, 30));
    EXPECT_FALSE(tap(50, 60.5f));
    EXPECT_FALSE(tap(50, 9.5f));
    // A screen list holding a boolean and a string still yields a Screen, whose u1 reads 1.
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
        // TearDown closes any page a test left open, then clears the texts, the people and the map
        // so the next test starts empty.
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
    // The 100-character title is cut to 70. The parts are joined with " · ", and the queue's two
    // entries give "Up next: 2".
    EXPECT_EQ(subtitle(r), std::string(70, 't') + " · Cat · queued by ann · Up next: 2");

    // A cut never splits a character; a missing author reads YouTube; an empty queue adds nothing.
    r = json::parse(R"({"now":{"title":")" + std::string(69, 'a') + R"(é","by":"bo"},"queue":[]})");
    // 69 'a's plus "é" (two bytes) is 71 bytes. A 70-byte cut would split the é, so the title
    // keeps only the 69 'a's.
    EXPECT_EQ(subtitle(r), std::string(69, 'a') + " · YouTube · queued by bo");
    // A queue given as an object is counted by its one key.
    EXPECT_EQ(subtitle(json::parse(R"({"now":null,"queue":{"a":1}})")), "Nothing playing · Up next: 1");
}

TEST_F(TheaterPage, SkipLabel) {
    const json::Value r = json::parse(R"({"now":{"by":"ann"},"skips":2,"need":5})");
    // The label is the plain "Skip" for the one who queued the video, and also when the third
    // argument is true.
    EXPECT_EQ(skipLabel(r, "ann", false), "Skip");
    EXPECT_EQ(skipLabel(r, "bo", true), "Skip");
    EXPECT_EQ(skipLabel(r, "bo", false), "Skip 2/5");
    // Non-numeric skips read as 0, and a missing "need" reads as 1.
    EXPECT_EQ(skipLabel(json::parse(R"({"now":{"by":"ann"},"skips":"x"})"), "bo", false), "Skip 0/1");
}

TEST_F(TheaterPage, AudienceIsSeventeenSeatedOthers) {
    std::map<int32_t, world::Person> people;
    for (int id = 1; id <= 22; ++id) {
        people[id].id = id;
        // Person 4 stands and the rest sit, so 20 others are seated. The first 17 by id are 1, 2
        // and 5 to 19, so the last is 19.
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
    // In a map named "theater", sitting makes hud() open the page and mark it as opened by
    // sitting; standing closes it again.
    EXPECT_TRUE(theater().pageBySitting);
    me.sit = false;
    hud();
    EXPECT_FALSE(isPageOpen());
    EXPECT_FALSE(theater().pageOpen);

    // Opened by a tap on the wall: standing up later leaves it open.
    const float u = 50, h = 30;
    // Taps the wall point u = 50, h = 30 using the same mapping as onWall, offset by the map's
    // origin. A page opened this way is not tied to sitting.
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

// The page drawn in the headless GUI with the player seated in the theater: its content, its bar
// and any sheet over it, as a frame of the game draws them.
struct TheaterPageDrawn : TheaterPage {
    kit::Kit k;
    std::vector<std::string> sent;
    // An 800 × 600 screen with the player seated in "theater", so hud() has opened the page before
    // each test.
    void SetUp() override {
        TheaterPage::SetUp();
        data::gameDoc = json::parse(R"({"cinema":{"title":"Theater {n}","nothing":"Nothing playing",
            "put":"Put on a video","putTitle":"Put on a video","putLead":"A video address",
            "putHint":"https://","putGo":"Queue it","mute":"Mute","volume":"Volume"}})");
        townSentCapture = &sent;
        state.screenW = 800;
        state.screenH = 600;
        auto map = std::make_shared<world::Map>();
        map->name = "theater";
        state.map = map;
        state.myId = 7;
        state.people[7].id = 7;
        state.people[7].sit = true;
        hud();
        ASSERT_TRUE(isPageOpen(&pageId));
    }
    void TearDown() override {
        closeSheet();
        townSentCapture = nullptr;
        data::hairColours.clear();
        TheaterPage::TearDown();
    }
    // Order within one frame: input, pumped text, the page, then the sheet layer, so sheets lie
    // over the page.
    ImDrawList* frame(float x, float y, bool down) {
        ImDrawList* dl = k.frame(x, y, down);
        plat::pumpText();
        drawPage(dl, state.now);
        kit::drawSheetLayer(dl);
        return dl;
    }
    void tap(float x, float y) {
        frame(x, y, true);
        frame(x, y, false);
        frame(x, y, false);
    }
};

TEST_F(TheaterPageDrawn, TheAddressFieldHoldsTwoHundredCharacters) {
    // The page's bar starts at y 538 (600 − 62), so (30, 569) hits its first button.
    tap(30, 569);  // the bar's first button
    ASSERT_TRUE(isSheetOpen("cinemaPut"));
    // The field lies somewhere down the middle of the sheet: tap until it takes the typing.
    for (float y = 200; y < 420 && !ui::typing(); y += 8) tap(400, y);
    ASSERT_TRUE(ui::typing());
    // The 23-byte prefix plus 227 'a's makes 250 characters; the queued URL keeps only the first
    // 200.
    const std::string typed = "https://videos.example/" + std::string(227, 'a');
    ASSERT_EQ(typed.size(), 250u);
    ImGui::GetIO().AddInputCharactersUTF8(typed.c_str());
    frame(400, 100, false);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, true);
    frame(400, 100, false);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
    frame(400, 100, false);
    ASSERT_EQ(sent.size(), 1u);
    const json::Value m = json::parse(sent[0]);
    EXPECT_EQ(m.get("t").str(), "theaterQueue");
    EXPECT_EQ(m.get("url").str(), typed.substr(0, 200));
}

// The audience's heads: people 1 to 9 of the seated others in the front row's nine seats,
// 10 to 17 in the back row's eight, the back row half a seat to the right.
TEST_F(TheaterPageDrawn, TheAudienceFillsTheFrontRowThenTheBack) {
    // The first nine others get red hair and the rest green, so each row's heads can be told apart
    // by vertex colour.
    data::hairColours = {{"1", 1, "Red", "#ff0000"}, {"2", 2, "Green", "#00ff00"}};
    for (int id = 1; id <= 17; ++id) {
        state.people[id + 10].id = id + 10;
        state.people[id + 10].sit = true;
        state.people[id + 10].look.hairColour = id <= 9 ? 1 : 2;
    }
    ImDrawList* dl = frame(-100, -100, false);
    const ImU32 red = ui::hexColour("#ff0000", 1), green = ui::hexColour("#00ff00", 1);
    // The content rectangle: below the title bar, above the page's bar.
    const float top = 60, bottom = 600 - 62, H = bottom - top, W = 800;
    // With H = 478, the front heads sit near y 471.1 and the back heads near 428.1. D, about 21.5
    // px, is the allowed spread around each.
    const float frontHead = bottom - 0.09f * H - 0.05f * H, backHead = bottom - 2 * 0.09f * H - 0.05f * H;
    const float D = 0.045f * H;
    struct Row { ImU32 col; float y, seatW, offset; int seats; };
    for (const Row& r : {Row{red, frontHead, W / 9, 0.5f, 9}, Row{green, backHead, W / 8, 1.0f, 8}}) {
        std::vector<bool> seen(static_cast<size_t>(r.seats), false);
        int n = 0;
        for (const ImDrawVert& v : dl->VtxBuffer) {
            if (v.col != r.col) continue;
            ++n;
            EXPECT_NEAR(v.pos.y, r.y, D + 2);
            // Rounds a vertex's x to a seat index. Front seat i is centred at (i + 0.5) · 800/9;
            // back seat i at (i + 1) · 100, for example 100 px for seat 0, half a seat further
            // right.
            const int seat = static_cast<int>(std::floor(v.pos.x / r.seatW - r.offset + 0.5f));
            if (seat >= 0 && seat < r.seats) seen[static_cast<size_t>(seat)] = true;
        }
        EXPECT_GT(n, 0);
        for (int i = 0; i < r.seats; ++i) EXPECT_TRUE(seen[static_cast<size_t>(i)]) << r.seats << " " << i;
    }
}

TEST_F(TheaterPage, RosaGreetsOnlyWhenSheIsThere) {
    data::gameDoc = json::parse(R"({"people":{"rosa":{"hello":["Popcorn?","Enjoy the show."]}}})");
    // rosa() starts no talk while no NPC with npcId "rosa" is in state.npcs. Once one is, she
    // speaks both hello lines from the game document.
    rosa();
    EXPECT_FALSE(talking());
    world::Person r;
    r.id = -5;
    r.npc = true;
    r.npcId = "rosa";
    state.npcs.push_back(r);
    rosa();
    EXPECT_TRUE(talking());
    EXPECT_EQ(talkState().lines, (std::vector<std::string>{"Popcorn?", "Enjoy the show."}));
    resetTalk();
    state.npcs.clear();
}

}  // namespace
}  // namespace game::cinema
