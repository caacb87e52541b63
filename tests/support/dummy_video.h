// SDL's video subsystem on its dummy driver, for tests of what SDL keeps without a display: the
// clipboard, and whether text input composes.
#pragma once

#include <SDL.h>

#include <cstdlib>

namespace testing_gui {

struct DummyVideo {
    DummyVideo() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~DummyVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;
    bool ok = false;  // else SDL_GetError says why
};

}  // namespace testing_gui
