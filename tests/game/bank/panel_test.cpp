// The bank panel: opening asks for the state and keeps the tab, the account buttons' messages,
// the send form's fee line, the buttons waiting for the answer to what they sent, Tony at the
// teller, and every tab drawn headless with missing and hostile records.
#include <chrono>
#include <functional>
#include <thread>

#include "bank_fixture.h"
#include "game/bank/plug.h"
#include "game/core/pending.h"
#include "game/core/helpers.h"
#include "game/town/town.h"
#include "interface/find_text.h"
#include "interface/kit.h"
#include "network/base_address.h"
#include "network/net.h"
#include "support/town.h"

namespace {

using bank_test::BankTest;
using game::state;
namespace bank = game::bank;

const char* kRecord = R"({"t":"bank","coins":1200,"tb":3,"wallet":{"coins":80,"tb":250},
  "fees":{"coins":0.02,"tb":0.05},"statement":[]})";

TEST_F(BankTest, OpeningAsksForTheStateAndKeepsTheChosenTab) {
    int closed = 0;
    bank::tab() = 2;
    bank::open([&] { ++closed; });
    EXPECT_TRUE(game::isSheetOpen("bank"));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"bank"})"}));
    game::closeSheet();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bank::tab(), 2) << "the tab survives closing and opening again";
    EXPECT_EQ(bank::tabIds(), (std::vector<std::string>{"account", "send", "statement"}));
}

TEST_F(BankTest, TonyTurnsToTheCitizenAndOpensTheBank) {
    bank::tony();  // no Tony on the map: the bank opens all the same
    EXPECT_TRUE(game::isSheetOpen("bank"));
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(BankTest, AccountButtonsSendTheTypedOrTheWholeWalletAmount) {
    bank(kRecord);
    struct Case {
        const char* key;
        const char* typed;
        int button;
        const char* message;
    } cases[] = {
        {"coins", "", 0, R"({"t":"bankDeposit","coins":0})"},  // sent even for nothing
        {"coins", "1,500", 0, R"({"t":"bankDeposit","coins":1500})"},
        {"coins", "-40x", 1, R"({"t":"bankWithdraw","coins":40})"},
        {"tb", "9", 2, R"({"t":"bankDeposit","tb":250})"},  // "all": the wallet, not the field
        {"coins", "99999999999", 0, R"({"t":"bankDeposit","coins":999999999})"},
    };
    for (const Case& c : cases) {
        sent.clear();
        ui::Field f{c.typed, false, 0, 9};
        bank::pressCurrency(c.key, f, c.button);
        EXPECT_EQ(sent, (std::vector<std::string>{c.message})) << c.typed;
        EXPECT_EQ(f.text, "") << "the field is emptied";
    }
}

TEST_F(BankTest, TheFeeShowsBeforeSendingAndSendCarriesTheForm) {
    bank(kRecord);
    bank::St st;
    EXPECT_EQ(st.sendTo.maxChars, 16);
    EXPECT_EQ(st.note.kind, 3);
    EXPECT_EQ(bank::feeLine(st), "");
    EXPECT_FALSE(bank::canSend(st));
    st.sendCoins.text = "1,500";
    EXPECT_EQ(bank::feeLine(st), "Sends 1,500 coins; the fee is 30 coins.");
    EXPECT_FALSE(bank::canSend(st)) << "no name yet";
    st.sendTo.text = "Bo";
    st.sendTb.text = "3";
    EXPECT_EQ(bank::feeLine(st), "Sends 1,500 coins and 3 TB; the fee is 30 coins and 1 TB.");
    ASSERT_TRUE(bank::canSend(st));
    st.note.text = "rent \"May\"";

    bank::pressSend(st);
    const char* once = R"({"t":"bankSend","to":"Bo","coins":1500,"tb":3,"note":"rent \"May\""})";
    EXPECT_EQ(sent, (std::vector<std::string>{once}));
    EXPECT_EQ(st.sendTo.text, "Bo") << "the fields keep their contents";
}

// The real channel's queue, with no session: what is sent waits there, pending.
struct BankChannelTest : BankTest {
    void SetUp() override {
        BankTest::SetUp();
        game::townSentCapture = nullptr;
        net::rtStop();
        state.toasts.clear();
    }
    void TearDown() override {
        net::rtStop();
        state.toasts.clear();
        BankTest::TearDown();
    }
};

// A "bank" record of kRecord's fees with these balances and statement entries.
std::string bankRecord(int64_t coins, int64_t tb, int64_t walletCoins, int64_t walletTb,
                       const std::string& statement = "") {
    return R"({"t":"bank","coins":)" + std::to_string(coins) + R"(,"tb":)" + std::to_string(tb) +
           R"(,"wallet":{"coins":)" + std::to_string(walletCoins) + R"(,"tb":)" +
           std::to_string(walletTb) + R"(},"fees":{"coins":0.02,"tb":0.05},"statement":[)" +
           statement + "]}";
}

// Each of the panel's sending buttons, pressed on a filled form over kRecord, with the town's
// answer to it.
struct Press {
    const char* what;
    void (*press)(bank::St&);
    std::string answer;
};
const std::vector<Press>& presses() {
    static const std::vector<Press> all = {
        {"deposit", [](bank::St& st) { bank::pressCurrency("coins", st.coinsAmount, 0); },
         bankRecord(1210, 3, 70, 250, R"({"kind":"in","coins":10,"tb":0})")},
        // Known by the balances alone: the statement is left as it was.
        {"withdraw", [](bank::St& st) { bank::pressCurrency("coins", st.coinsAmount, 1); },
         bankRecord(1190, 3, 90, 250)},
        {"deposit all", [](bank::St& st) { bank::pressCurrency("tb", st.tbAmount, 2); },
         bankRecord(1200, 253, 80, 0, R"({"kind":"in","coins":0,"tb":250})")},
        // Known by the statement alone: another citizen's 300 came in first, so the account
        // is higher than at the press.
        {"send", [](bank::St& st) { bank::pressSend(st); },
         bankRecord(1489, 3, 80, 250,
                    R"({"kind":"sent","coins":10,"tb":0,"feeCoins":1,"other":"BO"},
                       {"kind":"received","coins":300,"other":"Cy"})")},
    };
    return all;
}

// What the town may push while a press waits that is not its answer: the panel's own request
// for the state answered unchanged, another citizen's transfer raising the account, and a
// statement that gains an entry not the press's (a transfer to somebody else, the account as
// it was).
const std::string kForeign[] = {
    kRecord,
    bankRecord(1500, 3, 80, 250, R"({"kind":"received","coins":300,"tb":0,"other":"Cy"})"),
    bankRecord(1200, 3, 80, 250, R"({"kind":"sent","coins":10,"tb":0,"other":"Cy"})"),
};

void fill(bank::St& st) {
    st.coinsAmount.text = st.tbAmount.text = st.sendCoins.text = "10";
    st.sendTo.text = "Bo";
}

// A message pending in the channel keeps every sending button off however long it takes and
// whatever else the town pushes; its own answer, a notice (the town refuses with one) or the
// channel's refusal (here: dropped by a stop) frees them at once.
TEST_F(BankChannelTest, EveryButtonWaitsForItsOwnAnswerANoticeOrTheRefusalOfWhatItSent) {
    for (const Press& first : presses()) {
        SCOPED_TRACE(first.what);
        net::rtStop();
        bank(kRecord);
        bank::St st;
        fill(st);
        first.press(st);
        ASSERT_EQ(net::rtUnsent(), 1u);
        EXPECT_TRUE(bank::waiting());
        state.now += 600000;
        for (const std::string& foreign : kForeign) {
            bank(foreign);
            for (const Press& again : presses()) {
                fill(st);
                again.press(st);
            }
            EXPECT_EQ(net::rtUnsent(), 1u) << "nothing more is sent while it waits: " << foreign;
            EXPECT_FALSE(bank::canSend(st));
        }

        bank(first.answer);
        EXPECT_FALSE(bank::waiting());
        EXPECT_TRUE(bank::canSend(st));
        fill(st);
        first.press(st);
        EXPECT_EQ(net::rtUnsent(), 2u) << "pressed again after the answer";
        EXPECT_TRUE(bank::waiting());

        game::onEvent(json::parse(R"({"t":"notice","text":"No."})"));
        EXPECT_FALSE(bank::waiting());
        fill(st);
        first.press(st);
        EXPECT_EQ(net::rtUnsent(), 3u) << "pressed again after the notice";

        net::rtStop();  // all dropped unsent: refused
        EXPECT_FALSE(bank::waiting());
        EXPECT_TRUE(bank::canSend(st));
        fill(st);
        first.press(st);
        EXPECT_EQ(net::rtUnsent(), 1u) << "pressed again after the refusal";
    }
}

// The hold is the feature's for the session, not the panel's: a transfer typed again on a
// panel opened afresh waits for the first one's answer; sign-out drops it.
TEST_F(BankChannelTest, ASendWaitsThroughANewPanelAndSignOutDropsIt) {
    bank::St first;
    fill(first);
    bank::pressSend(first);
    ASSERT_EQ(net::rtUnsent(), 1u);
    EXPECT_TRUE(game::bank::holdsCitizen()) << "without a record, the hold is the citizen's";
    bank::St again;  // what a closed and reopened panel holds
    fill(again);
    EXPECT_FALSE(bank::canSend(again));
    bank::pressSend(again);
    EXPECT_EQ(net::rtUnsent(), 1u);

    bank::forget();
    EXPECT_FALSE(bank::waiting());
    EXPECT_FALSE(game::bank::holdsCitizen());
}

// Through the town server. A transfer the server took keeps Send off without any limit of
// time until its answer; a batch answered 400 was not taken, and Send is back at once with the
// sentence that it did not reach the town and the form as typed. The server's answers are never
// taken from the channel here.
TEST_F(BankChannelTest, SendStaysOffUntilTheChannelRefusesTheTransfer) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "bank");
    const auto transfers = [&] { return testing_town::received(town, "bankSend"); };
    struct Case {
        const char* fault;  // on every send while the first press goes out
        net::Fate fate;
        bool back;          // Send is back before any answer
        size_t transfers;   // reaching the server, the second press included
    } cases[] = {
        {nullptr, net::Fate::Taken, false, 1},
        {R"({"path":"/rt/send","status":400})", net::Fate::Refused, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        bank::forget();
        bank(kRecord);
        state.toasts.clear();
        town.control("clear");
        if (c.fault) town.control("fault", c.fault);
        bank::St st;
        fill(st);
        st.note.text = "rent";
        bank::pressSend(st);
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(bank::sendingTicket()) != net::Fate::Pending; }));
        EXPECT_EQ(net::rtFate(bank::sendingTicket()), c.fate);
        town.control("faults/clear");
        state.now += 600000;
        EXPECT_EQ(bank::canSend(st), c.back);
        const bool told = !state.toasts.empty() && state.toasts.back().text == game::kNotSent;
        EXPECT_EQ(told, c.fate == net::Fate::Refused) << "the sentence only when it was refused";
        EXPECT_EQ(st.sendTo.text + st.sendCoins.text + st.note.text, "Bo10rent")
            << "the form keeps what was typed";
        bank::pressSend(st);
        ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(transfers(), c.transfers);
    }
}

// A transfer whose batch was answered 502 may or may not have been made. Send stays off while
// the panel asks the town for the account ({"t":"bank"}); the record it gets is what the panel
// shows. When it holds the transfer (the town made it, its answer held back), that was the
// answer: Send is back without a word. When it does not, Send is back with the sentence that it
// may not have reached the town, over the town's own account.
TEST_F(BankChannelTest, ATransferOfUnknownFateAsksTheTownForTheAccount) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "bank");
    town.control("account", R"({"name":"Bo","password":"pw-bo-123"})");
    // Until done, handing over the town's messages the bank reads as the frame does. Nothing is
    // pumped, so no ping takes the fault meant for the transfer.
    const auto until = [](const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            json::Value m;
            while (net::rtPoll(m)) {
                const std::string t = m.get("t").str();
                if (t == "bank" || t == "wallet" || t == "notice") game::onEvent(std::move(m));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    struct Case {
        const char* fault;
        bool made;  // the town made the transfer, its answer held back
    } cases[] = {
        {R"({"path":"/rt/send","status":502,"times":1})", false},
        {R"({"path":"/rt/send","status":502,"after":true,"times":1})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        bank::forget();
        town.control("bank", R"({"user":")" + channel.name + R"(","coins":2000,"tb":0})");
        town.control("bank", c.made ? R"({"hold":true})" : R"({"hold":false})");
        game::townSend(R"({"t":"bank"})");  // the panel's opening
        ASSERT_TRUE(until([] { return bank::whole(bank::record().get("coins")) == 2000; }));
        state.toasts.clear();
        town.control("fault", c.fault);
        bank::St st;
        fill(st);
        bank::pressSend(st);
        EXPECT_FALSE(bank::canSend(st));
        ASSERT_TRUE(until([&] { return bank::canSend(st); }));
        EXPECT_EQ(bank::whole(bank::record().get("coins")), c.made ? 1989 : 2000)
            << "the panel shows the town's account";
        const bool told = !state.toasts.empty() && state.toasts.back().text == game::kMaybeLost;
        EXPECT_EQ(told, !c.made) << "the sentence only when the account does not show it";
        EXPECT_EQ(testing_town::received(town, "bank"), 2u)
            << "asked again once the fate was unknown";
        town.control("bank", R"({"hold":false})");
        town.control("clear");
    }
}

void drawFrames(kit::Kit& k, int frames) {
    for (int i = 0; i < frames; ++i) {
        k.sheetFrame(-100, -100, false);
    }
}

// Taps the nth button labelled text on the open sheet; false when it is not drawn.
bool tapButton(kit::Kit& k, const char* text, int nth = 0) {
    ImDrawList* dl = nullptr;
    for (int i = 0; i < 3; ++i) dl = k.sheetFrame(-100, -100, false);
    const ImVec2 at = kit::labelCentre(dl, text, nth);
    if (at.x < 0) return false;
    k.sheetFrame(at.x, at.y, true);
    k.sheetFrame(at.x, at.y, false);
    return true;
}

// On the panel the account's buttons are drawn off while a deposit waits: a second "deposit
// all" sends nothing, nor does one on the panel closed and opened again, whose request for
// the state answers with the record unchanged. The deposit's answer frees them.
TEST_F(BankChannelTest, TheAccountsButtonsAreOffUntilTheAnswerEvenOnAReopenedPanel) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 900;
    bank(kRecord);
    bank::open({});
    ASSERT_EQ(net::rtUnsent(), 1u) << "the state asked for";
    ASSERT_TRUE(tapButton(k, "Deposit: all", 1));
    EXPECT_EQ(net::rtUnsent(), 2u);
    ASSERT_TRUE(tapButton(k, "Deposit: all", 1));
    ASSERT_TRUE(tapButton(k, "Withdraw"));
    EXPECT_EQ(net::rtUnsent(), 2u) << "the buttons wait for the answer";

    game::closeSheet();
    bank::open({});
    ASSERT_EQ(net::rtUnsent(), 3u);
    bank(kRecord);  // the reopened panel's own answer
    ASSERT_TRUE(tapButton(k, "Deposit: all", 1));
    ASSERT_TRUE(tapButton(k, "Withdraw"));
    EXPECT_EQ(net::rtUnsent(), 3u) << "a panel opened again still waits";

    bank(bankRecord(1200, 253, 80, 0, R"({"kind":"in","coins":0,"tb":250})"));
    ASSERT_TRUE(tapButton(k, "Withdraw"));
    EXPECT_EQ(net::rtUnsent(), 4u) << "the answer frees them";
}

TEST_F(BankTest, EveryTabDrawsOddRecordsWithoutFailing) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    data::Npc tony;
    tony.name = "Tony";
    data::npcs["tony"] = tony;
    const char* records[] = {
        "null",  // before the first answer: "…"
        kRecord,
        R"({"t":"bank","coins":1e300,"tb":-1e300,"wallet":7,"fees":{"coins":1e308,"tb":"x"},
            "statement":[{"kind":"sent","coins":1e300,"feeCoins":-1e300,"note":"n","at":-1e300},
                         7,null,{"kind":["x"],"at":1e300}]})",
        R"({"t":"bank","statement":{"kind":"in"}})",
    };
    for (int tab : {0, 1, 2, 9, -3}) {
        for (const char* r : records) {
            bank::onBank(json::parse(r));
            bank::tab() = tab;
            bank::open({});
            drawFrames(k, 2);
        }
    }
    // Without tabs the account shows; without texts everything draws empty.
    data::gameDoc = json::parse(R"({"bank":{"tabs":[]}})");
    bank::open({});
    drawFrames(k, 2);
    data::gameDoc = json::Value();
    bank::open({});
    drawFrames(k, 2);
    data::npcs.erase("tony");
    SUCCEED();
}

}  // namespace
