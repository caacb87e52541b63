// The look sprite-sheet cache. Painting a sheet is costly and many figures share a look, so
// sheets are kept by look key; past 120 sheets the oldest is dropped once nobody wears it.
#include <deque>
#include <string>
#include <unordered_map>

#include "avatar/avatar.h"
#include "world/sheets.h"
#include "world/textures.h"

namespace world {
namespace {

constexpr size_t kKeep = 120;

struct Cache {
    std::unordered_map<std::string, std::shared_ptr<Sheet>> sheets;
    std::deque<std::string> order;  // keys by the time their sheets were made, oldest first
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<Sheet> sheetFor(const data::Look& look) {
    Cache& c = cache();
    const std::string key = data::lookKey(look);
    if (auto hit = c.sheets.find(key); hit != c.sheets.end()) return hit->second;

    avatar::Image image = avatar::sheetImage(look);
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return nullptr;
    auto sheet = std::make_shared<Sheet>();
    sheet->width = image.width;
    sheet->height = image.height;
    sheet->pixels = std::move(image.pixels);
    sheet->tex = makeTexture(sheet->pixels.data(), sheet->width, sheet->height);
    c.sheets.emplace(key, sheet);
    c.order.push_back(key);

    if (c.sheets.size() > kKeep && !c.order.empty()) {
        // One key leaves the list per miss; a sheet still worn stays cached but is not offered
        // again until the cache is cleared.
        const std::string oldest = std::move(c.order.front());
        c.order.pop_front();
        auto old = c.sheets.find(oldest);
        if (old != c.sheets.end() && old->second.use_count() == 1) {
            freeTexture(old->second->tex);
            c.sheets.erase(old);
        }
    }
    return sheet;
}

void clearSheetCache() {
    Cache& c = cache();
    for (auto& [key, sheet] : c.sheets) freeTexture(sheet->tex);
    c.sheets.clear();
    c.order.clear();
}

size_t sheetCacheSize() { return cache().sheets.size(); }

}  // namespace world
