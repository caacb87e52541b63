// The "bank." texts, a "bank" document and a fresh bank state for the bank tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/bank/bank.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "interface/panels.h"

namespace bank_test {

// "kinds.gift" and "officers.odd" are numbers rather than texts or lists; "grady" has one line and
// "lane" has three.
inline const char* kTexts = R"({"bank":{
  "title":"Bank of Tamber","tony":["How can I help?","Next!"],
  "tabs":{"account":"Account","send":"Send","statement":"Statement"},
  "account":"My Account","wallet":"Wallet","coins":"Coins","tb":"TamberBucks",
  "deposit":"Deposit","withdraw":"Withdraw","all":"all",
  "sendTo":"Send to","note":"Note","sendButton":"Send","noStatement":"Nothing yet.",
  "feeRates":"Fees: {coins}% coins, {tb}% TB",
  "feeLine":"Sends {what}; the fee is {fees}.",
  "kinds":{"sent":"Sent to {other}","in":"Deposit","out":"Withdrawal","gift":7},
  "officers":{"grady":["Welcome to the bank."],"lane":["One.","Two.","Three."],"odd":5},
  "coinsWord":"{n} coins","tbWord":"{n} TB","and":" and "
}})";

struct BankTest : ::testing::Test {
    std::vector<std::string> sent;

    void SetUp() override {
        data::gameDoc = json::parse(kTexts);
        // An empty "bank" document leaves every bank setting at its default.
        data::store("bank", "{}");
        game::townSentCapture = &sent;
        game::state.panel = game::panelNone;
        game::state.panelClose = nullptr;
        game::state.now = 1000;
        game::state.sky = sky::Sky{};
        game::state.npcs.clear();
        // The bank record, the chosen tab and any talk box are cleared so that nothing carries
        // over from an earlier test.
        game::bank::forget();
        game::bank::tab() = 0;
        game::resetTalk();
    }
    void TearDown() override {
        game::closeSheet();
        game::townSentCapture = nullptr;
        game::bank::forget();
        game::bank::tab() = 0;
        game::state.npcs.clear();
        game::resetTalk();
        data::gameDoc = json::Value();
        data::store("bank", "{}");
    }
    // Parses a message text and passes it to the bank as a received message.
    static void bank(const std::string& text) { game::bank::onBank(json::parse(text)); }
};

}  // namespace bank_test
