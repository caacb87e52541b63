// The registry of shared documents.
#include "data/registry.h"

#include <map>

namespace data {

namespace {

// The map is a function-local static, built on first use; std::less<> lets find take a string_view
// key without building a std::string.
std::map<std::string, json::Value, std::less<>>& registry() {
    static std::map<std::string, json::Value, std::less<>> docs;
    return docs;
}

}  // namespace

void store(const std::string& name, std::string_view text) {
    json::Value v = json::parse(text);
    registry()[name] = std::move(v);
}

const json::Value& doc(const std::string& name) {
    const auto& docs = registry();
    auto it = docs.find(name);
    // An unknown name gives the shared null value.
    return it == docs.end() ? json::Value::null() : it->second;
}

}  // namespace data
