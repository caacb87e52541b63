// The friends list: its order and heading, the presence toasts of "friend", the badge count,
// the messages the sheet sends and the sign-out reset.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/friends/friends.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"

namespace {

namespace friends = game::friends;
using game::state;

// Test texts for the friends sheet: "{name}" and "{district}" are filled in, and "districts" maps
// only "main" to "Main Street". A district such as "park" therefore finds no name, and the
// subtitle ends up as "In ".
const char* kTexts = R"({"friends":{"title":"Friends","online":"ONLINE","none":"No friends yet",
  "onlineIn":"In {district}","offline":"Offline","asked":"{name} wants to be friends",
  "cameOnline":"{name} is online in {district}","districts":{"main":"Main Street"}}})";

// SetUp installs the texts, captures sent messages and empties the toasts and the friends lists.
// TearDown undoes all of this, so no test inherits an open sheet, a capture target or another
// test's lists.
struct FriendsTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        data::gameDoc = json::parse(kTexts);
        // Points at this fixture's own vector. TearDown sets it back to null so nothing is written
        // into `sent` after the fixture is destroyed.
        game::townSentCapture = &sent;
        state.toasts.clear();
        friends::forget();
    }
    void TearDown() override {
        // SheetAndIntentsSendTheirMessages opens the friends sheet, so it is closed here for every
        // test.
        game::closeSheet();
        game::townSentCapture = nullptr;
        friends::forget();
        data::gameDoc = json::Value();
    }
    // Returns "" when no toast is up, so table cases can expect "" for "no toast".
    std::string lastToast() const { return state.toasts.empty() ? "" : state.toasts.back().text; }
};

TEST_F(FriendsTest, OnlineFirstThenNamesIgnoringAsciiCase) {
    // With no list yet, the heading shows 0 online out of 0.
    EXPECT_EQ(friends::friendsHeading(), "Friends \u00b7 0/0 online");  // before any list
    // Alice's "online":1 counts as online, so two of three are online. The one incoming request is
    // what pending() counts.
    friends::onFriends(json::parse(R"({"t":"friends","friends":[
        {"id":1,"name":"bob","online":true},{"id":2,"name":"aaron","online":false},
        {"id":3,"name":"Alice","online":1}],"incoming":[{"id":9,"name":"Zed"}]})"));
    std::vector<std::string> order;
    // Online friends come first: Alice before bob, because case is ignored and "alice" < "bob".
    // The offline aaron comes last even though his name sorts first.
    for (const json::Value* f : friends::sortedFriends()) order.push_back(f->get("name").str());
    EXPECT_EQ(order, (std::vector<std::string>{"Alice", "bob", "aaron"}));
    EXPECT_EQ(friends::friendsHeading(), "Friends \u00b7 2/3 online");
    // names() keeps the order the server sent, not the sorted order.
    EXPECT_EQ(friends::names(), (std::vector<std::string>{"bob", "aaron", "Alice"}));  // stored order
    EXPECT_EQ(game::friends::pending(), 1);
    EXPECT_EQ(friends::outgoing().kind, json::KindNull);  // a missing member stores null

    // Bytes compare unsigned: a name starting with a byte above 127 sorts after ASCII names.
    EXPECT_TRUE(friends::byOnlineThenName(json::parse(R"({"name":"zz"})"),
                                          json::parse(R"({"name":"\u00e9a"})")));
    // "ab" and "AbC" match ignoring case up to the shorter length, so the shorter name sorts
    // first.
    EXPECT_TRUE(friends::byOnlineThenName(json::parse(R"({"name":"ab"})"),
                                          json::parse(R"({"name":"AbC"})")));  // prefix first
}

// The cases run in order on the same record, and each one depends on the state the previous case
// left. The second case finds Ann already online, so it raises no toast. The fourth case finds her
// offline, so 2.0 brings her online and toasts.
TEST_F(FriendsTest, FriendMessagesEditOneRecordAndToastOnlyWhenComingOnline) {
    struct Case {
        const char* message;
        const char* toast;     // "" for none
        bool onlineAfter;
        const char* subtitle;
    } cases[] = {
        {R"({"id":1,"online":true,"district":"main"})", "Ann is online in Main Street", true,
         "In Main Street"},
        // already online: another district, no toast
        {R"({"id":1,"online":true,"district":"park"})", "", true, "In "},
        {R"({"id":1,"online":false})", "", false, "Offline"},
        {R"({"id":1,"online":2.0,"district":"main"})", "Ann is online in Main Street", true,
         "In Main Street"},
        {R"({"id":1})", "", false, "Offline"},  // no "online": offline
        {R"({"id":7,"online":true})", "", false, "Offline"},  // unknown id: nothing changes
    };
    // Ann has no "online" member, so she starts offline.
    friends::onFriends(json::parse(R"({"friends":[{"id":1,"name":"Ann"}]})"));
    for (const Case& c : cases) {
        state.toasts.clear();
        friends::onFriend(json::parse(c.message));
        EXPECT_EQ(lastToast(), c.toast) << c.message;
        // The record is read again on every pass, so each check sees that case's edit.
        const json::Value& ann = friends::list().at(0);
        EXPECT_EQ(friends::online(ann), c.onlineAfter) << c.message;
        EXPECT_EQ(friends::subtitle(ann), c.subtitle) << c.message;
    }
    // The unknown id 7 edited nothing and added nothing.
    EXPECT_EQ(friends::list().size(), 1u);
    friends::onFriend(json::parse(R"({"id":1,"online":true,"district":"main"})"));
    // The table's last case left Ann offline, so this message toasts again. That toast lasts 3200
    // ms.
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 3200);

    // A "friend" before any list: the list becomes empty, nothing else happens.
    friends::forget();
    // With no list stored, the message only leaves an empty array behind.
    friends::onFriend(json::parse(R"({"id":1,"online":true})"));
    EXPECT_EQ(friends::list().kind, json::KindArray);
    EXPECT_EQ(friends::list().size(), 0u);
}

TEST_F(FriendsTest, AskedToastsWithoutChangingTheLists) {
    // A friend request shows a 5000 ms toast. The incoming list stays as it was, so pending() is
    // still 0.
    friends::onAsked(json::parse(R"({"t":"friendAsked","name":"Bob"})"));
    EXPECT_EQ(lastToast(), "Bob wants to be friends");
    EXPECT_EQ(state.toasts.back().until - state.toasts.back().start, 5000);
    EXPECT_EQ(game::friends::pending(), 0);
}

TEST_F(FriendsTest, BadgeCountsArrayElementsOrObjectMembers) {
    struct Case {
        const char* incoming;
        int count;
    } cases[] = {{"[1,2,3]", 3}, {R"({"a":1,"b":2})", 2}, {"\"x\"", 0}, {"null", 0}};
    for (const Case& c : cases) {
        // Each message replaces the whole incoming value.
        friends::onFriends(json::parse(std::string(R"({"incoming":)") + c.incoming + "}"));
        EXPECT_EQ(game::friends::pending(), c.count) << c.incoming;
    }
}

TEST_F(FriendsTest, SheetAndIntentsSendTheirMessages) {
    // Opening the sheet sends {"t":"friends"}, the first captured message.
    game::friends::panel();
    EXPECT_TRUE(game::isSheetOpen("friends"));
    // The non-empty name is sent exactly as typed, spaces included.
    friends::ask("");  // an empty name sends nothing
    friends::ask(" Bob ");
    // A fractional id is sent as its whole part (12.9 becomes 12). The string "x" is sent as id 0.
    friends::sendWithId("friendAccept", json::parse("12.9"));
    friends::sendWithId("friendRemove", json::parse("\"x\""));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"friends"})",
                                              R"({"t":"friendAsk","name":" Bob "})",
                                              R"({"t":"friendAccept","id":12})",
                                              R"({"t":"friendRemove","id":0})"}));
}

TEST_F(FriendsTest, ForgetEmptiesEveryList) {
    friends::onFriends(json::parse(R"({"friends":[{"id":1,"name":"Bob"}],"incoming":[{"id":2}],
                                       "outgoing":[{"id":3}]})"));
    friends::forget();
    EXPECT_TRUE(friends::names().empty());
    EXPECT_EQ(game::friends::pending(), 0);
    EXPECT_EQ(friends::outgoing().size(), 0u);
}

}  // namespace
