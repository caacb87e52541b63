// What the things of a trade are worth, from the catalogue prices of the shared documents. For
// display only: nothing here is sent. Sums and products saturate at the int64 limits, so a
// huge count from the server shows as the largest worth rather than a wrapped negative one.
#include <limits>

#include "data/catalogue.h"
#include "game/bag/bag.h"
#include "game/business/goods.h"
#include "game/core/helpers.h"
#include "game/homes/decor.h"
#include "game/pets/pets.h"
#include "game/trade/trade.h"
#include "interface/sheet_widgets.h"

namespace game::trade {

// Overflow of a sum needs both operands to share a sign, so the sign of b alone gives the
// direction: INT64_MAX - 1 plus 5 gives the maximum, and INT64_MIN + 1 plus -5 gives the minimum.
int64_t addSat(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// On overflow the result takes the sign the exact product would have. Different signs give the
// minimum and equal signs the maximum, so a count of 4e18 at price 10 shows as the largest worth.
int64_t mulSat(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

Price operator+(Price a, Price b) { return {addSat(a.coins, b.coins), addSat(a.tb, b.tb)}; }

// An id starting with "good:" is a business good, looked up without that five-character prefix.
// Any other id is a decor material, and an id found in neither is worth 0.
int64_t unitPrice(const std::string& itemId) {
    if (bag::hasPrefix(itemId, "good:")) {
        const json::Value* good = business::findGood(itemId.substr(5));
        return good ? wholeNumber(good->get("price").num(0)) : 0;
    }
    const json::Value* material = decor::findMaterial(itemId);
    return material ? wholeNumber(material->get("price").num(0)) : 0;
}

Price piecePrice(const std::string& furnitureId, const std::string& finishId) {
    const json::Value* def = decor::findFurniture(furnitureId);
    if (!def) return {};
    const json::Value& price = def->get("price");
    // A fixed catalogue price wins. Only a null "price" falls through to the recipe sum below.
    if (price.kind != json::KindNull)
        return {wholeNumber(price.get("coins").num(0)), wholeNumber(price.get("tb").num(0))};
    // The finish picks the recipe, and the material costs add to coins only, so tb stays 0.
    // Example: 3 planks at 20 and 2 nails at 5 give 70 coins.
    Price p;  // a crafted piece: what its materials cost
    for (const auto& [material, count] : decor::recipeText(*def, finishId))
        p.coins = addSat(p.coins, mulSat(count, unitPrice(material)));
    return p;
}

Price clothesPrice(const std::string& itemId) {
    const data::Item* item = data::item(itemId);
    return item ? Price{item->coins, item->tb} : Price{};
}

Price petPrice(const std::string& speciesId) {
    const json::Value* sp = pets::species(speciesId);
    if (!sp) return {};
    const json::Value& price = sp->get("price");
    return {wholeNumber(price.get("coins").num(0)), wholeNumber(price.get("tb").num(0))};
}

Price worth(const json::Value& side) {
    // The side's own coins and tb are the start, and each kind then adds in. Non-string clothes
    // entries are skipped, and anything the catalogue lacks adds nothing.
    Price p{wholeNumber(side.get("coins").num(0)), wholeNumber(side.get("tb").num(0))};
    for (const json::Entry& e : side.get("materials").members())
        p.coins = addSat(p.coins, mulSat(wholeNumber(e.second.num(0)), unitPrice(e.first)));
    for (const json::Value& piece : side.get("pieces").items())
        p = p + piecePrice(piece.get("item").str(), piece.get("finish").str());
    for (const json::Value& c : side.get("clothes").items())
        if (c.kind == json::KindString) p = p + clothesPrice(c.str());
    for (const json::Value& pet : side.get("pets").items()) p = p + petPrice(pet.get("species").str());
    return p;
}

// The TB part appears only when it is nonzero: {500, 0} shows just the coin part.
std::string priceText(Price p) {
    std::string out = thousands(p.coins) + " coins";
    if (p.tb != 0) out += " + " + thousands(p.tb) + " TB";
    return out;
}

}  // namespace game::trade
