// The wardrobe catalogue read from "/shared/looks.json" and the game text document read from
// "/shared/game.json". Loaded once at boot on the UI thread, read-only afterwards.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/json.h"
#include "data/look.h"

namespace data {

// The guide townsperson's record.
struct Guide {
    Look look;
    std::string name = "Didev";
    std::string title = "The Ambassador";
};

using StyleGroup = std::vector<std::pair<std::string, std::string>>;  // (key, text) in order

// Choice lists of the character creator.
extern std::vector<Named> sexes, skins, vitiligo, hairStyles, hairColours, eyes, facial;
extern std::vector<std::string> heights, weights;  // labels by index
extern std::string vitiligoHex;                     // "#f4dccb" until loaded
extern std::array<std::string, slotCount> slotNames;  // display name per outfit slot
extern std::vector<Item> items;                     // in document order
extern std::map<std::string, Npc> npcs;             // townsfolk by id
extern Guide guide;                                 // from the "didev" townsperson
extern std::map<std::string, StyleGroup> styles;    // style names by group
extern json::Value gameDoc;                         // the game text document; null until loaded

// Reads the catalogue and the game text; false (nothing changed) when the looks text is not
// JSON, false (catalogue emptied) when it has no items.
bool loadLooks(std::string_view looksText, std::string_view gameText);
const Item* item(std::string_view id);  // by id (the later of duplicates); null when unknown
std::vector<Named> namedList(const json::Value& v);  // choices from an array

}  // namespace data
