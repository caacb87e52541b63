// Volume levels and their files, the volume bar's steps, and which radio stream plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "interface/fonts.h"
#include "interface/volumes.h"
#include "kit.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// A data folder of this test process, set before any test asks for the data folder.
const std::string gDataFolder =
    std::string(TC_BINARY_DIR) + "/test-data/volumes-" + std::to_string(getpid());

struct DataFolder : ::testing::Environment {
    void SetUp() override {
        plat::setDataOverride(gDataFolder);
        setenv("TC_AUDIO_SINK", "fakesink", 1);
    }
    void TearDown() override { fs::remove_all(gDataFolder); }
};
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DataFolder);

std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Volumes : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(plat::dataDir(), gDataFolder + "/");
        for (int slot = 0; slot < 3; ++slot) fs::remove(game::volumeFile(slot));
        game::forgetVolumes();
    }
    void TearDown() override { plat::mediaStop(); }
    static void write(int slot, const std::string& text) {
        std::ofstream(game::volumeFile(slot)) << text;
    }
};

TEST_F(Volumes, FilesOfTheThreeSlots) {
    EXPECT_EQ(game::volumeFile(0), plat::dataDir() + "volume");
    EXPECT_EQ(game::volumeFile(1), plat::dataDir() + "volume.tv");
    EXPECT_EQ(game::volumeFile(2), plat::dataDir() + "volume.cinema");
    EXPECT_EQ(game::volumeFile(7), plat::dataDir() + "volume") << "other slots are slot 0";
    EXPECT_EQ(game::volumeFile(-1), plat::dataDir() + "volume");
}

TEST_F(Volumes, LevelsReadFromTheirFiles) {
    struct Case {
        const char* text;  // null: no file
        int level;
    } cases[] = {
        {nullptr, 70}, {"35", 35}, {" 42\n", 42}, {"250", 100}, {"-5", 0},
        {"abc", 70},   {"", 70},   {"60 dB", 60}, {"99999999999999999999", 100},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.text) write(1, c.text);
        EXPECT_EQ(game::getVolume(1), c.level) << (c.text ? c.text : "(missing)");
        // Read once: later changes of the file are not seen during the run.
        write(1, "5");
        EXPECT_EQ(game::getVolume(1), c.level) << (c.text ? c.text : "(missing)");
    }
    SetUp();
    EXPECT_EQ(game::getVolume(0), 70);
    EXPECT_EQ(game::getVolume(2), 70);
}

// A bar over (100, 100)-(500, 140) labelled "Music": the track runs from 118u past the label's
// width to 492.
TEST_F(Volumes, BarSetsLevelsInStepsOfFiveAndRewritesItsFile) {
    kit::Kit k;
    const ui::Rect bar{100, 100, 500, 140};
    const float tx0 = 100 + ui::textWidth(ui::Medium, 13, "Music") + 18, tx1 = 492;
    struct Case {
        const char* name;
        float x;
        int level;  // after the press; 70 = unchanged
    } cases[] = {
        {"43 % of the track", tx0 + 0.43f * (tx1 - tx0), 45},
        {"9u left of the track", tx0 - 9, 0},
        {"11u left: outside", tx0 - 11, 70},
        {"end", tx1 + 5, 100},
        {"42 %", tx0 + 0.42f * (tx1 - tx0), 40},
    };
    for (const Case& c : cases) {
        SetUp();
        write(0, "damaged");  // reads as 70, rewritten on the next change
        k.frame(c.x, 120, true);
        game::volumeBar(k.dl, bar, "Music", 0);
        EXPECT_EQ(game::getVolume(0), c.level) << c.name;
        EXPECT_EQ(slurp(game::volumeFile(0)),
                  c.level == 70 ? "damaged" : std::to_string(c.level)) << c.name;
        k.frame(c.x, 120, false);
    }
}

TEST_F(Volumes, BarFollowsSmallMovesButNotADrag) {
    kit::Kit k;
    const ui::Rect bar{100, 100, 500, 140};
    const float tx0 = 100 + ui::textWidth(ui::Medium, 13, "TV") + 18, span = 492 - tx0;
    for (auto [x, want] : {std::pair{tx0 + 0.5f * span, 50}, {tx0 + 0.5f * span + 8, 50 + 0},
                          {tx0 + 0.5f * span + 30, 50}}) {
        k.frame(x, 120, true);
        game::volumeBar(k.dl, bar, "TV", 1);
        EXPECT_EQ(game::getVolume(1), want) << x;
    }
    // The 8 px move changed nothing (still nearest 50); the 30 px one was a drag.
    EXPECT_EQ(slurp(game::volumeFile(1)), "50");
}

TEST_F(Volumes, BarOnSlotZeroSetsThePlayersVolume) {
    kit::Kit k;
    game::setRadioStream(0, "http://127.0.0.1:9/radio");
    game::applyRadio();
    ASSERT_TRUE(plat::mediaState().open);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.7f);
    const float tx0 = 100 + ui::textWidth(ui::Medium, 13, "Music") + 18;
    k.frame(tx0 + 0.2f * (492 - tx0), 120, true);
    game::volumeBar(k.dl, {100, 100, 500, 140}, "Music", 0);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.2f);
    game::setRadioStream(0, "");
    game::applyRadio();
}

TEST_F(Volumes, HomeMusicWinsOverThePocketDevice) {
    write(0, "40");
    const std::string home = "http://127.0.0.1:9/home", pocket = "http://127.0.0.1:9/pocket";
    game::setRadioStream(0, home);
    game::applyRadio();
    EXPECT_EQ(plat::mediaState().address, home);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.4f);

    // Nothing is restarted while the wanted stream stays the same (the marker volume survives).
    plat::mediaVolume(0.33f);
    game::setRadioStream(1, pocket);
    game::applyRadio();
    game::applyRadio();
    EXPECT_EQ(plat::mediaState().address, home);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.33f);

    game::setRadioStream(0, "");
    game::applyRadio();
    EXPECT_EQ(plat::mediaState().address, pocket);
    EXPECT_FLOAT_EQ(plat::mediaState().volume, 0.4f);

    // Clearing both stops the player once; later frames leave the player alone.
    game::setRadioStream(1, "");
    game::applyRadio();
    EXPECT_FALSE(plat::mediaState().open);
    plat::mediaPlay(home, 0.5f);
    game::applyRadio();
    EXPECT_TRUE(plat::mediaState().open);
}

}  // namespace
