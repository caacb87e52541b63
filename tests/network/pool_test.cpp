// The worker pool: jobs on workers, completions only inside pump on the calling thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <chrono>
#include <thread>

#include "network/net.h"
#include "support/town.h"

using namespace testing_town;

namespace {

class Pool : public ::testing::Test {
protected:
    void SetUp() override { startNet(); }
    void TearDown() override { stopNet(); }
};

TEST_F(Pool, CompletionsRunOnlyInPumpOnItsThread) {
    std::atomic<bool> jobRan{false};
    std::atomic<bool> release{false};
    std::thread::id ranOn;
    int calls = 0;
    net::enqueue([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        jobRan = true;
        net::postCompletion([&] {
            ranOn = std::this_thread::get_id();
            ++calls;
        });
    });
    EXPECT_TRUE(net::busy());  // queued or running counts, before the job has done anything
    release = true;
    while (net::busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(jobRan);
    EXPECT_EQ(calls, 0);  // finished, but waits for the frame
    net::pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Each job holds its worker until the test lets it go, so which jobs can have started is fixed
// by the pool alone, whatever order the workers' threads happen to run in.
TEST_F(Pool, AtMostFourJobsRunAtOnceInQueueOrder) {
    constexpr int kJobs = 6;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> started;
    std::array<bool, kJobs> release{};
    for (int i = 0; i < kJobs; ++i) {
        net::enqueue([&, i] {
            std::unique_lock<std::mutex> held(lock);
            started.push_back(i);
            changed.notify_all();
            changed.wait(held, [&] { return release[i]; });
        });
    }
    auto startedSet = [&](size_t n) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait_for(held, std::chrono::seconds(10), [&] { return started.size() >= n; });
        return std::set<int>(started.begin(), started.end());
    };
    auto let = [&](int i) {
        std::lock_guard<std::mutex> held(lock);
        release[i] = true;
        changed.notify_all();
    };
    EXPECT_EQ(startedSet(4), (std::set<int>{0, 1, 2, 3}));  // the first four, all at once
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(startedSet(4).size(), 4u);  // no fifth worker takes job 4
    let(2);  // one worker comes free: it takes the front of the queue, job 4, not job 5
    EXPECT_EQ(startedSet(5), (std::set<int>{0, 1, 2, 3, 4}));
    let(0);
    EXPECT_EQ(startedSet(6).size(), 6u);
    for (int i : {1, 3, 4, 5}) let(i);
    while (net::busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(Pool, ACompletionThatQueuesWorkIsAnsweredInALaterPump) {
    int first = 0, second = 0;
    net::enqueue([&] {
        net::postCompletion([&] {
            ++first;
            net::enqueue([&] { net::postCompletion([&] { ++second; }); });
        });
    });
    ASSERT_TRUE(pumpUntil([&] { return first == 1; }));
    EXPECT_EQ(second, 0);  // not in the same pump
    EXPECT_TRUE(pumpUntil([&] { return second == 1; }));
}

// A pump spends a bounded time on completions: the rest wait, in order, for the next pumps and
// keep the pool busy until they have run.
TEST_F(Pool, APumpLeavesWhatPassesItsTimeToTheNextInOrder) {
    constexpr int kSlow = 6;
    std::vector<int> order;
    for (int i = 0; i < kSlow; ++i)
        net::postCompletion([&, i] {
            order.push_back(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        });
    net::pump();
    EXPECT_EQ(order.size(), 1u);  // the first completion alone passes the pump's time
    EXPECT_TRUE(net::busy());
    EXPECT_EQ(net::inFlight(), kSlow - static_cast<int32_t>(order.size()));
    net::postCompletion([&] { order.push_back(kSlow); });  // after those left over
    for (int frame = 0; frame < 10 && order.size() < kSlow + 1u; ++frame) net::pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(net::busy());
}

// A job that finishes while a pump runs posts behind completions that pump had already taken:
// those it leaves over still run first.
TEST_F(Pool, WhatAPumpLeavesRunsBeforeWhatArrivedDuringIt) {
    constexpr int kSlow = 4;
    std::vector<int> order;
    std::atomic<bool> posted{false};
    for (int i = 0; i < kSlow; ++i)
        net::postCompletion([&, i] {
            order.push_back(i);
            if (i == 0) {  // a worker posts while this pump still runs
                net::enqueue([&] {
                    net::postCompletion([&] { order.push_back(kSlow); });
                    posted = true;
                });
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!posted && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        });
    net::pump();
    ASSERT_TRUE(posted);
    EXPECT_EQ(order.size(), 1u);
    for (int frame = 0; frame < 10 && order.size() < kSlow + 1u; ++frame) net::pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Pool, ShutdownDropsQueuedJobsAndUnrunCompletions) {
    std::atomic<bool> release{false};
    std::atomic<int> ran{0}, started{0};
    int called = 0;
    for (int i = 0; i < 4; ++i) {
        net::enqueue([&] {
            ++started;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
            net::postCompletion([&] { ++called; });
        });
    }
    for (int i = 0; i < 3; ++i) net::enqueue([&] { ran += 100; });
    while (started < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release = true;
    });
    net::shutdown();
    releaser.join();
    EXPECT_EQ(ran.load(), 4);  // those in flight finish; the queued three never start
    EXPECT_FALSE(net::busy());
    net::pump();
    EXPECT_EQ(called, 0);
}

}  // namespace
