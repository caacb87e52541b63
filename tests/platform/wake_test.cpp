// The loop's wake-up: a burst of wakes from other threads leaves one event in SDL's queue, so
// the user's input queued beside it is never pushed out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/system.h"

namespace {

struct Wake : ::testing::Test {
    Uint32 type = 0;
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        type = SDL_RegisterEvents(1);
        ASSERT_NE(type, static_cast<Uint32>(-1));
        plat::sys::setWakeEvent(type);
    }
    void TearDown() override {
        plat::sys::setWakeEvent(0);
        SDL_Quit();
    }
    std::vector<Uint32> drain() {
        std::vector<Uint32> types;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == type || e.type == SDL_MOUSEBUTTONDOWN) types.push_back(e.type);
            if (plat::sys::takeWake(e.type) != (e.type == type)) ADD_FAILURE() << "wake not told";
        }
        return types;
    }
};

TEST_F(Wake, ABurstRaisesOneEventAndLeavesInputInTheQueue) {
    // 70,000 wakes from two threads, as a burst of real-time messages and completions does.
    auto burst = [] {
        for (int i = 0; i < 35000; ++i) plat::wakeLoop();
    };
    std::thread a(burst), b(burst);
    a.join();
    b.join();
    SDL_Event tap{};
    tap.type = SDL_MOUSEBUTTONDOWN;
    tap.button.button = SDL_BUTTON_LEFT;
    ASSERT_EQ(SDL_PushEvent(&tap), 1);  // the queue still has room for the user's tap
    EXPECT_EQ(drain(), (std::vector<Uint32>{type, SDL_MOUSEBUTTONDOWN}));

    // Once the wake is taken, the next one raises a new event.
    plat::wakeLoop();
    plat::wakeLoop();
    EXPECT_EQ(drain(), std::vector<Uint32>{type});
}

}  // namespace
