// Look sprite sheets: the 13 poses by 4 facings painted from a look, shared by every figure
// that wears the look, from one cache keyed by the look.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/look.h"
#include "platform/platform.h"

namespace world {

struct Sheet {
    plat::Tex tex;                       // owned by the cache
    int32_t width = 0, height = 0;       // 676 x 352
    std::vector<uint8_t> pixels;         // RGBA, rows from the top
    int32_t frameW = 52, frameH = 88;    // pose p, facing f at (52 p, 88 f)
    int32_t anchorX = 24, anchorY = 80;  // the feet: the figure's ground point
};

// The shared sheet of a look, painted on first use; null when the painter gave no picture.
std::shared_ptr<Sheet> sheetFor(const data::Look& look);
void clearSheetCache();   // releases every cached texture; the next request paints anew
size_t sheetCacheSize();  // sheets the cache holds

}  // namespace world
