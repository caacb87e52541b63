// Depth order of props (a graph of footprint edges with keys between them) and of the frame's
// items (a stable insertion sort).
#include <gtest/gtest.h>

#include "render/fixture.h"

namespace {

world::Prop prop(const std::string& name, float fx, float fy, float fw, float fh, float z,
                 int x = 0, int y = 0, int w = 32, int h = 32) {
    world::Prop p;
    p.name = name;
    p.fp[0] = fx, p.fp[1] = fy, p.fp[2] = fw, p.fp[3] = fh;
    p.z = z;
    p.at[0] = x, p.at[1] = y;
    p.src[2] = w, p.src[3] = h;
    return p;
}

std::string names(const std::vector<world::Prop>& props) {
    std::string s;
    for (const world::Prop& p : props) s += p.name;
    return s;
}

render::Item item(float fx, float fy, float z, float key, int tag) {
    render::Item it;
    it.fp[0] = fx, it.fp[1] = fy, it.fp[2] = 6, it.fp[3] = 6;
    it.z = z;
    it.key = key;
    it.srcX = tag;
    return it;
}

std::string tags(const std::vector<render::Item>& items) {
    std::string s;
    for (const render::Item& it : items) s += static_cast<char>('a' + it.srcX);
    return s;
}

}  // namespace

TEST(SortProps, FootprintsOrderOverlappingPicturesAndKeysTheRest) {
    struct Case {
        const char* what;
        std::vector<world::Prop> in;
        const char* out;
    } cases[] = {
        {"same footprint and z: the later one first",
         {prop("a", 0, 0, 8, 8, 0), prop("b", 0, 0, 8, 8, 0)}, "ba"},
        {"higher z after",
         {prop("a", 0, 0, 8, 8, 2), prop("b", 0, 0, 8, 8, 1)}, "ba"},
        {"separate along u beats the key",
         {prop("a", 20, 0, 8, 100, 0), prop("b", 0, 50, 8, 8, 0)}, "ba"},
        {"separate along v",
         {prop("a", 0, 20, 8, 8, 0), prop("b", 0, 0, 8, 8, 0)}, "ba"},
        {"pictures that do not overlap come out by key",
         {prop("a", 50, 50, 8, 8, 0, 0), prop("b", 0, 0, 8, 8, 0, 100), prop("c", 20, 0, 8, 8, 0, 200)},
         "bca"},
        {"touching pictures do not overlap",
         {prop("a", 0, 20, 8, 8, 0, 0), prop("b", 0, 0, 8, 8, 0, 32)}, "ba"},
        {"a cycle is broken by the smallest key",
         // a before b (u), b before c (z), c before a (v): c has the smallest key
         {prop("a", 0, 10, 4, 4, 0), prop("b", 5, 0, 4, 30, 0), prop("c", 3, 0, 3, 4, 1)},
         "cab"},
    };
    for (Case& c : cases) EXPECT_EQ(names(render::sortProps(c.in)), c.out) << c.what;
    EXPECT_TRUE(render::sortProps({}).empty());
}

TEST(SortItems, FootprintsThenHeightThenKeyStably) {
    struct Case {
        const char* what;
        std::vector<render::Item> in;
        const char* out;
    } cases[] = {
        {"same footprint and height: larger key later",
         {item(0, 0, 0, 12, 0), item(1, 1, 0, 10, 1)}, "ba"},
        {"equal keys keep the scene's order",
         {item(0, 0, 0, 10, 0), item(1, 1, 0, 10, 1), item(0, 1, 0, 10, 2)}, "abc"},
        {"a seated figure (z 1) draws after a picture at height 0",
         {item(0, 0, 1, 0, 0), item(1, 1, 0, 50, 1)}, "ba"},
        {"separate along u",
         {item(10, 0, 0, 0, 0), item(0, 30, 0, 99, 1)}, "ba"},
        {"separate along v",
         {item(0, 10, 0, 0, 0), item(0, 0, 0, 99, 1)}, "ba"},
        {"a far item passes the ones it lies behind",
         {item(20, 20, 0, 40, 0), item(10, 10, 0, 20, 1), item(0, 0, 0, 0, 2)}, "cba"},
    };
    for (Case& c : cases) {
        render::sortItems(c.in);
        EXPECT_EQ(tags(c.in), c.out) << c.what;
    }
}
