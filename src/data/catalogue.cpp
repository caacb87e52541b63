// The wardrobe catalogue and the game text document.
#include "data/catalogue.h"

#include <cstdint>
#include <unordered_map>

namespace data {

// Filled by namedList in loadLooks; each is replaced wholesale on every successful load.
std::vector<Named> sexes, skins, vitiligo, hairStyles, hairColours, eyes, facial;
std::vector<std::string> heights, weights;
std::string vitiligoHex = "#f4dccb";
std::array<std::string, slotCount> slotNames;
std::vector<Item> items;
std::map<std::string, Npc> npcs;
Guide guide;
std::map<std::string, StyleGroup> styles;
json::Value gameDoc;

namespace {

// FNV-1a, 64 bits: the painter resolves seven slots of every look it paints.
struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view id) const {
        uint64_t h = 0xcbf29ce484222325ull;
        for (char c : id) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
        return static_cast<size_t>(h);
    }
};

// Maps each item id to its position in items; the transparent hash and equal_to<> let item() look
// up a string_view without building a std::string.
std::unordered_map<std::string, size_t, IdHash, std::equal_to<>> itemIndex;

Item readItem(const json::Value& v) {
    Item it;
    it.id = v.get("id").str();
    it.slot = v.get("slot").str();
    it.name = v.get("name").str();
    it.style = v.get("style").str();
    it.colour = v.get("colour").str();
    it.accent = v.get("accent").str();
    it.sleeves = v.get("sleeves").str();
    it.logo = v.get("logo").str();
    it.only = v.get("only").str();
    it.badge = v.get("badge").flag(false);
    it.slots = v.get("slots").asInt(0);
    const json::Value& price = v.get("price");
    // Any non-null price marks the item priced, even when coins and tb are missing and read as 0.
    it.priced = price.kind != json::KindNull;
    it.coins = price.get("coins").asInt(0);
    it.tb = price.get("tb").asInt(0);
    return it;
}

}  // namespace

std::vector<Named> namedList(const json::Value& v) {
    std::vector<Named> out;
    out.reserve(v.items().size());
    for (const json::Value& e : v.items()) {
        Named n;
        const json::Value& id = e.get("id");
        // A numeric id is truncated by asInt and mirrored as text, so 2.7 gives num 2 and id "2".
        if (id.kind == json::KindNumber) {
            n.num = id.asInt(0);
            n.id = std::to_string(n.num);
        } else {
            n.id = id.str();
        }
        n.name = e.get("name").str();
        n.hex = e.get("hex").str();
        out.push_back(std::move(n));
    }
    return out;
}

bool loadLooks(std::string_view looksText, std::string_view gameText) {
    json::Value doc = json::parse(looksText);
    // A null parse leaves every global untouched; any other document replaces them all, even when
    // it has no items.
    if (doc.kind == json::KindNull) return false;

    sexes = namedList(doc.get("sexes"));
    skins = namedList(doc.get("skins"));
    vitiligo = namedList(doc.get("vitiligo"));
    hairStyles = namedList(doc.get("hairStyles"));
    hairColours = namedList(doc.get("hairColours"));
    eyes = namedList(doc.get("eyes"));
    facial = namedList(doc.get("facial"));
    heights = json::stringList(doc.get("heights"));
    weights = json::stringList(doc.get("weights"));
    vitiligoHex = doc.get("vitiligoHex").str("#f4dccb");
    // A slot missing from slotNames gets an empty display name.
    for (int i = 0; i < slotCount; ++i) {
        slotNames[size_t(i)] = doc.get("slotNames").get(slotIds[size_t(i)]).str();
    }

    // Both are cleared together so the index never points at positions from an earlier load.
    items.clear();
    itemIndex.clear();
    for (const json::Value& e : doc.get("items").items()) items.push_back(readItem(e));
    for (size_t i = 0; i < items.size(); ++i) itemIndex[items[i].id] = i;  // later ids win

    npcs.clear();
    // members() keeps duplicate keys, so insert_or_assign lets the last duplicate npc win; a
    // missing name falls back to the id.
    for (const auto& [id, v] : doc.get("npcs").members()) {
        Npc npc;
        npc.name = v.get("name").str(id.c_str());
        npc.title = v.get("title").str();
        npc.pet = v.get("pet").str();
        npc.look = lookFromJson(v.get("look"));
        npcs.insert_or_assign(id, std::move(npc));
    }

    // Read separately from npcs: get returns the first "didev" member, and when there is none the
    // fallbacks and a look from null apply.
    const json::Value& didev = doc.get("npcs").get("didev");
    guide.look = lookFromJson(didev.get("look"));
    guide.name = didev.get("name").str("Didev");
    guide.title = didev.get("title").str("The Ambassador");

    styles.clear();
    for (const auto& [group, v] : doc.get("styles").members()) {
        if (v.kind != json::KindObject) continue;
        // Duplicate group keys append into the same group, since styles[group] reuses the existing
        // entry.
        StyleGroup& g = styles[group];
        for (const auto& [key, text] : v.members()) g.emplace_back(key, text.str());
    }

    // Parsed regardless of the catalogue and never affects the result; unparsable text leaves
    // gameDoc null.
    gameDoc = json::parse(gameText);
    return !items.empty();
}

const Item* item(std::string_view id) {
    if (id.empty()) return nullptr;
    auto it = itemIndex.find(id);
    // The pointer stays valid until the next loadLooks clears items.
    return it == itemIndex.end() ? nullptr : &items[it->second];
}

}  // namespace data
