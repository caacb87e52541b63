// A stand-in for the network calls of the shell's start: requests and downloads are recorded
// and answered by the test, in any order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/signin/signin.h"

struct FakeCall {
    std::string method, path, body;
    net::ApiCallback answer;
    net::FetchCallback done;
};

struct FakeServer {
    std::vector<FakeCall> calls;
    int rtStarts = 0;

    FakeServer();
    ~FakeServer();
    FakeCall* find(const std::string& path);  // the oldest unanswered call of that path
    void reply(const std::string& path, int status, const std::string& json);
    void deliver(const std::string& path, bool ok, const std::string& bytes);
};

void resetShell();  // stage 0, no errors, an empty data folder, no panel
