// Any bytes as a map document: the document step must never crash, and neither may the
// look-ups that the frame runs on a map it accepts.
#include <cstddef>
#include <cstdint>

#include "world/loader.h"
#include "world/path.h"

// The world's textures are never made here; these satisfy the link without a GPU.
namespace plat {
Tex makeTex(const uint8_t*, int, int) { return {}; }
void freeTex(Tex& t) { t = Tex{}; }
}  // namespace plat

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<std::string> files;
    auto map = world::mapFromDocument("central", "1", bytes, files);
    if (!map) return 0;
    const world::Grid& grid = map->walkGrid("walk", true);
    world::findPath(grid, {0, 0}, {map->cols - 1, map->rows - 1}, 4000);
    world::nearestWalkable(grid, map->cols / 2, map->rows / 2, 6);
    map->walkGrid("", true);
    for (float x : {-50.0f, 0.0f, 123.0f, 4000.0f}) map->screenToCell(x, x / 2);
    world::Map::heightAt(map.get(), 12, 12);
    map->isOutdoors(10, 10);
    map->cellInfo({1, 1});
    map->spotAt({1, 1});
    map->carsAt(0);
    map->carsAt(123456789);
    map->setTraffic(json::parse(R"({"at":0,"cars":[[0,"a"],[1,"b"]],"s":[5,9],"p":[[0,0,1,0]]})"));
    map->onTraffic(json::parse(R"({"at":500,"s":[50,90],"p":[[1,0,3,100]]})"));
    map->carsAt(600);
    return 0;
}
