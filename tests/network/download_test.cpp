// Downloads and the disk cache, against the town server's static files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <fstream>
#include <thread>

#include "network/base_address.h"
#include "network/net.h"
#include "support/town.h"
#include "platform/platform.h"

using namespace testing_town;

namespace {

// A black PNG of w x h pixels at one bit per pixel, its rows deflated one at a time so that a
// huge picture costs the test neither the memory nor much of a file.
std::string blackPng(uint32_t w, uint32_t h) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        const std::string typed = type + data;
        out += typed;
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                 uInt(typed.size()))));
    };
    std::string header;
    be32(header, w);
    be32(header, h);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, no interlace

    const std::string row(1 + (w + 7) / 8, '\0');  // filter 0 and the row's bits
    z_stream z{};
    deflateInit(&z, 9);
    std::string packed;
    std::vector<unsigned char> buffer(1 << 16);
    for (uint32_t y = 0; y <= h; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = y < h ? uInt(row.size()) : 0;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            packed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);

    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class Download : public ::testing::Test {
protected:
    void SetUp() override {
        startNet();
        net::setBase(town.url());
    }
    void TearDown() override { stopNet(); }

    std::pair<bool, std::vector<uint8_t>> fetch(const std::string& path, const std::string& v) {
        bool done = false;
        std::pair<bool, std::vector<uint8_t>> got;
        net::fetch(path, v, [&](bool ok, std::vector<uint8_t>& bytes) {
            got = {ok, bytes};
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return got;
    }
    std::pair<bool, net::Pixels> picture(const std::string& path, const std::string& v) {
        bool done = false;
        std::pair<bool, net::Pixels> got;
        net::picture(path, v, [&](bool ok, net::Pixels& p) {
            got = {ok, p};
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return got;
    }
    static void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    Town town;
};

TEST_F(Download, VersionQueryAndNoHeaders) {
    struct Case {
        const char* path;
        const char* version;
        const char* query;
    };
    const Case cases[] = {{"/bytes", "", ""}, {"/bytes", "7", "v=7"}, {"/bytes?n=3", "7", "n=3&v=7"}};
    net::setToken("tok");  // even signed in, downloads carry no header lines
    for (const Case& c : cases) {
        const std::string v = *c.version ? uniqueName(c.version) : "";
        fetch(c.path, v);
        const json::Value req = town.requests("/bytes").at(town.requests("/bytes").size() - 1);
        std::string want = c.query;
        if (!v.empty()) want.replace(want.find('7'), 1, v);
        EXPECT_EQ(req.get("query").str(), want) << c.path;
        EXPECT_FALSE(hasHeader(req, "Authorization"));
        EXPECT_FALSE(hasHeader(req, "Accept"));
    }
}

TEST_F(Download, FailuresAndTheLastError) {
    struct Case {
        const char* fault;  // on /shared/pets.json, or nullptr for the 404 path
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, "/shared/nothing.json", "/shared/nothing.json: HTTP 404"},
        {R"({"path":"/shared/pets.json","status":200,"body":"","times":1})", "/shared/pets.json",
         "/shared/pets.json: empty"},
        {R"({"path":"/shared/pets.json","drop":true,"times":2})", "/shared/pets.json",
         "/shared/pets.json: no answer"},
    };
    for (const Case& c : cases) {
        if (c.fault) town.control("fault", c.fault);
        auto [ok, bytes] = fetch(c.path, "");
        EXPECT_FALSE(ok) << c.path;
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(net::lastError(), c.error);
    }
}

TEST_F(Download, CacheIsUsedWithTheServerStopped) {
    const std::string v = uniqueName("v");
    auto [ok, bytes] = fetch("/shared/pets.json", v);
    ASSERT_TRUE(ok);
    town.stop();
    auto [again, cached] = fetch("/shared/pets.json", v);
    EXPECT_TRUE(again);
    EXPECT_EQ(cached, bytes);
    EXPECT_FALSE(fetch("/shared/pets.json", "").first);  // no version: never from the cache
}

// Small cache files are read at once and large ones on a worker; both answer only from a pump.
TEST_F(Download, CacheHitsOfAnySizeAnswerFromThePump) {
    town.stop();
    for (const size_t size : {size_t{5}, size_t{300} << 10}) {
        const std::string v = uniqueName("v");
        const std::string content(size, 'x');
        writeFile(net::cachePath("/shared/big.json", v), content);
        bool done = false, ok = false;
        std::vector<uint8_t> got;
        net::fetch("/shared/big.json", v, [&](bool good, std::vector<uint8_t>& bytes) {
            ok = good;
            got = bytes;
            done = true;
        });
        EXPECT_FALSE(done) << size;  // never inside the call
        ASSERT_TRUE(pumpUntil([&] { return done; })) << size;
        EXPECT_TRUE(ok);
        EXPECT_EQ(std::string(got.begin(), got.end()), content);
    }
}

TEST_F(Download, ACutBodyIsNotCached) {
    const std::string v = uniqueName("v");
    town.control("fault", R"({"path":"/shared/pets.json","truncate":10,"times":1})");
    auto [cut, partial] = fetch("/shared/pets.json", v);
    EXPECT_TRUE(cut);  // still served for this run
    EXPECT_EQ(partial.size(), 10u);
    auto [ok, whole] = fetch("/shared/pets.json", v);  // from the server again, whole
    EXPECT_TRUE(ok);
    EXPECT_GT(whole.size(), 10u);
    EXPECT_EQ(town.requests("/shared/pets.json").size(), 2u);
}

TEST_F(Download, AnEmptyCacheFileIsFetchedAgain) {
    const std::string v = uniqueName("v");
    writeFile(net::cachePath("/shared/park.json", v), "");
    auto [ok, bytes] = fetch("/shared/park.json", v);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(town.requests("/shared/park.json").size(), 1u);
}

TEST_F(Download, CacheNames) {
    const std::string dir = plat::dataDir();
    EXPECT_EQ(net::cachePath("/assets/cars.json", "7"), dir + "cache-_assets_cars.json-7");
    EXPECT_EQ(net::cachePath("/a?b=\xC3\xA9", "x/y"), dir + "cache-_a_b___-x_y");
    // Names too long for the file system are shortened but stay apart, and still cache.
    const std::string longA = "/" + std::string(400, 'a') + "?n=1";
    const std::string longB = "/" + std::string(400, 'a') + "?n=2";
    const std::string a = net::cachePath(longA, "1");
    EXPECT_LE(a.size() - dir.size(), 200u);
    EXPECT_NE(a, net::cachePath(longB, "1"));
    const std::string path = "/bytes?n=5&pad=" + std::string(300, 'p');
    ASSERT_TRUE(fetch(path, "1").first);
    town.stop();
    EXPECT_TRUE(fetch(path, "1").first);
}

TEST_F(Download, ConcurrentWritesOfOneCacheFileNeverMix) {
    const std::string name = net::cachePath("/mix", uniqueName("v"));
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i) {
        writers.emplace_back([&, i] {
            for (int k = 0; k < 20; ++k) {
                net::writeCacheFile(name, std::vector<uint8_t>(100000, static_cast<uint8_t>('a' + i)));
            }
        });
    }
    for (auto& w : writers) w.join();
    std::ifstream in(name, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(got.size(), 100000u);
    EXPECT_EQ(got, std::string(100000, got[0]));  // one writer's whole file
}

TEST_F(Download, Pictures) {
    auto [ok, pixels] = picture("/icons/test-2x3.png", "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(pixels.width, 2);
    EXPECT_EQ(pixels.height, 3);
    ASSERT_EQ(pixels.rgba.size(), 24u);
    const size_t last = (2 * 2 + 1) * 4;  // x 1, y 2: (100, 100, 7, 255)
    EXPECT_EQ(std::vector<uint8_t>(pixels.rgba.begin() + last, pixels.rgba.end()),
              (std::vector<uint8_t>{100, 100, 7, 255}));

    // Not a picture: the bytes download fine, the picture fails and stays empty.
    EXPECT_TRUE(fetch("/shared/pets.json", "").first);
    auto [bad, none] = picture("/shared/pets.json", "");
    EXPECT_FALSE(bad);
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.rgba.empty());
}

// Pictures over 16384 pixels a side or 64 million pixels are refused from their header, before
// any pixel memory is taken: 20000 x 20000 would decode to 1.6 GB.
TEST_F(Download, OversizedPicturesAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t w, h;
        bool ok;
    } cases[] = {{16384, 1, true}, {16385, 1, false}, {1, 16385, false}, {16000, 4001, false},
                 {20000, 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // Served from the cache, so the size comes from a whole, valid picture file.
        const std::string path = "/icons/black-" + std::to_string(c.w) + "x" + std::to_string(c.h);
        const std::string v = uniqueName("v");
        writeFile(net::cachePath(path, v), blackPng(c.w, c.h));
        const long before = peakResidentKb();
        auto [ok, pixels] = picture(path, v);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(pixels.width, c.ok ? int32_t(c.w) : 0);
        EXPECT_LT(peakResidentKb() - before, 64 * 1024);  // far below what decoding would take
    }
}

TEST_F(Download, ADamagedCachedPictureIsFetchedAgain) {
    const std::string v = uniqueName("v");
    writeFile(net::cachePath("/icons/test-2x3.png", v), "not a png");
    auto [ok, pixels] = picture("/icons/test-2x3.png", v);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pixels.width, 2);
    town.stop();
    EXPECT_TRUE(picture("/icons/test-2x3.png", v).first);  // the good copy replaced it
}

}  // namespace
