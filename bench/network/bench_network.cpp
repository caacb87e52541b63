// The network layer against the town server on loopback. See CMakeLists.txt for what is
// compared; every case runs against one server started for the whole run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <thread>

#include "data/json_write.h"
#include "network/base_address.h"
#include "network/net.h"
#include "support/town.h"
#include "platform/platform.h"

using namespace testing_town;

namespace {

constexpr int kDownloads = 200;

// One server, one signed-in real-time session, for the whole run.
Town& town() {
    static std::unique_ptr<Town> t = [] {
        auto made = std::make_unique<Town>();
        startNet();
        net::setBase(made->url());
        net::setToken(made->signIn(uniqueName("bench")));
        made->control("react", R"({"t":"echo","reply":[{"t":"echo","n":"{{n}}"}]})");
        net::rtStart();
        json::Value m;
        while (!(net::rtPoll(m) && m.get("t").str() == "map")) std::this_thread::yield();
        return made;
    }();
    return *t;
}

void RealtimeRoundTrip(benchmark::State& state) {
    town();
    double n = 0;
    for (auto _ : state) {
        std::string m;
        json::addString(m, "t", "echo");
        json::addNumber(m, "n", ++n);
        net::rtSend(json::wrapObject(m));
        json::Value got;
        while (!(net::rtPoll(got) && got.get("n").num() == n)) std::this_thread::yield();
    }
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BareCurlRequestAndAnswer(benchmark::State& state) {
    const std::string address = town().url() + "/api/privacy/policy";
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    for (auto _ : state) {
        long status = 0;
        curl_easy_perform(easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) state.SkipWithError("no answer");
    }
    curl_easy_cleanup(easy);
}

std::string smallPath(int i) { return "/bytes?n=512&i=" + std::to_string(i); }

// state.range(1): milliseconds the server waits before each answer, standing in for the
// round trip of a real network (the pool exists to overlap it); 0 on bare loopback.
void setLatency(benchmark::State& state) {
    town().control("faults/clear", "{}");
    if (state.range(1) > 0) {
        town().control("fault", "{\"path\":\"/bytes\",\"delay\":" +
                                    std::to_string(state.range(1) / 1000.0) + "}");
    }
}

// state.range(0): 1 with the disk cache (a version, files already written), 0 without.
void DownloadsThroughPool(benchmark::State& state) {
    setLatency(state);
    const std::string version = state.range(0) ? "bench" : "";
    for (int i = 0; i < kDownloads && state.range(0); ++i) {
        std::vector<uint8_t> warm;
        net::fetchBlocking(smallPath(i), version, warm);
    }
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kDownloads; ++i) {
            net::fetch(smallPath(i), version, [&](bool ok, std::vector<uint8_t>&) { done += ok; });
        }
        while (net::busy()) std::this_thread::yield();
        net::pump();
        if (done != kDownloads) state.SkipWithError("a download failed");
    }
}

void DownloadsSequential(benchmark::State& state) {
    setLatency(state);
    const std::string version = state.range(0) ? "bench" : "";
    for (auto _ : state) {
        for (int i = 0; i < kDownloads; ++i) {
            std::vector<uint8_t> bytes;
            if (!net::fetchBlocking(smallPath(i), version, bytes)) state.SkipWithError("failed");
        }
    }
}

}  // namespace

BENCHMARK(RealtimeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BareCurlRequestAndAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Arguments: cached (0 or 1), server latency in ms.
BENCHMARK(DownloadsThroughPool)
    ->Args({0, 0})->Args({0, 5})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DownloadsSequential)
    ->Args({0, 0})->Args({0, 5})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
