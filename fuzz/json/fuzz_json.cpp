// Feeds arbitrary bytes to the parser, then writes what it read back as JSON text with the
// writer's string and number formats, parses that again and checks that the same value comes
// back. Also exercises every accessor on every value, the way the readers of server messages do.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/json.h"
#include "data/json_text.h"
#include "data/json_write.h"

namespace {

bool same(const json::Value& a, const json::Value& b) {
    if (a.kind == json::KindNumber && !std::isfinite(a.number)) return b.kind == json::KindNull;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case json::KindBool: return a.boolean == b.boolean;
        case json::KindNumber: return a.number == b.number;
        case json::KindString: return a.text == b.text;
        case json::KindArray:
            if (a.elements.size() != b.elements.size()) return false;
            for (size_t i = 0; i < a.elements.size(); ++i)
                if (!same(a.elements[i], b.elements[i])) return false;
            return true;
        case json::KindObject:
            if (a.entries.size() != b.entries.size()) return false;
            for (size_t i = 0; i < a.entries.size(); ++i) {
                if (a.entries[i].first != b.entries[i].first) return false;
                if (!same(a.entries[i].second, b.entries[i].second)) return false;
            }
            return true;
        default: return true;
    }
}

void touch(const json::Value& v, int depth) {
    volatile double sink = v.num(1.5) + v.asInt(7) + v.flag(true) + double(v.size()) +
                           double(v.str().size() + v.str("x").size()) + v.at(-1).num(0) +
                           v.at(0u).num(0) + v.get("t").num(0);
    (void)sink;
    if (depth > 64) return;
    for (const json::Value& e : v.items()) touch(e, depth + 1);
    for (const json::Entry& e : v.members()) touch(e.second, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* first = reinterpret_cast<const char*>(data);
    json::Cursor c{first, first + size};
    json::Value v = json::parseValue(c);
    if (c.pos < first || c.pos > c.end) std::abort();  // the cursor stays in range
    touch(v, 0);

    // A number agrees with the C library's conversion of the same scanned text (this process
    // runs in the "C" locale).
    if (v.kind == json::KindNumber && size > 0 && first[0] != ' ' && first[0] != '\t' &&
        first[0] != '\n' && first[0] != '\r') {
        const std::string scanned(first, c.pos);
        const double expected = std::strtod(scanned.c_str(), nullptr);
        if (!(v.number == expected && std::signbit(v.number) == std::signbit(expected))) std::abort();
    }

    const std::string text = json::test::show(v);
    json::Value back = json::parse(text);
    if (!same(v, back)) std::abort();
    if (json::numberText(back.num(0)).empty()) std::abort();

    json::Value copy = v;  // deep copy and set on whatever kind came out
    copy.set("k", json::stringValue(std::string(text.substr(0, 8))));
    if (copy.kind != json::KindObject || copy.get("k").kind != json::KindString) std::abort();
    return 0;
}
