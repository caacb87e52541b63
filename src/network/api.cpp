// API calls: the JSON requests of sign-in, account, traffic and radio, with the bearer token,
// and the rule that keeps the token and passwords off plain http to other machines.
#include <algorithm>
#include <cctype>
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

// Whether a host, as libcurl reads it, is this machine beyond doubt: 127.0.0.0/8 in the
// canonical dotted form libcurl writes every numeric shorthand out to ("127.1", "2130706433" and
// "0x7f.0.0.1" become 127.0.0.1, "0127.0.0.1" becomes 87.0.0.1), the IPv6 loopback, or the name
// "localhost" in any case. A trailing dot, other names and mapped addresses are refused.
bool isLoopbackHost(const std::string& host) {
    if (host == "[::1]" || lower(host) == "localhost") return true;
    int parts = 0;
    int first = -1;
    size_t i = 0;
    while (i < host.size() && parts < 4) {
        const size_t start = i;
        int value = 0;
        while (i < host.size() && i - start < 3 && host[i] >= '0' && host[i] <= '9') {
            value = value * 10 + (host[i] - '0');
            ++i;
        }
        const size_t len = i - start;
        if (len == 0 || value > 255 || (len > 1 && host[start] == '0')) return false;
        if (parts == 0) first = value;
        ++parts;
        if (parts < 4) {
            if (i >= host.size() || host[i] != '.') return false;
            ++i;
        }
    }
    return parts == 4 && i == host.size() && first == 127;
}

// The host an address names, for the log; "" when libcurl cannot read the address.
std::string hostOf(const std::string& address) {
    plat::UrlParts url;
    return plat::parseUrl(address, url) ? url.host : std::string();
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
    // Decided on the address as libcurl reads it, so the host judged is the one it connects to.
    plat::UrlParts url;
    if (!plat::parseUrl(address, url)) return false;
    if (url.scheme == "https") return true;
    return url.scheme == "http" && isLoopbackHost(url.host);
}

plat::Response guardedRequest(const std::string& method, const std::string& address,
                              const std::vector<std::string>& headerLines,
                              const std::string& body, int receiveTimeoutMs, bool* refused,
                              bool once) {
    const bool refuse = carriesSecret(headerLines, body) && !secretsAllowed(address);
    if (refused) *refused = refuse;
    if (refuse) {
        logRefusal(address);
        return {};
    }
    return plat::request(method, address, headerLines, body, receiveTimeoutMs, once);
}

void setToken(const std::string& value) {
    // A token goes into a header line: one with a space, control byte or line break is never
    // kept, and the client is left signed out.
    const bool printable = std::all_of(value.begin(), value.end(),
                                       [](char c) { return c >= 0x21 && c <= 0x7E; });
    if (!printable) std::fprintf(stderr, "net: a session token with unusable bytes was refused\n");
    std::lock_guard<std::mutex> lock(gTokenLock);
    gToken = printable ? value : std::string();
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
