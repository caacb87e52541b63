// Look-ups in the shared "business" document and the reading of typed amounts. The shop panels,
// the bank, the bag's item names, trade prices, the pocket device and the place shops all read
// shop goods and kinds through here. UI thread only; before the document arrives every look-up
// finds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/json.h"

namespace game::business {

const json::Value& data();  // the "business" document, else null

// The good whose "id" equals id, searching each kind of "kinds" in order and each kind's "goods"
// in order; the first match wins. Null when there is none.
const json::Value* findGood(const std::string& id);
const json::Value* findKind(const std::string& id);  // the first kind whose "id" equals id
std::string kindType(const json::Value& kind);       // its "type", else "goods"

// The number in a typed amount: every digit in order, every other byte skipped, capped at
// 999999999, so "1,250 coins" reads 1250 and "-5" reads 5.
int64_t parseAmount(std::string_view text);

}  // namespace game::business
