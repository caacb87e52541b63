// Blocking HTTP(S) requests on libcurl.
//
// Each request runs its own easy handle inside a multi handle kept per thread (so a thread's
// connections to the server are reused) and drives it in a loop that wakes at least every
// 100 ms. That loop enforces the time-outs phase by phase, as idle limits rather than one total:
// resolving and connecting (curl's connect time-out), sending (no upload progress for 15 s) and
// receiving (no byte for the caller's time-out), so a held long poll or a slow large download is
// never cut at an arbitrary total. It also ends every request within a second of httpShutdown.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kResolveMs = 8000;
constexpr long kConnectMs = 8000;
constexpr long kSendMs = 15000;
constexpr int kWakeMs = 100;
constexpr const char* kUserAgent = "TamberCity-Windows/1.0";

std::once_flag gInitOnce;
std::atomic<bool> gInitialised{false};
std::atomic<bool> gAborting{false};

// The calling thread's multi handle; it keeps the thread's open connections between requests.
CURLM* threadMulti() {
    struct Holder {
        CURLM* multi = curl_multi_init();
        ~Holder() { curl_multi_cleanup(multi); }
    };
    thread_local Holder holder;
    return holder.multi;
}

struct Transfer {
    Response* out = nullptr;
    size_t uploadSize = 0;
    bool connected = false;
    bool once = false;  // it acts on the server: once it went out, it is not repeated
    bool uploaded = false;
    bool retryRefused = false;
    bool tooLarge = false;
    Clock::time_point lastActivity = Clock::now();
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->out->body.size() + n > kMaxResponseBody) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->out->body.insert(t->out->body.end(), data, data + n);
    t->uploaded = true;  // the server is answering, so the request has gone out
    t->lastActivity = Clock::now();
    return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->uploaded = true;
    t->lastActivity = Clock::now();
    return size * count;
}

// Called once the connection is made (or reused), right before the request goes out. curl calls
// it again when it repeats the request on a new connection because a reused one closed without
// an answer. A body that already went out whole may have been acted on, and so may a request
// that acts without one: neither is repeated, and the request ends there without an answer.
int onConnected(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    if (t->connected && (t->once || (t->uploadSize > 0 && t->uploaded))) {
        t->retryRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    t->connected = true;
    t->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->uploaded && t->connected && static_cast<size_t>(ulNow) >= t->uploadSize) {
        t->uploaded = true;
        t->lastActivity = Clock::now();
    }
    return gAborting.load() ? 1 : 0;
}

bool hasHeader(const std::vector<std::string>& headers, const char* name) {
    const size_t len = std::char_traits<char>::length(name);
    return std::any_of(headers.begin(), headers.end(), [&](const std::string& h) {
        if (h.size() <= len || h[len] != ':') return false;
        for (size_t i = 0; i < len; ++i) {
            if (std::tolower(static_cast<unsigned char>(h[i])) !=
                std::tolower(static_cast<unsigned char>(name[i]))) {
                return false;
            }
        }
        return true;
    });
}

// The caller's lines exactly, and none of curl's own defaults: an empty "Name:" line removes the
// header curl would otherwise add (Accept, Content-Type of a form post, Expect: 100-continue).
curl_slist* headerList(const std::vector<std::string>& headers) {
    curl_slist* list = nullptr;
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    if (!hasHeader(headers, "accept")) list = curl_slist_append(list, "Accept:");
    if (!hasHeader(headers, "content-type")) list = curl_slist_append(list, "Content-Type:");
    if (!hasHeader(headers, "expect")) list = curl_slist_append(list, "Expect:");
    return list;
}

void setMethod(CURL* easy, const std::string& method, const std::string& body) {
    if (method == "GET" && body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (method == "POST" || !body.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    }
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
}

// The idle limit of the phase the transfer is in; 0 while connecting (curl times that itself).
long idleLimitMs(const Transfer& t, long receiveMs) {
    if (!t.connected) return 0;
    return t.uploaded ? receiveMs : kSendMs;
}

}  // namespace

bool parseUrl(const std::string& address, UrlParts& out) {
    out = {};
    CURLU* url = curl_url();
    if (!url) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    const bool ok =
        curl_url_set(url, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    if (ok) {
        out.scheme = scheme;
        for (char& c : out.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.host = host;
        out.port = std::strtol(port, nullptr, 10);
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(url);
    return ok;
}

// curl_global_init (and OpenSSL's set-up inside it) is not thread-safe: it runs here, on the main
// thread before any other thread exists, never lazily in a worker that may still be inside it
// while another thread or the exit handlers run.
void httpInit() {
    std::call_once(gInitOnce,
                   [] { gInitialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    gAborting = false;
}

void httpShutdown() { gAborting = true; }

namespace {

constexpr long kMaxRedirects = 10;

// One request. With follow, curl follows redirects itself; without, a redirect answer is
// returned as it came and *location receives the absolute address it points to.
Response transfer(const std::string& method, const std::string& address,
                  const std::vector<std::string>& headers, const std::string& body,
                  int receiveTimeoutMs, bool follow, std::string* location, bool once) {
    Response out;
    if (gAborting.load()) return out;
    CURL* easy = curl_easy_init();
    if (!easy) return out;

    Transfer t;
    t.out = &out;
    t.once = once;
    t.uploadSize = body.size();
    curl_slist* lines = headerList(headers);
    const bool secure = address.size() >= 8 && curl_strnequal(address.c_str(), "https://", 8);

    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects as usual, but never from https down to http.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kResolveMs + kConnectMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    setMethod(easy, method, body);

    CURLM* multi = threadMulti();
    bool complete = false;
    CURLcode result = CURLE_OK;  // how curl ended the transfer, when it did
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
        for (;;) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            bool done = false;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
                    done = true;
                    result = m->data.result;
                    complete = result == CURLE_OK;
                }
            }
            if (done) break;
            const long limit = idleLimitMs(t, receiveTimeoutMs);
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  Clock::now() - t.lastActivity).count();
            if (gAborting.load() || (limit > 0 && idle >= limit)) break;
            curl_multi_poll(multi, nullptr, 0, kWakeMs, nullptr);
        }
        curl_multi_remove_handle(multi, easy);
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t bodySent = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &bodySent);
    // A body cut short cannot have been acted on; one that went out whole may have been.
    const bool sent = t.connected && (t.uploaded || static_cast<size_t>(bodySent) >= t.uploadSize);
    // The peer closed or reset the connection after the request went out and before any byte of
    // an answer (no status line came): a front that closes kept connections does so. Our own
    // time-outs and a refused connection are not such a close.
    const bool closedEarly = result == CURLE_GOT_NOTHING || result == CURLE_RECV_ERROR ||
                             result == CURLE_SEND_ERROR;
    const bool closedUnanswered = sent && status == 0 && (t.retryRefused || closedEarly);
    char* next = nullptr;
    if (location && curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
        *location = next;
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(lines);
    if (t.retryRefused)
        std::fprintf(stderr, "http: a %s went out and its connection closed without an answer; "
                             "it is not sent again\n", method.c_str());

    if (t.tooLarge) {
        std::fprintf(stderr, "http: an answer over %zu MB was refused\n", kMaxResponseBody >> 20);
        Response refused;
        refused.sent = true;
        return refused;
    }
    // No status line came: no answer at all. A failure after the status line keeps the status and
    // the bytes read so far.
    out.status = static_cast<int32_t>(status);
    out.complete = complete && out.status != 0;
    out.sent = sent || out.status != 0;
    out.closedUnanswered = closedUnanswered;
    if (out.status == 0) out.body.clear();
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool secretMayFollow(const std::string& from, const std::string& to) {
    UrlParts a, b;
    if (!parseUrl(from, a) || !parseUrl(to, b)) return false;
    if (lower(a.host) != lower(b.host)) return false;
    if (a.scheme == b.scheme) return a.port == b.port && (b.scheme == "http" || b.scheme == "https");
    return a.scheme == "http" && b.scheme == "https";  // an upgrade of the same host
}

Response request(const std::string& method, const std::string& address,
                 const std::vector<std::string>& headers, const std::string& body,
                 int receiveTimeoutMs, bool once) {
    if (!gInitialised.load()) {
        // Requests before httpInit would make libcurl start itself on this thread.
        static std::once_flag told;
        std::call_once(told,
                       [] { std::fprintf(stderr, "http: request before httpInit refused\n"); });
        return {};
    }
    // A header line holding a line break would add lines of its own: such a request is not sent.
    for (const std::string& h : headers) {
        if (h.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            std::fprintf(stderr, "http: a request with a broken header line was not sent\n");
            return {};
        }
    }
    // A request that carries the bearer token or a body (a password, say) follows its redirects
    // here, one at a time, and only within the same server, so neither ever reaches another
    // host or leaves https; curl on its own would re-send the body on a 307 or 308 anywhere.
    if (!hasHeader(headers, "authorization") && body.empty()) {
        return transfer(method, address, headers, body, receiveTimeoutMs, true, nullptr, once);
    }
    std::string url = address;
    std::string verb = method;
    std::string payload = body;
    for (long hop = 0;; ++hop) {
        std::string next;
        Response r = transfer(verb, url, headers, payload, receiveTimeoutMs, false, &next, once);
        const bool redirect = r.status == 301 || r.status == 302 || r.status == 303 ||
                              r.status == 307 || r.status == 308;
        if (!redirect || next.empty() || hop >= kMaxRedirects) return r;
        if (!secretMayFollow(url, next)) {
            UrlParts target;
            parseUrl(next, target);
            std::fprintf(stderr, "http: a redirect to %s was not followed: it would take the "
                                 "sign-in token or a request body to another server\n",
                         target.host.empty() ? "an unreadable address" : target.host.c_str());
            return r;
        }
        // As curl does: 303 turns any request into a GET, 301 and 302 turn a POST into one;
        // 307 and 308 repeat the request as it was.
        if (r.status == 303 || ((r.status == 301 || r.status == 302) && verb == "POST")) {
            verb = "GET";
            payload.clear();
        }
        url = next;
    }
}

}  // namespace plat
