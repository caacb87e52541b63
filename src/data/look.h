// A citizen's or townsperson's appearance, its JSON forms and its picture-cache key, and the
// records of the wardrobe catalogue (catalogue.h holds the catalogue itself).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/json.h"

namespace data {

// Outfit slots, by index; this order holds wherever a slot index is used.
enum Slot { SlotTop = 0, SlotBottom, SlotShoes, SlotHat, SlotGlasses, SlotExtra, SlotBag };
inline constexpr int slotCount = 7;
inline constexpr std::array<const char*, slotCount> slotIds = {"top",   "bottom", "shoes", "hat",
                                                               "glasses", "extra", "bag"};

// A figure's appearance; the avatar painter turns it into pixels.
struct Look {
    std::string sex = "male";  // "male" or "female"
    int height = 2;            // index into the "heights" labels
    int weight = 1;            // index into the "weights" labels
    int skin = 2;              // skin tone index
    int vitiligo = 0;          // vitiligo pattern index, 0 none
    std::string hair = "short";  // hair style id
    int hairColour = 1;          // hair colour index
    int eyes = 0;                // eye colour index
    std::string facial = "none";  // facial hair id
    std::string tights;           // tights id, empty for none
    std::string streaks;          // hair streaks id, empty for none
    std::array<std::string, slotCount> outfit = {"tee-white", "jeans-blue", "shoes-black"};
                                  // item id per slot; empty means nothing worn
};

// One choice of a wardrobe list (sexes, skins, hair styles, colours, eyes, facial hair).
struct Named {
    std::string id;    // a numeric id as its decimal text
    int num = 0;       // the numeric id; 0 when the id was text
    std::string name;  // display name
    std::string hex;   // colour text as the document gives it, e.g. "#a0522d"
};

// One wardrobe piece of the catalogue.
struct Item {
    std::string id, slot, name, style, colour, accent, sleeves, logo, only;
    int slots = 0;
    bool badge = false;
    int coins = 0;        // price in coins
    int tb = 0;           // price in the premium currency
    bool priced = false;  // the document gave a "price"
};

// One townsperson of the catalogue.
struct Npc {
    std::string name, title;
    Look look;
    std::string pet;
};

Look defaultHair(const std::string& sex);     // default look; hair "long" for "female"
Look lookFromJson(const json::Value& v);       // forgiving: missing or mistyped members keep defaults
std::string lookToJson(const Look& look);      // JSON object text (without tights and streaks)
std::string outfitToJson(const Look& look);    // JSON object of the seven slots, empty ones null
std::string lookKey(const Look& look);         // "|"-joined fields: the picture-cache key
int slotIndex(const std::string& name);        // 0..6 for "top".."bag", else -1

}  // namespace data
