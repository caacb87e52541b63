// Map, car and sprite-sheet loading through the cached downloads (the document step of a map
// is in map_document.cpp).
//
//   [SECTION] Map pictures    the shared load state and the picture callbacks
//   [SECTION] Cars and sheets
#include "world/loader.h"

#include <algorithm>

#include "data/names.h"
#include "network/net.h"
#include "world/textures.h"

namespace world {
namespace {

const std::string kMapFolder = "/assets/maps/";

// A downloaded picture as a texture, keeping its size and pixels beside it.
void takePicture(net::Pixels& pic, plat::Tex& tex, int32_t& width, int32_t& height,
                 std::vector<uint8_t>& pixels) {
    tex = makeTexture(pic.rgba.data(), pic.width, pic.height);
    width = pic.width;
    height = pic.height;
    pixels = std::move(pic.rgba);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Map pictures
// ---------------------------------------------------------------------------------------------

namespace {

// One map load's state, shared by all of its picture callbacks.
struct Pending {
    std::shared_ptr<Map> map;
    int32_t remaining = 0;  // pictures still to answer, plus one for the atlas step
    bool failed = false;
    int64_t pixels = 0;     // of the pictures kept so far
    MapDone done;

    // A picture that arrived is kept only while all of the map's pictures stay within the
    // budget; past it the load fails and nothing more is kept.
    bool keep(const net::Pixels& pic) {
        const int64_t n = int64_t(std::max(pic.width, 0)) * std::max(pic.height, 0);
        if (failed || n > kMaxMapPixels - pixels) {
            failed = true;
            return false;
        }
        pixels += n;
        return true;
    }

    void arrive() {
        if (--remaining > 0) return;
        if (failed) {
            map->releaseTextures();
            map.reset();  // nothing keeps a failed map
            done(nullptr);
        } else {
            done(std::move(map));
        }
    }
};

void loadDocument(const std::string& name, const std::string& version, MapDone done) {
    net::fetch(kMapFolder + name + ".json", version,
               [name, version, done = std::move(done)](bool ok, std::vector<uint8_t>& bytes) {
        if (!ok) return done(nullptr);
        std::vector<std::string> files;
        std::shared_ptr<Map> map = mapFromDocument(name, version, bytes, files);
        if (!map) return done(nullptr);

        auto pending = std::make_shared<Pending>();
        pending->map = map;
        pending->remaining = static_cast<int32_t>(files.size()) + 1;
        pending->done = done;
        const bool town = map->kind == "town";
        for (size_t i = 0; i < files.size(); ++i) {
            net::picture(kMapFolder + files[i], version, [pending, i, town](bool ok, net::Pixels& pic) {
                if (ok && pending->keep(pic)) {
                    Chunk& chunk = pending->map->chunks[i];
                    if (town) takePicture(pic, chunk.tex, chunk.width, chunk.height, chunk.pixels);
                    else chunk.tex = makeTexture(pic.rgba.data(), pic.width, pic.height);
                } else {
                    pending->failed = true;
                }
                pending->arrive();
            });
        }
        const std::string& atlas = map->doc.get("atlas").str();
        if (atlas.empty()) return pending->arrive();
        net::picture(kMapFolder + atlas, version, [pending](bool ok, net::Pixels& pic) {
            if (ok && pending->keep(pic)) {
                Map& m = *pending->map;
                takePicture(pic, m.atlas, m.atlasWidth, m.atlasHeight, m.atlasPixels);
            } else {
                pending->failed = true;
            }
            pending->arrive();
        });
    });
}

// A name that is not a plain file name fails like a missing file, without a request, and as
// every load does: later, at the start of a frame.
bool refusedName(const std::string& name, const std::function<void()>& fail) {
    if (data::safePathName(name)) return false;
    net::postCompletion(fail);
    return true;
}

}  // namespace

void loadMap(const std::string& name, MapDone done) {
    if (refusedName(name, [done] { done(nullptr); })) return;
    net::fetch(kMapFolder + "index.json", "",
               [name, done = std::move(done)](bool ok, std::vector<uint8_t>& bytes) mutable {
        // A missing or broken index only costs the cache: the document comes without a version.
        json::Value index;
        if (ok) index = json::parseRange(bytes.data(), bytes.data() + bytes.size());
        std::string version;
        for (const json::Entry& e : index.members()) {
            if (e.first == name) {
                version = e.second.get("version").str();
                break;
            }
        }
        loadDocument(name, version, std::move(done));
    });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cars and sheets
// ---------------------------------------------------------------------------------------------

Cars::~Cars() { freeTexture(image); }
SheetFile::~SheetFile() { freeTexture(image); }

std::shared_ptr<Cars> carsFromDocument(const json::Value& doc) {
    auto cars = std::make_shared<Cars>();
    for (const json::Entry& kind : doc.get("frames").members()) {
        for (const json::Entry& facing : kind.second.members()) {
            const json::Value& f = facing.second;
            cars->frames[kind.first][facing.first] = {f.at(0).asInt(0), f.at(1).asInt(0), f.at(2).asInt(0),
                                                      f.at(3).asInt(0), f.at(4).asInt(0), f.at(5).asInt(0)};
        }
    }
    for (const json::Entry& size : doc.get("emergency").members()) {
        cars->sizes[size.first] = {static_cast<float>(size.second.get("length").num(28)),
                                   static_cast<float>(size.second.get("width").num(12))};
    }
    return cars;
}

void loadCars(std::function<void(std::shared_ptr<Cars>)> done) {
    net::fetch("/assets/cars.json", "", [done = std::move(done)](bool ok, std::vector<uint8_t>& bytes) {
        if (!ok) return done(nullptr);
        const json::Value doc = json::parseRange(bytes.data(), bytes.data() + bytes.size());
        std::shared_ptr<Cars> cars = carsFromDocument(doc);
        if (!data::safePathName(doc.get("image").str())) return done(nullptr);
        net::picture("/assets/" + doc.get("image").str(), doc.get("version").str(),
                     [cars, done](bool ok, net::Pixels& pic) {
            if (!ok) return done(nullptr);
            takePicture(pic, cars->image, cars->imageWidth, cars->imageHeight, cars->imagePixels);
            cars->ready = true;
            done(cars);
        });
    });
}

void loadSheetFile(const std::string& name, std::function<void(std::shared_ptr<SheetFile>)> done) {
    if (refusedName(name, [done] { done(nullptr); })) return;
    net::fetch("/assets/" + name + ".json", "", [done = std::move(done)](bool ok, std::vector<uint8_t>& bytes) {
        if (!ok) return done(nullptr);
        auto sheet = std::make_shared<SheetFile>();
        sheet->doc = json::parseRange(bytes.data(), bytes.data() + bytes.size());
        if (!data::safePathName(sheet->doc.get("image").str())) return done(nullptr);
        net::picture("/assets/" + sheet->doc.get("image").str(), sheet->doc.get("version").str(),
                     [sheet, done](bool ok, net::Pixels& pic) {
            if (!ok) return done(nullptr);
            takePicture(pic, sheet->image, sheet->imageWidth, sheet->imageHeight, sheet->imagePixels);
            done(sheet);
        });
    });
}

}  // namespace world
