// Depth order of props (a graph of footprint edges with keys between them) and of the frame's
// items (a stable insertion sort).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

// The order by pairwise edges, as the rule reads: one edge per overlapping pair, then the free
// prop with the smallest key, the smallest key of all to break a cycle.
std::vector<int> pairwiseOrder(const std::vector<world::Prop>& p) {
    const size_t n = p.size();
    std::vector<std::vector<size_t>> after(n);
    std::vector<int> in(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const auto& a = p[i];
            const auto& b = p[j];
            if (!(int64_t{b.at[0]} < int64_t{a.at[0]} + a.src[2] && int64_t{a.at[0]} < int64_t{b.at[0]} + b.src[2] &&
                  int64_t{b.at[1]} < int64_t{a.at[1]} + a.src[3] && int64_t{a.at[1]} < int64_t{b.at[1]} + b.src[3]))
                continue;
            const bool iFirst = render::drawsBefore(a.fp, a.z, b.fp, b.z);
            after[iFirst ? i : j].push_back(iFirst ? j : i);
            ++in[iFirst ? j : i];
        }
    const auto key = [&](size_t i) {
        const float k = p[i].fp[0] + p[i].fp[1] + 0.001f * p[i].z;
        return std::isnan(k) ? INFINITY : k;
    };
    std::vector<bool> taken(n, false);
    std::vector<int> out;
    for (size_t step = 0; step < n; ++step) {
        size_t best = n;
        for (int pass = 0; pass < 2 && best == n; ++pass)
            for (size_t i = 0; i < n; ++i)
                if (!taken[i] && (pass == 1 || in[i] == 0) && (best == n || key(i) < key(best))) best = i;
        taken[best] = true;
        for (size_t later : after[best])
            if (!taken[later]) --in[later];
        out.push_back(p[best].owner);
    }
    return out;
}

std::vector<int> owners(const std::vector<world::Prop>& props) {
    std::vector<int> out;
    for (const world::Prop& p : props) out.push_back(p.owner);
    return out;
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

TEST(SortProps, StacksOfCopiesKeepThePairwiseOrder) {
    struct Case {
        const char* what;
        std::vector<world::Prop> in;
        const char* out;
    } cases[] = {
        {"copies on one spot: the later first", {prop("a", 0, 0, 8, 8, 0), prop("b", 0, 0, 8, 8, 0),
                                                 prop("c", 0, 0, 8, 8, 0)}, "cba"},
        {"a prop behind a stack goes first wherever it is listed",
         {prop("a", 10, 0, 8, 8, 0), prop("b", 0, 0, 8, 8, 0), prop("c", 10, 0, 8, 8, 0)}, "bca"},
        {"copies with a footprint in a tie with another prop: list order decides each pair",
         {prop("a", 0, 0, 8, 8, 0), prop("b", 2, 2, 8, 8, 0, 4), prop("c", 0, 0, 8, 8, 0)}, "cba"},
        {"copies of an empty footprint: the earlier first",
         {prop("a", 0, 0, 0, 0, 0), prop("b", 0, 0, 0, 0, 0)}, "ab"},
    };
    for (Case& c : cases) EXPECT_EQ(names(render::sortProps(c.in)), c.out) << c.what;

    // Lists drawn from a few shapes, so that copies, ties, cycles and empty pictures meet.
    const world::Prop shapes[] = {
        prop("", 0, 0, 8, 8, 0), prop("", 0, 0, 8, 8, 1), prop("", 10, 0, 8, 8, 0),
        prop("", 4, 4, 8, 8, 0, 8, 4), prop("", 0, 10, 4, 4, 0), prop("", 5, 0, 4, 30, 0),
        prop("", 3, 0, 3, 4, 1), prop("", 0, 0, 0, 8, 0), prop("", 0, 0, 8, 8, 0, 0, 0, 0, 32),
        prop("", 0, 0, 8, 8, 0, 100, 100),
        // A footprint of negative width that goes before the first shape's, which goes before
        // it: the list order decides, the earlier first; and one of NaN, which ties with all.
        prop("", 8, 0, -8, 8, 0), prop("", NAN, 0, 8, 8, 0, 2, 2)};
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<world::Prop> in;
        const int n = 1 + static_cast<int>(rng() % 40);
        const size_t kinds = 2 + rng() % std::size(shapes);
        for (int i = 0; i < n; ++i) {
            in.push_back(shapes[rng() % std::min(kinds, std::size(shapes))]);
            in.back().owner = i;
        }
        ASSERT_EQ(owners(render::sortProps(in)), pairwiseOrder(in)) << "round " << round;
    }
}

// 100,000 copies on one spot (a hostile room) sort without a pair between them.
TEST(SortProps, AHundredThousandCopiesOnOneSpot) {
    std::vector<world::Prop> in(100000, prop("", 6, 4, 24, 16, 0));
    for (int i = 0; i < 100000; ++i) in[i].owner = i;
    in.push_back(prop("", 40, 4, 8, 8, 0));
    in.back().owner = -1;
    const std::vector<int> out = owners(render::sortProps(std::move(in)));
    ASSERT_EQ(out.size(), 100001u);
    EXPECT_EQ(out[0], 99999);
    EXPECT_EQ(out[99999], 0);
    EXPECT_EQ(out[100000], -1) << "the prop in front of the stack comes last";
}

// Stacks of copies on one spot that tie with each other (a hostile room): 100,000 shops and
// benches in turn, or five pictures a pixel apart in turn. The list order decides every pair
// between them, the later first, and they sort without a pair between their props.
TEST(SortProps, StacksThatTieOnOneSpot) {
    struct Case {
        const char* what;
        std::vector<world::Prop> kinds;
    } cases[] = {
        {"shops and benches", {prop("", 48, 32, 24, 16, 0, 60, 26, 96, 64), prop("", 48, 32, 16, 8, 0, 84, 46, 32, 16)}},
        {"five pictures a pixel apart",
         {prop("", 48, 32, 24, 16, 0, 60, 26, 96, 64), prop("", 48, 32, 24, 16, 0, 61, 26, 96, 64),
          prop("", 48, 32, 24, 16, 0, 62, 26, 96, 64), prop("", 48, 32, 24, 16, 0, 63, 26, 96, 64),
          prop("", 48, 32, 24, 16, 0, 64, 26, 96, 64)}},
    };
    for (const Case& c : cases) {
        // Listed first and with the smallest key, but in front of them all.
        std::vector<world::Prop> in{prop("", 72, 0, 8, 8, 0, 90, 40)};
        in.front().owner = -1;
        std::vector<int> want;
        for (int i = 0; i < 100000; ++i) {
            in.push_back(c.kinds[i % c.kinds.size()]);
            in.back().owner = i;
            want.push_back(99999 - i);
        }
        want.push_back(-1);
        EXPECT_EQ(owners(render::sortProps(std::move(in))), want) << c.what;
    }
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
