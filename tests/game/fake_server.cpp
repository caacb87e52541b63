/*
 * Redirects the sign-in services' network hooks into the calls list while a FakeServer lives, and
 * swaps in hooks that drop each request when it is destroyed. A test answers a recorded call by
 * path with reply (status and parsed JSON) or deliver (ok and raw bytes). resetShell gives the
 * process one temporary data folder and clears the saved files and shared game state between
 * tests.
 */
#include "fake_server.h"

#include <unistd.h>

#include <cstdio>

#include "game/core/helpers.h"
#include "game/state.h"
#include "interface/panels.h"
#include "platform/platform.h"

FakeServer::FakeServer() {
    auto& s = game::signin::services();
    s.api = [this](const std::string& m, const std::string& p, const std::string& b,
                   net::ApiCallback cb) { calls.push_back({m, p, b, std::move(cb), {}}); };
    // A fetch is recorded as a GET with an empty body; only its done callback is set.
    s.fetch = [this](const std::string& p, const std::string&, net::FetchCallback cb) {
        calls.push_back({"GET", p, "", {}, std::move(cb)});
    };
    s.loadAssets = nullptr;
    s.rtStart = [this] { ++rtStarts; };
}

FakeServer::~FakeServer() {
    auto& s = game::signin::services();
    s.api = [](const std::string&, const std::string&, const std::string&, net::ApiCallback) {};
    s.fetch = [](const std::string&, const std::string&, net::FetchCallback) {};
    s.rtStart = [] {};
}

FakeCall* FakeServer::find(const std::string& path) {
    for (auto& c : calls)
        if (c.path == path && (c.answer || c.done)) return &c;
    return nullptr;
}

void FakeServer::reply(const std::string& path, int status, const std::string& json) {
    FakeCall* c = find(path);
    if (!c || !c->answer) return;
    // The callback is moved out before it runs: a callback that makes a new request grows calls
    // and may move c, and a second reply finds nothing to run.
    auto cb = std::move(c->answer);
    c->answer = nullptr;
    cb(status, json::parse(json));
}

void FakeServer::deliver(const std::string& path, bool ok, const std::string& bytes) {
    FakeCall* c = find(path);
    if (!c || !c->done) return;
    auto cb = std::move(c->done);
    c->done = nullptr;
    std::vector<uint8_t> b(bytes.begin(), bytes.end());
    cb(ok, b);
}

void resetShell() {
    // The folder is made once per process; later resets only remove its two files.
    static bool once = [] {
        char tmpl[] = "/tmp/tc-shell-test-XXXXXX";
        plat::setDataOverride(mkdtemp(tmpl));
        return true;
    }();
    (void)once;
    std::remove(game::sessionFile().c_str());
    std::remove(game::serverFile().c_str());
    game::state.clientStage = game::stageLoading;
    game::state.panel = game::panelNone;
    game::state.panelClose = nullptr;
    game::state.toasts.clear();
    game::state.token.clear();
    game::bootError.clear();
    game::bootDetail.clear();
    game::authError.clear();
    game::signin::form() = {};
}
