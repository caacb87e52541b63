// API calls: the JSON requests of sign-in, account, traffic and radio, with the bearer token,
// and the rule that keeps the token and passwords off plain http to other machines.
#include <cstdio>
#include <mutex>
#include <set>

#include "data/json_write.h"
#include "network/base_address.h"
#include "network/net.h"
#include "network/session.h"

namespace net {
namespace {

constexpr int kApiReceiveMs = 20000;

// Set on the UI thread and read by the real-time threads, which may outlive static destruction.
std::mutex& gTokenLock = *new std::mutex;
std::string& gToken = *new std::string;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isLoopbackV4(const std::string& host) {
    int parts[4];
    char tail = 0;
    if (std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3],
                    &tail) != 4) {
        return false;
    }
    for (int p : parts) {
        if (p < 0 || p > 255) return false;
    }
    return parts[0] == 127;
}

// The host of an absolute address, lower case, without user info, port or IPv6 brackets.
std::string hostOf(const std::string& address) {
    const size_t start = address.find("://");
    if (start == std::string::npos) return "";
    std::string rest = address.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest[0] == '[') return lower(rest.substr(1, rest.find(']') - 1));
    return lower(rest.substr(0, rest.find(':')));
}

bool carriesSecret(const std::vector<std::string>& headerLines, const std::string& body) {
    for (const std::string& h : headerLines) {
        if (lower(h.substr(0, 14)) == "authorization:") return true;
    }
    return !body.empty() && json::parse(body).get("password").kind != json::KindNull;
}

// One line per refused host, so a retrying channel does not flood the log.
void logRefusal(const std::string& address) {
    static std::mutex lock;
    static std::set<std::string> logged;
    const std::string host = hostOf(address);
    std::lock_guard<std::mutex> guard(lock);
    if (logged.insert(host).second) {
        std::fprintf(stderr, "net: not sent to %s: %s\n", host.c_str(), kRefusedText);
    }
}

}  // namespace

const char* const kRefusedText =
    "the server address uses plain http, which would expose the sign-in token or password";

bool secretsAllowed(const std::string& address) {
    const std::string scheme = lower(address.substr(0, address.find("://")));
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    const std::string host = hostOf(address);
    return host == "localhost" || host == "::1" || isLoopbackV4(host);
}

plat::Response guardedRequest(const std::string& method, const std::string& address,
                              const std::vector<std::string>& headerLines,
                              const std::string& body, int receiveTimeoutMs, bool* refused) {
    const bool refuse = carriesSecret(headerLines, body) && !secretsAllowed(address);
    if (refused) *refused = refuse;
    if (refuse) {
        logRefusal(address);
        return {};
    }
    return plat::request(method, address, headerLines, body, receiveTimeoutMs);
}

void setToken(const std::string& value) {
    std::lock_guard<std::mutex> lock(gTokenLock);
    gToken = value;
}

std::string token() {
    std::lock_guard<std::mutex> lock(gTokenLock);
    return gToken;
}

std::vector<std::string> headers(bool withBody) {
    std::vector<std::string> lines;
    if (withBody) lines.emplace_back("Content-Type: application/json");
    lines.emplace_back("Accept: application/json");
    if (std::string t = token(); !t.empty()) lines.push_back("Authorization: Bearer " + t);
    return lines;
}

void api(const std::string& method, const std::string& path, const std::string& body,
         ApiCallback callback) {
    // Address and headers are fixed now, on the calling thread: a sign-out right after a call
    // does not change what that call sends.
    enqueue([method, path, address = baseUrl() + path, lines = headers(!body.empty()), body,
             callback = std::move(callback)]() mutable {
        bool refused = false;
        plat::Response r = guardedRequest(method, address, lines, body, kApiReceiveMs, &refused);
        json::Value answer;
        if (refused) {
            // Still status 0 like any request without an answer, but the caller can say why.
            std::string m;
            json::addString(m, "error", kRefusedText);
            answer = json::parse(json::wrapObject(m));
        } else if (!r.complete) {
            // An answer whose body was cut is no answer: a part of it must not read as success.
            if (r.status != 0) {
                std::fprintf(stderr, "net: the answer to %s %s was cut short\n", method.c_str(),
                             path.c_str());
            }
            r = {};
        } else {
            answer = json::parseRange(r.body.data(), r.body.data() + r.body.size());
        }
        postCompletion([callback = std::move(callback), status = r.status,
                        answer = std::move(answer)] { callback(status, answer); });
    });
}

}  // namespace net
