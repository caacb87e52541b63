// A downloaded map document made into a map with its chunks laid out: the step of the map
// loader that needs no network, so tests and the fuzz target can feed it documents.
#include "data/names.h"
#include "world/loader.h"

namespace world {
namespace {

// A map's chunk grid comes from the server: beyond these it cannot be a real map.
constexpr int32_t kMaxChunkSide = 16384;  // map pixels
constexpr int64_t kMaxChunks = 4096;
constexpr size_t kMaxFileName = 255;      // a chunk's file name, placeholders filled in

// Refuses the document with its reason.
std::shared_ptr<Map> refuse(Map& map, const char* why) {
    if (map.problem.empty()) map.problem = why;
    return nullptr;
}

}  // namespace

std::shared_ptr<Map> mapFromDocument(const std::string& name, const std::string& version,
                                     const std::vector<uint8_t>& bytes,
                                     std::vector<std::string>& chunkFiles, std::string* problem) {
    chunkFiles.clear();
    auto map = std::make_shared<Map>();
    map->name = name;
    map->version = version;
    map->parse(json::parseRange(bytes.data(), bytes.data() + bytes.size()));
    std::shared_ptr<Map> made = [&]() -> std::shared_ptr<Map> {
        if (!map->problem.empty()) return nullptr;
        if (map->cols == 0) return refuse(*map, "the map has no grid");

        const json::Value& chunks = map->doc.get("chunks");
        const int32_t size = chunks.get("size").asInt(512);
        const int32_t cols = chunks.get("cols").asInt(0);
        const int32_t rows = chunks.get("rows").asInt(0);
        if (cols < 0 || rows < 0 || int64_t(cols) * rows > kMaxChunks)
            return refuse(*map, "the chunk grid's size is out of range");
        const int64_t count = int64_t(cols) * rows;
        if (count > 0 && (size <= 0 || size > kMaxChunkSide))
            return refuse(*map, "the chunk size is out of range");
        if (count * size * size > kMaxMapPixels)
            return refuse(*map, "the chunk pictures would be too large");
        const std::string& atlas = map->doc.get("atlas").str();
        if (!atlas.empty() && !data::safePathName(atlas))
            return refuse(*map, "the atlas file name is not allowed");

        const std::string& file = chunks.get("file").str();
        if (count > 0 && file.size() > kMaxFileName)
            return refuse(*map, "the chunk file name is too long");
        map->chunks.reserve(static_cast<size_t>(count));
        chunkFiles.reserve(static_cast<size_t>(count));
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                std::string chunkFile =
                    replaceAll(replaceAll(file, "{c}", std::to_string(c)), "{r}", std::to_string(r));
                if (chunkFile.size() > kMaxFileName || !data::safePathName(chunkFile)) {
                    chunkFiles.clear();
                    map->chunks.clear();
                    return refuse(*map, "a chunk file name is not allowed");
                }
                chunkFiles.push_back(std::move(chunkFile));
                Chunk chunk;
                chunk.x = c * size;
                chunk.y = r * size;
                map->chunks.push_back(std::move(chunk));
            }
        }
        return map;
    }();
    if (!made && problem) *problem = map->problem;
    return made;
}

}  // namespace world
