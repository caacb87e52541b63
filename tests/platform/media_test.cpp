// The media player against the local town server: a served tone plays into the silent sink, its
// volume follows, stop ends it; addresses other than http(s) are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "support/town.h"

namespace {

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The town server on a free port of 127.0.0.1 for the whole suite, on the fixture town the
// test programs share.
class Media : public ::testing::Test {
protected:
    static inline std::unique_ptr<testing_town::Town> server;
    static inline std::string base;
    static inline std::string failure;

    static void SetUpTestSuite() {
        setenv("TC_AUDIO_SINK", "fakesink", 1);
        try {
            server = std::make_unique<testing_town::Town>();
            base = server->url();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }

    static void TearDownTestSuite() {
        plat::mediaStop();
        server.reset();
    }

    void SetUp() override {
        ASSERT_FALSE(base.empty()) << failure;
        plat::mediaStop();
    }
};

TEST_F(Media, PlaysAServedStreamChangesVolumeAndStops) {
    const std::string tone = base + "/assets/test/tone.wav";
    plat::mediaPlay(tone, 0.7f);
    ASSERT_TRUE(plat::mediaState().open);
    EXPECT_EQ(plat::mediaState().address, tone);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.7f);
    EXPECT_TRUE(waitFor([] { return plat::mediaState().playing; }, 10)) << "never reached playing";

    plat::mediaVolume(0.25f);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.25f);
    EXPECT_TRUE(plat::mediaState().playing);

    plat::mediaStop();
    EXPECT_FALSE(plat::mediaState().open);
    EXPECT_FALSE(plat::mediaState().playing);
}

// Made ahead on a worker thread, the player serves the first stream, which may come before the
// worker is done; asking again makes nothing more.
TEST_F(Media, APlayerMadeAheadPlaysTheFirstStream) {
    plat::mediaWarm();
    plat::mediaWarm();
    const std::string tone = base + "/assets/test/tone.wav";
    plat::mediaPlay(tone, 0.5f);
    plat::mediaWarm();
    ASSERT_TRUE(plat::mediaState().open);
    EXPECT_EQ(plat::mediaState().address, tone);
    EXPECT_TRUE(waitFor([] { return plat::mediaState().playing; }, 10)) << "never reached playing";
}

TEST_F(Media, ASecondStreamReplacesTheFirst) {
    plat::mediaPlay(base + "/assets/test/tone.wav", 0.5f);
    plat::mediaPlay(base + "/assets/test/tone.wav?second", 1.0f);
    EXPECT_EQ(plat::mediaState().address, base + "/assets/test/tone.wav?second");
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 1.0f);
    EXPECT_TRUE(waitFor([] { return plat::mediaState().playing; }, 10));
}

TEST_F(Media, RefusesAddressesThatAreNotHttp) {
    const std::filesystem::path local =
        std::filesystem::path(TC_BINARY_DIR) / "town-fixture" / "assets" / "test" / "tone.wav";
    ASSERT_TRUE(std::filesystem::exists(local));
    for (const std::string& address :
         {"file://" + local.string(), local.string(), std::string("FILE:///etc/passwd"),
          std::string("ftp://127.0.0.1/x.wav"), std::string("http://"), std::string("")}) {
        plat::mediaPlay(base + "/assets/test/tone.wav", 0.5f);
        plat::mediaPlay(address, 0.5f);  // the first stream stops even when this one is refused
        EXPECT_FALSE(plat::mediaState().open) << address;
    }
    // Upper-case schemes are still http.
    plat::mediaPlay("HTTP://" + base.substr(7) + "/assets/test/tone.wav", 0.5f);
    EXPECT_TRUE(plat::mediaState().open);
}

TEST_F(Media, VolumeAndStopWithoutAPlayerDoNothing) {
    plat::mediaVolume(0.3f);
    plat::mediaStop();
    EXPECT_FALSE(plat::mediaState().open);
}

}  // namespace
