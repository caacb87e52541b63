// A downloaded map document made into a map with its chunks laid out: the step of the map
// loader that needs no network, so tests and the fuzz target can feed it documents.
#include "world/loader.h"

namespace world {
namespace {

// A map's chunk grid comes from the server: beyond these it cannot be a real map.
constexpr int32_t kMaxChunkSide = 16384;  // map pixels
constexpr int64_t kMaxChunks = 4096;

}  // namespace

std::shared_ptr<Map> mapFromDocument(const std::string& name, const std::string& version,
                                     const std::vector<uint8_t>& bytes,
                                     std::vector<std::string>& chunkFiles) {
    chunkFiles.clear();
    auto map = std::make_shared<Map>();
    map->name = name;
    map->version = version;
    map->parse(json::parseRange(bytes.data(), bytes.data() + bytes.size()));
    if (map->cols == 0 || !map->problem.empty()) return nullptr;

    const json::Value& chunks = map->doc.get("chunks");
    const int32_t size = chunks.get("size").asInt(512);
    const int32_t cols = chunks.get("cols").asInt(0);
    const int32_t rows = chunks.get("rows").asInt(0);
    if (cols < 0 || rows < 0 || int64_t(cols) * rows > kMaxChunks) return nullptr;
    if (cols * rows > 0 && (size <= 0 || size > kMaxChunkSide)) return nullptr;

    const std::string& file = chunks.get("file").str();
    map->chunks.reserve(static_cast<size_t>(cols) * rows);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            chunkFiles.push_back(replaceAll(replaceAll(file, "{c}", std::to_string(c)), "{r}", std::to_string(r)));
            Chunk chunk;
            chunk.x = c * size;
            chunk.y = r * size;
            map->chunks.push_back(std::move(chunk));
        }
    }
    return map;
}

}  // namespace world
