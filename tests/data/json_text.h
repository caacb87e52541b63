// Test helper: the compact JSON text of a parsed value, written with the writer's quote and
// number formats, so a whole tree compares against one line of text.
#pragma once

#include <string>

#include "data/json.h"
#include "data/json_write.h"

namespace json::test {

inline std::string show(const json::Value& v) {
    switch (v.kind) {
        case json::KindBool: return v.boolean ? "true" : "false";
        case json::KindNumber: return json::numberText(v.number);
        case json::KindString: return json::quote(v.text);
        case json::KindArray: {
            std::string out = "[";
            for (const json::Value& e : v.elements) out += (out.size() > 1 ? "," : "") + show(e);
            return out + "]";
        }
        case json::KindObject: {
            std::string out = "{";
            for (const json::Entry& e : v.entries)
                out += (out.size() > 1 ? "," : "") + json::quote(e.first) + ":" + show(e.second);
            return out + "}";
        }
        default: return "null";
    }
}

}  // namespace json::test
