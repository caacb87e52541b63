// The server clock: the offset between the local wall clock and the server's, learned from
// "welcome" and refined by ping and pong over the real-time channel.
#include <atomic>
#include <chrono>
#include <cmath>

#include "network/net.h"
#include "network/session.h"

namespace net {
namespace {

constexpr double kNoRoundTrip = 1e9;
constexpr double kFirstPingsGapMs = 1500;
constexpr double kPingGapMs = 10000;

std::atomic<double> gOffset{0};  // server time minus local time; kept across sessions
std::atomic<double> gBestRoundTrip{kNoRoundTrip};
int gPingsSent = 0;       // UI thread only
double gLastPing = 0;     // UI thread only

void onPong(double c, double s) {
    const double rtt = now() - c;
    const double best = gBestRoundTrip.load();
    // A pong much slower than the best seen says more about a busy network than about the clock.
    if (!(rtt < 1.5 * best || rtt < 120)) return;
    // A "c" or "s" far outside any clock (1e999 reads as infinity) would carry an infinite
    // offset into every deadline the game converts from the server clock.
    const double offset = s + rtt / 2 - now();
    if (!std::isfinite(rtt) || !std::isfinite(offset)) return;
    if (rtt < best) gBestRoundTrip = rtt;
    gOffset = offset;
}

}  // namespace

double now() {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double serverNow() { return now() + gOffset.load(); }

void resetPings() {
    gBestRoundTrip = kNoRoundTrip;
    gPingsSent = 0;
    gLastPing = 0;
}

bool clockIntake(const json::Value& message) {
    const std::string& t = message.get("t").str();
    if (t == "welcome") {
        if (const json::Value& time = message.get("time"); time.kind == json::KindNumber && std::isfinite(time.number)) {
            gOffset = time.number - now();
        }
        setConnected();
        return false;  // the game shell reads the rest of it
    }
    if (t == "pong" && message.get("c").kind == json::KindNumber) {
        onPong(message.get("c").number, message.get("s").num(0));
        notePong(message.get("c").number);
        return true;
    }
    return false;
}

void pingTimer() {
    if (rtStatus() != 2) return;
    const double t = now();
    const bool due = (gPingsSent < 2 && t - gLastPing > kFirstPingsGapMs) ||
                     t - gLastPing > kPingGapMs;
    if (!due) return;
    gLastPing = t;
    ++gPingsSent;
    queuePing();
}

}  // namespace net
