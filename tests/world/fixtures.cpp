#include "fixtures.h"

#include "world/textures.h"

namespace worldtest {
namespace {

int gLive = 0;
uintptr_t gNext = 1;

// Unit tests run without a GL context: textures are numbered stand-ins.
const bool gInstalled = [] {
    world::setTextureOps({[](const uint8_t*, int w, int h) {
                              ++gLive;
                              return plat::Tex{static_cast<ImTextureID>(gNext++), w, h};
                          },
                          [](plat::Tex&) { --gLive; }});
    return true;
}();

}  // namespace

int liveTextures() { return gLive; }

}  // namespace worldtest
