#include "world/sheet_painter.h"

#include <utility>

namespace world {

void SheetPainter::give(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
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
    while (wake_.wait(lock, stop, [&] { return !jobs_.empty(); })) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        painting_ = true;
        lock.unlock();
        avatar::Image image = avatar::sheetImage(job.look);
        lock.lock();
        painting_ = false;
        done_.push_back({std::move(job.sheet), std::move(job.key), std::move(image)});
        idle_.notify_all();
    }
}

}  // namespace world
