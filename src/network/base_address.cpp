// The server base address, guarded by a lock: the UI thread replaces it while the workers and
// the real-time threads read it for every request.
#include "network/base_address.h"

#include <mutex>

namespace net {

namespace {

std::mutex baseLock;
std::string base = TC_DEFAULT_SERVER;

}  // namespace

std::string baseUrl() {
    std::lock_guard<std::mutex> lock(baseLock);
    return base;
}

void setBase(const std::string& address) {
    std::string s = address;
    while (!s.empty() && s.back() == '/') s.pop_back();
    std::lock_guard<std::mutex> lock(baseLock);
    base = std::move(s);
}

const char* defaultBase() { return TC_DEFAULT_SERVER; }

}  // namespace net
