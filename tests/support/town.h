// The local town server for unit tests: started as a subprocess on a free loopback port,
// with helpers for its control interface and for waiting on the pump.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "data/json.h"

namespace testing_town {

class Town {
public:
    explicit Town(double pollHoldSeconds = 25);
    ~Town();
    Town(const Town&) = delete;
    Town& operator=(const Town&) = delete;

    const std::string& url() const { return url_; }
    void stop();  // the server goes away; url() then refuses connections

    // POST /_control/<what> with a JSON body, or GET without one; the parsed answer.
    json::Value control(const std::string& what, const std::string& body = "");
    json::Value requests(const std::string& path);  // logged requests of that path, in order
    std::string signIn(const std::string& name);    // a new citizen; its bearer token

private:
    pid_t pid_ = -1;
    std::string url_;
    std::string log_;  // the server's output, shown when it fails to start
};

// Starts python3 with the arguments in a process group of its own that dies with the calling
// program, its output written to the log file; the process id, or -1.
pid_t spawnServer(const std::vector<std::string>& args, const std::string& logPath);
// Ends a process started by spawnServer and everything in its group, and reaps it.
void endServer(pid_t pid);

// Runs net::pump every few milliseconds until done() or the time-out; the final done().
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The value of one header of a logged request ("" when absent), and whether it is present.
std::string header(const json::Value& request, const std::string& name);
bool hasHeader(const json::Value& request, const std::string& name);

void startNet();  // a private data folder (once), the HTTP layer and the worker pool
void stopNet();   // the pool and channel stopped, token and base address back to the start

std::string uniqueName(const std::string& stem);  // differs per call and per process

// For its lifetime: the network started, a new citizen of the town signed in and its real-time
// channel started; stopNet at the end.
struct Channel {
    Channel(Town& town, const std::string& stem);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    const std::string name;  // the citizen's
};
size_t received(Town& town, const std::string& type);  // real-time messages of that "t" taken
// Whether a cut (control "cut") still waits for a poll answer of that citizen's sessions.
bool cutting(Town& town, const std::string& user);

}  // namespace testing_town
