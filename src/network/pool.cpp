// The worker pool: four threads run queued network jobs in arrival order; each job hands its
// result back as a completion that the UI thread runs at the start of its next frame.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "network/net.h"
#include "network/session.h"
#include "platform/platform.h"

namespace net {
namespace {

constexpr int kWorkers = 4;
// The time one pump may spend on completions before it leaves the rest, in order, to the next
// frames: a place's pictures arrive together and each becomes a texture, which all in one
// frame would hold it far past its budget. The first completion always runs, and the one that
// passes the budget still ends, so a frame can spend the budget and one more completion: a
// town's 512 x 512 picture takes a few milliseconds to become a texture, over 10 on a busy
// machine the first time its memory is touched, and the frame still draws after the pump.
constexpr std::chrono::milliseconds kPumpBudget{8};

// Workers may still wait on these while a program that never shut the pool down exits, so they
// live on the heap and are never destroyed.
std::mutex& gJobLock = *new std::mutex;  // guards the job queue and the completion list
std::condition_variable& gJobSignal = *new std::condition_variable;
std::deque<std::function<void()>>& gJobs = *new std::deque<std::function<void()>>;
std::vector<std::function<void()>>& gCompletions = *new std::vector<std::function<void()>>;
std::atomic<bool> gQuit{false};
std::atomic<int32_t> gOutstanding{0};
std::atomic<int32_t> gHeldOver{0};  // completions a pump left for the next one
std::vector<std::thread>& gWorkers = *new std::vector<std::thread>;

void workerLoop() {
    plat::crashHandlerForThread();
    std::unique_lock<std::mutex> lock(gJobLock);
    for (;;) {
        gJobSignal.wait(lock, [] { return gQuit.load() || !gJobs.empty(); });
        if (gQuit.load()) return;
        std::function<void()> job = std::move(gJobs.front());
        gJobs.pop_front();
        lock.unlock();
        job();
        // Lowered only after the job posted its completion: when busy() turns false, every
        // finished request's completion is already waiting for the pump.
        gOutstanding.fetch_sub(1);
        job = nullptr;
        lock.lock();
    }
}

}  // namespace

void init() {
    if (!gWorkers.empty()) return;
    gQuit = false;
    for (int i = 0; i < kWorkers; ++i) gWorkers.emplace_back(workerLoop);
}

void enqueue(std::function<void()> job) {
    gOutstanding.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(gJobLock);
        gJobs.push_back(std::move(job));
    }
    gJobSignal.notify_one();
}

void postCompletion(std::function<void()> done) {
    {
        std::lock_guard<std::mutex> lock(gJobLock);
        gCompletions.push_back(std::move(done));
    }
    plat::wakeLoop();  // the frame loop runs the completion now instead of after its idle wait
}

bool busy() { return gOutstanding.load() > 0 || gHeldOver.load() > 0; }

int32_t inFlight() {
    // The count first: a job posts its completion before it lowers the count, so a job that
    // has left the count is already in the list read next (the pump runs on this thread).
    const int32_t running = gOutstanding.load();
    std::lock_guard<std::mutex> lock(gJobLock);
    return running + static_cast<int32_t>(gCompletions.size());
}

void pump() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(gJobLock);
        ready.swap(gCompletions);
    }
    const auto start = std::chrono::steady_clock::now();
    size_t ran = 0;
    while (ran < ready.size()) {
        ready[ran++]();
        if (std::chrono::steady_clock::now() - start >= kPumpBudget) break;
    }
    gHeldOver = static_cast<int32_t>(ready.size() - ran);
    if (ran < ready.size()) {
        std::lock_guard<std::mutex> lock(gJobLock);
        gCompletions.insert(gCompletions.begin(), std::make_move_iterator(ready.begin() + ran),
                            std::make_move_iterator(ready.end()));
        plat::wakeLoop();
    }
    pingTimer();
}

void shutdown() {
    rtStop();
    // Requests in flight end within a second instead of running to their time-outs.
    plat::httpShutdown();
    {
        // Raised under the lock: a worker between its look at the queue and its wait cannot
        // miss it, or the join below would wait for ever.
        std::lock_guard<std::mutex> lock(gJobLock);
        gQuit = true;
    }
    gJobSignal.notify_all();
    for (std::thread& w : gWorkers) w.join();
    gWorkers.clear();
    // The real-time threads are detached; a program that returns from main (a test program)
    // must not run its exit handlers while one is still inside libcurl.
    if (!rtWaitEnded(3000)) std::fprintf(stderr, "net: a real-time thread is still running\n");
    std::lock_guard<std::mutex> lock(gJobLock);
    gJobs.clear();
    gCompletions.clear();
    gOutstanding = 0;
    gHeldOver = 0;
}

}  // namespace net
