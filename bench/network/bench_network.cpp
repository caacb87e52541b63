// The network layer against the town server on loopback. See CMakeLists.txt for what is
// compared; every case runs against one server started for the whole run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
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
        // Checked every few microseconds without spinning: the client's frame loop sleeps until
        // woken, and a spinning thread would take the processor from the channel's threads.
        while (!(net::rtPoll(got) && got.get("n").num() == n)) {
            std::this_thread::sleep_for(std::chrono::microseconds(10));
        }
    }
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One bare libcurl handle for a real-time request of the second session.
CURL* bareHandle(const std::string& address, curl_slist* headers, std::string* answer) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, answer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    return easy;
}

// The floor of the real-time round trip: the same exchanges with bare libcurl on one thread, in
// a session of their own. A poll is held by the server while a send goes out beside it; the
// send is answered at once and the poll answers with the echo.
void BareCurlRealtimeRoundTrip(benchmark::State& state) {
    Town& t = town();
    curl_slist* headers = nullptr;
    const std::string auth = "Authorization: Bearer " + t.signIn(uniqueName("bare"));
    headers = curl_slist_append(headers, auth.c_str());
    headers = curl_slist_append(headers, "Accept: application/json");
    headers = curl_slist_append(headers, "Content-Type: application/json");
    std::string opened, polled, sent, batch;
    CURL* open = bareHandle(t.url() + "/rt/open", headers, &opened);
    curl_easy_setopt(open, CURLOPT_POSTFIELDS, "{}");
    curl_easy_perform(open);
    curl_easy_cleanup(open);
    const std::string sid = json::parse(opened).get("sid").str();
    if (sid.empty()) {
        state.SkipWithError("no session");
        curl_slist_free_all(headers);
        return;
    }
    CURL* poll = bareHandle(t.url() + "/rt/poll?sid=" + sid, headers, &polled);
    CURL* send = bareHandle(t.url() + "/rt/send?sid=" + sid, headers, &sent);
    curl_easy_setopt(send, CURLOPT_POST, 1L);
    CURLM* multi = curl_multi_init();
    // As the client's receive thread does, the next poll goes out as soon as one is answered,
    // so the server already holds it when the next send arrives.
    auto startPoll = [&] {
        polled.clear();
        curl_multi_add_handle(multi, poll);
    };
    // Drives the transfers until the poll (and the send, when one is out) are answered.
    auto finish = [&](bool withSend) {
        bool pollDone = false, sendDone = !withSend;
        while (!pollDone || !sendDone) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                curl_multi_remove_handle(multi, msg->easy_handle);
                (msg->easy_handle == poll ? pollDone : sendDone) = true;
            }
            if (!pollDone || !sendDone) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    };
    startPoll();
    finish(false);  // the welcome and the start map
    startPoll();
    double n = 0;
    for (auto _ : state) {
        std::string m;
        json::addString(m, "t", "echo");
        json::addNumber(m, "n", ++n);
        batch = "[" + json::wrapObject(m) + "]";
        sent.clear();
        curl_easy_setopt(send, CURLOPT_POSTFIELDSIZE, static_cast<long>(batch.size()));
        curl_easy_setopt(send, CURLOPT_POSTFIELDS, batch.c_str());
        curl_multi_add_handle(multi, send);
        finish(true);
        const json::Value answer = json::parse(polled);
        startPoll();
        if (answer.at(0).get("n").num() != n) state.SkipWithError("no echo");
    }
    curl_multi_remove_handle(multi, poll);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(poll);
    curl_easy_cleanup(send);
    curl_slist_free_all(headers);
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
BENCHMARK(BareCurlRealtimeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Arguments: cached (0 or 1), server latency in ms.
BENCHMARK(DownloadsThroughPool)
    ->Args({0, 0})->Args({0, 5})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DownloadsSequential)
    ->Args({0, 0})->Args({0, 5})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// The console table, and each run's real time kept by name for the ratios printed after it.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred && r.iterations > 0) {
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime() /
                                              benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
        }
    }
};

// With --benchmark_repetitions the medians are compared.
void ratio(const Reporter& rep, std::string name, std::string floor, double goal) {
    if (rep.seconds.count(name + "_median") && rep.seconds.count(floor + "_median")) {
        name += "_median";
        floor += "_median";
    }
    const auto a = rep.seconds.find(name), b = rep.seconds.find(floor);
    if (a == rep.seconds.end() || b == rep.seconds.end() || b->second <= 0) return;
    std::printf("%-40s %8.3f ms against its floor %-40s %8.3f ms: %.2fx (goal %.1fx)\n",
                name.c_str(), a->second * 1e3, floor.c_str(), b->second * 1e3,
                a->second / b->second, goal);
}

}  // namespace

int main(int argc, char** argv) {
    plat::httpInit();  // libcurl starts before any thread of the run exists
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    ratio(reporter, "RealtimeRoundTrip/real_time", "BareCurlRealtimeRoundTrip/real_time", 1.5);
    ratio(reporter, "DownloadsThroughPool/1/0/real_time", "DownloadsSequential/1/0/real_time",
          2.0);
    benchmark::Shutdown();
    net::shutdown();  // the real-time link ends before the program returns
    return 0;
}
