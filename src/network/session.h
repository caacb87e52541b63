// Private to the network layer: the pieces its files share with each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/json.h"
#include "platform/platform.h"

namespace net {

// plat::request, unless the request would carry the bearer token or a password over plain http
// to a host other than loopback: then nothing is sent, the answer is status 0 and *refused is set.
plat::Response guardedRequest(const std::string& method, const std::string& address,
                              const std::vector<std::string>& headerLines,
                              const std::string& body, int receiveTimeoutMs,
                              bool* refused = nullptr, bool once = false);
extern const char* const kRefusedText;  // why such a request was not sent

// Appends to the send queue and wakes the send thread; the text's ticket (see rtFate).
uint64_t queueOutbound(std::string text);
// Queues {"t":"ping","c":now()} as queueOutbound does, and notes it: its pong says that what the
// server sent before it took the ping has come (the answer wait reads it).
void queuePing();
void notePong(double c);  // a pong of the current generation arrived carrying c
// Waits until every real-time thread has ended (they end on their own after rtStop and
// plat::httpShutdown); false when some still run after the time-out.
bool rtWaitEnded(int timeoutMs);

// Server clock (clock.cpp).
void resetPings();  // a new session: best round trip 1e9 ms, no pings sent yet
void pingTimer();   // last step of pump: a ping when due while connected
// "welcome" and "pong" of the current generation; true when the message is used up here and is
// not queued for the game shell.
bool clockIntake(const json::Value& message);
void setConnected();  // status 2, from the clock's handling of "welcome"

}  // namespace net
