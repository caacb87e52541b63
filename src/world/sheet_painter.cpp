/*
 * Paints sprite sheets for looks on one background thread. give queues a job and starts the thread
 * on its first call. run takes jobs in order, paints each outside the lock and queues the finished
 * image, which take hands back at most "most" at a time. finish blocks until no job is queued or
 * being painted, and drop discards queued jobs, waits for the current paint, then discards
 * finished ones. One mutex guards the queues and the painting_ flag.
 */
#include "world/sheet_painter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace world {

namespace {

// TC_PAINT_DELAY_MS holds each sheet that long before it is painted, as a slow machine would
// (tests show that what waits for a painted look waits long enough); at most 5 s, 0 when unset
// or not a number.
std::chrono::milliseconds paintDelay() {
    static const std::chrono::milliseconds delay = [] {
        const char* text = std::getenv("TC_PAINT_DELAY_MS");
        const long ms = text ? std::strtol(text, nullptr, 10) : 0;
        return std::chrono::milliseconds(ms > 0 ? std::min(ms, 5000L) : 0);
    }();
    return delay;
}

}  // namespace

void SheetPainter::give(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // The thread is started under the lock on the first job, so only one painter thread is
        // made.
        if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    wake_.notify_one();
}

std::vector<SheetPainter::Done> SheetPainter::take(size_t most) {
    std::vector<Done> out;
    std::lock_guard lock(mutex_);
    while (out.size() < most && !done_.empty()) {
        out.push_back(std::move(done_.front()));
        done_.pop_front();
    }
    return out;
}

size_t SheetPainter::held() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + done_.size() + (painting_ ? 1 : 0);
}

void SheetPainter::finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !painting_; });
}

void SheetPainter::drop() {
    std::unique_lock lock(mutex_);
    jobs_.clear();
    idle_.wait(lock, [&] { return !painting_; });
    done_.clear();
}

void SheetPainter::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The stop-token wait returns false once stop is requested, which ends the loop. A jthread
    // requests that stop when it is destroyed.
    while (wake_.wait(lock, stop, [&] { return !jobs_.empty(); })) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        painting_ = true;
        // Painting runs unlocked, so give, take and held are not held up while a sheet is painted.
        lock.unlock();
        if (paintDelay().count() > 0) std::this_thread::sleep_for(paintDelay());
        avatar::Image image = avatar::sheetImage(job.look);
        lock.lock();
        painting_ = false;
        done_.push_back({std::move(job.sheet), std::move(job.key), std::move(image)});
        // Wakes finish and drop, which wait for painting_ to clear.
        idle_.notify_all();
    }
}

}  // namespace world
