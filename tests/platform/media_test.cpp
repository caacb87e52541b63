// The media player against the local town server: a served tone plays into the silent sink, its
// volume follows, stop ends it; addresses other than http(s) are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The town server on a free port of 127.0.0.1 for the whole suite.
class Media : public ::testing::Test {
protected:
    static inline pid_t server = 0;
    static inline std::string base;
    static inline fs::path work;  // per process: ctest runs each test in its own

    static void SetUpTestSuite() {
        setenv("TC_AUDIO_SINK", "fakesink", 1);
        work = fs::path(TC_BINARY_DIR) / ("media-test-" + std::to_string(getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        const std::string portFile = (work / "port").string();
        const std::string root = (work / "root").string();
        const std::string script = std::string(TC_SOURCE_DIR) + "/tests/server/town_server.py";
        const char* argv[] = {"python3", script.c_str(), "--port-file", portFile.c_str(),
                              "--work", root.c_str(), nullptr};
        if (posix_spawnp(&server, "python3", nullptr, nullptr, const_cast<char**>(argv), environ))
            return;
        std::string port;
        waitFor([&] {
            std::ifstream f(portFile);
            return bool(std::getline(f, port)) && !port.empty();
        }, 30);
        if (!port.empty()) base = "http://127.0.0.1:" + port;
    }

    static void TearDownTestSuite() {
        plat::mediaStop();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        fs::remove_all(work);
    }

    void SetUp() override {
        ASSERT_FALSE(base.empty()) << "the town server did not start";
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

TEST_F(Media, ASecondStreamReplacesTheFirst) {
    plat::mediaPlay(base + "/assets/test/tone.wav", 0.5f);
    plat::mediaPlay(base + "/assets/test/tone.wav?second", 1.0f);
    EXPECT_EQ(plat::mediaState().address, base + "/assets/test/tone.wav?second");
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 1.0f);
    EXPECT_TRUE(waitFor([] { return plat::mediaState().playing; }, 10));
}

TEST_F(Media, RefusesAddressesThatAreNotHttp) {
    const fs::path local = work / "root" / "assets" / "test" / "tone.wav";
    ASSERT_TRUE(fs::exists(local));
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
