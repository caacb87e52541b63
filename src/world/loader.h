// Loading from the server's static files: maps with their chunk and atlas pictures, the car
// catalogue and the sprite-sheet files. Every load is a chain of download callbacks on the UI
// thread; done runs exactly once, with the result or with an empty pointer on failure.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/json.h"
#include "platform/platform.h"
#include "world/map.h"

namespace world {

struct CarFrame {
    int32_t x = 0, y = 0, w = 0, h = 0;  // source rectangle in the car picture
    int32_t ax = 0, ay = 0;              // the sprite pixel on the car's ground point
};

struct CarSize {
    float length = 28, width = 12;  // map units
};

// The car catalogue: a sprite per car kind and facing, and the named sizes of event cars.
struct Cars {
    plat::Tex image;
    int32_t imageWidth = 0, imageHeight = 0;
    std::vector<uint8_t> imagePixels;
    std::map<std::string, std::map<std::string, CarFrame>> frames;  // kind -> facing -> frame
    std::map<std::string, CarSize> sizes;
    bool ready = false;
    ~Cars();
};

// A sprite-sheet description with its picture; the keys beyond "version" and "image" belong to
// the feature that uses the sheet.
struct SheetFile {
    json::Value doc;
    plat::Tex image;
    int32_t imageWidth = 0, imageHeight = 0;
    std::vector<uint8_t> imagePixels;
    ~SheetFile();
};

using MapDone = std::function<void(std::shared_ptr<Map>)>;

void loadMap(const std::string& name, MapDone done);
void loadCars(std::function<void(std::shared_ptr<Cars>)> done);
void loadSheetFile(const std::string& name, std::function<void(std::shared_ptr<SheetFile>)> done);

// The pixels all pictures of one map (chunks and atlas) may hold together: a document of a few
// MB must not make the client hold gigabytes of pictures.
constexpr int64_t kMaxMapPixels = int64_t(1) << 26;

// The loader's document step: the map a downloaded document describes, with its chunks laid out
// (no pictures yet) and the chunk files to fetch in order; null when the document cannot make a
// map (no grid, sizes or counts out of range, file names that are not plain names), with the
// reason in `problem` when given.
std::shared_ptr<Map> mapFromDocument(const std::string& name, const std::string& version,
                                     const std::vector<uint8_t>& bytes,
                                     std::vector<std::string>& chunkFiles,
                                     std::string* problem = nullptr);

// The car catalogue of a "/assets/cars.json" document, without its picture.
std::shared_ptr<Cars> carsFromDocument(const json::Value& doc);

}  // namespace world
