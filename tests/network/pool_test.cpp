// The worker pool: jobs on workers, completions only inside pump on the calling thread.
#include <gtest/gtest.h>

#include <atomic>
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

TEST_F(Pool, AtMostFourJobsRunAtOnceInQueueOrder) {
    std::atomic<int> running{0}, most{0}, started{0};
    std::vector<int> order;
    std::mutex orderLock;
    for (int i = 0; i < 6; ++i) {
        net::enqueue([&, i] {
            {
                std::lock_guard<std::mutex> lock(orderLock);
                order.push_back(i);
            }
            const int now = ++running;
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            --running;
        });
    }
    while (net::busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(most.load(), 4);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[4], 4);  // the fifth and sixth start after the first four, in queue order
    EXPECT_EQ(order[5], 5);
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
