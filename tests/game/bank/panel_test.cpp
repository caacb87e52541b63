// The bank panel: opening asks for the state and keeps the tab, the account buttons' messages,
// the send form's fee line, the buttons waiting for the answer to what they sent, Tony at the
// teller, and every tab drawn headless with missing and hostile records.
#include "bank_fixture.h"
#include "game/core/helpers.h"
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
        bank::St st;
        ui::Field f{c.typed, false, 0, 9};
        bank::pressCurrency(st, c.key, f, c.button);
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
    }
    void TearDown() override {
        net::rtStop();
        BankTest::TearDown();
    }
};

// Each of the panel's sending buttons, pressed on a filled form.
struct Press {
    const char* what;
    void (*press)(bank::St&);
};
const Press kPresses[] = {
    {"deposit", [](bank::St& st) { bank::pressCurrency(st, "coins", st.coinsAmount, 0); }},
    {"withdraw", [](bank::St& st) { bank::pressCurrency(st, "tb", st.tbAmount, 1); }},
    {"deposit all", [](bank::St& st) { bank::pressCurrency(st, "tb", st.tbAmount, 2); }},
    {"send", [](bank::St& st) { bank::pressSend(st); }},
};

void fill(bank::St& st) {
    st.coinsAmount.text = st.tbAmount.text = st.sendCoins.text = "10";
    st.sendTo.text = "Bo";
}

// A message pending in the channel keeps every sending button off however long it takes; the
// next "bank" answer or the channel's refusal (here: dropped by a stop) frees them at once.
TEST_F(BankChannelTest, EveryButtonWaitsForTheAnswerOrTheRefusalOfWhatItSent) {
    bank(kRecord);
    for (const Press& first : kPresses) {
        SCOPED_TRACE(first.what);
        net::rtStop();
        bank::St st;
        fill(st);
        first.press(st);
        ASSERT_EQ(net::rtUnsent(), 1u);
        EXPECT_TRUE(bank::waiting(st));
        state.now += 600000;
        for (const Press& again : kPresses) {
            fill(st);
            again.press(st);
        }
        EXPECT_EQ(net::rtUnsent(), 1u) << "nothing more is sent while it waits";
        EXPECT_FALSE(bank::canSend(st));

        bank(kRecord);  // the answer
        EXPECT_FALSE(bank::waiting(st));
        EXPECT_TRUE(bank::canSend(st));
        fill(st);
        first.press(st);
        EXPECT_EQ(net::rtUnsent(), 2u) << "pressed again after the answer";
        EXPECT_TRUE(bank::waiting(st));

        net::rtStop();  // both dropped unsent: refused
        EXPECT_FALSE(bank::waiting(st));
        EXPECT_TRUE(bank::canSend(st));
        fill(st);
        first.press(st);
        EXPECT_EQ(net::rtUnsent(), 1u) << "pressed again after the refusal";
    }
}

// Through the town server: a transfer the server took, or one whose batch a front may have
// passed on before answering 502, keeps Send off without any limit of time until the answer;
// a batch answered 400 was not taken, and Send is back at once. Each way, one transfer reaches
// the server. The server's answers are never taken from the channel here.
TEST_F(BankChannelTest, SendStaysOffUnlessTheChannelRefusedTheTransfer) {
    testing_town::Town town;
    const testing_town::Channel channel(town, "bank");
    const auto transfers = [&] { return testing_town::received(town, "bankSend"); };
    bank(kRecord);
    struct Case {
        const char* fault;  // on every send while the first press goes out
        net::Fate fate;
    } cases[] = {
        {nullptr, net::Fate::Taken},
        {R"({"path":"/rt/send","status":502,"after":true})", net::Fate::Unknown},
        {R"({"path":"/rt/send","status":400})", net::Fate::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        town.control("clear");
        if (c.fault) town.control("fault", c.fault);
        bank::St st;
        fill(st);
        bank::pressSend(st);
        ASSERT_TRUE(testing_town::pumpUntil(
            [&] { return net::rtFate(st.sending.ticket) != net::Fate::Pending; }));
        EXPECT_EQ(net::rtFate(st.sending.ticket), c.fate);
        town.control("faults/clear");
        state.now += 600000;
        const bool refused = c.fate == net::Fate::Refused;
        EXPECT_EQ(bank::canSend(st), refused);
        bank::pressSend(st);
        ASSERT_TRUE(testing_town::pumpUntil([] { return net::rtUnsent() == 0; }));
        EXPECT_EQ(transfers(), 1u);
        bank(kRecord);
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
// all" sends nothing. Closing the panel forgets the wait; the panel opened again sends at once.
TEST_F(BankChannelTest, TheAccountsButtonsAreOffUntilTheAnswerAndClosingForgetsTheWait) {
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 900;
    bank(kRecord);
    bank::open({});
    ASSERT_EQ(net::rtUnsent(), 1u) << "the state asked for";
    ASSERT_TRUE(tapButton(k, "Deposit: all"));
    EXPECT_EQ(net::rtUnsent(), 2u);
    ASSERT_TRUE(tapButton(k, "Deposit: all"));
    ASSERT_TRUE(tapButton(k, "Withdraw", 1));
    EXPECT_EQ(net::rtUnsent(), 2u) << "the buttons wait for the answer";
    bank(kRecord);
    ASSERT_TRUE(tapButton(k, "Deposit: all", 1));
    EXPECT_EQ(net::rtUnsent(), 3u) << "the answer frees them";

    game::closeSheet();
    bank::open({});
    ASSERT_EQ(net::rtUnsent(), 4u);
    ASSERT_TRUE(tapButton(k, "Deposit: all"));
    EXPECT_EQ(net::rtUnsent(), 5u) << "a panel opened again does not wait";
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
