// The furniture catalogue: the shared document "home" kept for the run and its look-ups. The
// first entry with an id wins: furniture through an index made when the catalogue arrives, the
// other lists by a scan in document order. Wrong kinds in the data read as empty, 0 or "".
#include "game/homes/decor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace game::decor {

namespace {

json::Value gCatalogue;
// Furniture by id, the first entry of each id; the keys are the catalogue's own texts.
std::unordered_map<std::string_view, const json::Value*> gFurnitureById;
uint64_t gGeneration = 0;

const json::Value* firstWithId(const json::Value& list, const std::string& id) {
    for (const json::Value& e : list.items())
        if (e.get("id").str() == id) return &e;
    return nullptr;
}

// Cuts the list an entry's get(key) reads to its first `bound` elements; true when it was longer.
bool cut(json::Value& entry, const char* key, size_t bound) {
    for (json::Entry& member : entry.entries) {
        if (member.first != key) continue;
        std::vector<json::Value>& list = member.second.elements;
        if (member.second.kind != json::KindArray || list.size() <= bound) return false;
        list.resize(bound);
        return true;
    }
    return false;
}

}  // namespace

bool setCatalogue(std::string_view homeDocument) {
    gCatalogue = json::parse(homeDocument);
    gFurnitureById.clear();
    ++gGeneration;
    // Every placed piece's seats and display points are made at each rebuild, and a shop's
    // display points are read by its goods: an entry brings its first few of each.
    size_t cutEntries = 0;
    for (json::Entry& member : gCatalogue.entries) {
        if (member.first != "furniture") continue;
        for (json::Value& e : member.second.elements) {
            const bool seats = cut(e, "seats", kMaxSeats);
            const bool displays = cut(e, "displays", kMaxDisplays);
            cutEntries += seats || displays;
        }
        break;  // the member get() reads: the first of that name
    }
    if (cutEntries > 0)
        std::fprintf(stderr,
                     "homes: %zu furniture entries list more than %zu seats or %zu displays; "
                     "their first ones are read\n",
                     cutEntries, kMaxSeats, kMaxDisplays);
    for (const json::Value& e : gCatalogue.get("furniture").items())
        gFurnitureById.try_emplace(e.get("id").str(), &e);
    const json::Value& furniture = gCatalogue.get("furniture");
    return (furniture.kind == json::KindArray || furniture.kind == json::KindObject) &&
           furniture.size() > 0;
}

const json::Value& catalogue() { return gCatalogue; }
uint64_t catalogueGeneration() { return gGeneration; }

const json::Value* findFurniture(const std::string& id) {
    const auto found = gFurnitureById.find(id);
    return found == gFurnitureById.end() ? nullptr : found->second;
}

const json::Value* findMaterial(const std::string& id) {
    return firstWithId(gCatalogue.get("materials"), id);
}

const std::vector<json::Value>& finishesOf(const json::Value& entry) {
    static const std::vector<json::Value> none;
    const json::Value& name = entry.get("finish");
    if (name.kind != json::KindString) return none;
    return gCatalogue.get("finishes").get(name.text).items();
}

const json::Value* findFinish(const json::Value& entry, const std::string& finishId) {
    for (const json::Value& f : finishesOf(entry))
        if (f.get("id").str() == finishId) return &f;
    return nullptr;
}

bool isWall(const json::Value& entry) { return entry.get("kind").str() == "wall"; }
bool isRug(const json::Value& entry) { return entry.get("kind").str() == "rug"; }
bool blocksWalking(const json::Value& entry) { return !isWall(entry) && !isRug(entry); }

std::vector<const json::Value*> allFurniture() {
    std::vector<const json::Value*> out;
    for (const json::Value& e : gCatalogue.get("furniture").items()) out.push_back(&e);
    return out;
}

std::map<std::string, int32_t> recipeText(const json::Value& entry, const std::string& finishId) {
    std::map<std::string, int32_t> needs;
    for (const auto& [material, count] : entry.get("recipe").members())
        needs[material] = count.asInt(0);
    if (const json::Value* finish = findFinish(entry, finishId)) {
        const json::Value& paint = finish->get("paint");
        // A finish with "paint" 0 still names paint; one whose paint is null adds nothing.
        if (paint.kind != json::KindNull) {
            const int64_t sum = int64_t{needs["paint"]} + paint.asInt(0);
            needs["paint"] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        }
    }
    return needs;
}

std::string defaultView(const std::string& layoutId) {
    const json::Value* layout = firstWithId(gCatalogue.get("layouts"), layoutId);
    if (!layout || layout->get("view").kind != json::KindString) return "street";
    return layout->get("view").text;
}

}  // namespace game::decor
