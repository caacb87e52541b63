// The look sheet painter: one background thread that turns looks into sheet pictures, so that
// painting (tens of milliseconds a sheet on a slow machine) never lands inside a frame. Only
// pictures cross threads; the cache, its sheets and their textures stay on the UI thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "avatar/avatar.h"
#include "data/look.h"

namespace world {

struct Sheet;

class SheetPainter {
public:
    struct Job {
        std::weak_ptr<Sheet> sheet;  // only carried: the painter never touches it
        std::string key;
        data::Look look;
    };
    struct Done {
        std::weak_ptr<Sheet> sheet;
        std::string key;
        avatar::Image image;
    };

    void give(Job job);                     // starts the thread on first use
    std::vector<Done> take(size_t most);    // finished pictures, oldest first
    size_t held() const;                    // given and not yet taken
    void finish();                          // blocks until every given job is painted
    void drop();                            // forgets every job; waits out one being painted

private:
    void run(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;      // a job was given, or the thread must stop
    std::condition_variable idle_;          // the thread finished a job
    std::deque<Job> jobs_;
    std::deque<Done> done_;
    bool painting_ = false;
    std::jthread thread_;  // last: stopped and joined before the queues go
};

}  // namespace world
