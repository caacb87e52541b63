/*
 * Finds goods and kinds by walking the "business" document's "kinds" array from data() on every
 * call, keeping nothing between calls. parseAmount reads a typed amount into a non-negative number
 * with a fixed ceiling.
 */
#include "game/business/goods.h"

#include <algorithm>

#include "data/registry.h"

namespace game::business {

namespace {

// Only a string "id" can match, so a good whose id is a number is never found.
bool hasId(const json::Value& v, const std::string& id) {
    const json::Value& own = v.get("id");
    return own.kind == json::KindString && own.text == id;
}

}  // namespace

const json::Value& data() { return data::doc("business"); }

const json::Value* findGood(const std::string& id) {
    for (const json::Value& kind : data().get("kinds").items())
        for (const json::Value& good : kind.get("goods").items())
            if (hasId(good, id)) return &good;
    return nullptr;
}

const json::Value* findKind(const std::string& id) {
    for (const json::Value& kind : data().get("kinds").items())
        if (hasId(kind, id)) return &kind;
    return nullptr;
}

std::string kindType(const json::Value& kind) {
    return kind.get("type").str("goods");
}

int64_t parseAmount(std::string_view text) {
    // Capping at each digit keeps value*10+9 at no more than 9999999999, so int64 never overflows
    // however many digits follow: "12345678901" reads 999999999.
    constexpr int64_t kMost = 999999999;
    int64_t value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), kMost);
    return value;
}

}  // namespace game::business
