/*
 * Routes texture making and freeing through replaceable hooks kept in one static, and uses the
 * platform calls whenever a hook is empty.
 */
#include "world/textures.h"

namespace world {
namespace {

TextureOps& ops() {
    static TextureOps current;
    return current;
}

}  // namespace

void setTextureOps(TextureOps next) { ops() = std::move(next); }

plat::Tex makeTexture(const uint8_t* rgba, int w, int h) {
    if (ops().make) return ops().make(rgba, w, h);
    return plat::makeTex(rgba, w, h);
}

void freeTexture(plat::Tex& tex) {
    if (!tex) return;
    if (ops().free) {
        ops().free(tex);
        tex = plat::Tex{};
        return;
    }
    plat::freeTex(tex);
}

}  // namespace world
