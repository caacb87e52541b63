// Texture making for the world's pictures (map chunks, atlases, cars, sprite sheets, look
// sheets). It goes through one seam so that programs without a GPU (unit tests, benchmarks)
// can stand in for the platform's textures.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace world {

struct TextureOps {
    std::function<plat::Tex(const uint8_t* rgba, int w, int h)> make;
    std::function<void(plat::Tex&)> free;
};

void setTextureOps(TextureOps ops);  // empty members fall back to plat::makeTex / plat::freeTex
plat::Tex makeTexture(const uint8_t* rgba, int w, int h);
void freeTexture(plat::Tex& tex);   // empties tex

}  // namespace world
