/*
 * Caches textures of looks by data::lookKey. A hit returns the stored texture; a miss paints the
 * look, uploads the picture and stores the result, even an empty one. The two function-local
 * caches share this code and differ only in their limit and painter.
 */
#include "interface/look_textures.h"

#include <utility>

namespace game {

plat::Tex LookTextures::get(const data::Look& look) {
    std::string key = data::lookKey(look);
    if (const auto hit = textures.find(key); hit != textures.end()) return hit->second;
    // The limit is checked before inserting, so a cache with limit 160 grows to 161 entries, and
    // the next distinct look empties it first.
    if (textures.size() > limit) clear();
    avatar::Image picture = paint ? paint(look) : avatar::Image{};
    plat::Tex tex;
    if (upload) {
        tex = upload(picture);
    } else if (!picture.pixels.empty()) {
        tex = plat::makeTex(picture.pixels.data(), picture.width, picture.height);
    }
    textures.emplace(std::move(key), tex);
    return tex;
}

void LookTextures::clear() {
    // plat::freeTex deletes at the start of the next frame, so draw commands recorded earlier
    // in this frame still name live textures.
    for (auto& [key, tex] : textures) plat::freeTex(tex);
    textures.clear();
}

LookTextures& headTextures() {
    static LookTextures cache = [] {
        LookTextures c;
        c.limit = 160;
        c.paint = [](const data::Look& l) { return avatar::portrait(l, 72); };
        return c;
    }();
    return cache;
}

LookTextures& figureTextures() {
    static LookTextures cache = [] {
        LookTextures c;
        c.limit = 200;
        c.paint = [](const data::Look& l) { return avatar::frameImage(l, 0, 0); };
        return c;
    }();
    return cache;
}

plat::Tex headTexture(const data::Look& look) { return headTextures().get(look); }
plat::Tex figureTexture(const data::Look& look) { return figureTextures().get(look); }

}  // namespace game
