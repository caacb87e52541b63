// The bank panel: opening asks for the state and keeps the tab, the account buttons' messages,
// the send form's fee line, button and single send per answer, Tony at the teller, and every tab
// drawn headless with missing and hostile records.
#include "bank_fixture.h"
#include "game/core/helpers.h"
#include "interface/kit.h"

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

TEST_F(BankTest, TheFeeShowsBeforeSendingAndOnePressSendsOnce) {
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
    bank::pressSend(st);  // a double tap: the button waits for the answer
    const char* once = R"({"t":"bankSend","to":"Bo","coins":1500,"tb":3,"note":"rent \"May\""})";
    EXPECT_EQ(sent, (std::vector<std::string>{once}));
    EXPECT_EQ(st.sendTo.text, "Bo") << "the fields keep their contents";
    EXPECT_FALSE(bank::canSend(st));
    state.now += 1000;
    EXPECT_FALSE(bank::canSend(st));
    bank(kRecord);  // the answer frees the button
    EXPECT_TRUE(bank::canSend(st));
    bank::pressSend(st);
    EXPECT_EQ(sent.size(), 2u);
    state.now += bank::kSendWaitMs;  // no answer: free again after the wait
    EXPECT_TRUE(bank::canSend(st));
}

void drawFrames(kit::Kit& k, int frames) {
    for (int i = 0; i < frames; ++i) {
        k.sheetFrame(-100, -100, false);
    }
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
