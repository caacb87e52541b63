#include "support/town.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "network/base_address.h"
#include "network/net.h"
#include "platform/platform.h"

namespace testing_town {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Town::Town(double pollHoldSeconds) {
    const std::string portFile = "/tmp/" + uniqueName("town") + ".port";
    const std::string script = TC_SOURCE_DIR "/tests/server/town_server.py";
    const std::string work = TC_BINARY_DIR "/town-fixture";
    const std::string hold = std::to_string(pollHoldSeconds);
    const char* argv[] = {"python3", script.c_str(), "--port-file", portFile.c_str(), "--work",
                          work.c_str(), "--poll-hold", hold.c_str(), nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, const_cast<char* const*>(argv),
                     environ) != 0) {
        throw std::runtime_error("python3 could not be started");
    }
    for (int i = 0; i < 600; ++i) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port && port > 0) {
            url_ = "http://127.0.0.1:" + std::to_string(port);
            std::remove(portFile.c_str());
            return;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the town server did not start");
}

Town::~Town() { stop(); }

void Town::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

json::Value Town::control(const std::string& what, const std::string& body) {
    const plat::Response r = plat::request(body.empty() ? "GET" : "POST",
                                           url_ + "/_control/" + what, {}, body, 10000);
    return json::parseRange(r.body.data(), r.body.data() + r.body.size());
}

json::Value Town::requests(const std::string& path) {
    json::Value all = control("requests");
    json::Value out;
    out.kind = json::KindArray;
    for (json::Value& r : all.elements) {
        if (r.get("path").str() == path) out.elements.push_back(std::move(r));
    }
    return out;
}

std::string Town::signIn(const std::string& name) {
    return control("account", "{\"name\":\"" + name + "\",\"password\":\"secret-words\"}")
        .get("token")
        .str();
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        net::pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    net::pump();
    return done();
}

bool hasHeader(const json::Value& request, const std::string& name) {
    for (const json::Value& h : request.get("headers").items()) {
        if (lower(h.at(0).str()) == lower(name)) return true;
    }
    return false;
}

std::string header(const json::Value& request, const std::string& name) {
    for (const json::Value& h : request.get("headers").items()) {
        if (lower(h.at(0).str()) == lower(name)) return h.at(1).str();
    }
    return "";
}

void startNet() {
    static const bool once = [] {
        char folder[] = "/tmp/tc-net-test-XXXXXX";
        plat::setDataOverride(mkdtemp(folder));
        return true;
    }();
    (void)once;
    plat::httpInit();
    net::init();
}

void stopNet() {
    net::shutdown();
    net::setToken("");
    net::setBase(net::defaultBase());
}

std::string uniqueName(const std::string& stem) {
    static int counter = 0;
    return stem + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace testing_town
