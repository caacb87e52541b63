// Look sprite sheets: the 13 poses by 4 facings painted from a look, shared by every figure
// that wears the look, from one cache keyed by the look. Painting is costly, so a new look's
// sheet is painted later, a few a frame; until then its figures draw the default look's sheet.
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
    bool ready = false;                  // painted; until then drawnSheet gives the default's
};

// Distinct looks the cache holds at once, worn or kept for reuse; a look past them while all
// are worn draws the default look's sheet until one is worn by nobody.
extern const size_t kMaxSheets;
// Sheets made textures a frame: a crowd of new looks appears over some frames, not in one.
extern const size_t kSheetsPerFrame;

// The shared sheet of a look: at once when cached, else a sheet painted by a later
// paintSheets. When kMaxSheets distinct looks are all worn, the sheet waits outside the cache
// unpainted until a later paintSheets finds room for it (the default look gets the default's).
std::shared_ptr<Sheet> sheetFor(const data::Look& look);
// Once a frame: lets sheets that waited outside into the room figures leaving made, makes
// textures of up to `most` sheets the painter finished, then hands it the next waiting sheets
// that a figure still wears, oldest first; a waiting sheet nobody wears any more is dropped
// unpainted. Returns the sheets that became ready.
size_t paintSheets(size_t most);
// Hands the painter its next sheets and blocks until it has painted them all, so that the next
// paintSheets finds them (for tests, benchmarks and checks that need a settled town).
void awaitSheets();
// Paints the default look's sheet now, on a loading screen, rather than in the frame of the
// first figure drawn; after the catalogue is loaded, since the look's items come from it.
void paintDefaultSheet();
// The sheet to draw for a figure's sheet: itself once painted, else the default look's.
const Sheet& drawnSheet(const Sheet* sheet);
void clearSheetCache();   // releases every cached texture; the next request paints anew
size_t sheetCacheSize();  // sheets the cache holds, painted or waiting (the default's aside)
size_t waitingSheets();   // sheets not yet ready: waiting, with the painter or not uploaded

}  // namespace world
