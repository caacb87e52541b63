// API calls: the header rules, statuses and answers, and secrets kept off plain http.
#include <gtest/gtest.h>

#include "network/base_address.h"
#include "network/net.h"
#include "platform/platform.h"
#include "support/town.h"

using namespace testing_town;

namespace {

class Api : public ::testing::Test {
protected:
    void SetUp() override {
        startNet();
        net::setBase(town.url());
    }
    void TearDown() override { stopNet(); }

    // Makes one call and waits for its callback.
    std::pair<int, json::Value> call(const std::string& method, const std::string& path,
                                     const std::string& body) {
        bool done = false;
        std::pair<int, json::Value> got;
        net::api(method, path, body, [&](int status, const json::Value& answer) {
            got = {status, answer};
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return got;
    }
    Town town;
};

TEST_F(Api, HeaderRules) {
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        bool signedIn;
        const char* contentType;  // nullptr: no such line
        bool bearer;
    };
    const Case cases[] = {
        {"GET", "/api/privacy/policy", "", false, nullptr, false},
        {"POST", "/api/logout", "", true, nullptr, true},
        {"POST", "/api/me/ack", "{\"version\":\"1\"}", true, "application/json", true},
    };
    const std::string token = town.signIn(uniqueName("ann"));
    for (const Case& c : cases) {
        net::setToken(c.signedIn ? token : "");
        call(c.method, c.path, c.body);
        const json::Value req = town.requests(c.path).at(0);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(req.get("method").str(), c.method);
        EXPECT_EQ(req.get("body").str(), c.body);
        EXPECT_EQ(header(req, "Accept"), "application/json");
        EXPECT_EQ(hasHeader(req, "Content-Type"), c.contentType != nullptr);
        if (c.contentType) {
            EXPECT_EQ(header(req, "Content-Type"), c.contentType);
        }
        EXPECT_EQ(header(req, "Authorization"), c.bearer ? "Bearer " + token : "");
    }
}

TEST_F(Api, StatusAndAnswer) {
    auto [status, answer] = call("GET", "/api/me", "");
    EXPECT_EQ(status, 401);
    EXPECT_EQ(answer.get("error").str(), "Sign in again.");

    town.control("fault", R"({"path":"/api/traffic","status":200,"body":""})");
    std::tie(status, answer) = call("GET", "/api/traffic", "");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer.kind, json::KindNull);

    town.stop();
    std::tie(status, answer) = call("GET", "/api/traffic", "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer.kind, json::KindNull);
}

// A body cut short is a failed request (status 0, null), never a part read as a success.
TEST_F(Api, ACutAnswerIsAFailedRequest) {
    net::setToken(town.signIn(uniqueName("cut")));
    town.control("fault", R"({"path":"/api/me","truncate":12,"times":1})");
    auto [status, answer] = call("GET", "/api/me", "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer.kind, json::KindNull);

    std::tie(status, answer) = call("GET", "/api/me", "");  // the whole answer next time
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer.get("user").kind, json::KindObject);
}

// A token or header line that could add header lines of its own never goes out.
TEST_F(Api, NoLineBreakReachesAHeader) {
    for (const char* bad : {"tok\r\nX-Evil: 1", "tok en", "tok\x7f"}) {
        net::setToken("good");
        net::setToken(bad);
        EXPECT_EQ(net::token(), "") << bad;
    }
    net::setToken("good-1.token_~+/=");
    EXPECT_EQ(net::token(), "good-1.token_~+/=");

    const plat::Response r =
        plat::request("GET", town.url() + "/api/me", {"X-A: 1\r\nX-Evil: 2"}, "", 5000);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(town.requests("/api/me").size(), 0u);
}

// The token and passwords never travel over plain http except to this machine.
TEST_F(Api, SecretsStayOffPlainHttpToOtherHosts) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://town.example.invalid/api", true}, {"http://127.0.0.1:8080/x", true},
        {"http://127.9.1.2/x", true},               {"http://localhost/x", true},
        {"http://[::1]:99/x", true},                {"HTTP://LOCALHOST/x", true},
        {"http://town.example.invalid/x", false},   {"http://127.0.0.1.example.invalid/", false},
        {"http://user@10.1.2.3/x", false},          {"http://128.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        // Odd forms, judged by the address libcurl connects to.
        {"http://127.1/x", true},                    // 127.0.0.1
        {"http://2130706433/x", true},               // 127.0.0.1
        {"http://0x7f.0.0.1/x", true},               // 127.0.0.1
        {"http://0177.0.0.1/x", true},               // octal 177: 127.0.0.1
        {"http://0127.0.0.1/x", false},              // octal 127: 87.0.0.1
        {"http://0x80.0.0.1/x", false},              // 128.0.0.1
        {"http://[::ffff:127.0.0.1]/x", false},      // a mapped address: refused as doubtful
        {"http://[0:0:0:0:0:0:0:1]/x", true},        // ::1
        {"http://localhost./x", false},              // left to the resolver
        {"http://a.localhost/x", false},
        {"http://127.0.0.1./x", false},
        {"http://LocalHost:8080/x", true},
        {"http://127.0.0.1\\@town.example.invalid/x", false},
        {"http://town.example.invalid\\@127.0.0.1/x", true},  // user info before the @
        {"127.0.0.1/x", false},                      // no scheme
        {"http://127.0.0.1:99999/x", false},         // no valid port
    };
    for (const Case& c : cases) EXPECT_EQ(net::secretsAllowed(c.address), c.allowed) << c.address;

    // ".invalid" never resolves, so even a fault here could not send anything anywhere.
    net::setBase("http://town.example.invalid");
    auto [status, answer] = call("POST", "/api/login", R"({"name":"ann","password":"pw"})");
    EXPECT_EQ(status, 0);
    EXPECT_NE(answer.get("error").str().find("plain http"), std::string::npos);
    net::setToken("tok");
    EXPECT_EQ(call("GET", "/api/me", "").first, 0);
    EXPECT_EQ(call("GET", "/api/me", "").second.get("error").kind, json::KindString);
}

}  // namespace
