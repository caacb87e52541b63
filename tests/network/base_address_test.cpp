// The server base address.
#include "network/base_address.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

TEST(BaseAddress, StartsAtTheBuiltInDefault) {
    EXPECT_STREQ(net::defaultBase(), TC_DEFAULT_SERVER);
    // Checked in a freshly started copy of this program, since other tests move the address.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe death-test style re-runs this binary for this test alone, so baseUrl is read
    // before any other test calls setBase.
    EXPECT_EXIT(std::exit(net::baseUrl() == TC_DEFAULT_SERVER ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST(BaseAddress, SetBaseDropsEveryTrailingSlash) {
    struct Case {
        const char* in;
        const char* stored;
    } cases[] = {
        {"https://town.test", "https://town.test"},
        {"https://town.test///", "https://town.test"},
        {"/", ""},
        {"", ""},
        {" https://town.test/ ", " https://town.test/ "},  // nothing else is trimmed
        {"http://127.0.0.1:8080/x/", "http://127.0.0.1:8080/x"},
    };
    // Only trailing slashes go, all of them: "/" stores as empty, and inner or padded text is kept
    // byte for byte.
    for (const Case& c : cases) {
        net::setBase(c.in);
        EXPECT_EQ(net::baseUrl(), c.stored) << c.in;
    }
}

TEST(BaseAddress, ReadersOnOtherThreadsSeeWholeAddresses) {
    const std::string a = "https://a.test", b = "https://b.example.test/long/enough/path";
    net::setBase(a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        // Each reader copies baseUrl in a loop. Since b is much longer than a, a copy taken
        // mid-write would likely match neither string and be counted as torn.
        readers.emplace_back([&] {
            while (!stop) {
                std::string s = net::baseUrl();
                if (s != a && s != b) ++torn;
            }
        });
    }
    // 20000 alternating writes race the three readers before stop is set and the threads are
    // joined.
    for (int i = 0; i < 20000; ++i) net::setBase(i % 2 ? a : b);
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
