// The real-time channel: a receive thread that opens a session and long-polls for the server's
// messages, and a send thread that posts the client's messages in batches of up to 20. Every
// start and stop raises the generation; threads and messages of an older one are dropped. Each
// queued text carries a ticket, so a caller can ask whether its text was taken or refused. A
// session the server has forgotten (a 401 or 410) holds back what is queued until a new one is
// open, and a batch answered so goes again on the new session: the server did not take it.
// A caller that still waits on a ticket keeps it (rtKeep, or KeepSends around the send): its fate
// is then remembered until the caller lets it go, and it reads unknown once its answer can no
// longer come (its session ended) or is overdue: its wait has passed since the server took it,
// and word the server sent after that has come without it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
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
constexpr size_t kFateRuns = 64;  // runs of taken and of refused tickets kept for rtFate
// A kept ticket answered 5xx or not at all reads pending this long first: an answer the server
// sent before that status is on the poll, a moment behind.
constexpr int kSettleMs = 1000;
constexpr int kMaxReopenPauseMs = 30000;
constexpr int kPollRetryMs = 1500;  // after a failed poll
// A ticket past its wait asks the server for word sent after it with a ping: again after this
// long while none has come (the ping or its pong lost, or the polls failing).
constexpr int kProbeGapMs = 5000;
constexpr size_t kPingsKept = 16;  // pings whose pongs are still looked for
constexpr const char* kSessionEnded = "Your session has ended. Sign in again.";

struct Outgoing {
    uint64_t ticket = 0;
    std::string text;
};

// Consecutive tickets of one fate, first to last.
struct Run {
    uint64_t first = 0, last = 0;
};

// The latest runs of tickets of one fate, oldest first. Fates come mostly in ticket order, so
// tickets join into runs, and only the latest runs are kept. A ticket that has left the queues
// and is in no run of taken or refused tickets reads unknown: its batch went out without a
// clear answer, or its fate has been forgotten.
struct Runs {
    std::deque<Run> runs;

    void add(uint64_t ticket) {
        if (!runs.empty() && runs.back().last + 1 == ticket) {
            runs.back().last = ticket;
            return;
        }
        runs.push_back({ticket, ticket});
        if (runs.size() > kFateRuns) runs.pop_front();
    }
    bool holds(uint64_t ticket) const {
        return std::any_of(runs.begin(), runs.end(),
                           [ticket](const Run& r) { return ticket >= r.first && ticket <= r.last; });
    }
};

// What is known of a ticket somebody keeps.
struct Kept {
    Fate fate = Fate::Pending;
    Awaits awaits = Awaits::Answer;  // what the caller waits for once the server took it
    uint64_t session = 0;      // the session that took it
    Clock::time_point takenAt{};  // when it was taken (or first kept, already taken)
    // Taken under a session that has since ended, or its answer overdue: an answer the server
    // sent before then is among the first `answeredBy` messages received; once those are handed
    // out, none can come (or it was lost).
    std::optional<uint64_t> answeredBy;
    Clock::time_point unknownFrom{};  // unknown: read so from then
};

// A ping queued by this client: the local time it carries, and when it was queued (it reached
// the server later).
struct Ping {
    double c = 0;
    Clock::time_point queuedAt{};
};

// The detached real-time threads may still run while the process exits, so what they share
// lives on the heap and is never destroyed.
std::mutex& gLock = *new std::mutex;  // guards the session id, both queues and the tickets
std::condition_variable& gSignal = *new std::condition_variable;
std::string& gSid = *new std::string;
std::deque<json::Value>& gInbound = *new std::deque<json::Value>;
// Oldest first, and so in ticket order: a batch put back is older than anything queued behind it.
std::deque<Outgoing>& gOutbound = *new std::deque<Outgoing>;
// The tickets of the batch the send thread has posted and not yet had answered.
std::vector<uint64_t>& gInFlight = *new std::vector<uint64_t>;
Runs& gTaken = *new Runs;
Runs& gRefused = *new Runs;
std::map<uint64_t, Kept>& gKept = *new std::map<uint64_t, Kept>;
uint64_t gSession = 0;  // raised with each session id stored
uint64_t gReceived = 0, gHandedOut = 0;  // messages put in the inbound queue, taken from it
// Everything the server sent before this moment has been received, or was lost on the way: a
// poll asked at it came back whole, or the pong of a ping queued at it arrived (the server
// answers in order, so what it queued before the ping comes before the pong). An answer that
// has not come by then is not coming; a poll still open says nothing.
Clock::time_point gHeardUpTo{};
std::deque<Ping>& gPings = *new std::deque<Ping>;  // oldest first
Clock::time_point gLastProbe{};  // when a ticket past its wait last sent a ping
int gAnswerWaitMs = kAnswerWaitMs;
int gRecordWaitMs = kRecordWaitMs;
int gSendForgets = 0;  // sends answered 401 or 410 since a batch was last taken
uint64_t gNextTicket = 1;  // never reset, so no ticket of an old session is given again
int gLiveThreads = 0;  // real-time threads started and not yet ended; guarded by gLock
// What this thread queues is kept from the moment it is queued (net::KeepSends), and what its
// caller awaits.
thread_local std::optional<Awaits> tKeeping;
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

// Notes a ticket's fate; the lock is held. `session`: the one that took it; `settle`: an
// unknown fate reads pending for a moment first.
void decide(uint64_t ticket, Fate fate, uint64_t session = 0, bool settle = false) {
    if (fate == Fate::Taken) gTaken.add(ticket);
    if (fate == Fate::Refused) gRefused.add(ticket);
    const auto it = gKept.find(ticket);
    if (it == gKept.end()) return;
    Kept& k = it->second;
    k.fate = fate;
    k.session = session;
    if (fate == Fate::Taken) k.takenAt = Clock::now();
    k.unknownFrom = settle ? Clock::now() + milliseconds(kSettleMs) : Clock::time_point{};
}

// Notes a ticket whose text the server did not take; the lock is held.
void refuse(uint64_t ticket) { decide(ticket, Fate::Refused); }

// The server no longer knows the session: an answer to what it took can no longer come, but for
// one already received. The lock is held.
void endSession(uint64_t session) {
    for (auto& [ticket, k] : gKept)
        if (k.awaits != Awaits::Nothing && k.fate == Fate::Taken && k.session == session &&
            !k.answeredBy)
            k.answeredBy = gReceived;
}

// The fate as the queues and the runs tell it; the lock is held.
Fate fateOf(uint64_t ticket) {
    if (ticket == 0 || ticket >= gNextTicket) return Fate::Refused;  // never queued
    if (std::find(gInFlight.begin(), gInFlight.end(), ticket) != gInFlight.end())
        return Fate::Pending;
    if (std::any_of(gOutbound.begin(), gOutbound.end(),
                    [ticket](const Outgoing& o) { return o.ticket == ticket; }))
        return Fate::Pending;
    if (gTaken.holds(ticket)) return Fate::Taken;
    if (gRefused.holds(ticket)) return Fate::Refused;
    return Fate::Unknown;
}

// The pause before opening a session again after the server forgot the last n in a row: it
// doubles from 1 s, so a front that forgets every session is not asked for one a second.
int reopenPauseMs(int n) {
    if (n <= 0) return 0;
    return std::min(kMaxReopenPauseMs, 1000 << std::min(n - 1, 5));
}

// Drops the oldest unsent messages beyond the bound; the lock is held.
void boundOutbound() {
    if (gOutbound.size() <= kMaxOutbound) return;
    const size_t dropped = gOutbound.size() - kMaxOutbound;
    for (size_t i = 0; i < dropped; ++i) refuse(gOutbound[i].ticket);
    gOutbound.erase(gOutbound.begin(), gOutbound.begin() + static_cast<long>(dropped));
    std::fprintf(stderr, "net: send queue full, dropped the %zu oldest message(s)\n", dropped);
}

// Puts a batch the server did not take back at the front of the queue, ahead of anything
// queued meanwhile; the lock is held.
void putBack(std::vector<Outgoing>& batch) {
    gInFlight.clear();
    gOutbound.insert(gOutbound.begin(), std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
    boundOutbound();
}

// The queued texts are refused; a batch on its way may have arrived: its fate is unknown. The
// messages received are dropped, so no answer to what the session took can come any more.
void clearSession() {
    std::lock_guard<std::mutex> lock(gLock);
    gSid.clear();
    gHandedOut += gInbound.size();
    gInbound.clear();
    for (const Outgoing& o : gOutbound) refuse(o.ticket);
    gOutbound.clear();
    gHeardUpTo = {};  // word from the next session is judged afresh
    gPings.clear();
    gSendForgets = 0;    // and its forgotten sessions counted afresh
    for (const uint64_t ticket : gInFlight) decide(ticket, Fate::Unknown);
    gInFlight.clear();
    for (auto& [ticket, k] : gKept)
        if (k.awaits != Awaits::Nothing && k.fate == Fate::Taken) decide(ticket, Fate::Unknown);
}

// Appends a text to the send queue; its ticket. The lock is held; the caller wakes the send
// thread once it lets the lock go.
uint64_t enqueue(std::string text) {
    const uint64_t ticket = gNextTicket++;
    // Kept before the send thread can see it, so its fate is never decided unwatched.
    if (tKeeping) gKept[ticket].awaits = *tKeeping;
    gOutbound.push_back({ticket, std::move(text)});
    boundOutbound();
    return ticket;
}

// Queues {"t":"ping","c":now} and notes it, so its pong tells how far the server's word has
// come. The lock is held.
void enqueuePing() {
    const double c = now();
    std::string m;
    json::addString(m, "t", "ping");
    json::addNumber(m, "c", c);
    enqueue(json::wrapObject(m));
    gPings.push_back({c, Clock::now()});
    if (gPings.size() > kPingsKept) gPings.pop_front();
}

int waitMs(const Kept& k) { return k.awaits == Awaits::Record ? gRecordWaitMs : gAnswerWaitMs; }

// A kept ticket taken and awaiting its answer whose answer is overdue: its wait has passed since
// the server took it, and word the server sent after that has come (a poll asked later came back
// whole, or the pong of a ping queued later arrived) without the answer. The answer was then lost
// on the way (a cut poll answer, a 5xx, a closed connection) or never sent; either way it is not
// coming, once everything received by now has been handed out. While no such word comes (the
// polls fail, or the one open hangs) nothing is decided, however long it takes. Past the wait, a
// ping asks for that word, so a healthy channel tells within a round trip whatever the server's
// poll hold. The lock is held.
void noteOverdue(Kept& k) {
    if (k.fate != Fate::Taken || k.awaits == Awaits::Nothing || k.answeredBy) return;
    const Clock::time_point due = k.takenAt + milliseconds(waitMs(k));
    if (gHeardUpTo >= due) {
        k.answeredBy = gReceived;
        return;
    }
    const Clock::time_point t = Clock::now();
    if (t < due) return;
    if (gLastProbe >= due && t - gLastProbe < milliseconds(kProbeGapMs)) return;
    gLastProbe = t;
    enqueuePing();
    gSignal.notify_all();
}

// Forgets the shared session id when it is still `sid`, a session the server no longer knows:
// the send thread then waits for the next one. The lock is held.
void forgetSid(const std::string& sid) {
    if (gSid != sid) return;
    gSid.clear();
    endSession(gSession);
}

// Every real-time request acts on the server (a poll takes what it answers with): none is
// repeated by the HTTP layer once it went out.
plat::Response rtRequest(const std::string& method, const std::string& pathAndQuery,
                         const std::string& body, int receiveMs) {
    return guardedRequest(method, baseUrl() + pathAndQuery, headers(!body.empty()), body,
                          receiveMs, nullptr, true);
}

}  // namespace

void setConnected() { gStatus = 2; }

uint64_t queueOutbound(std::string text) {
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(gLock);
        ticket = enqueue(std::move(text));
    }
    gSignal.notify_all();
    return ticket;
}

void queuePing() {
    {
        std::lock_guard<std::mutex> lock(gLock);
        enqueuePing();
    }
    gSignal.notify_all();
}

void notePong(double c) {
    std::lock_guard<std::mutex> lock(gLock);
    const auto it =
        std::find_if(gPings.begin(), gPings.end(), [c](const Ping& p) { return p.c == c; });
    if (it == gPings.end()) return;  // none of this session's, or long forgotten
    gHeardUpTo = std::max(gHeardUpTo, it->queuedAt);
    gPings.erase(gPings.begin(), it + 1);  // the pongs of older pings can only say less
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
    clearSession();
    // After the lock was taken and let go: a thread between its look at the generation and its
    // wait has reached the wait, so it hears this and a stop never waits out a pause.
    gSignal.notify_all();
}

bool rtWaitEnded(int timeoutMs) {
    std::unique_lock<std::mutex> lock(gLock);
    return gSignal.wait_for(lock, milliseconds(timeoutMs), [] { return gLiveThreads == 0; });
}

uint64_t rtSend(const std::string& text) { return queueOutbound(text); }

Fate rtFate(uint64_t ticket) {
    std::lock_guard<std::mutex> lock(gLock);
    if (const auto it = gKept.find(ticket); it != gKept.end()) {
        Kept& k = it->second;
        noteOverdue(k);
        if (k.fate == Fate::Taken && k.answeredBy && gHandedOut >= *k.answeredBy)
            return Fate::Unknown;
        if (k.fate == Fate::Unknown && Clock::now() < k.unknownFrom) return Fate::Pending;
        if (k.fate != Fate::Pending) return k.fate;
    }
    return fateOf(ticket);
}

void rtKeep(uint64_t ticket, Awaits awaits) {
    std::lock_guard<std::mutex> lock(gLock);
    if (ticket == 0 || ticket >= gNextTicket || gKept.count(ticket)) return;  // none given
    Kept& k = gKept[ticket];
    k.awaits = awaits;
    k.fate = fateOf(ticket);
    if (k.fate == Fate::Taken) {
        k.session = gSession;  // just taken: by the session now open
        k.takenAt = Clock::now();  // its wait counts from now, the latest it can have been taken
    }
    if (k.fate == Fate::Unknown) k.fate = Fate::Pending;  // not yet decided, or long forgotten
}

void rtSetAnswerWait(int answerMs, int recordMs) {
    std::lock_guard<std::mutex> lock(gLock);
    gAnswerWaitMs = answerMs;
    gRecordWaitMs = recordMs;
}

void rtRelease(uint64_t ticket) {
    std::lock_guard<std::mutex> lock(gLock);
    gKept.erase(ticket);
}

KeepSends::KeepSends(Awaits awaits) : outer_(tKeeping) { tKeeping = awaits; }
KeepSends::~KeepSends() { tKeeping = outer_; }

bool rtPoll(json::Value& out) {
    std::lock_guard<std::mutex> lock(gLock);
    if (gInbound.empty()) return false;
    out = std::move(gInbound.front());
    gInbound.pop_front();
    ++gHandedOut;
    return true;
}

int rtStatus() { return gStatus.load(); }

size_t rtUnsent() {
    std::lock_guard<std::mutex> lock(gLock);
    return gOutbound.size() + gInFlight.size();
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
        ++gReceived;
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
        ++gReceived;
    }
    plat::wakeLoop();
}

void rtPollThread(uint64_t generation) {
    const LiveThread live;
    plat::crashHandlerForThread();
    std::string sid;
    int pollForgets = 0;  // polls answered 401 or 410 since one was last answered
    int closedInARow = 0;  // polls closed unanswered since one was last answered or failed
    while (current(generation)) {
        if (!sid.empty()) {
            // The send thread forgets the shared id when a send is answered 401 or 410: the
            // server no longer knows this session, so a new one is opened, after a pause that
            // grows while the sends keep meeting forgotten sessions.
            int forgets = 0;
            {
                std::lock_guard<std::mutex> lock(gLock);
                if (!current(generation)) return;
                if (gSid != sid) {
                    sid.clear();
                    gStatus = 3;
                    forgets = gSendForgets;
                }
            }
            if (forgets > 0) pause(generation, reopenPauseMs(forgets));
            if (!current(generation)) return;
        }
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
                    ++gSession;
                }
                gSignal.notify_all();
                continue;
            }
            gStatus = 3;
            pause(generation, 3000);
            continue;
        }
        const Clock::time_point asked = Clock::now();
        plat::Response r = rtRequest("GET", "/rt/poll?sid=" + sid, "", kPollReceiveMs);
        if (!current(generation)) return;
        if (r.status == 200 && r.complete) {
            json::Value answer = json::parseRange(r.body.data(), r.body.data() + r.body.size());
            if (answer.kind == json::KindArray) {
                pollForgets = 0;
                closedInARow = 0;
                for (json::Value& m : answer.elements) rtIntake(std::move(m), generation);
                std::lock_guard<std::mutex> lock(gLock);
                if (!current(generation)) return;
                gHeardUpTo = std::max(gHeardUpTo, asked);
                continue;
            }
        }
        // A poll whose connection closed before any byte of its answer came is asked again at
        // once, on a fresh connection: a front that closes kept connections drops such polls
        // unread. Once in a row only: a server that closes every connection waits like any
        // failure. What the server may have answered into the closed connection is lost like a
        // cut answer's, and the next word from the server past a send's wait tells it.
        if (r.closedUnanswered && ++closedInARow == 1) continue;
        closedInARow = 0;
        // Anything but a whole JSON array, an empty or cut 200 answer included, is a failure
        // and waits like one: a server answering garbage at once is not polled in a tight loop.
        gStatus = 3;
        {
            std::lock_guard<std::mutex> lock(gLock);
            if (!current(generation)) return;
            // Nothing more goes out under an id the server no longer knows: the send thread
            // waits for the new one.
            if (r.status == 401 || r.status == 410) forgetSid(sid);
        }
        if (r.status == 401 || r.status == 410) {
            sid.clear();  // the next pass opens a new session
            pause(generation, reopenPauseMs(++pollForgets));
        } else {
            pause(generation, kPollRetryMs);
        }
    }
}

void rtSendThread(uint64_t generation) {
    const LiveThread live;
    plat::crashHandlerForThread();
    while (current(generation)) {
        std::vector<Outgoing> batch;
        std::string sid;
        uint64_t session = 0;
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
            gInFlight.clear();
            for (const Outgoing& o : batch) gInFlight.push_back(o.ticket);
            sid = gSid;
            session = gSession;
        }
        std::string body = "[";
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i) body += ',';
            body += batch[i].text;
        }
        body += ']';
        plat::Response r = rtRequest("POST", "/rt/send?sid=" + sid, body, kSendReceiveMs);
        if (!current(generation)) return;
        if (r.status == 401 || r.status == 410) {
            // The server no longer knows the session and took nothing: the batch goes back to
            // the front and waits for the next session, which the receive thread opens.
            std::lock_guard<std::mutex> lock(gLock);
            if (!current(generation)) return;
            putBack(batch);
            forgetSid(sid);
            ++gSendForgets;
        } else if (r.status != 0 || r.sent) {
            // A batch that went out is never sent again, answered or not: the server may have
            // taken it. A 2xx takes it; a 5xx may come from a front that passed it on, and no
            // answer says nothing, so both leave its fate unknown; any other status refuses it.
            std::lock_guard<std::mutex> lock(gLock);
            if (!current(generation)) return;
            gInFlight.clear();
            const bool taken = r.status >= 200 && r.status <= 299;
            const bool unknown = r.status == 0 || (r.status >= 500 && r.status <= 599);
            const Fate fate = taken ? Fate::Taken : unknown ? Fate::Unknown : Fate::Refused;
            for (const Outgoing& o : batch) decide(o.ticket, fate, session, unknown);
            if (taken) gSendForgets = 0;
        } else {
            // It never reached the server: it goes back to the front, ahead of anything queued
            // meanwhile.
            {
                std::lock_guard<std::mutex> lock(gLock);
                if (!current(generation)) return;
                putBack(batch);
            }
            pause(generation, 1000);
        }
    }
}

}  // namespace net
