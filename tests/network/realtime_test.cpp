// The real-time channel and the server clock against the town server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include "data/json_write.h"
#include "network/base_address.h"
#include "network/net.h"
#include "network/session.h"
#include "support/town.h"

using namespace testing_town;

namespace net {
// Fates by name in failure messages.
void PrintTo(Fate f, std::ostream* os) {
    *os << (f == Fate::Pending  ? "pending"
            : f == Fate::Taken  ? "taken"
            : f == Fate::Unknown ? "unknown"
                                 : "refused");
}
}  // namespace net

namespace {

using Clock = std::chrono::steady_clock;

class Realtime : public ::testing::Test {
protected:
    void SetUp() override {
        startNet();
        net::setBase(town.url());
    }
    void TearDown() override { stopNet(); }

    void signIn() {
        name = uniqueName("rt");
        net::setToken(town.signIn(name));
    }

    // Takes received messages (without pumping, so no pings go out) until one has type t;
    // the others are kept in `seen`.
    json::Value waitFor(const std::string& t, int timeoutMs = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            json::Value m;
            while (net::rtPoll(m)) {
                if (m.get("t").str() == t) return m;
                seen.push_back(std::move(m));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }
    void connect() {
        signIn();
        net::rtStart();
        ASSERT_EQ(waitFor("welcome").get("t").str(), "welcome");
        EXPECT_EQ(net::rtStatus(), 2);
    }
    // Waits until the server has logged n requests of that path.
    bool waitRequests(const std::string& path, size_t n) {
        return pumpUntil([&] { return town.requests(path).size() >= n; });
    }
    std::vector<std::string> sentTexts() {
        std::vector<std::string> out;
        const json::Value all = town.control("messages");
        for (const json::Value& m : all.items()) {
            if (m.get("msg").get("t").str() == "m") out.push_back(m.get("msg").get("x").str());
        }
        return out;
    }
    static std::string msg(const std::string& x) {
        std::string m;
        json::addString(m, "t", "m");
        json::addString(m, "x", x);
        return json::wrapObject(m);
    }
    // Waits without pumping, so no ping joins the batches a test counts.
    static bool until(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }
    static net::Fate settled(uint64_t ticket, int timeoutMs = 10000) {
        until([&] { return net::rtFate(ticket) != net::Fate::Pending; }, timeoutMs);
        return net::rtFate(ticket);
    }
    void queue(const std::string& messagesJson) {
        town.control("queue", "{\"messages\":" + messagesJson + "}");
    }

    Town town;
    std::string name;  // the citizen signed in last
    std::vector<json::Value> seen;
};

TEST_F(Realtime, OpensPollsAndSendsInBatchesOfTwenty) {
    signIn();
    town.control("fault", R"({"path":"/rt/open","delay":0.3,"times":1})");
    net::rtStart();
    EXPECT_EQ(net::rtStatus(), 1);
    for (int i = 0; i < 25; ++i) net::rtSend(msg(std::to_string(i)));  // queued before the sid
    ASSERT_TRUE(waitRequests("/rt/send", 2));
    const json::Value sends = town.requests("/rt/send");
    // The first ping of the connected channel may join the second batch on a loaded machine.
    auto testMessages = [](const json::Value& send) {
        size_t n = 0;
        const json::Value batch = json::parse(send.get("body").str());
        for (const json::Value& m : batch.items()) {
            if (m.get("t").str() != "ping") ++n;
        }
        return n;
    };
    EXPECT_EQ(json::parse(sends.at(0).get("body").str()).size(), 20u);
    EXPECT_EQ(testMessages(sends.at(1)), 5u) << sends.at(1).get("body").str();
    EXPECT_LE(json::parse(sends.at(1).get("body").str()).size(), 6u);
    std::vector<std::string> want;
    for (int i = 0; i < 25; ++i) want.push_back(std::to_string(i));
    EXPECT_EQ(sentTexts(), want);

    // Header rules: the POSTs carry JSON, the poll carries no Content-Type; all carry the token.
    // The first poll goes out beside the first batch and may reach the server after it.
    ASSERT_TRUE(waitRequests("/rt/poll", 1));
    const json::Value open = town.requests("/rt/open").at(0);
    const json::Value poll = town.requests("/rt/poll").at(0);
    EXPECT_EQ(open.get("body").str(), "{}");
    EXPECT_EQ(header(open, "Content-Type"), "application/json");
    EXPECT_EQ(header(sends.at(0), "Content-Type"), "application/json");
    EXPECT_FALSE(hasHeader(poll, "Content-Type"));
    for (const json::Value* r : {&open, &poll, &sends.at(0)}) {
        EXPECT_EQ(header(*r, "Accept"), "application/json");
        EXPECT_EQ(header(*r, "Authorization"), "Bearer " + net::token());
    }
}

// A batch that cannot have reached the server (no connection) goes again, ahead of anything
// queued meanwhile. One that went out is never sent again, whatever came back: the server may
// have taken it, so only an answer that says it did not (a 4xx) refuses it.
TEST_F(Realtime, OnlyABatchThatNeverReachedTheServerIsSentAgain) {
    connect();
    net::setBase("http://127.0.0.1:1");  // nothing listens there: the connection is refused
    const uint64_t a = net::rtSend(msg("a"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // lets it be refused first
    EXPECT_EQ(net::rtFate(a), net::Fate::Pending);
    net::rtSend(msg("b"));
    net::setBase(town.url());
    ASSERT_TRUE(until([&] { return sentTexts().size() >= 2; }));
    EXPECT_EQ(settled(a), net::Fate::Taken);

    struct Case {
        const char* text;
        const char* fault;
        net::Fate fate;
    } cases[] = {
        {"dropped", R"({"path":"/rt/send","drop":true,"times":1})", net::Fate::Unknown},
        {"500", R"({"path":"/rt/send","status":500,"times":1})", net::Fate::Unknown},
        {"passed on, then 504", R"({"path":"/rt/send","status":504,"after":true,"times":1})",
         net::Fate::Unknown},
        {"400", R"({"path":"/rt/send","status":400,"times":1})", net::Fate::Refused},
    };
    for (const Case& c : cases) {
        town.control("fault", c.fault);
        const size_t before = town.requests("/rt/send").size();
        EXPECT_EQ(settled(net::rtSend(msg(c.text))), c.fate) << c.text;
        // The next text's batch is the first the server answers after this one.
        const uint64_t next = net::rtSend(msg("after"));
        EXPECT_EQ(settled(next), net::Fate::Taken) << c.text;
        EXPECT_EQ(town.requests("/rt/send").size(), before + 2) << c.text << ": sent again";
    }
    // Of the four, only the one passed on before its 504 reached the town's handling, once.
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"a", "b", "after", "after",
                                                     "passed on, then 504", "after", "after"}));
}

// A batch answered after the send's 15 s limit went out and may have been taken: it is not
// sent again, though the server holds it.
TEST_F(Realtime, ABatchAnsweredTooLateIsNotSentAgain) {
    connect();
    town.control("fault", R"({"path":"/rt/send","delay":17,"times":1})");
    EXPECT_EQ(settled(net::rtSend(msg("late")), 30000), net::Fate::Unknown);
    ASSERT_TRUE(until([&] { return !sentTexts().empty(); }, 10000));
    EXPECT_EQ(settled(net::rtSend(msg("after"))), net::Fate::Taken);
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"late", "after"}));
    EXPECT_EQ(town.requests("/rt/send").size(), 2u);
}

// Each text's ticket tells its fate: pending while queued, on its way or sent again after no
// answer; taken once its batch is answered 2xx; refused when the answer is a 4xx that says so.
// Nothing is pumped, so no ping takes a fault meant for a text.
TEST_F(Realtime, TicketsTellTakenRefusedAndPending) {
    connect();
    const uint64_t a = net::rtSend(msg("a"));
    EXPECT_EQ(settled(a), net::Fate::Taken);

    town.control("fault", R"({"path":"/rt/send","status":403,"times":1})");
    EXPECT_EQ(settled(net::rtSend(msg("lost"))), net::Fate::Refused);

    // Held at the server: pending until answered.
    town.control("fault", R"({"path":"/rt/send","delay":0.5,"times":1})");
    const size_t before = town.requests("/rt/send").size();
    const uint64_t held = net::rtSend(msg("held"));
    ASSERT_TRUE(until([&] { return town.requests("/rt/send").size() >= before + 1; }));
    EXPECT_EQ(net::rtFate(held), net::Fate::Pending);
    EXPECT_EQ(settled(held), net::Fate::Taken);
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"a", "held"}));
    EXPECT_EQ(net::rtFate(a), net::Fate::Taken) << "a fate stays";
}

// Texts dropped unsent are refused: the oldest beyond the queue's bound, and the queue a stop or
// a new session clears. A batch on its way at a stop may still arrive: its fate is unknown.
TEST_F(Realtime, TicketsOfTextsDroppedUnsentAreRefused) {
    net::rtStop();  // no session: texts wait in the queue
    const uint64_t first = net::rtSend(msg("0"));
    EXPECT_EQ(net::rtFate(first), net::Fate::Pending);
    for (size_t i = 1; i < net::kMaxOutbound; ++i) net::rtSend(msg(std::to_string(i)));
    EXPECT_EQ(net::rtFate(first), net::Fate::Pending) << "within the bound";
    const uint64_t last = net::rtSend(msg("over"));
    EXPECT_EQ(net::rtFate(first), net::Fate::Refused) << "dropped by the bound";
    EXPECT_EQ(net::rtFate(first + 1), net::Fate::Pending);
    net::rtStop();
    EXPECT_EQ(net::rtFate(first + 1), net::Fate::Refused) << "cleared by a stop";
    EXPECT_EQ(net::rtFate(last), net::Fate::Refused);
    const uint64_t queued = net::rtSend(msg("queued"));
    net::rtStart();
    EXPECT_EQ(net::rtFate(queued), net::Fate::Refused) << "cleared by a new session";
    EXPECT_EQ(net::rtFate(0), net::Fate::Refused) << "never given";
    EXPECT_EQ(net::rtFate(queued + 1000), net::Fate::Refused) << "never given";

    net::rtStop();
    connect();
    town.control("fault", R"({"path":"/rt/send","delay":0.5,"times":1})");
    const size_t before = town.requests("/rt/send").size();
    const uint64_t onItsWay = net::rtSend(msg("on its way"));
    ASSERT_TRUE(waitRequests("/rt/send", before + 1));
    net::rtStop();
    EXPECT_EQ(net::rtFate(onItsWay), net::Fate::Unknown);
}

// Only the latest runs of each fate are kept: a ticket older than all of them reads unknown,
// whatever its fate was, never taken; but one somebody keeps, until it is let go.
TEST_F(Realtime, AForgottenTicketReadsUnknown) {
    connect();
    const uint64_t taken = net::rtSend(msg("taken"));
    ASSERT_EQ(settled(taken), net::Fate::Taken);
    town.control("fault", R"({"path":"/rt/send","status":403,"times":1})");
    const uint64_t refused = net::rtSend(msg("refused"));
    ASSERT_EQ(settled(refused), net::Fate::Refused);
    const uint64_t kept = net::rtSend(msg("kept"));
    net::rtKeep(kept);
    ASSERT_EQ(settled(kept), net::Fate::Taken);
    town.control("fault", R"({"path":"/rt/send","status":403,"times":1})");
    ASSERT_EQ(settled(net::rtSend(msg("apart"))), net::Fate::Refused);  // a run of its own
    // Each pass adds a run of one taken and a run of one refused ticket.
    uint64_t lastTaken = 0, lastRefused = 0;
    for (int i = 0; i < 64; ++i) {
        lastTaken = net::rtSend(msg("t"));
        ASSERT_EQ(settled(lastTaken), net::Fate::Taken) << i;
        town.control("fault", R"({"path":"/rt/send","status":403,"times":1})");
        lastRefused = net::rtSend(msg("r"));
        ASSERT_EQ(settled(lastRefused), net::Fate::Refused) << i;
    }
    EXPECT_EQ(net::rtFate(taken), net::Fate::Unknown);
    EXPECT_EQ(net::rtFate(refused), net::Fate::Unknown);
    EXPECT_EQ(net::rtFate(lastTaken), net::Fate::Taken);
    EXPECT_EQ(net::rtFate(lastRefused), net::Fate::Refused);
    EXPECT_EQ(net::rtFate(kept), net::Fate::Taken) << "kept while somebody waits on it";
    net::rtRelease(kept);
    EXPECT_EQ(net::rtFate(kept), net::Fate::Unknown) << "let go: forgotten like the rest";
}

// A batch answered 5xx may have been taken, and what the server answered to it is on the poll,
// a moment behind: a kept ticket of it reads pending for that moment, then unknown; one nobody
// keeps reads unknown at once. Kept as it is queued, the moment counts from the 5xx however
// late its caller first looks.
TEST_F(Realtime, AKeptTicketAnswered5xxReadsPendingAMomentFirst) {
    connect();
    town.control("fault", R"({"path":"/rt/send","contains":"\"t\":\"m\"","status":502})");
    const uint64_t plain = net::rtSend(msg("plain"));
    uint64_t kept = 0;
    {
        const net::KeepSends keep;
        kept = net::rtSend(msg("kept"));
    }
    ASSERT_TRUE(until([] { return net::rtUnsent() == 0; }));
    EXPECT_EQ(net::rtFate(plain), net::Fate::Unknown);
    EXPECT_EQ(net::rtFate(kept), net::Fate::Pending);
    EXPECT_EQ(settled(kept), net::Fate::Unknown);
    net::rtRelease(kept);
    town.control("faults/clear");
}

// A kept ticket taken by the server waits for its answer however many polls are lost meanwhile:
// a lost poll's answer (cut, a 5xx, dropped) may have carried it, but a slow town sends it later,
// so only the answer wait decides. Past it, once word the server sent later has come, the ticket
// reads unknown; before it never, the next whole poll after a loss included. One kept without
// awaiting an answer stays taken.
TEST_F(Realtime, AKeptTicketReadsUnknownOnlyOnceItsAnswerIsOverdue) {
    constexpr int kWaitMs = 3000;
    net::rtSetAnswerWait(kWaitMs);
    const auto sendKept = [](const std::string& x, net::Awaits awaits) {
        const net::KeepSends keep(awaits);
        return net::rtSend(msg(x));
    };
    for (const char* how : {"truncate", "502", "drop", ""}) {
        SCOPED_TRACE(*how ? how : "no poll lost");
        connect();
        const auto sent = Clock::now();  // the server takes it after this
        const uint64_t awaits = sendKept("awaits", net::Awaits::Answer);
        const uint64_t plain = sendKept("plain", net::Awaits::Nothing);
        ASSERT_EQ(settled(awaits), net::Fate::Taken);
        ASSERT_EQ(settled(plain), net::Fate::Taken);
        if (*how) {
            town.control("cut", R"({"user":")" + name + R"(","carrying":"other","how":")" +
                                    how + "\"}");
            ASSERT_TRUE(cutting(town, name));
            queue(R"([{"t":"other"}])");
            ASSERT_TRUE(until([&] { return !cutting(town, name); })) << "a poll lost its answer";
        }
        queue(R"([{"t":"next"}])");
        ASSERT_EQ(waitFor("next").get("t").str(), "next");  // a poll answered whole since
        EXPECT_EQ(net::rtFate(awaits), net::Fate::Taken) << "its answer may still come";
        EXPECT_TRUE(until([&] { return net::rtFate(awaits) == net::Fate::Unknown; }, 20000));
        EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(kWaitMs)) << "not before the wait";
        EXPECT_EQ(net::rtFate(plain), net::Fate::Taken);
        for (const uint64_t t : {awaits, plain}) net::rtRelease(t);
        seen.clear();
        net::rtStop();
    }
    net::rtSetAnswerWait(net::kAnswerWaitMs);
}

// Only word the server sent after a ticket's wait had passed tells that its answer is not
// coming: a poll asked after then that came back whole, or the pong of a ping queued after then
// (the server answers in order). A poll or a pong from before the wait says nothing, and a poll
// held open past the wait says nothing until it ends: the answer it brings then comes first.
// Past the wait the channel sends a ping of its own, so the word comes within a round trip
// while the server holds its polls for long.
TEST_F(Realtime, AnAnswerIsOverdueOnlyOnWordTheServerSentAfterTheWait) {
    static constexpr int kWaitMs = 1500;
    net::rtSetAnswerWait(kWaitMs);
    // Each case gets a connected channel (the town holds a poll 25 s) and the ticket of a text
    // the server took, kept awaiting its answer; `sent` is before the server took it.
    struct Case {
        const char* why;
        std::function<void()> before;  // before connecting
        std::function<void(uint64_t ticket, Clock::time_point sent)> run;
    } cases[] = {
        {"a poll held past the wait brings the answer, which comes before any verdict",
         [] {},
         [this](uint64_t ticket, Clock::time_point sent) {
             // The poll after "held" is held 4 s before the town answers it; the answer waits
             // at the town meanwhile.
             town.control("fault", R"({"path":"/rt/poll","delay":4,"times":1})");
             queue(R"([{"t":"held"}])");
             ASSERT_EQ(waitFor("held").get("t").str(), "held");
             queue(R"([{"t":"answer"}])");
             bool answered = false;
             while (!answered && Clock::now() - sent < std::chrono::seconds(20)) {
                 ASSERT_EQ(net::rtFate(ticket), net::Fate::Taken) << "the poll in flight hangs";
                 json::Value m;
                 while (!answered && net::rtPoll(m)) answered = m.get("t").str() == "answer";
                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
             }
             ASSERT_TRUE(answered);
             EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(kWaitMs + 1000))
                 << "the held poll outlasted the wait";
         }},
        {"a poll asked after the wait comes back whole without the answer",
         [this] { town.control("react", R"({"t":"ping","reply":[]})"); },  // no pongs
         [this](uint64_t ticket, Clock::time_point sent) {
             while (Clock::now() - sent < std::chrono::milliseconds(kWaitMs + 300)) {
                 ASSERT_EQ(net::rtFate(ticket), net::Fate::Taken) << "no word yet";
                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
             }
             queue(R"([{"t":"before"}])");  // ends the poll asked before the wait
             ASSERT_EQ(waitFor("before").get("t").str(), "before");
             EXPECT_EQ(net::rtFate(ticket), net::Fate::Taken) << "a poll from before the wait";
             queue(R"([{"t":"after"}])");  // ends the poll asked after it
             ASSERT_EQ(waitFor("after").get("t").str(), "after");
             EXPECT_TRUE(until([&] { return net::rtFate(ticket) == net::Fate::Unknown; }));
         }},
        {"the pong of the ping the channel sends past the wait",
         [] {},
         [](uint64_t ticket, Clock::time_point sent) {
             // The poll open since before the wait brings the pong; the next would be held 25 s.
             EXPECT_TRUE(until([&] { return net::rtFate(ticket) == net::Fate::Unknown; },
                               kWaitMs + 5000));
             EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(kWaitMs));
         }},
        {"a pong of a ping queued before the wait",
         [this] { town.control("hold", R"({"user":")" + name + R"(","answers":["ping"]})"); },
         [this](uint64_t ticket, Clock::time_point sent) {
             net::queuePing();  // its pong waits at the town
             std::this_thread::sleep_until(sent + std::chrono::milliseconds(kWaitMs + 300));
             town.control("hold", R"({"user":")" + name +
                                      R"(","answers":[],"then":[{"t":"after"}]})");
             ASSERT_EQ(waitFor("after").get("t").str(), "after");  // the pong came first
             EXPECT_EQ(net::rtFate(ticket), net::Fate::Taken) << "that pong says nothing";
             EXPECT_TRUE(until([&] { return net::rtFate(ticket) == net::Fate::Unknown; }))
                 << "the ping asked for just now brings the word";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        town.control("reset");
        signIn();
        c.before();
        net::rtStart();
        ASSERT_EQ(waitFor("welcome").get("t").str(), "welcome");
        queue(R"([{"t":"go"}])");  // the poll asked after it is open before anything below
        ASSERT_EQ(waitFor("go").get("t").str(), "go");
        const auto sent = Clock::now();
        uint64_t ticket = 0;
        {
            const net::KeepSends keep;
            ticket = net::rtSend(msg("awaits"));
        }
        ASSERT_EQ(settled(ticket), net::Fate::Taken);
        c.run(ticket, sent);
        net::rtRelease(ticket);
        seen.clear();
        net::rtStop();
    }
    net::rtSetAnswerWait(net::kAnswerWaitMs);
}

// While the polls fail, the server's word cannot come: a ticket past its wait reads taken until
// a poll comes back whole, and what it brought has been taken, with no answer among it.
TEST_F(Realtime, TheAnswerWaitRunsOnWhileThePollsFail) {
    constexpr int kWaitMs = 1500;
    net::rtSetAnswerWait(kWaitMs);
    connect();
    uint64_t awaits = 0;
    {
        const net::KeepSends keep;
        awaits = net::rtSend(msg("awaits"));
    }
    ASSERT_EQ(settled(awaits), net::Fate::Taken);
    town.control("fault", R"({"path":"/rt/poll","status":502})");
    queue(R"([{"t":"nudge"}])");  // ends the poll open now; the next ones fail
    ASSERT_TRUE(until([] { return net::rtStatus() == 3; }));
    const auto failing = Clock::now();
    // Asked throughout, as the game does every frame: the pings it sends meanwhile are answered,
    // but their pongs wait behind the failing polls.
    while (Clock::now() - failing < std::chrono::milliseconds(kWaitMs + 1000)) {
        EXPECT_EQ(net::rtFate(awaits), net::Fate::Taken) << "the polls fail: no word can come";
        json::Value m;
        while (net::rtPoll(m)) {  // everything received has been taken
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    town.control("faults/clear");
    // The town holds a poll 25 s when it has nothing to send: the pong of the ping sent past
    // the wait, at status 3, ends the first one that reaches it.
    EXPECT_TRUE(until([&] { return net::rtFate(awaits) == net::Fate::Unknown; }, 10000))
        << "the first poll after the failures brings the pong";
    net::rtRelease(awaits);
    net::rtSetAnswerWait(net::kAnswerWaitMs);
}

// Behind a front that closes kept connections without saying so (a poll that comes on a kept
// connection is closed unread), each such poll is asked again at once on a fresh connection:
// every message comes, and the channel never counts a failure (nor pauses for one). A server
// that closes every poll unanswered is asked again once, then waited for like any failure.
TEST_F(Realtime, APollClosedUnansweredIsAskedAgainAtOnce) {
    town.control("config", R"({"pollHold":0.3,"front":{"paths":["/rt/poll"]}})");
    connect();
    bool failed = false;
    for (int i = 0; i < 6; ++i) {
        const std::string t = "n" + std::to_string(i);
        queue(R"([{"t":")" + t + R"("}])");
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        json::Value m;
        bool got = false;
        while (!got && Clock::now() < deadline) {
            failed = failed || net::rtStatus() != 2;
            while (!got && net::rtPoll(m)) got = m.get("t").str() == t;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(got) << t;
    }
    EXPECT_FALSE(failed) << "a poll the front closed counted as a failure";
    EXPECT_GE(town.control("front").get("dropped").num(), 3.0) << "the front closed polls";

    town.control("config", R"({"front":null})");
    town.control("fault", R"({"path":"/rt/poll","drop":true})");
    ASSERT_TRUE(until([] { return net::rtStatus() == 3; }));
    const size_t before = town.requests("/rt/poll").size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Each pair of closed polls waits 1.5 s; without the wait they repeat hundreds of times.
    EXPECT_LE(town.requests("/rt/poll").size() - before, 3u);
    town.control("faults/clear");
}

// A kept ticket taken under a session the server then forgot (a restart) can no longer be
// answered once everything that session brought has been taken: it reads unknown from then,
// not before. One kept without waiting for an answer stays taken.
TEST_F(Realtime, ATicketTakenUnderASessionThatEndedReadsUnknownOnceItsMessagesAreTaken) {
    connect();
    const uint64_t awaits = net::rtSend(msg("awaits"));
    const uint64_t plain = net::rtSend(msg("plain"));
    net::rtKeep(awaits);
    net::rtKeep(plain, net::Awaits::Nothing);
    ASSERT_EQ(settled(awaits), net::Fate::Taken);
    ASSERT_EQ(settled(plain), net::Fate::Taken);
    // The town's last message to the session, then it forgets it; a new session opens.
    town.control("restart", R"({"messages":[{"t":"last"}]})");
    ASSERT_TRUE(until([&] { return town.requests("/rt/open").size() >= 2; }));
    EXPECT_EQ(net::rtFate(awaits), net::Fate::Taken) << "its answer may still be in the queue";
    ASSERT_EQ(waitFor("last").get("t").str(), "last");
    EXPECT_EQ(net::rtFate(awaits), net::Fate::Unknown);
    EXPECT_EQ(net::rtFate(plain), net::Fate::Taken);
    net::rtRelease(awaits);
    net::rtRelease(plain);
}

// A front that forgets every session a send comes under (410 to sends only) is not asked for a
// new session a second: the pause before each new one doubles from a second.
TEST_F(Realtime, ReopeningForForgottenSessionsWaitsAGrowingPause) {
    town.control("config", R"({"pollHold":0.2})");  // the receive thread looks again often
    connect();
    town.control("fault", R"({"path":"/rt/send","status":410})");
    net::rtSend(msg("refused by the front"));
    ASSERT_TRUE(until([&] { return town.requests("/rt/open").size() >= 4; }, 20000));
    const json::Value opens = town.requests("/rt/open");
    const auto at = [&](size_t i) { return opens.at(i).get("time").num(0); };
    EXPECT_GE(at(1) - at(0), 1.0);
    EXPECT_GE(at(2) - at(1), 2.0);
    EXPECT_GE(at(3) - at(2), 4.0);
    town.control("faults/clear");
}

// A session the server no longer knows (410) took nothing: a batch sent under it goes again
// once, on the next session, and what is queued once the poll has met the 410 waits for it.
TEST_F(Realtime, ASessionTheServerForgotHoldsItsMessagesForTheNextOne) {
    connect();
    const auto sids = [&] {
        std::vector<std::string> out;
        const json::Value sends = town.requests("/rt/send");
        for (const json::Value& r : sends.items()) out.push_back(r.get("query").str());
        return out;
    };
    // A send answered 410 while the poll still holds: the batch goes back, a new session opens.
    town.control("fault", R"({"path":"/rt/send","status":410,"times":1})");
    const uint64_t early = net::rtSend(msg("early"));
    // A message ends the held poll, so the receive thread looks again; the first may come
    // before the send thread has met the 410.
    ASSERT_TRUE(until([&] {
        queue(R"([{"t":"nudge"}])");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return net::rtFate(early) != net::Fate::Pending;
    }));
    EXPECT_EQ(net::rtFate(early), net::Fate::Taken);
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"early"});
    ASSERT_EQ(sids().size(), 2u);
    EXPECT_NE(sids()[0], sids()[1]) << "sent again under the new session";
    EXPECT_EQ(town.requests("/rt/open").size(), 2u);

    // The town restarts: the poll meets the 410 and the next open is slow. A text queued
    // meanwhile goes out only under the session that open brings.
    town.control("fault", R"({"path":"/rt/open","delay":1.5,"times":1})");
    town.control("restart");
    ASSERT_TRUE(until([&] { return town.requests("/rt/open").size() >= 3; }));
    const uint64_t during = net::rtSend(msg("during"));
    EXPECT_EQ(settled(during), net::Fate::Taken);
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"early", "during"}));
    const std::vector<std::string> all = sids();
    ASSERT_EQ(all.size(), 3u) << "nothing under the forgotten session";
    EXPECT_NE(all[2], all[1]);
}

TEST_F(Realtime, PollAnswered410OpensANewSession) {
    signIn();
    // The first session's first poll meets the 410, whichever thread runs first: its welcome
    // is never taken, so the one that arrives comes from a second open.
    town.control("fault", R"({"path":"/rt/poll","status":410,"times":1})");
    net::rtStart();
    EXPECT_EQ(waitFor("welcome").get("t").str(), "welcome");
    EXPECT_EQ(town.requests("/rt/open").size(), 2u);
    const json::Value polls = town.requests("/rt/poll");
    ASSERT_GE(polls.size(), 2u);
    EXPECT_NE(polls.at(0).get("query").str(), polls.at(1).get("query").str());  // the new sid
    EXPECT_EQ(net::rtStatus(), 2);
}

// A poll answered at once with anything but a JSON array waits like any failed poll.
TEST_F(Realtime, APollAnsweredWithoutAnArrayBacksOff) {
    town.control("config", R"({"pollHold":0.2})");
    connect();
    for (const char* body : {R"("")", R"("<html>busy</html>")", R"("{\"t\":\"x\"}")"}) {
        SCOPED_TRACE(body);
        town.control("faults/clear");
        town.control("fault", std::string(R"({"path":"/rt/poll","status":200,"body":)") + body +
                                  "}");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a held poll has ended
        json::Value m;
        while (net::rtPoll(m)) {
        }
        const size_t before = town.requests("/rt/poll").size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // Each failed poll waits 1.5 s; without the wait the poll repeats hundreds of times.
        EXPECT_LE(town.requests("/rt/poll").size() - before, 2u);
        EXPECT_EQ(net::rtStatus(), 3);
        EXPECT_FALSE(net::rtPoll(m));
    }
}

// A number longer than any buffer does not cost the messages after it.
TEST_F(Realtime, ALongNumberKeepsTheRestOfTheBatch) {
    connect();
    queue("[{\"t\":\"online\",\"n\":" + std::string(73, '7') +
          "},{\"t\":\"wallet\",\"coins\":777}]");
    EXPECT_EQ(waitFor("wallet").get("coins").num(0), 777);
}

TEST_F(Realtime, OpenAnswered401GivesOneKicked) {
    net::setToken("not-a-session");
    net::rtStart();
    const json::Value kicked = waitFor("kicked");
    EXPECT_EQ(kicked.get("reason").str(), "Your session has ended. Sign in again.");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    json::Value more;
    EXPECT_FALSE(net::rtPoll(more));
    EXPECT_EQ(town.requests("/rt/open").size(), 1u);  // that receive thread has ended
}

TEST_F(Realtime, StopDiscardsWhatAHeldPollBringsBack) {
    connect();
    ASSERT_TRUE(waitRequests("/rt/poll", 2));  // the poll after the welcome is held
    net::rtStop();
    EXPECT_EQ(net::rtStatus(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t polls = town.requests("/rt/poll").size();
    queue(R"([{"t":"late"}])");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    json::Value m;
    EXPECT_FALSE(net::rtPoll(m));
    EXPECT_EQ(town.requests("/rt/poll").size(), polls);  // the receive thread has ended
}

TEST_F(Realtime, SendQueueKeepsTheNewestThousand) {
    signIn();
    // The first open goes to a closed port, so no session exists, however slowly the messages
    // are queued; the retry after the back-off reaches the town.
    net::setBase("http://127.0.0.1:1");
    net::rtStart();
    for (int i = 0; i < 1005; ++i) net::rtSend(msg(std::to_string(i)));
    net::setBase(town.url());
    // Asked for seldom: listing a thousand messages keeps the server from taking the sends.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (sentTexts().size() < 1000 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const std::vector<std::string> got = sentTexts();
    EXPECT_EQ(got.size(), 1000u);
    EXPECT_EQ(got.front(), "5");
    EXPECT_EQ(got.back(), "1004");
}

TEST_F(Realtime, ClockFromWelcomeAndPongs) {
    connect();
    const auto nowText = [](double plus) { return json::numberText(net::now() + plus); };
    queue("[{\"t\":\"welcome\",\"time\":" + nowText(5000) + "}]");
    waitFor("welcome");
    EXPECT_NEAR(net::serverNow() - net::now(), 5000, 50);

    // offset = s + rtt / 2 - now, for accepted pongs only. Each pong is followed by a marker
    // message, so the pong has been handled once the marker arrives.
    struct Case {
        double age;    // how long ago the ping "left" (the round trip)
        double ahead;  // s - now at queueing
        double offset; // the offset afterwards
    };
    const Case cases[] = {
        {200, 1000, 1100},  // first of the session: always accepted, best round trip 200
        {230, 2000, 2115},  // under 1.5 x best: accepted
        {700, 3000, 2115},  // over 1.5 x best and over 120: ignored
    };
    for (const Case& c : cases) {
        queue("[{\"t\":\"pong\",\"c\":" + nowText(-c.age) + ",\"s\":" + nowText(c.ahead) +
              "},{\"t\":\"mark\"}]");
        ASSERT_EQ(waitFor("mark").get("t").str(), "mark");
        // Delivery takes a few milliseconds more than the stated age; half of it shows here.
        EXPECT_NEAR(net::serverNow() - net::now(), c.offset, 40) << c.age;
    }
    for (const json::Value& m : seen) EXPECT_NE(m.get("t").str(), "pong");  // never queued

    // Numbers beyond any clock read as infinities; they leave the offset as it was.
    const double before = net::serverNow() - net::now();
    const std::string recent = nowText(-10);
    for (const std::string& bad :
         {std::string(R"({"t":"welcome","time":1e999})"), std::string(R"({"t":"welcome","time":-1e999})"),
          std::string(R"({"t":"pong","c":1e999,"s":0})"),
          R"({"t":"pong","c":)" + recent + R"(,"s":1e999})"}) {
        net::clockIntake(json::parse(bad));
        EXPECT_NEAR(net::serverNow() - net::now(), before, 5) << bad;
    }

    // A pong without a numeric "c" is an ordinary message.
    queue(R"([{"t":"pong","c":"soon"}])");
    EXPECT_EQ(waitFor("pong").get("c").str(), "soon");
}

TEST_F(Realtime, PingsGoOutWhileConnected) {
    connect();
    ASSERT_TRUE(pumpUntil([&] {
        const json::Value all = town.control("messages");
        for (const json::Value& m : all.items()) {
            if (m.get("msg").get("t").str() == "ping") {
                return m.get("msg").get("c").kind == json::KindNumber;
            }
        }
        return false;
    }));
}

TEST_F(Realtime, ShutdownWithAHeldPollReturnsAtOnce) {
    connect();
    ASSERT_TRUE(waitRequests("/rt/poll", 2));
    town.control("fault", R"({"path":"/api/me","delay":20})");
    net::api("GET", "/api/me", "", [](int, const json::Value&) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    net::shutdown();
    // At once rather than after the held poll or the 20 s delay (loose enough for a loaded
    // machine).
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 8.0);
}

}  // namespace
