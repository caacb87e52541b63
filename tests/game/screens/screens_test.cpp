// The video screens' update over the platform's web view records and a fake browser that logs
// navigations and scripts and lets a test post page messages.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/fake_browser.h"
#include "game/screens/screens.h"
#include "interface/fonts.h"

namespace game {
namespace {

using screentest::FakeBrowser;
using screentest::RecordViews;

class Screens : public ::testing::Test {
protected:
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    RecordViews views{browser};
    screens::Frame frame;

    // Screen slots are reset before and after each test so no slot state carries over; slots 0, 1
    // and 2 get volumes 70, 40 and 40.
    void SetUp() override {
        screens::reset();
        frame.base = "http://town.test:8080";
        frame.volume[0] = 70;
        frame.volume[1] = 40;
        frame.volume[2] = 40;
    }
    void TearDown() override { screens::reset(); }

    // Defaults: rectangle {10, 20, 330, 200}, visible, unmuted, no controls, no shape.
    void request(int slot, const std::string& video, double start = 0, ui::Rect rect = {10, 20, 330, 200},
                 bool visible = true, bool mute = false, bool controls = false,
                 std::vector<float> shape = {}) {
        setScreen(slot, video, start, rect, visible, mute, controls, shape);
    }
    // One frame's update, then the browser's pending work; returns the browser calls it caused.
    std::vector<std::string> frameLog() {
        // Clearing first makes the returned log hold only this frame's calls.
        browser->log.clear();
        screens::update(views, frame);
        // Pumping completes the deferred page creation, so page records exist once frameLog
        // returns.
        views.records.pump();
        return browser->log;
    }
    void post(int slot, const std::string& text) {
        // ASSERT_TRUE ends this helper early when the slot has no record or its page is not live.
        const plat::WebViewRecord* r = views.records.find(slot);
        ASSERT_TRUE(r && browser->sinks.count(r->page));
        browser->sinks[r->page](text);
    }
    // Dereferences without a check; call it only for a slot whose record exists.
    const plat::WebViewRecord& view(int slot) { return *views.records.find(slot); }
};

using Log = std::vector<std::string>;

TEST_F(Screens, LoadsOnlyForANewVideoOrAfterAFrameWithoutRequest) {
    // The id is percent-encoded, the start 95.6 becomes t=95, and the volume comes from
    // frame.volume[0].
    request(0, "a b/é", 95.6);
    EXPECT_EQ(frameLog(),
              Log{"go http://town.test:8080/player.html?v=a%20b%2F%C3%A9&t=95&vol=70&mute=0&controls=0"});
    EXPECT_TRUE(screens::slot(0).open);

    // Same id with another start, controls, rectangle and shape: no reload.
    request(0, "a b/é", 120, {0, 0, 100, 60}, true, false, true, {0, 0, 100, 0, 100, 60});
    // Rectangle and shape changes go to the view record without a browser call; the float shape
    // arrives as integers.
    EXPECT_EQ(frameLog(), Log{});
    EXPECT_EQ(view(0).rect, (plat::WebRect{0, 0, 100, 60}));
    EXPECT_EQ(view(0).shape, (std::vector<int>{0, 0, 100, 0, 100, 60}));

    // Two calls in one frame: the last wins, and a new id loads again.
    request(0, "x", 1);
    // Only the last request of the frame counts: t=12 from 12.9, and controls=1.
    request(0, "y", 12.9, {0, 0, 100, 60}, true, false, true);
    EXPECT_EQ(frameLog(), Log{"go http://town.test:8080/player.html?v=y&t=12&vol=70&mute=0&controls=1"});

    // A frame without a request closes it; the next request loads from its start again.
    EXPECT_EQ(frameLog(), Log{"close"});
    EXPECT_FALSE(screens::slot(0).open);
    EXPECT_EQ(views.records.find(0), nullptr);
    // A negative start is sent as t=0.
    request(0, "y", -1);
    EXPECT_EQ(frameLog(), Log{"go http://town.test:8080/player.html?v=y&t=0&vol=70&mute=0&controls=0"});
}

TEST_F(Screens, VolumeAndMuteGoAsScriptsWithoutReload) {
    request(1, "tv");
    frameLog();
    EXPECT_EQ(screens::slot(1).volume, 40);
    frame.volume[1] = 55;
    // Changing the volume to 55 and muting in one request sends two scripts and no reload;
    // repeating the same request sends nothing.
    request(1, "tv", 0, {10, 20, 330, 200}, true, true);
    EXPECT_EQ(frameLog(), (Log{"run window.tc && tc.volume(55)", "run window.tc && tc.mute(true)"}));
    request(1, "tv", 0, {10, 20, 330, 200}, true, true);
    EXPECT_EQ(frameLog(), Log{});
    request(1, "tv", 0, {10, 20, 330, 200}, true, false);
    EXPECT_EQ(frameLog(), Log{"run window.tc && tc.mute(false)"});
}

TEST_F(Screens, HidingKeepsThePage) {
    struct Case {
        const char* what;
        bool visible, hidden;
        ui::Rect rect;
    };
    // Width 12 - 10 and height 22 - 20 are each 2 px, which counts as hidden just like the flags;
    // each case hides and reshows the page without any browser call.
    const Case cases[] = {
        {"not visible", false, false, {10, 20, 330, 200}},
        {"hidden frame (stage, sheet, popup, talk box)", true, true, {10, 20, 330, 200}},
        {"2 px wide", true, false, {10, 20, 12, 200}},
        {"2 px high", true, false, {10, 20, 330, 22}},
    };
    request(2, "pocket");
    frameLog();
    ASSERT_TRUE(view(2).visible);
    for (const Case& c : cases) {
        frame.hidden = c.hidden;
        request(2, "pocket", 0, c.rect, c.visible);
        EXPECT_EQ(frameLog(), Log{}) << c.what;
        EXPECT_FALSE(view(2).visible) << c.what;
        frame.hidden = false;
        request(2, "pocket");
        EXPECT_EQ(frameLog(), Log{}) << c.what;
        EXPECT_TRUE(view(2).visible) << c.what;
    }
}

TEST_F(Screens, PageMessages) {
    request(0, "v");
    request(1, "w");
    frameLog();
    // Messages are applied during the next update; the requests are repeated so that frame does
    // not close the slots.
    post(0, R"({"kind":"ready"})");
    post(0, R"({"kind":"info","duration":212.5,"state":1,"time":3.25})");
    // An info message with a zero duration and no time leaves 212.5 and 3.25 in place, and state
    // 2.7 is stored as 2.
    post(0, R"({"kind":"info","duration":0,"state":2.7})");  // keeps the duration and time
    post(0, "not json");
    post(0, R"({"kind":"other","state":5})");
    // A JSON array is not an object, so slot 1 stays unready with the default state -2.
    post(1, R"(["kind","ready"])");
    request(0, "v");
    request(1, "w");
    frameLog();
    EXPECT_TRUE(screenState(0).ready);
    EXPECT_EQ(screenState(0).duration, 212.5);
    EXPECT_EQ(screenState(0).state, 2);
    EXPECT_EQ(screenState(0).time, 3.25);
    EXPECT_FALSE(screenState(1).ready);
    EXPECT_EQ(screenState(1).state, -2);

    // A new video resets the report.
    request(0, "other");
    frameLog();
    EXPECT_FALSE(screenState(0).ready);
    EXPECT_EQ(screenState(0).state, -2);
    EXPECT_EQ(screenState(0).duration, 0);
}

TEST_F(Screens, MessagesOfOtherViewsAreDropped) {
    // View 3 is opened directly on the records and is no screen slot; its message is drained by
    // the update and never reaches slot 0.
    views.records.open(3, "http://town.test:8080/privacy");
    request(0, "v");
    frameLog();
    browser->sinks[view(3).page](R"({"kind":"ready"})");
    request(0, "v");
    frameLog();
    EXPECT_FALSE(screenState(0).ready);
    int id = 0;
    std::string text;
    EXPECT_FALSE(views.records.poll(id, text));  // drained
}

// Every slot's id is cut like a server text before it is kept, compared and loaded.
TEST_F(Screens, AHugeVideoIdIsCutBeforeItIsKept) {
    const std::string big(100000, 'v');
    // Each stored id is cut to ui::kShownBytes, and that cut id is what goes into the address.
    for (int n = 0; n < kScreenSlots; ++n) request(n, big);
    for (int n = 0; n < kScreenSlots; ++n)
        EXPECT_EQ(screens::slot(n).request->video, big.substr(0, ui::kShownBytes)) << n;
    const Log loads = frameLog();
    ASSERT_EQ(loads.size(), static_cast<size_t>(kScreenSlots));
    for (const std::string& go : loads)
        EXPECT_NE(go.find("?v=" + big.substr(0, ui::kShownBytes) + "&t="), std::string::npos);
}

TEST_F(Screens, BadRequestsAndSlots) {
    // An empty id and slots 3 and -1 are all refused with no browser call; screenState of slot 5
    // returns default values.
    request(0, "");
    request(3, "v");
    request(-1, "v");
    EXPECT_EQ(frameLog(), Log{});
    const ScreenInfo& none = screenState(5);
    EXPECT_EQ(none.duration, 0);
    EXPECT_EQ(none.time, 0);
    EXPECT_EQ(none.state, -2);
    EXPECT_FALSE(none.ready);
}

TEST_F(Screens, OnlyAnHttpBaseIsNavigated) {
    // A base that is not http or https is never navigated, yet the slot is still marked open.
    frame.base = "file:///etc";
    request(0, "v");
    EXPECT_EQ(frameLog(), Log{});
    EXPECT_TRUE(screens::slot(0).open);  // the slot still counts as open and closes normally
    ScreenRequest huge;
    huge.video = "v";
    huge.start = 1e300;
    // The scheme check ignores case, and a start of 1e300 is clamped to 9000000000000000000 in the
    // address.
    EXPECT_EQ(screens::playerAddress("HTTPS://h", huge, 0),
              "HTTPS://h/player.html?v=v&t=9000000000000000000&vol=0&mute=0&controls=0");
}

TEST_F(Screens, CloseAllResetsOpenSlots) {
    request(0, "v");
    request(2, "w");
    frameLog();
    // closeAll removes every record and resets each open slot, with volume back to -1.
    screens::closeAll(views);
    EXPECT_FALSE(screens::slot(0).open);
    EXPECT_EQ(screens::slot(2).volume, -1);
    EXPECT_EQ(views.records.find(0), nullptr);
    EXPECT_EQ(views.records.find(2), nullptr);
}

TEST(UrlEncode, KeepsUnreservedBytesOnly) {
    // Letters, digits and _ . ~ - pass through unchanged; every other byte becomes %XX in
    // upper-case hex, so é becomes its two UTF-8 bytes.
    EXPECT_EQ(urlEncode("a b/é"), "a%20b%2F%C3%A9");
    EXPECT_EQ(urlEncode("Az_0.9~-"), "Az_0.9~-");
    EXPECT_EQ(urlEncode("&=?#%"), "%26%3D%3F%23%25");
}

}  // namespace
}  // namespace game
