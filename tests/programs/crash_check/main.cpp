// A test-only program that crashes on purpose when its console is told how:
//   null    writes through a null pointer on the UI thread
//   abort   calls abort
//   throw   lets an exception escape
//   worker  writes through a null pointer on a thread of its own (the UI thread runs on)
//   deep    writes through a null pointer 100 calls deep
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "game/shell/shell.h"
#include "platform/platform.h"

namespace {

volatile int* volatile gNowhere = nullptr;

[[gnu::noinline]] void nullWrite() { *gNowhere = 1; }

[[gnu::noinline]] void abortNow() { std::abort(); }

[[gnu::noinline]] void throwUncaught() { throw std::runtime_error("crash_check"); }

[[gnu::noinline]] void workerFault() {
    plat::crashHandlerForThread();
    nullWrite();
}

[[gnu::noinline]] int deepFault(int depth) {
    if (depth == 0) nullWrite();
    return deepFault(depth - 1) + 1;  // not a tail call
}

}  // namespace

namespace game {

void start(const std::string&) {}
void frame(float, float, float) {}
void shutdown() {}

std::string console(const std::string& command) {
    if (command == "null") nullWrite();
    if (command == "abort") abortNow();
    if (command == "throw") throwUncaught();
    if (command == "deep") deepFault(100);
    if (command == "worker") {
        std::thread(workerFault).detach();
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    return "still here";
}

}  // namespace game
