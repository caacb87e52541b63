// json::parse against RapidJSON's DOM parse and nlohmann::json, in one run on the same inputs:
// a map-shaped document of a few megabytes (many small objects and numbers) and a batch of
// small real-time messages parsed one by one.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include "data/json.h"
#include "data/json_write.h"

namespace {

// A small deterministic generator, so every run parses the same text.
struct Rng {
    // Xorshift state with shifts 13, 17 and 5; the seed must be nonzero, since a zero state stays
    // zero. Each Rng starts from the same seed, so the texts are identical in every run.
    uint32_t s = 12345;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Returns a value in [0, n) by modulo; n must be positive. For example, upTo(6) gives 0 to 5.
    int upTo(int n) { return int(next() % uint32_t(n)); }
};

const char* groups[] = {"trees", "lamps", "benches", "signs", "fences", "houses"};

// Builds 24,000 prop objects, a 320 x 320 walk grid and a 160 x 160 height field. The draws from r
// happen in a fixed order, so reordering any call changes the whole generated text.
std::string mapDocument() {
    Rng r;
    std::string props;
    for (int i = 0; i < 24000; ++i) {
        std::string m;
        json::addString(m, "id", std::string(groups[i % 6]) + "-" + json::intText(i));
        // upTo(4000) / 8.0 yields eighths from 0 to 499.875, so many numbers carry fractions.
        json::addNumber(m, "u", r.upTo(4000) / 8.0);
        json::addNumber(m, "v", r.upTo(4000) / 8.0);
        json::addNumber(m, "w", 1 + r.upTo(4));
        json::addNumber(m, "h", 1 + r.upTo(4));
        json::addRaw(m, "src", "[" + json::intText(r.upTo(2048)) + "," + json::intText(r.upTo(2048)) +
                                   "," + json::intText(16 + r.upTo(64)) + "," + json::intText(16 + r.upTo(96)) + "]");
        json::addNumber(m, "depth", r.upTo(100) / 7.0);
        json::addString(m, "group", groups[r.upTo(6)]);
        // The key is written alone and the literal true or false is appended raw to supply a
        // boolean value.
        json::addKey(m, "xray");
        m += r.upTo(2) ? "true" : "false";
        props += (props.empty() ? "" : ",") + json::wrapObject(m);
    }
    // The grid: walk rows as texts, and a height field of one number per cell.
    const int cols = 320, rows = 320;
    std::string walk, z;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        // A cell becomes '#' only when upTo(5) is 0, roughly one cell in five.
        for (int col = 0; col < cols; ++col) line += r.upTo(5) ? '.' : '#';
        walk += (row ? "," : "") + json::quote(line);
    }
    // cols * rows / 4 is 25,600 numbers, one for each cell of the 160 x 160 height field declared
    // below.
    for (int i = 0; i < cols * rows / 4; ++i) z += (i ? "," : "") + json::numberText(r.upTo(64) / 4.0);
    std::string grid;
    json::addNumber(grid, "cols", cols);
    json::addNumber(grid, "rows", rows);
    json::addNumber(grid, "cell", 8);
    json::addNumber(grid, "u0", -120);
    json::addNumber(grid, "v0", -64.5);
    json::addRaw(grid, "walk", "[" + walk + "]");
    std::string height;
    json::addNumber(height, "cols", cols / 2);
    json::addNumber(height, "rows", rows / 2);
    json::addRaw(height, "z", "[" + z + "]");
    std::string doc;
    json::addString(doc, "name", "central");
    json::addRaw(doc, "grid", json::wrapObject(grid));
    json::addRaw(doc, "props", "[" + props + "]");
    json::addRaw(doc, "height", json::wrapObject(height));
    return json::wrapObject(doc);
}

// Cycles through four message kinds by i % 4, giving 500 of each. The chat text carries multi-byte
// UTF-8 and quotes that must be escaped.
std::vector<std::string> messages() {
    Rng r;
    std::vector<std::string> out;
    for (int i = 0; i < 2000; ++i) {
        std::string m;
        switch (i % 4) {
            case 0:
                json::addString(m, "t", "path");
                json::addNumber(m, "id", 1000 + r.upTo(500));
                json::addRaw(m, "cells", "[[" + json::intText(r.upTo(200)) + "," + json::intText(r.upTo(200)) + "],[" +
                                             json::intText(r.upTo(200)) + "," + json::intText(r.upTo(200)) + "]]");
                // A 13-digit value above the 32-bit range, so the parsers must read large numbers.
                json::addNumber(m, "start", 1712345678901.0 + r.upTo(100000));
                json::addNumber(m, "ms", 120);
                break;
            case 1:
                json::addString(m, "t", "chat");
                json::addNumber(m, "id", 1000 + r.upTo(500));
                json::addString(m, "name", "Citizen" + json::intText(r.upTo(9999)));
                json::addString(m, "text", "See you at the park \xC3\xA9 \"later\" \xF0\x9F\x98\x80");
                break;
            case 2:
                json::addString(m, "t", "pong");
                json::addNumber(m, "c", r.upTo(100000));
                json::addNumber(m, "s", 1712345678901.0 + r.upTo(100000));
                break;
            default:
                json::addString(m, "t", "wallet");
                json::addNumber(m, "coins", r.upTo(1000000));
                json::addNumber(m, "tb", r.upTo(100));
                json::addKey(m, "bonus");
                m += "false";
                break;
        }
        out.push_back(json::wrapObject(m));
    }
    return out;
}

// Function-local statics build each input once, on first use. The benchmark bodies call these
// before their timed loops, so generation stays out of the timings.
const std::string& mapText() {
    static const std::string text = mapDocument();
    return text;
}

const std::vector<std::string>& messageTexts() {
    static const std::vector<std::string> texts = messages();
    return texts;
}

// Sums the batch's length on every call; it is only called after the timed loop.
size_t messageBytes() {
    size_t n = 0;
    for (const std::string& m : messageTexts()) n += m.size();
    return n;
}

// ---- the map-shaped document ----

void MapTamberCity(benchmark::State& state) {
    // Each iteration parses the whole document and destroys the Value at the end of the loop body,
    // so freeing the tree is timed as well.
    const std::string& text = mapText();
    for (auto _ : state) {
        json::Value v = json::parse(text);
        benchmark::DoNotOptimize(v.kind);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void MapRapidJson(benchmark::State& state) {
    const std::string& text = mapText();
    for (auto _ : state) {
        // The Document is made inside the loop, so its allocation and release are timed like
        // json::Value's.
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(d.IsObject());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void MapNlohmann(benchmark::State& state) {
    const std::string& text = mapText();
    for (auto _ : state) {
        // With a null callback and exceptions off, bad input gives a discarded value rather than a
        // throw.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(j.is_object());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// ---- a batch of small real-time messages, each parsed on its own ----

void MessagesTamberCity(benchmark::State& state) {
    // One iteration parses all 2,000 messages, so the reported time is per batch.
    for (auto _ : state) {
        for (const std::string& m : messageTexts()) {
            json::Value v = json::parse(m);
            benchmark::DoNotOptimize(v.kind);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(messageBytes()));
}

void MessagesRapidJson(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& m : messageTexts()) {
            rapidjson::Document d;
            d.Parse(m.data(), m.size());
            benchmark::DoNotOptimize(d.IsObject());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(messageBytes()));
}

void MessagesNlohmann(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& m : messageTexts()) {
            nlohmann::json j = nlohmann::json::parse(m, nullptr, false);
            benchmark::DoNotOptimize(j.is_object());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(messageBytes()));
}

BENCHMARK(MapTamberCity)->Unit(benchmark::kMillisecond);
BENCHMARK(MapRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(MapNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(MessagesTamberCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(MessagesRapidJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(MessagesNlohmann)->Unit(benchmark::kMicrosecond);

}  // namespace

// The client keeps freed memory (plat::keepFreedMemory, the same two settings); measure the
// parser as it runs there.
int main(int argc, char** argv) {
    // Sets a 256 MiB trim threshold so the heap keeps freed memory instead of returning it, and a
    // 32 MiB mmap threshold so multi-megabyte parse trees come from the heap. Both are set before
    // any benchmark runs.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    // Returns 1 if any arguments are left that the library did not recognise.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
