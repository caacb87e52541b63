// Server address rules, boot runs and their outcome, and the saved session.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "data/registry.h"
#include "fake_server.h"
#include "game/session/store.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "network/base_address.h"
#include "platform/platform.h"

namespace {

// This is a small looks document with a single wardrobe item. An empty items list is reported as
// unreadable in Boot.OutcomeTable.
const char* kLooks = R"({"items":[{"id":"tee-white","slot":"top","style":"tee"}]})";

// Reads the whole file as text, and a file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// isDevHost matches the TC_DEV_HOST build constant or any subdomain of it, whatever the scheme's
// or host's letter case, leading spaces, port or path. A host that merely ends with its letters,
// or continues past it, does not match, and an empty address is false.
TEST(ServerAddress, DevelopmentHostTable) {
    const std::string dev = TC_DEV_HOST;
    struct Case { std::string address; bool dev; };
    const Case cases[] = {{"https://" + dev, true},
                          {"HTTPS://" + std::string(dev).replace(0, 3, "DEV"), true},
                          {"http://" + dev + ":8080/x", true},
                          {"  " + dev + "/path", true},
                          {"https://a.b." + dev, true},
                          {"https://not" + dev, false},
                          {"https://" + dev + ".example", false},
                          {"https://127.0.0.1:9", false},
                          {"", false}};
    for (const auto& c : cases) EXPECT_EQ(game::signin::isDevHost(c.address), c.dev) << c.address;
}

TEST(ServerAddress, SavedFileAndOption) {
    resetShell();
    // Only the first line is kept, trimmed of spaces, tabs and the carriage return.
    EXPECT_EQ(game::signin::savedServerLine(" \thttps://a.test/ \r\nsecond"), "https://a.test/");
    EXPECT_EQ(game::signin::savedServerLine(""), "");

    // With an empty option, setServer takes the saved file's address, trimmed and without its
    // trailing slash.
    game::writeText(game::serverFile(), "  http://127.0.0.1:5/ \n");
    game::signin::setServer("");
    EXPECT_EQ(net::baseUrl(), "http://127.0.0.1:5");

    // A saved dev-host address is refused: the base stays at the default and the file is rewritten
    // with the default.
    game::writeText(game::serverFile(), "https://x." TC_DEV_HOST);
    net::setBase(net::defaultBase());
    game::signin::setServer("");
    EXPECT_EQ(net::baseUrl(), net::defaultBase());
    EXPECT_EQ(readAll(game::serverFile()), net::defaultBase());  // dropped and rewritten

    game::writeText(game::serverFile(), "http://127.0.0.1:6");
    game::signin::setServer("https://" TC_DEV_HOST "/");  // the option wins, unchecked
    EXPECT_EQ(net::baseUrl(), "https://" TC_DEV_HOST);
    EXPECT_EQ(readAll(game::serverFile()), "http://127.0.0.1:6");
}

// Runs a boot through looks and game texts; the documents are then outstanding.
void bootToDocuments(FakeServer& server) {
    game::signin::boot();
    server.deliver("/shared/looks.json", true, kLooks);
    server.deliver("/shared/game.json", true, R"({"boot":{}})");
}

// Each row delivers looks and game texts with the given success and body, then every shared
// document, failing the one at failDocument. It then checks the stage, bootError and how
// bootDetail begins.
TEST(Boot, OutcomeTable) {
    net::setBase("http://127.0.0.1:1");
    const std::string reached =
        "TamberCity's server couldn't be reached. Check the connection and try again.";
    const std::string unreadable =
        "TamberCity's server sent something that couldn't be read. Try again later.";
    struct Case {
        const char* name;
        bool looksOk, gameOk;
        const char* looks;
        const char* game;
        int failDocument;  // index of a failing document, -1 none
        int stage;
        std::string error;
        const char* detailEnd;
    };
    // A request that failed gives the "couldn't be reached" text, with a detail of just host and
    // port. A document that arrived but does not parse, or looks without a wardrobe item, gives
    // the unreadable text and names that document's path.
    const Case cases[] = {
        {"looks missing", false, true, kLooks, "{}", -1, 0, reached, "127.0.0.1:1"},
        {"game missing", true, false, kLooks, "{}", -1, 0, reached, "127.0.0.1:1"},
        // A document that arrived but cannot be read is named, and not blamed on the network.
        {"no wardrobe item", true, true, R"({"items":[]})", "{}", -1, 0, unreadable,
         "127.0.0.1:1 \u00b7 /shared/looks.json: couldn't be read"},
        {"looks not JSON", true, true, "<html>", "{}", -1, 0, unreadable,
         "127.0.0.1:1 \u00b7 /shared/looks.json: couldn't be read"},
        {"game not JSON", true, true, kLooks, "Bad gateway", -1, 0, unreadable,
         "127.0.0.1:1 \u00b7 /shared/game.json: couldn't be read"},
        {"one document missing", true, true, kLooks, "{}", 12, 0, reached, "127.0.0.1:1"},
        {"all there", true, true, kLooks, "{}", -1, 1, "", ""},
    };
    for (const auto& c : cases) {
        resetShell();
        FakeServer server;
        game::signin::boot();
        server.deliver("/shared/looks.json", c.looksOk, c.looks);
        server.deliver("/shared/game.json", c.gameOk, c.game);
        // Each shared document answers with a body naming itself, so stored ones can be told apart
        // afterwards.
        for (size_t i = 0; i < game::signin::sharedDocs.size(); ++i) {
            const auto& name = game::signin::sharedDocs[i];
            server.deliver("/shared/" + name + ".json", static_cast<int>(i) != c.failDocument,
                           "{\"doc\":\"" + name + "\"}");
        }
        EXPECT_EQ(game::state.clientStage, c.stage) << c.name;
        EXPECT_EQ(game::bootError, c.error) << c.name;
        // rfind with position 0 returns 0 only when bootDetail begins with detailEnd, so the empty
        // string of the last row matches any detail.
        EXPECT_EQ(game::bootDetail.rfind(c.detailEnd, 0), 0u) << c.name << ": " << game::bootDetail;
        if (c.failDocument >= 0) {  // the others are still stored
            // profile is read back to show that one failing document does not discard the
            // documents already stored.
            EXPECT_EQ(data::doc("profile").get("doc").str(), "profile");
        }
    }
}

TEST(Boot, WaitsForAllDocumentsAndDropsAnEarlierRun) {
    resetShell();
    FakeServer server;
    bootToDocuments(server);
    // Boot sends every request at once: looks, game texts and one per shared document.
    ASSERT_EQ(server.calls.size(), 2 + game::signin::sharedDocs.size());
    // Every shared document but the last is answered, so the stage must not move yet.
    for (size_t i = 0; i + 1 < game::signin::sharedDocs.size(); ++i)
        server.deliver("/shared/" + game::signin::sharedDocs[i] + ".json", true, "{}");
    EXPECT_EQ(game::state.clientStage, 0);  // one document still out

    game::signin::boot();  // "Try again": the old run's last answer changes nothing
    server.deliver("/shared/places.json", false, "");
    // A failed answer to the dropped run sets no error.
    EXPECT_TRUE(game::bootError.empty());
    EXPECT_EQ(game::state.clientStage, 0);

    // Only when the new run's looks, texts and every shared document have arrived does the stage
    // move on.
    server.deliver("/shared/looks.json", true, kLooks);
    server.deliver("/shared/game.json", true, "{}");
    for (const auto& name : game::signin::sharedDocs)
        server.deliver("/shared/" + name + ".json", true, "{}");
    EXPECT_EQ(game::state.clientStage, 1);
}

// A session saved for the server at port 1 is not used when booting against port 2, but it is for
// port 1. There a 401 from /api/me drops the token and empties the file.
TEST(Boot, SavedSessionBelongsToItsServer) {
    resetShell();
    game::session::useKeyring(false);
    net::setBase("http://127.0.0.1:2");
    game::session::write(game::sessionFile(), "http://127.0.0.1:1", "tokA");
    struct stat st {};
    ASSERT_EQ(stat(game::sessionFile().c_str(), &st), 0);
    // The session file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    FakeServer server;
    bootToDocuments(server);
    for (const auto& name : game::signin::sharedDocs)
        server.deliver("/shared/" + name + ".json", true, "{}");
    EXPECT_EQ(server.find("/api/me"), nullptr);  // server A's token is not sent to server B
    EXPECT_EQ(game::state.clientStage, 1);

    net::setBase("http://127.0.0.1:1");
    bootToDocuments(server);
    for (const auto& name : game::signin::sharedDocs)
        server.deliver("/shared/" + name + ".json", true, "{}");
    ASSERT_NE(server.find("/api/me"), nullptr);
    EXPECT_EQ(net::token(), "tokA");
    EXPECT_EQ(game::state.clientStage, 0);  // the form waits for the answer
    server.reply("/api/me", 401, "{}");
    EXPECT_EQ(game::state.clientStage, 1);
    EXPECT_EQ(net::token(), "");
    EXPECT_TRUE(readAll(game::sessionFile()).empty());  // deleted on 401
}

// A file holding a bare token is read as legacy. Entering with it saves it again as a record for
// the current base, after which legacy is false.
TEST(SessionStore, PlainTokenOfAnEarlierClientIsReadAndStoredAgain) {
    resetShell();
    game::session::useKeyring(false);
    game::writeText(game::sessionFile(), "plain-token\n");
    const auto saved = game::session::read(game::sessionFile(), "http://127.0.0.1:3");
    EXPECT_EQ(saved.token, "plain-token");
    EXPECT_TRUE(saved.legacy);
    game::signin::enter(json::parse(R"({"stage":"post"})"), saved.token, false);
    const auto again = game::session::read(game::sessionFile(), net::baseUrl());
    EXPECT_EQ(again.token, "plain-token");
    EXPECT_FALSE(again.legacy);
}

// A bare token names no server, so it is handed out only where a token may travel; a token that
// could break a header line is never handed out, from either kind of file.
TEST(SessionStore, OnlyWholeTokensForAddressesThatMayCarryThem) {
    resetShell();
    game::session::useKeyring(false);
    const std::string loopback = "http://127.0.0.1:3";
    const std::string record = R"({"server":"http://127.0.0.1:3","token":)";
    // A bare token is handed to the loopback and https addresses only. Any token with a space, a
    // line break, a control byte or 4097 bytes is refused, whether from a bare file or from a
    // record.
    struct Case {
        std::string file;
        std::string server;
        std::string token;  // "" when none is handed out
    } cases[] = {
        {"plain-token\n", loopback, "plain-token"},
        {"plain-token", "https://town.example.org", "plain-token"},
        {"plain-token", "http://town.example.invalid", ""},  // the clear, to another machine
        {"plain-token", "http://0127.0.0.1:3", ""},          // 87.0.0.1
        {"two words", loopback, ""},
        {"tok\r\nX-Evil: 1", loopback, ""},
        {std::string("tok\x01", 4), loopback, ""},
        {std::string(4097, 'a'), loopback, ""},
        {record + R"("a b"})", loopback, ""},
        {record + R"("tok\r\nX-Evil: 1"})", loopback, ""},
        {record + R"("tok"})", loopback, "tok"},
    };
    for (const Case& c : cases) {
        // Each row writes its own file contents before reading, so rows do not depend on one
        // another.
        game::writeText(game::sessionFile(), c.file);
        EXPECT_EQ(game::session::read(game::sessionFile(), c.server).token, c.token)
            << c.file << " for " << c.server;
    }
}

TEST(SessionStore, RefusedAddressExplainsOnTheForm) {
    resetShell();
    FakeServer server;
    net::setBase("http://town.example.invalid");
    game::signin::form().signingIn = true;
    game::signin::submit();
    EXPECT_TRUE(server.calls.empty());  // the password is never sent in the clear
    EXPECT_NE(game::authError.find("https://"), std::string::npos);
    // The base goes back to loopback so later tests in this binary can send.
    net::setBase("http://127.0.0.1:1");
}

}  // namespace
