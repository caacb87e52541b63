// A small "business" document, the "business." texts and empty business records for the
// business tests, with captured sends and toasts.
#pragma once

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/business/business.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/kit.h"
#include "interface/panels.h"

namespace business_test {

// The fixture sets up each business test with a small business document and its "business." texts,
// points the town's send capture at `sent`, sets the citizen id to 7 and clears the map and any
// stored business state. TearDown undoes each of these, so later suites start with no business
// document or texts. `on` and `shop` feed parsed JSON to a message handler, `lastToast` reads the
// newest toast, and `sheet` gives a full-screen sheet for drawing one panel section directly.
inline const char* kDoc = R"({
  "kinds": [
    {"id": "bakery", "name": "Bakery", "goods": [{"id": "cake", "name": "Cake"},
                                                  {"id": "pie", "name": "Pie"}]},
    {"id": "barber", "name": "Barber shop", "type": "barber"}],
  "employeePerms": ["stock", "open", "sweep"],
  "staffMax": 3, "maxStock": 40,
  "fronts": {"walls": [{"id": "brick", "name": "Brick"}, {"id": "wood", "name": "Wood"}],
             "awnings": [{"id": "own", "name": "Plain"}]},
  "boards": [{"id": "oak", "name": "Oak"}]
})";

// The {placeholders} are filled by the code under test. Kinds are looked up by id, so "bakery"
// shows as "Bakery" in these texts.
inline const char* kTexts = R"({"business": {
  "whitaker": ["Hello.", "Let me look."],
  "needVoucher": "You need a voucher first.",
  "status": {"voucher": "You hold a voucher.", "approved": "Approved!",
             "request": "{business}, a {kind}, is being looked at.",
             "open": "{business} is open on {lot}.", "declined": "Declined.",
             "closed": "{business} closed."},
  "offers": {"yourJob": "Your job", "workAt": "{title} at {business}, a {kind}, for {wage}",
             "can": "You can {perms}", "noJob": "No job", "title": "Offers", "none": "None",
             "pays": "Pays {wage}", "accept": "Accept", "decline": "Decline",
             "declineBlock": "Block {owner}", "from": "{owner} of {business}: {title}"},
  "panel": {"perms": {"stock": "Restock", "open": "Open UP", "sweep": "Sweep"},
            "shop": "Shop", "stock": "Stock", "quitJob": "Quit", "quitSure": "Quit {business}?"}
}, "jobs": {"voucher": {"title": "Voucher", "lead": "Apply", "why": "Why", "rules": "Rules",
                         "send": "Send"}}})";

// SetUp stores the document before any handler runs, because look-ups such as kind names and the
// stock limit read it. `forget` clears business state that would otherwise carry over from the
// previous test.
struct Business : ::testing::Test {
    std::vector<std::string> sent;

    void SetUp() override {
        data::store("business", kDoc);
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        game::state.toasts.clear();
        game::state.myId = 7;
        game::state.map.reset();
        game::business::forget();
    }
    void TearDown() override {
        game::closeSheet();
        game::business::forget();
        game::townSentCapture = nullptr;
        game::state.myId = 0;
        game::state.map.reset();
        data::gameDoc = json::Value();
        data::store("business", "null");
    }
    // The handler pointer lets one helper serve `onBusiness` and the other message handlers alike.
    static void on(void (*handler)(const json::Value&), const std::string& text) {
        handler(json::parse(text));
    }
    static void shop(const std::string& record) {
        game::business::onShop(json::parse(R"({"t":"shop","shop":)" + record + "}"));
    }
    // Without a toast this returns "", so a test can compare it to a string instead of checking
    // for one first.
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
    // A sheet on the whole test screen for drawing a section directly.
    static game::Sheet sheet() {
        // The body covers the whole 800×600 test screen, with content between x 16 and 784
        // starting at y 10. Tests read `s.y` after drawing to learn how far the section reached.
        game::Sheet s;
        s.panel = s.body = {0, 0, 800, 600};
        s.left = 16;
        s.right = 784;
        s.y = 10;
        return s;
    }
};

}  // namespace business_test
