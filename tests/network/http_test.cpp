// plat::request against the local town server: what goes out, what comes back, and when it
// gives up.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/town.h"
#include "platform/platform.h"

using namespace testing_town;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class Http : public ::testing::Test {
protected:
    void SetUp() override { plat::httpInit(); }
    void TearDown() override { plat::httpInit(); }  // undoes a test's httpShutdown
    Town town;
};

TEST_F(Http, SendsExactlyTheGivenLinesAndBody) {
    const plat::Response r = plat::request("POST", town.url() + "/nothing",
                                           {"X-One: 1", "Content-Type: text/plain"}, "a\"b\n", 5000);
    EXPECT_EQ(r.status, 404);
    const json::Value got = town.requests("/nothing").at(0);
    EXPECT_EQ(got.get("body").str(), "a\"b\n");
    EXPECT_EQ(header(got, "X-One"), "1");
    EXPECT_EQ(header(got, "Content-Type"), "text/plain");
    EXPECT_EQ(header(got, "User-Agent"), "TamberCity-Windows/1.0");
    EXPECT_FALSE(hasHeader(got, "Accept"));  // nothing of the HTTP library's own
    EXPECT_FALSE(hasHeader(got, "Expect"));

    // A POST without a body: no body, length 0, and no form content type added.
    plat::request("POST", town.url() + "/empty", {}, "", 5000);
    const json::Value empty = town.requests("/empty").at(0);
    EXPECT_EQ(header(empty, "Content-Length"), "0");
    EXPECT_FALSE(hasHeader(empty, "Content-Type"));
}

TEST_F(Http, NoAnswerIsStatusZeroWithAnEmptyBody) {
    const auto start = Clock::now();
    for (const char* address : {"http:///no-host", "not an address", "http://127.0.0.1:1/x"}) {
        const plat::Response r = plat::request("GET", address, {}, "", 5000);
        EXPECT_EQ(r.status, 0) << address;
        EXPECT_TRUE(r.body.empty()) << address;
    }
    // Failing at once, not after the 5 s limit (bounds loose enough for a loaded machine).
    EXPECT_LT(secondsSince(start), 4.0);
}

TEST_F(Http, ACutBodyKeepsItsStatusAndTheBytesRead) {
    town.control("fault", R"({"path":"/shared/looks.json","truncate":10,"times":1})");
    const plat::Response r = plat::request("GET", town.url() + "/shared/looks.json", {}, "", 5000);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 10u);
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(plat::request("GET", town.url() + "/shared/looks.json", {}, "", 5000).complete);

    town.control("fault", R"({"path":"/shared/game.json","drop":true})");
    const plat::Response dropped = plat::request("GET", town.url() + "/shared/game.json", {}, "", 5000);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_TRUE(dropped.body.empty());
}

// The receive time-out counts while no byte arrives, not over the whole answer.
TEST_F(Http, ReceiveTimeOutIsAnIdleLimit) {
    town.control("fault", R"({"path":"/shared/pets.json","delay":10})");
    auto start = Clock::now();
    const plat::Response silent = plat::request("GET", town.url() + "/shared/pets.json", {}, "", 500);
    EXPECT_EQ(silent.status, 0);
    EXPECT_LT(secondsSince(start), 6.0);  // the 500 ms limit, not the 10 s silence

    // 8 pieces 0.25 s apart: 2 s in all, far over the 700 ms limit, but never 700 ms silent.
    town.control("fault", R"({"path":"/bytes","slow":0.25})");
    start = Clock::now();
    const plat::Response slow = plat::request("GET", town.url() + "/bytes?n=8192", {}, "", 700);
    EXPECT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body.size(), 8192u);
    EXPECT_GT(secondsSince(start), 1.5);
}

// Whether a request without an answer may still have been acted on: only one that went out
// whole may, so only one that did not can be repeated safely.
TEST_F(Http, SentTellsWhetherTheRequestWentOutWhole) {
    const std::string body = R"({"card":1})";
    EXPECT_FALSE(plat::request("POST", "http://127.0.0.1:1/x", {}, body, 5000).sent) << "refused";

    town.control("fault", R"({"path":"/held","delay":3,"times":1})");
    const plat::Response held = plat::request("POST", town.url() + "/held", {}, body, 300);
    EXPECT_EQ(held.status, 0);
    EXPECT_TRUE(held.sent) << "answer held past the limit";
    town.control("fault", R"({"path":"/dropped","drop":true,"times":1})");
    const plat::Response dropped = plat::request("POST", town.url() + "/dropped", {}, body, 5000);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_TRUE(dropped.sent) << "closed after reading it";
    EXPECT_TRUE(plat::request("POST", town.url() + "/answered", {}, body, 5000).sent);

    // A peer that resets the connection without reading: a body larger than the socket buffers
    // cannot have gone out whole.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), len), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
    std::thread peer([listener] {
        const int c = accept(listener, nullptr, nullptr);
        const linger reset{1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        close(c);
    });
    const plat::Response cut =
        plat::request("POST", "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/x",
                      {}, std::string(size_t{64} << 20, 'x'), 5000);
    peer.join();
    close(listener);
    EXPECT_EQ(cut.status, 0);
    EXPECT_FALSE(cut.sent) << "cut short";
}

// A kept connection that closes without an answer: curl tries a plain request again on a new
// one (the server may only have closed an idle connection), but not one that acts on the
// server, which may have acted already (a long poll that took what it answers with).
// A request that acts is not repeated when its connection closes before any byte of an answer
// came (a front closing a kept connection, or the server dropping it on a fresh one): it ends
// without an answer, and says it closed unanswered, so that its caller can decide. A plain GET
// is tried again by the HTTP library on a fresh connection. No close is no such close: a refused
// connection, a time-out, a cut body.
TEST_F(Http, ARequestThatActsIsNotRepeatedWhenItsConnectionClosesUnanswered) {
    const std::string game = town.url() + "/shared/game.json";
    for (const bool kept : {true, false}) {
        for (const bool once : {false, true}) {
            SCOPED_TRACE(std::string(kept ? "kept" : "fresh") + (once ? ", acts" : ", plain"));
            town.control("clear");
            town.control("fault", R"({"path":"/shared/game.json","drop":true,"times":1})");
            plat::Response r;
            // Each thread keeps its own connections: a new one has none to reuse.
            std::thread([&] {
                if (kept)  // a connection kept for the next request
                    plat::request("GET", town.url() + "/shared/looks.json", {}, "", 5000);
                r = plat::request("GET", game, {}, "", 5000, once);
            }).join();
            const bool repeated = kept && !once;
            EXPECT_EQ(r.status, repeated ? 200 : 0);
            EXPECT_EQ(r.closedUnanswered, !repeated);
            EXPECT_EQ(town.requests("/shared/game.json").size(), repeated ? 2u : 1u);
        }
    }
    struct Case {
        const char* fault;
        int timeoutMs;
        const char* why;
    } others[] = {
        {R"({"path":"/shared/game.json","truncate":10,"times":1})", 5000, "a cut body"},
        {R"({"path":"/shared/game.json","delay":3,"times":1})", 300, "our own time-out"},
        {R"({"path":"/shared/game.json","status":502,"times":1})", 5000, "a 502"},
    };
    for (const Case& c : others) {
        town.control("fault", c.fault);
        EXPECT_FALSE(plat::request("GET", game, {}, "", c.timeoutMs, true).closedUnanswered)
            << c.why;
    }
    EXPECT_FALSE(plat::request("GET", "http://127.0.0.1:1/x", {}, "", 5000, true).closedUnanswered)
        << "a refused connection";
}

TEST_F(Http, AnswersOverTheSizeLimitAreRefused) {
    const size_t limit = plat::kMaxResponseBody;
    const plat::Response fits = plat::request(
        "GET", town.url() + "/bytes?n=" + std::to_string(limit), {}, "", 20000);
    EXPECT_EQ(fits.status, 200);
    EXPECT_EQ(fits.body.size(), limit);
    const plat::Response over = plat::request(
        "GET", town.url() + "/bytes?n=" + std::to_string(limit + 1), {}, "", 20000);
    EXPECT_EQ(over.status, 0);
    EXPECT_TRUE(over.body.empty());
    EXPECT_TRUE(over.sent) << "the server answered it";
}

TEST(HttpRedirect, WhereASecretMayFollow) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"https://a.example/x", "https://a.example/y?z", true},
        {"https://A.example/x", "https://a.EXAMPLE:443/y", true},
        {"http://a.example/x", "https://a.example/y", true},       // an upgrade
        {"https://a.example/x", "http://a.example/y", false},      // never down to http
        {"https://a.example/x", "https://b.example/y", false},
        {"https://a.example/x", "https://a.example.b.example/y", false},
        {"http://127.0.0.1:8080/x", "http://127.0.0.1:9090/y", false},  // another server
        {"http://127.0.0.1/x", "http://localhost/y", false},
        {"https://a.example/x", "ftp://a.example/y", false},
        {"https://a.example/x", "/y", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::secretMayFollow(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
}

// The town server's own address under another name ("localhost") stands for another host.
TEST_F(Http, RedirectsCarryNoSecretToAnotherHost) {
    const std::string port = town.url().substr(town.url().rfind(':'));
    const std::string elsewhere = "http://localhost" + port;
    const std::string password = R"({"name":"ann","password":"pw"})";
    auto redirect = [&](const char* path, int status, const std::string& to) {
        town.control("fault", std::string(R"({"path":")") + path + R"(","times":1,"status":)" +
                                  std::to_string(status) + R"(,"body":"","location":")" + to +
                                  R"("})");
    };

    // A password body is not posted again elsewhere on a 307 or 308, nor the token sent on.
    redirect("/login307", 307, elsewhere + "/landed");
    EXPECT_EQ(plat::request("POST", town.url() + "/login307", {}, password, 5000).status, 307);
    redirect("/login308", 308, elsewhere + "/landed");
    EXPECT_EQ(plat::request("POST", town.url() + "/login308", {}, password, 5000).status, 308);
    redirect("/me302", 302, elsewhere + "/landed");
    EXPECT_EQ(plat::request("GET", town.url() + "/me302", {"Authorization: Bearer tok"}, "", 5000)
                  .status,
              302);
    EXPECT_EQ(town.requests("/landed").size(), 0u);

    // Within the same server the redirect is followed, the 307 with its body.
    redirect("/login-here", 307, town.url() + "/here");
    plat::request("POST", town.url() + "/login-here", {"Authorization: Bearer tok"}, password,
                  5000);
    ASSERT_EQ(town.requests("/here").size(), 1u);
    EXPECT_EQ(town.requests("/here").at(0).get("body").str(), password);
    EXPECT_EQ(header(town.requests("/here").at(0), "Authorization"), "Bearer tok");

    // A download without a secret still follows a redirect to another host.
    redirect("/moved", 302, elsewhere + "/shared/looks.json");
    const plat::Response moved = plat::request("GET", town.url() + "/moved", {}, "", 5000);
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(town.requests("/shared/looks.json").size(), 1u);
}

TEST_F(Http, ShutdownEndsARequestInFlightAtOnce) {
    town.control("fault", R"({"path":"/shared/park.json","delay":20})");
    plat::Response r;
    Clock::time_point ended;
    std::thread worker([&] {
        r = plat::request("GET", town.url() + "/shared/park.json", {}, "", 40000);
        ended = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto stop = Clock::now();
    plat::httpShutdown();
    worker.join();
    EXPECT_EQ(r.status, 0);
    // At once rather than after the 20 s delay (loose enough for a loaded machine).
    EXPECT_LT(std::chrono::duration<double>(ended - stop).count(), 8.0);
    // After shutdown nothing goes out at all.
    EXPECT_EQ(plat::request("GET", town.url() + "/shared/park.json", {}, "", 1000).status, 0);
}

}  // namespace
