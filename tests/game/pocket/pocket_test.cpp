// The pocket device: which goods play, the directory's answers (picks among the first five,
// lists, errors, stale answers), the server's "pocket", the owning check and station subtitles.
#include "game/bag/carried_fixture.h"
#include <set>

#include "game/pocket/pocket.h"
#include "interface/find_text.h"
#include "interface/kit.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"

namespace {

namespace pocket = game::pocket;
using carried_test::Carried;

struct Pocket : Carried {
    // Each test starts and ends with the device turned off, so a device or music left by one test
    // cannot leak into the next through the pocket module's shared state.
    void SetUp() override {
        Carried::SetUp();
        pocket::turnOff();
    }
    void TearDown() override {
        pocket::turnOff();
        Carried::TearDown();
    }
};

TEST_F(Pocket, TheCardShowsTheVideoUntilHidden) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    // A "yt" answer for the "vid" device gives the card; the frame is drawn with the pointer far
    // off screen, so it lays the card out without any tap.
    pocket::onPocket(json::parse(R"({"t":"pocket","device":"vid","music":{"kind":"yt","id":"abc",
        "title":"Song"}})"));
    pocket::playerBar(k.frame(-100, -100, false));
    // The video fills the card less 12 units each side: 280 − 24 = 256 units wide, and 256 × 9 /
    // 16 = 144 units high, a 16:9 picture.
    EXPECT_FLOAT_EQ(pocket::screenRect.w(), ui::u(280 - 24)) << "the card's width less its margins";
    EXPECT_FLOAT_EQ(pocket::screenRect.h(), ui::u(256.0f * 9 / 16));
    // Once hidden, the next frame collapses the video rectangle to zero while the music itself is
    // left as it was.
    pocket::hidden = true;
    pocket::playerBar(k.frame(-100, -100, false));
    EXPECT_EQ(pocket::screenRect.w(), 0) << "hidden: no video on screen";
    EXPECT_EQ(pocket::screenRect.h(), 0);
}

// An empty search asks the directory nothing: neither the Search button nor Enter in the
// empty field starts a request or shows the waiting note.
TEST_F(Pocket, AnEmptySearchAsksNothing) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    pocket::open("radio1");
    ASSERT_TRUE(game::isSheetOpen("pocket"));
    ImDrawList* dl = nullptr;
    // The sheet is drawn three times with no press before the Search label is looked up, and only
    // the last draw list is searched.
    for (int i = 0; i < 3; ++i) dl = k.sheetFrame(-100, -100, false);
    const ImVec2 search = kit::labelCentre(dl, "Search");
    ASSERT_GE(search.x, 0) << "the Search button shows";
    const int32_t before = net::inFlight();
    // The waiting note is an ellipsis; it is looked for at both 13 and 14 units, since either size
    // counts as shown.
    const auto waiting = [](ImDrawList* list) {
        return kit::textCentre(list, "\u2026", 0, ui::Regular, ui::u(13)).x >= 0 ||
               kit::textCentre(list, "\u2026", 0, ui::Regular, ui::u(14)).x >= 0;
    };
    // A press on one frame and a release on the next make one tap on the Search button.
    k.sheetFrame(search.x, search.y, true);
    k.sheetFrame(search.x, search.y, false);
    EXPECT_FALSE(waiting(k.sheetFrame(-100, -100, false)));
    // The field lies above the button: tap upwards until it takes the typing, then Enter.
    for (float y = search.y - 20; y > 0 && !ui::typing(); y -= 6) {
        k.sheetFrame(search.x, y, true);
        k.sheetFrame(search.x, y, false);
    }
    ASSERT_TRUE(ui::typing());
    // Enter reaches the field through the text input, as in the client's frame.
    const auto textFrame = [&] {
        ImDrawList* list = k.frame(-100, -100, false);
        plat::pumpText();
        kit::drawSheetLayer(list);
        return list;
    };
    // Enter is pressed and released on separate frames, then a third frame is checked for the
    // waiting note.
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, true);
    textFrame();
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
    textFrame();
    EXPECT_FALSE(waiting(textFrame()));
    // The in-flight request count taken before any tap must not have moved.
    EXPECT_EQ(net::inFlight(), before) << "no request";
    EXPECT_TRUE(game::isSheetOpen("pocket"));
}

TEST_F(Pocket, DeviceGoods) {
    struct Case {
        const char* id;
        bool device;
    } cases[] = {{"good:radio1", true}, {"good:vid", true},  {"good:odd", false}, {"good:mug", false},
                 {"radio1", false},     {"fish:radio1", false}, {"good", false}, {"good:zzz", false}};
    // Only ids with the "good:" prefix naming a device good count: bare ids, other prefixes, the
    // prefix alone, and unknown or non-device goods all give null.
    for (const Case& c : cases) EXPECT_EQ(pocket::deviceGood(c.id) != nullptr, c.device) << c.id;
    // open takes the id without the prefix; a good that is not a device leaves the sheet closed.
    pocket::open("mug");
    EXPECT_FALSE(game::isSheetOpen("pocket"));
    pocket::open("radio1");
    EXPECT_TRUE(game::isSheetOpen("pocket"));
}

TEST_F(Pocket, PickAmongTheFirstFiveStations) {
    auto st = std::make_shared<pocket::St>();
    std::string twelve = R"({"stations":[)";
    for (int i = 0; i < 12; ++i) twelve += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    twelve += "]}";
    const json::Value answer = json::parse(twelve);
    // Seeding the picker makes the 200 runs repeatable.
    pocket::picker().seed(12345);
    std::set<std::string> seen;
    for (int run = 0; run < 200; ++run) {
        sent.clear();
        // asked is reset to 1 on each run so the answer to request 1 is never taken as stale.
        st->asked = 1;
        // With the pick flag set, the answer is not listed: one station is chosen and a single
        // "pocket" message naming it is sent.
        pocket::onRadio(st, 1, true, "tape", 200, answer);
        ASSERT_EQ(sent.size(), 1u);
        seen.insert(sent[0]);
    }
    // Across 200 runs over twelve stations exactly five distinct picks appear, and the loop below
    // checks they are ids 0 to 4, the first five in the array.
    EXPECT_EQ(seen.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(seen.count(R"({"t":"pocket","device":"tape","kind":"radio","station":)" + std::to_string(i) + "}"));

    struct Case {
        const char* answer;
        const char* sent;  // null: nothing sent
        const char* status;
    } cases[] = {
        {R"({"stations":[{"id":42}]})", R"({"t":"pocket","device":"tape","kind":"radio","station":42})", ""},
        {R"({"stations":[{"id":"42"}]})", R"({"t":"pocket","device":"tape","kind":"radio","station":"42"})", ""},
        {R"({"stations":[]})", nullptr, "No station"},
        {R"({"stations":{"a":{"id":1}}})", nullptr, "No station"},  // only array elements count
        {R"({})", nullptr, "No station"},
    };
    for (const Case& c : cases) {
        sent.clear();
        // asked is still 1 from the runs above, so each answer here is current.
        pocket::onRadio(st, 1, true, "tape", 200, json::parse(c.answer));
        if (c.sent)
            EXPECT_EQ(sent, std::vector<std::string>{c.sent}) << c.answer;
        else
            EXPECT_TRUE(sent.empty()) << c.answer;
        // status stays empty when a station was sent and reads "No station" when the array is
        // missing, empty or not an array.
        EXPECT_EQ(st->status, c.status) << c.answer;
    }
}

TEST_F(Pocket, ListAnswersErrorsAndStaleAnswers) {
    auto st = std::make_shared<pocket::St>();
    // Request 2 is the latest; the cases answer it, and request 1 below is the stale one.
    st->asked = 2;
    struct Case {
        int status;
        const char* answer;
        const char* shown;
        size_t stations;
    } cases[] = {
        {200, R"({"stations":[{"name":"A"},{"name":"B"}]})", "", 2},
        {200, R"({"stations":[]})", "Nothing found", 0},
        {500, R"({"error":"down"})", "down", 0},
        {0, "null", "The radio directory isn't answering.", 0},
        {404, R"({"error":5})", "The radio directory isn't answering.", 0},
    };
    for (const Case& c : cases) {
        // The list is emptied before each case so a count of zero proves the answer added nothing.
        st->stations = json::Value();
        // Without the pick flag the stations are kept as a list and status carries any message
        // instead.
        pocket::onRadio(st, 2, false, "radio1", c.status, json::parse(c.answer));
        // A string "error" is shown as it stands; a zero status or a non-string error gives the
        // fixed "isn't answering" text, and an empty 200 list reads "Nothing found".
        EXPECT_EQ(st->status, c.shown) << c.answer;
        EXPECT_EQ(st->stations.size(), c.stations) << c.answer;
    }
    // An answer to an earlier request is dropped: the later search decides the list.
    st->status = "\u2026";
    // Request 1 is older than asked 2, so neither the status nor the list changes.
    pocket::onRadio(st, 1, false, "radio1", 200, json::parse(R"({"stations":[{"name":"Old"}]})"));
    EXPECT_EQ(st->status, "\u2026");
    EXPECT_EQ(st->stations.size(), 0u);
    // Even a pick answer for a stale request sends nothing.
    pocket::onRadio(st, 1, true, "radio1", 200, json::parse(R"({"stations":[{"id":1}]})"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(Pocket, ServerAnswerStartsAndInventoryStops) {
    pocket::open("radio1");
    // A radio answer from the server closes the sheet, records the device and music, and announces
    // the station in a toast prefixed with the device's name.
    pocket::onPocket(json::parse(R"({"t":"pocket","device":"radio1","music":{"kind":"radio",
        "url":"http://127.0.0.1/tone","name":"Tone FM"}})"));
    EXPECT_FALSE(game::isSheetOpen("pocket"));
    EXPECT_EQ(pocket::device, "radio1");
    EXPECT_EQ(pocket::music.get("name").str(), "Tone FM");
    EXPECT_EQ(lastToast(), "Pocket Radio: Tone FM");

    // One whole radio1 among the goods keeps the device playing.
    pocket::onGoods(json::parse(R"({"good:radio1":1})"));
    EXPECT_EQ(pocket::device, "radio1");
    struct Case {
        const char* materials;
    } gone[] = {{R"({"good:radio1":0.5})"}, {R"({"good:radio1":"1"})"}, {R"({"wood":3})"}, {"null"}};
    // Each case restores device and music first, since the previous case has cleared them.
    for (const Case& c : gone) {
        pocket::device = "radio1";
        pocket::music = json::parse(R"({"kind":"radio"})");
        // A fractional or string count, a map without the good, or null all count as not owning
        // it, so device and music are cleared.
        pocket::onGoods(json::parse(c.materials));
        EXPECT_EQ(pocket::device, "") << c.materials;
        EXPECT_EQ(pocket::music.kind, json::KindNull) << c.materials;
    }

    // A stream that is not a web address plays nothing and shows no card.
    game::state.toasts.clear();
    // The stream address fails the web-link test, so music stays null and no toast is raised.
    pocket::onPocket(json::parse(R"({"t":"pocket","device":"radio1","music":{"kind":"radio",
        "url":"file:///etc/passwd","name":"X"}})"));
    EXPECT_EQ(pocket::music.kind, json::KindNull);
    EXPECT_TRUE(game::state.toasts.empty());

    pocket::hidden = true;
    // A video answer clears hidden so its card shows again.
    pocket::onPocket(json::parse(R"({"t":"pocket","device":"vid","music":{"kind":"yt","id":"abc"}})"));
    EXPECT_EQ(pocket::music.get("id").str(), "abc");
    EXPECT_FALSE(pocket::hidden);
    EXPECT_TRUE(game::state.toasts.empty()) << "a video shows its card, no toast";
    // A "pocket" message without a device stops whatever was playing.
    pocket::onPocket(json::parse(R"({"t":"pocket"})"));
    EXPECT_EQ(pocket::device, "");
    EXPECT_EQ(pocket::music.kind, json::KindNull);
}

TEST(PocketText, StationSubtitlesAndLinks) {
    struct Case {
        const char* station;
        const char* subtitle;
    } cases[] = {
        {R"({"tags":["pop","rock"],"country":"FR"})", "pop, rock \u00b7 FR"},
        {R"({"tags":[],"country":"FR"})", "FR"},
        {R"({"tags":["pop",3]})", "pop, "},
        {R"({"tags":"pop","country":5})", ""},
    };
    // Tags are joined with ", " and the country follows after " · "; a non-string tag adds an
    // empty piece, which leaves "pop, ", while tags that are not an array or a non-string country
    // add nothing.
    for (const Case& c : cases) EXPECT_EQ(pocket::subtitle(json::parse(c.station)), c.subtitle) << c.station;
    EXPECT_TRUE(pocket::isWebLink("https://v.example/x"));
    EXPECT_TRUE(pocket::isWebLink("http://v.example/x"));
    EXPECT_FALSE(pocket::isWebLink("javascript:alert(1)"));
    EXPECT_FALSE(pocket::isWebLink("HTTPS://x"));
    EXPECT_FALSE(pocket::isWebLink(" https://x"));
}

}  // namespace
