// The network layer: the worker pool and its completions, JSON API calls, cached file and picture
// downloads, the real-time long-poll channel and the server clock. Callbacks always run on the UI
// thread, inside net::pump, at the start of a later frame.
//
//   [SECTION] Worker pool       init, shutdown, busy, enqueue, postCompletion, pump
//   [SECTION] API calls         api, headers, setToken, token, carriesSecrets
//   [SECTION] Downloads         Pixels, fetch, picture, fetchBlocking, cachePath, lastError
//   [SECTION] Real-time         rtStart, rtStop, rtSend, rtFate, rtPoll, rtStatus, thread bodies
//   [SECTION] Server clock      now, serverNow
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/json.h"

namespace net {

// ---------------------------------------------------------------------------------------------
// [SECTION] Worker pool
// ---------------------------------------------------------------------------------------------

void init();      // starts the 4 workers; once, after the window exists
void shutdown();  // stops the real-time session, ends requests in flight, joins the workers
                  // and waits (up to 3 s) for the real-time threads to end
bool busy();      // a queued or running job exists, or a completion a pump left for the next
                  // one: the frame loop must not idle
int32_t inFlight();  // jobs queued or running plus finished ones whose completion has not run

void enqueue(std::function<void()> job);              // UI thread: run job on a worker
void postCompletion(std::function<void()> done);      // worker: run done on the UI thread
// UI thread, start of every frame: runs finished completions in order for up to 8 ms (at least
// one; the rest wait for the next pumps), then the ping timer.
void pump();

// ---------------------------------------------------------------------------------------------
// [SECTION] API calls
// ---------------------------------------------------------------------------------------------

using ApiCallback = std::function<void(int status, const json::Value& answer)>;

// Base address + path with the JSON and bearer headers as they are now; the callback gets the
// HTTP status (0: no answer) and the parsed body (null when empty or not JSON).
void api(const std::string& method, const std::string& path, const std::string& body,
         ApiCallback callback);
std::vector<std::string> headers(bool withBody);  // Content-Type?, Accept, Authorization?
void setToken(const std::string& token);          // the bearer token; "" signs out
std::string token();                              // the current bearer token ("" when none)

// Whether a request to this address may carry the token or a password: https, or plain http to
// a loopback host (127.0.0.0/8, ::1, localhost). Requests that may not fail with status 0.
bool secretsAllowed(const std::string& address);

// ---------------------------------------------------------------------------------------------
// [SECTION] Downloads
// ---------------------------------------------------------------------------------------------

// A decoded picture: RGBA bytes, rows from the top; empty (0 x 0) when decoding failed.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

using FetchCallback = std::function<void(bool ok, std::vector<uint8_t>& bytes)>;
using PictureCallback = std::function<void(bool ok, Pixels& pixels)>;

// Downloads base address + path (+ "?v=" version). A non-empty version uses the disk cache of the
// data folder; ok only for status 200 with a non-empty body (or a usable cache file). A small
// cached file is read at once on the calling thread; the callback still runs from a later pump.
void fetch(const std::string& path, const std::string& version, FetchCallback callback);
// As fetch, then decodes the PNG to RGBA on the worker; ok when both steps succeed.
void picture(const std::string& path, const std::string& version, PictureCallback callback);

bool fetchBlocking(const std::string& path, const std::string& version,
                   std::vector<uint8_t>& out);              // the download both jobs share
std::string cachePath(const std::string& path, const std::string& version);  // full file name
void writeCacheFile(const std::string& cacheName, const std::vector<uint8_t>& bytes);
std::string lastError();  // the last failed download: path + ": no answer" / "empty" / "HTTP n"


// ---------------------------------------------------------------------------------------------
// [SECTION] Real-time
// ---------------------------------------------------------------------------------------------

void rtStart();                        // new session: generation + 1, queues cleared, 2 threads
void rtStop();                         // ends the session; its threads end on their own
uint64_t rtSend(const std::string& text);  // queues one JSON object text; its ticket (from 1)
bool rtPoll(json::Value& out);         // takes the oldest received message, if any
int rtStatus();                        // 0 stopped, 1 connecting, 2 connected, 3 retrying
size_t rtUnsent();                     // texts queued or posted and not yet answered

// What became of a queued text, by its ticket.
enum class Fate {
    Pending,  // queued, or in a batch not yet answered (a batch that never reached the server,
              // or that the server answered 401 or 410 as a session it no longer knows, is sent
              // again, on the next session for the latter)
    Taken,    // its batch was answered 2xx
    Refused,  // the server did not take it: its batch was answered with a status that says so
              // (a 4xx but 401 and 410, say), or it was dropped unsent: the queue's bound, a stop or a new
              // session; also a ticket rtSend never gave
    Unknown,  // its batch went out and no answer came, or a 5xx that a front may have sent
              // after passing the batch on, or it was on its way when the session ended: never
              // sent again, and maybe taken; also a ticket whose fate has been forgotten
};
// The last 64 runs of consecutive taken tickets and of refused ones are kept: a ticket older
// than those of its fate reads unknown, never taken, unless somebody keeps it.
Fate rtFate(uint64_t ticket);
// What a caller keeping a ticket waits for once the server took it: nothing more, the server's
// answer to what it did, or a record the server answers at once.
enum class Awaits { Nothing, Answer, Record };
// A caller that still waits on a ticket keeps it until it lets it go: its fate is remembered
// however many others follow. A kept ticket answered 5xx or not at all reads pending for a
// second first (an answer the server sent before that status is on the poll, a moment behind).
// Awaiting an answer or a record, a ticket taken under a session that has since ended (the
// server forgot it, or the channel stopped) reads unknown once every message that session
// delivered has been taken: its answer cannot come. And a ticket taken whose answer is overdue
// reads unknown: its wait (kAnswerWaitMs, or kRecordWaitMs for a record) has passed since the
// server took it, word the server sent after that has come (a poll asked later came back whole,
// or the pong of a ping queued later), and every message received by then has been taken. Past
// the wait the channel sends such a ping itself (again every 5 s while no word comes), so a
// healthy channel tells within a round trip; while the polls fail, or the one open hangs, no
// word comes and the wait runs on. So an answer lost with a poll's answer (cut, a 5xx, a closed
// connection), or never sent, is told after the wait, and a slow town's answer within it is
// never taken for a lost one.
void rtKeep(uint64_t ticket, Awaits awaits = Awaits::Answer);
void rtRelease(uint64_t ticket);
inline constexpr int kAnswerWaitMs = 30000;
inline constexpr int kRecordWaitMs = 10000;
void rtSetAnswerWait(int answerMs, int recordMs = kRecordWaitMs);  // other waits (tests)
// While one lives, what this thread queues is kept (as by rtKeep) from the moment it is queued,
// so that no fate of it is decided before its caller watches it: a caller that keeps what it
// sends builds one around the send.
class KeepSends {
public:
    explicit KeepSends(Awaits awaits = Awaits::Answer);
    ~KeepSends();
    KeepSends(const KeepSends&) = delete;
    KeepSends& operator=(const KeepSends&) = delete;

private:
    std::optional<Awaits> outer_;  // the keeping in force before this one
};

void rtPollThread(uint64_t generation);   // receive thread body: open, then long polls
void rtSendThread(uint64_t generation);   // send thread body: batches of up to 20
void rtIntake(json::Value message, uint64_t generation);  // one received message
void rtKicked(const std::string& reason, uint64_t generation);  // injects the local "kicked"

inline constexpr size_t kMaxOutbound = 1000;  // beyond this the oldest unsent message is dropped

// ---------------------------------------------------------------------------------------------
// [SECTION] Server clock
// ---------------------------------------------------------------------------------------------

double now();        // local wall clock, ms since 1970-01-01 UTC
double serverNow();  // now() + the offset learned from "welcome" and "pong"

}  // namespace net
