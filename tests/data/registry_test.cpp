// The registry of shared documents.
#include "data/registry.h"

#include <gtest/gtest.h>

namespace {

// A body that doesn't parse as JSON is stored as null. A second store under the same name replaces
// the first, and names are case-sensitive.
TEST(Registry, StoreAndLookUp) {
    EXPECT_EQ(data::doc("never").kind, json::KindNull);
    data::store("broken", "<html>error</html>");
    EXPECT_EQ(data::doc("broken").kind, json::KindNull);
    data::store("pets", R"({"kinds":["cat"]})");
    data::store("pets", R"({"kinds":["dog"]})");
    EXPECT_EQ(data::doc("pets").get("kinds").at(0).str(), "dog");
    EXPECT_EQ(data::doc("Pets").kind, json::KindNull);
}

}  // namespace
