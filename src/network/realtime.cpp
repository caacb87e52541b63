// The real-time channel: a receive thread that opens a session and long-polls for the server's
// messages, and a send thread that posts the client's messages in batches of up to 20. Every
// start and stop raises the generation; threads and messages of an older one are dropped.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "data/json_write.h"
#include "network/base_address.h"
#include "network/net.h"
#include "network/session.h"
#include "platform/platform.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kOpenReceiveMs = 15000;
constexpr int kSendReceiveMs = 15000;
constexpr int kPollReceiveMs = 40000;
constexpr size_t kBatch = 20;
constexpr const char* kSessionEnded = "Your session has ended. Sign in again.";

// The detached real-time threads may still run while the process exits, so what they share
// lives on the heap and is never destroyed.
std::mutex& gLock = *new std::mutex;  // guards the session id and both queues
std::condition_variable& gSignal = *new std::condition_variable;
std::string& gSid = *new std::string;
std::deque<json::Value>& gInbound = *new std::deque<json::Value>;
std::deque<std::string>& gOutbound = *new std::deque<std::string>;
int gLiveThreads = 0;  // real-time threads started and not yet ended; guarded by gLock
size_t gInFlight = 0;  // texts taken by the send thread and not yet answered; guarded by gLock
std::atomic<uint64_t> gGeneration{0};
std::atomic<int32_t> gStatus{0};

bool current(uint64_t generation) { return gGeneration.load() == generation; }

// Counts a real-time thread out when its body returns, so a shutdown can wait for it.
struct LiveThread {
    ~LiveThread() {
        {
            std::lock_guard<std::mutex> lock(gLock);
            --gLiveThreads;
        }
        gSignal.notify_all();
    }
};

// Waits without holding the lock for the caller; ends early when the generation moves on, so
// a stop never waits out a back-off.
void pause(uint64_t generation, int ms) {
    std::unique_lock<std::mutex> lock(gLock);
    gSignal.wait_for(lock, milliseconds(ms), [&] { return !current(generation); });
}

// Drops the oldest unsent messages beyond the bound; the lock is held.
void boundOutbound() {
    if (gOutbound.size() <= kMaxOutbound) return;
    const size_t dropped = gOutbound.size() - kMaxOutbound;
    gOutbound.erase(gOutbound.begin(), gOutbound.begin() + static_cast<long>(dropped));
    std::fprintf(stderr, "net: send queue full, dropped the %zu oldest message(s)\n", dropped);
}

void clearSession() {
    std::lock_guard<std::mutex> lock(gLock);
    gSid.clear();
    gInbound.clear();
    gOutbound.clear();
    gInFlight = 0;
}

plat::Response rtRequest(const std::string& method, const std::string& pathAndQuery,
                         const std::string& body, int receiveMs) {
    return guardedRequest(method, baseUrl() + pathAndQuery, headers(!body.empty()), body,
                          receiveMs);
}

}  // namespace

void setConnected() { gStatus = 2; }

void queueOutbound(std::string text) {
    {
        std::lock_guard<std::mutex> lock(gLock);
        gOutbound.push_back(std::move(text));
        boundOutbound();
    }
    gSignal.notify_all();
}

void rtStart() {
    const uint64_t generation = gGeneration.fetch_add(1) + 1;
    clearSession();
    gSignal.notify_all();  // threads of the old session see the new generation at once
    resetPings();
    gStatus = 1;
    {
        // Counted before they start, so a wait right after this call cannot miss them.
        std::lock_guard<std::mutex> lock(gLock);
        gLiveThreads += 2;
    }
    std::thread(rtPollThread, generation).detach();
    std::thread(rtSendThread, generation).detach();
}

void rtStop() {
    gGeneration.fetch_add(1);
    gStatus = 0;
    gSignal.notify_all();
    clearSession();
}

bool rtWaitEnded(int timeoutMs) {
    std::unique_lock<std::mutex> lock(gLock);
    return gSignal.wait_for(lock, milliseconds(timeoutMs), [] { return gLiveThreads == 0; });
}

void rtSend(const std::string& text) { queueOutbound(text); }

bool rtPoll(json::Value& out) {
    std::lock_guard<std::mutex> lock(gLock);
    if (gInbound.empty()) return false;
    out = std::move(gInbound.front());
    gInbound.pop_front();
    return true;
}

int rtStatus() { return gStatus.load(); }

size_t rtUnsent() {
    std::lock_guard<std::mutex> lock(gLock);
    return gOutbound.size() + gInFlight;
}

void rtIntake(json::Value message, uint64_t generation) {
    if (!current(generation)) return;
    if (clockIntake(message)) return;
    {
        std::lock_guard<std::mutex> lock(gLock);
        // Checked again under the lock: a stop between the two checks has cleared the queue,
        // and a message of the old session must not land in the new one.
        if (!current(generation)) return;
        gInbound.push_back(std::move(message));
    }
    plat::wakeLoop();  // the next frame takes it now, not after the loop's idle wait
}

void rtKicked(const std::string& reason, uint64_t generation) {
    if (!current(generation)) return;
    std::string m;
    json::addString(m, "t", "kicked");
    json::addString(m, "reason", reason);
    json::Value message = json::parse(json::wrapObject(m));
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (!current(generation)) return;
        gInbound.push_back(std::move(message));
    }
    plat::wakeLoop();
}

void rtPollThread(uint64_t generation) {
    const LiveThread live;
    plat::crashHandlerForThread();
    std::string sid;
    while (current(generation)) {
        if (sid.empty()) {
            plat::Response r = rtRequest("POST", "/rt/open", "{}", kOpenReceiveMs);
            if (!current(generation)) return;
            if (r.status == 401) {
                rtKicked(kSessionEnded, generation);
                return;
            }
            const json::Value answer = json::parseRange(r.body.data(), r.body.data() + r.body.size());
            const json::Value& granted = answer.get("sid");
            if (r.status == 200 && r.complete && answer.kind == json::KindObject &&
                granted.kind == json::KindString && !granted.text.empty()) {
                sid = granted.text;
                {
                    // Checked again under the lock: a start or stop since the open has cleared
                    // the shared id, and the new session's send thread must not post its
                    // messages under this one.
                    std::lock_guard<std::mutex> lock(gLock);
                    if (!current(generation)) return;
                    gSid = sid;
                }
                gSignal.notify_all();
                continue;
            }
            gStatus = 3;
            pause(generation, 3000);
            continue;
        }
        plat::Response r = rtRequest("GET", "/rt/poll?sid=" + sid, "", kPollReceiveMs);
        if (!current(generation)) return;
        if (r.status == 200 && r.complete) {
            json::Value answer = json::parseRange(r.body.data(), r.body.data() + r.body.size());
            if (answer.kind == json::KindArray) {
                for (json::Value& m : answer.elements) rtIntake(std::move(m), generation);
                continue;
            }
        }
        // Anything but a whole JSON array, an empty or cut 200 answer included, is a failure
        // and waits like one: a server answering garbage at once is not polled in a tight loop.
        gStatus = 3;
        if (r.status == 401 || r.status == 410) {
            sid.clear();  // the next pass opens a new session
            pause(generation, 1000);
        } else {
            pause(generation, 1500);
        }
    }
}

void rtSendThread(uint64_t generation) {
    const LiveThread live;
    plat::crashHandlerForThread();
    while (current(generation)) {
        std::vector<std::string> batch;
        std::string sid;
        {
            std::unique_lock<std::mutex> lock(gLock);
            gSignal.wait_until(lock, Clock::now() + milliseconds(500), [&] {
                return !current(generation) || (!gOutbound.empty() && !gSid.empty());
            });
            if (!current(generation)) return;
            if (gOutbound.empty() || gSid.empty()) continue;
            const size_t n = std::min(kBatch, gOutbound.size());
            batch.assign(std::make_move_iterator(gOutbound.begin()),
                         std::make_move_iterator(gOutbound.begin() + static_cast<long>(n)));
            gOutbound.erase(gOutbound.begin(), gOutbound.begin() + static_cast<long>(n));
            gInFlight = n;
            sid = gSid;
        }
        std::string body = "[";
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i) body += ',';
            body += batch[i];
        }
        body += ']';
        plat::Response r = rtRequest("POST", "/rt/send?sid=" + sid, body, kSendReceiveMs);
        if (!current(generation)) return;
        if (r.status != 0) {
            std::lock_guard<std::mutex> lock(gLock);
            if (current(generation)) gInFlight = 0;
        } else {
            // No answer: the batch goes back to the front, ahead of anything queued meanwhile.
            {
                std::lock_guard<std::mutex> lock(gLock);
                if (!current(generation)) return;
                gInFlight = 0;
                gOutbound.insert(gOutbound.begin(), std::make_move_iterator(batch.begin()),
                                 std::make_move_iterator(batch.end()));
                boundOutbound();
            }
            pause(generation, 1000);
        }
        // Any answer, errors included, settles the batch: it is not sent again.
    }
}

}  // namespace net
