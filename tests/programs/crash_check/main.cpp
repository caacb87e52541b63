// A test-only program that crashes on purpose when its console is told how:
//   null    writes through a null pointer on the UI thread
//   abort   calls abort
//   throw   lets an exception escape
//   worker  writes through a null pointer on a thread of its own (the UI thread runs on)
//   deep    writes through a null pointer 100 calls deep
//   malloc  writes through a null pointer inside malloc while holding the allocator's lock
//           (answers "unsupported" in sanitizer builds, whose runtime owns malloc)
#include <pthread.h>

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

// An allocator wrapped in one lock, as the C library's own is, that can fault while holding
// it: any allocation after the fault, on any thread, waits for ever.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kWrappedAllocator = false;
#else
constexpr bool kWrappedAllocator = true;
pthread_mutex_t gHeapLock = PTHREAD_MUTEX_INITIALIZER;
thread_local bool tFaultInAllocator = false;
#endif

[[gnu::noinline]] void faultInAllocator() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    tFaultInAllocator = true;
    void* (*volatile allocate)(size_t) = &malloc;
    allocate(64);
#endif
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    pthread_mutex_lock(&gHeapLock);
    if (tFaultInAllocator) nullWrite();
    void* p = __libc_malloc(size);
    pthread_mutex_unlock(&gHeapLock);
    return p;
}
void* calloc(size_t count, size_t size) {
    pthread_mutex_lock(&gHeapLock);
    void* p = __libc_calloc(count, size);
    pthread_mutex_unlock(&gHeapLock);
    return p;
}
void* realloc(void* old, size_t size) {
    pthread_mutex_lock(&gHeapLock);
    void* p = __libc_realloc(old, size);
    pthread_mutex_unlock(&gHeapLock);
    return p;
}
void free(void* p) {
    pthread_mutex_lock(&gHeapLock);
    __libc_free(p);
    pthread_mutex_unlock(&gHeapLock);
}
}
#endif

namespace game {

void start(const std::string&) {}
void frame(float, float, float) {}
void shutdown() {}

std::string console(const std::string& command) {
    if (command == "null") nullWrite();
    if (command == "abort") abortNow();
    if (command == "throw") throwUncaught();
    if (command == "deep") deepFault(100);
    if (command == "malloc") {
        if (!kWrappedAllocator) return "unsupported";
        faultInAllocator();
    }
    if (command == "worker") {
        std::thread(workerFault).detach();
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    return "still here";
}

}  // namespace game
