// Home music: the stream and start-second rules, the listen file, the bar's height and its
// mute button, station rows and the messages they send, the directory's queries and answers,
// and who may change the music.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "data/catalogue.h"
#include "data/json_write.h"
#include "game/homes/living.h"
#include "game/screens/screens.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/panels.h"
#include "interface/widgets.h"
#include "network/net.h"
#include "platform/platform.h"
#include "render/fixture.h"

namespace homes = game::homes;

namespace {

// Shared fixture for the music tests: sent collects each town message the code would send, and
// listen holds the path of the listen file inside a temporary data folder.
struct Music : ::testing::Test {
    std::vector<std::string> sent;
    std::string listen;

    void SetUp() override {
        // The temporary data folder is created and set as the data override once per process, so
        // every test in the run shares one folder; mkdtemp fills in the trailing X characters of
        // the local buffer in place.
        static const bool once = [] {
            char folder[] = "/tmp/tc-music-test-XXXXXX";
            plat::setDataOverride(mkdtemp(folder));
            return true;
        }();
        (void)once;
        // Each test starts with no listen file and no cached reading, so readListen begins from
        // its no-file answer of listening.
        listen = plat::joinPath(plat::dataDir(), "listen");
        std::remove(listen.c_str());
        homes::forgetListen();
        // The panel and bar take their texts from this document, so notes such as "No stations" in
        // the directory test come from here rather than from the code.
        data::gameDoc = json::parse(R"({"home": {"musicClosed": "{name} keeps the music",
            "music": {"nothing": "No stations", "mute": "Mute", "listen": "Listen", "radio": "Radio",
                      "by": "by {name}", "volume": "Volume"}}})");
        // Town messages land in sent instead of going out, and myId 7 is the owner id the
        // permission cases treat as the player.
        game::townSentCapture = &sent;
        game::state.myId = 7;
    }
    void TearDown() override {
        // Null music is set again so one test's station or video cannot leak into the next; the
        // other globals return to their empty values.
        homes::onMusic(json::Value());
        game::townSentCapture = nullptr;
        data::gameDoc = json::Value();
        game::state.myId = 0;
        std::remove(listen.c_str());
        homes::forgetListen();
    }
    // The temporary stream is flushed and closed at the end of its statement, before forgetListen
    // drops the cache, so the next readListen sees the new text.
    void writeFile(const char* text) {
        std::ofstream(listen, std::ios::binary) << text;
        homes::forgetListen();
    }
    // Reads the whole listen file as bytes; a missing file gives an empty string.
    std::string fileText() {
        std::ifstream f(listen, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

// A stream comes back only for an http or https URL, with the scheme matched in any case, a string
// url, any kind except "yt", and listening on; every other case gives the empty string.
TEST_F(Music, OnlyWebStreamsPlayAndOnlyWhileListening) {
    struct Case { const char* music; bool listening; const char* stream; };
    for (const Case& c : {
             // "http:/radio.test" fails for its single slash, a numeric url fails for not being a
             // string, and a "yt" entry gives no stream because videos go to the screen slot, as a
             // later test shows.
             Case{R"({"kind": "radio", "url": "http://radio.test/a.mp3"})", true, "http://radio.test/a.mp3"},
             Case{R"({"kind": "radio", "url": "HTTPS://radio.test/b"})", true, "HTTPS://radio.test/b"},
             Case{R"({"url": "https://radio.test/c"})", true, "https://radio.test/c"},  // any kind but "yt"
             Case{R"({"kind": "radio", "url": "file:///etc/passwd"})", true, ""},
             Case{R"({"kind": "radio", "url": "rtsp://radio.test/d"})", true, ""},
             Case{R"({"kind": "radio", "url": "http:/radio.test"})", true, ""},
             Case{R"({"kind": "radio", "url": 5})", true, ""},
             Case{R"({"kind": "radio", "url": "http://radio.test/a.mp3"})", false, ""},
             Case{R"({"kind": "yt", "url": "http://radio.test/a.mp3"})", true, ""},
             Case{"null", true, ""}}) {
        EXPECT_EQ(homes::roomStream(json::parse(c.music), c.listening), c.stream) << c.music;
    }
}

// Only a file whose first line is exactly "off" means muted: "Off", " off" and an empty file all
// count as listening, and the answer is cached until forgetListen.
TEST_F(Music, ListenFileIsReadOnceAndRewritten) {
    struct Case { const char* file; bool listening; };
    for (const Case& c : {Case{"off", false}, Case{"off\nmore", false}, Case{"on", true},
                          Case{"Off", true}, Case{" off", true}, Case{"", true}}) {
        writeFile(c.file);
        EXPECT_EQ(homes::readListen(), c.listening) << c.file;
    }
    std::remove(listen.c_str());
    homes::forgetListen();
    // With the file gone and the cache dropped, listening is the default.
    EXPECT_TRUE(homes::readListen());  // no file: listening
    // The file now says "off" but the cache is not dropped, so the earlier true answer stands.
    std::ofstream(listen, std::ios::binary) << "off";
    EXPECT_TRUE(homes::readListen()) << "read again only after forgetListen";
    // writeListen writes the bare word with no newline.
    homes::writeListen(false);
    EXPECT_EQ(fileText(), "off");
    homes::writeListen(true);
    EXPECT_EQ(fileText(), "on");
    EXPECT_TRUE(homes::readListen());
}

// The start second is now minus "at", both in milliseconds, over 1000: 1.7e12 - 1699999910000 =
// 90000 ms, so 90 s, and 1.7e12 - 1699999910500.5 = 89499.5 ms, so 89.4995 s; a future, missing,
// zero, negative or non-number "at" gives 0.
TEST_F(Music, VideosStartFromTheServerClockOnlyWithAStartTime) {
    const double now = 1.7e12;
    struct Case { const char* music; double second; };
    for (const Case& c : {Case{R"({"at": 1699999910000})", 90},
                          Case{R"({"at": 1699999910500.5})", 89.4995},
                          Case{R"({"at": 1700000005000})", 0},  // in the future
                          Case{R"({})", 0}, Case{R"({"at": 0})", 0}, Case{R"({"at": -5})", 0},
                          Case{R"({"at": true})", 0}, Case{R"({"at": "1699999910000"})", 0}}) {
        EXPECT_NEAR(homes::videoStart(json::parse(c.music), now), c.second, 1e-6) << c.music;
    }
}

// The bar is 56 tall when muted and 92 when listening; a video adds a 16:9 frame as wide as the
// bar less 24, plus 8. Width 300 gives 276 * 9/16 = 155.25, so 255.25; width 124 gives 100 * 9/16
// = 56.25, so 156.25. A video while muted stays 56.
TEST_F(Music, BarHeightFollowsListeningAndVideo) {
    struct Case { bool video, listening; float width, height; };
    for (const Case& c : {Case{false, true, 300, 92}, Case{false, false, 300, 56},
                          Case{true, false, 300, 56}, Case{true, true, 300, 92 + 276.0f * 9 / 16 + 8},
                          Case{true, true, 124, 92 + 100.0f * 9 / 16 + 8}}) {
        EXPECT_FLOAT_EQ(homes::musicBarHeight(c.video, c.listening, c.width), c.height)
            << c.video << c.listening << c.width;
    }
}

// The subtitle joins the string tags that are not empty with ", ", then the country, then the
// bitrate cut down to whole kbps, all split by one separator. A zero or string bitrate is left
// out, 128.9 shows as 128, and 1e300 is clamped rather than overflowing.
TEST_F(Music, StationRowsAndWhatTheySend) {
    struct Case { const char* station; const char* subtitle; const char* message; };
    for (const Case& c : {
             Case{R"({"id": 42, "tags": ["rock", "pop"], "country": "US", "bitrate": 128})",
                  "rock, pop \xC2\xB7 US \xC2\xB7 128 kbps", R"({"t":"music","kind":"radio","station":42})"},
             Case{R"({"id": "abc", "bitrate": 128.9})", "128 kbps", R"({"t":"music","kind":"radio","station":"abc"})"},
             Case{R"({"id": "a\"b", "tags": ["jazz"], "bitrate": 0})", "jazz", R"({"t":"music","kind":"radio","station":"a\"b"})"},
             Case{R"({"tags": [5, "", "x"], "country": "FR", "bitrate": "128"})", "x \xC2\xB7 FR",
                  R"({"t":"music","kind":"radio","station":null})"},
             Case{R"({"country": "FR", "bitrate": 1e300})", "FR \xC2\xB7 9223372036854775807 kbps",
                  R"({"t":"music","kind":"radio","station":null})"}}) {
        const json::Value station = json::parse(c.station);
        EXPECT_EQ(homes::stationSubtitle(station), c.subtitle) << c.station;
        // The message copies the station id as JSON of whatever type, with quotes escaped, and
        // null when the id is missing.
        EXPECT_EQ(homes::stationMessage(station), c.message) << c.station;
    }
    // Search text is percent-encoded untrimmed, so blanks and the & and = of a smuggled parameter
    // stay inside q; genre names are also lowercased.
    EXPECT_EQ(homes::searchQuery("town"), "q=town");
    EXPECT_EQ(homes::searchQuery("  "), "q=%20%20");  // blanks still search
    EXPECT_EQ(homes::searchQuery("a&tag=b"), "q=a%26tag%3Db");
    EXPECT_EQ(homes::genreQuery("Jazz"), "tag=jazz");
    EXPECT_EQ(homes::genreQuery("Hip Hop"), "tag=hip%20hop");
}

// With status 200, a stations array fills the list and clears the note, while an empty or
// non-array answer gives the catalogue's "No stations". Other statuses show the answer's error
// when it is a string and otherwise a fixed sentence, and status 0 gets the same sentence.
TEST_F(Music, DirectoryAnswersFillTheStatusAndList) {
    struct Case { int status; const char* answer; const char* note; size_t stations; };
    for (const Case& c : {Case{200, R"({"stations": [{"id": 42}, {"id": "abc"}]})", "", 2},
                          Case{200, R"({"stations": []})", "No stations", 0},
                          Case{200, R"({"stations": {}})", "No stations", 0},
                          Case{200, "null", "No stations", 0},
                          Case{500, R"({"error": "down"})", "down", 0},
                          Case{404, R"({"error": 5})", "The radio directory isn't answering.", 0},
                          Case{0, "null", "The radio directory isn't answering.", 0}}) {
        homes::MusicPanel panel;
        // A placeholder status shows that a successful answer clears it to the empty string.
        panel.status = "\xE2\x80\xA6";
        homes::onRadio(panel, c.status, json::parse(c.answer));
        EXPECT_EQ(panel.status, c.note) << c.answer;
        EXPECT_EQ(panel.stations.size(), c.stations) << c.answer;
    }
}

// Music counts as closed only for a visitor, with owner not 7, whose home lacks a true musicOpen;
// a null home, the player's own home, and musicOpen of 1 or true all leave it open.
TEST_F(Music, VisitorsChangeTheMusicOnlyWhenTheOwnerOpensIt) {
    // enter needs a map, so a small test map is made and also set as the game's current map.
    auto map = std::shared_ptr<world::Map>(rendertest::smallMap("home").release());
    game::state.map = map;
    struct Case { const char* home; bool closed; };
    for (const Case& c : {Case{"null", false}, Case{R"({"owner": 7})", false},
                          Case{R"({"owner": 8})", true}, Case{R"({"owner": 8, "musicOpen": false})", true},
                          Case{R"({"owner": 8, "musicOpen": 1})", false},
                          Case{R"({"owner": 8, "musicOpen": true})", false}}) {
        homes::enter(*map, json::parse(c.home));
        EXPECT_EQ(homes::musicClosed(), c.closed) << c.home;
    }
    // Entering a home takes its music; anything but an object is nothing playing.
    homes::enter(*map, json::parse(R"({"owner": 7, "music": {"kind": "radio", "name": "Jazz FM"}})"));
    EXPECT_EQ(homes::musicState().get("name").str(), "Jazz FM");
    // A string is not an object, so the music state becomes null.
    homes::onMusic(json::parse(R"("radio")"));
    EXPECT_EQ(homes::musicState().kind, json::KindNull);
    homes::enter(*map, json::Value());
    game::state.map.reset();
}

// Clicking the bar's button once writes "off" to the listen file and clicking again writes "on".
TEST_F(Music, TheBarsButtonMutesAndListensAgain) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    homes::onMusic(json::parse(R"({"kind": "radio", "name": "Jazz FM", "url": "http://radio.test/"})"));
    const float u = ui::u(1);
    const auto frameAt = [&](float x, float y, bool down) {
        ImDrawList* dl = k.frame(x, y, down);
        homes::musicBar(dl);
    };
    // The button's right edge is 8 units inside the box, which ends 10 units from the right.
    const float x = 800 - 18 * u - 4 * u, y = 124 * u + 26 * u;
    // A press frame followed by a release frame at the same spot make one click.
    frameAt(x, y, true);
    frameAt(x, y, false);
    EXPECT_EQ(fileText(), "off");
    // writeListen updates the cache as well as the file, so no forgetListen is needed here.
    EXPECT_FALSE(homes::readListen());
    // While muted, the radio's valid http URL still gives no stream.
    EXPECT_EQ(homes::roomStream(homes::musicState(), homes::readListen()), "");
    frameAt(x, y, true);
    frameAt(x, y, false);
    EXPECT_EQ(fileText(), "on");
    // Odd members draw without failing, the video too.
    homes::onMusic(json::parse(R"({"kind": "yt", "title": 5, "author": null, "by": [1], "at": "x"})"));
    frameAt(-100, -100, false);
    // A screen narrower than the bar's margins must still draw without failing.
    game::state.screenW = 10;  // narrower than the margins
    frameAt(-100, -100, false);
}

// musicTick asks screen slot 1 for the video only after musicBar has drawn once and left a
// rectangle, and only while listening.
TEST_F(Music, AVideoPlaysInTheHomeScreenSlotWhileListening) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    game::screens::reset();
    // The video started 90 s ago by the server clock, so its start second is at least 90; the
    // upper bound of 100 leaves room for time passing during the test.
    const double started = net::serverNow() - 90000;
    homes::onMusic(json::parse(R"({"kind": "yt", "id": "abcdefghijk", "title": "Song", "at": )" +
                               json::numberText(started) + "}"));
    homes::musicTick();  // the bar has not been drawn yet: no rectangle, no screen
    EXPECT_FALSE(game::screens::slot(1).request.has_value());
    homes::musicBar(k.frame(-100, -100, false));
    homes::musicTick();
    const auto& request = game::screens::slot(1).request;
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->video, "abcdefghijk");
    EXPECT_GE(request->start, 90);
    EXPECT_LT(request->start, 100);
    // The video plays with sound and without controls.
    EXPECT_FALSE(request->mute);
    EXPECT_FALSE(request->controls);
    const float u = ui::u(1);
    EXPECT_FLOAT_EQ(request->rect.w(), 276 * u);  // the bar's 300 units less 12 on each side
    EXPECT_FLOAT_EQ(request->rect.h(), 276 * u * 9 / 16);

    game::screens::reset();
    // The cached listening state is dropped by writeFile, so this draw sees the muted file.
    writeFile("off");  // not listening: no screen, and the bar leaves no rectangle
    homes::musicBar(k.frame(-100, -100, false));
    homes::musicTick();
    EXPECT_FALSE(game::screens::slot(1).request.has_value());
    game::screens::reset();
}

// For both the owner's home and a visitor's home with a numeric name, the open panel must draw
// music whose fields have the wrong types, and each of three frames must produce more than 100
// vertices.
TEST_F(Music, ThePanelDrawsOddStatesAndStations) {
    kit::Kit k;
    game::state.screenW = 800;
    game::state.screenH = 600;
    auto map = std::shared_ptr<world::Map>(rendertest::smallMap("home").release());
    game::state.map = map;
    for (const char* home : {R"({"owner": 7})", R"({"owner": 8, "name": 5})"}) {
        homes::enter(*map, json::parse(home));
        homes::onMusic(json::parse(R"({"kind": "radio", "name": ["x"], "url": 5, "by": {}})"));
        homes::openMusic();
        for (int i = 0; i < 3; ++i) {
            ImDrawList* dl = k.sheetFrame(-100, -100, false);
            EXPECT_GT(dl->VtxBuffer.Size, 100) << home;
        }
        // The sheet is closed before the next home so each pass opens it afresh.
        game::closeSheet();
    }
    homes::enter(*map, json::Value());
    game::state.map.reset();
}

}  // namespace
