// Small "profile", "ribbons" and "clubs" documents and a fresh profile state for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/profile/profile.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"

namespace profile_test {

// The "short" banner has three-digit colours and no pattern, and the "bad" accent has a short
// colour; the picture tests read both as grey.
inline const char* kProfile = R"J({
  "text":{"title":"Card","edit":"Edit card","friend":"Add friend","friendAnswer":"Accept",
    "friendWaiting":"Asked","friends":"Friends","trade":"Trade","tradeFar":"Trade (far)",
    "wave":"Wave","postcard":"Postcard","gift":"Gift","visit":"Visit","unfriend":"Unfriend",
    "report":"Report","police":"Police","seeAll":"See all","aboutMe":"About me",
    "since":"Since {date}","friendsCount":"{n} friends","mutual":"{n} in common",
    "online":"Online","offline":"Offline","locked":"Locked"},
  "cards":{"banners":[{"id":"sea","a":"#000000","b":"#1f1f1f","pattern":"stripes"},
                      {"id":"meadow","a":"#64c850","b":"#2a6e3c","pattern":"dots"},
                      {"id":"short","a":"#123","b":"#fff"}],
           "accents":[{"id":"green","colour":"#17b566"},{"id":"rose","colour":"#e0507a"},
                      {"id":"bad","colour":"#e05"}],
           "pronouns":["","she/her"],"sections":[{"id":"since","name":"Since"}]},
  "people":{"ruth":{}}})J";

// Category "out" and ribbon "r-hall" each appear twice. The picture tests draw r-fish in the first
// "out" colours and r-hall as the later founder entry. "town" has one colour and an icon name that
// does not exist. r-lost points at a category that is not listed.
inline const char* kRibbons = R"J({
  "categories":[{"id":"out","name":"Outdoors","colours":["#3a7bd5","#ffffff"],"emblem":"fish"},
                {"id":"town","name":"Town","colours":["#aa0000"],"emblem":"nosuchicon"},
                {"id":"empty","name":"Nobody","colours":["#000000","#000000"],"emblem":"v"},
                {"id":"out","name":"Second outdoors","colours":["#000000","#000000"]}],
  "ribbons":[{"id":"r-fish","name":"Angler","category":"out","rarity":"rare","how":"Catch one"},
             {"id":"r-walk","name":"Walker","category":"out","how":"Walk"},
             {"id":"r-hall","name":"Old","category":"town","how":"x"},
             {"id":"r-hall","name":"Hall","category":"town","rarity":"founder","how":"Visit"},
             {"id":"r-secret","name":"Hidden","category":"town","secret":true,"how":"Shh"},
             {"id":"r-lost","name":"Lost","category":"gone","how":"?"}]})J";

// "open" repeats and "nameless" has no name, for joinRuleName. Palette entry 4, "#abc", is too
// short and reads as grey.
inline const char* kClubs = R"J({
  "text":{"title":"Clubs"},
  "joinRules":[{"id":"open","name":"Anyone"},{"id":"request","name":"Ask first"},
               {"id":"open","name":"Second"},{"id":"nameless"}],
  "roles":{"president":"President","vp":"VP","member":"Member"},
  "cost":{"tb":25},
  "emblem":{"palette":["#000000","#ff0000","#00ff00","#0000ff","#abc"],
            "backs":[{"id":"round","name":"Round"},{"id":"shield","name":"Shield"}]}})J";

// sent gathers every outgoing message of a test, in order, for exact comparison.
struct ProfileTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        // Local-time functions then use UTC, so dates come out the same on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
        data::store("profile", kProfile);
        data::store("ribbons", kRibbons);
        data::store("clubs", kClubs);
        // Senders record their messages in this test's sent vector.
        game::townSentCapture = &sent;
        game::state.toasts.clear();
        game::state.myId = 5;
        game::state.name = "Ann";
        game::state.panel = game::panelNone;
        game::state.panelClose = nullptr;
        // Clears the club answers stored by the club handlers, so no test sees another's messages.
        game::profile::forget();
    }
    // Closes any sheet a test opened and detaches the capture before sent is destroyed. It also
    // empties the three documents, so later tests do not read these ones.
    void TearDown() override {
        game::closeSheet();
        game::townSentCapture = nullptr;
        game::profile::forget();
        game::state.myId = 0;
        data::store("profile", "{}");
        data::store("ribbons", "{}");
        data::store("clubs", "{}");
    }
    // Gives the text of the newest toast, or an empty string when there is none.
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
};

// A shorthand for json::parse that the tests share.
inline json::Value parse(const char* text) { return json::parse(text); }

}  // namespace profile_test
