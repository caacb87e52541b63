// Look textures: head portraits and standing figures of looks as textures, each from a cache
// keyed by data::lookKey and emptied wholesale when it grows past its limit. Callers draw the
// texture at once and keep it only within the current frame.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "avatar/avatar.h"
#include "data/look.h"
#include "platform/platform.h"

namespace game {

plat::Tex headTexture(const data::Look& look);    // 72 x 72 portrait
plat::Tex figureTexture(const data::Look& look);  // 52 x 88 frame: facing 0, pose 0

// One cache: a miss paints the look and uploads the picture. A failed upload is kept as an
// empty texture (drawing it draws nothing) until the cache is emptied.
struct LookTextures {
    size_t limit = 0;  // emptied when a new entry is needed and it holds more than this
    std::function<avatar::Image(const data::Look&)> paint;
    std::function<plat::Tex(const avatar::Image&)> upload;  // plat::makeTex unless set
    std::map<std::string, plat::Tex> textures;

    plat::Tex get(const data::Look& look);
    void clear();  // freed through the platform's deferred release: valid until the frame ends
};

LookTextures& headTextures();    // limit 160
LookTextures& figureTextures();  // limit 200

}  // namespace game
