// Friends: the side sheet in which the citizen asks others to be friends by name, answers and
// withdraws requests, sees which friends are online and where, writes them a postcard and
// removes them; the friends badge and the presence toasts. The server keeps every friendship;
// this file keeps its last lists and sends the citizen's intents. UI thread only.
//
// The shell's entry points (panel, pending, the handlers) are declared at the end of
// this header, and game/features.cpp plugs them in; the rest is what the card, the mail and the
// tests read.
#pragma once

#include <string>
#include <vector>

#include "data/json.h"

namespace game::friends {

// The last "friends" message's three lists; null before one arrived.
json::Value& list();
json::Value& incoming();
json::Value& outgoing();

std::vector<std::string> names();  // every friend's "name" in stored order
std::string text(const std::string& key);               // "friends." + key, else ""
const json::Value& textValue(const std::string& key);   // the value there
std::string districtName(const json::Value& district);  // its display name, else ""
bool online(const json::Value& record);                 // "online" true or a non-zero number
// The sheet's order: online first, then by lower-cased name (ASCII only), bytes unsigned.
bool byOnlineThenName(const json::Value& a, const json::Value& b);
std::vector<const json::Value*> sortedFriends();
std::string friendsHeading();                       // "Friends · 1/3 online"
std::string subtitle(const json::Value& record);    // "In {district}" or "offline"
void ask(const std::string& name);                  // {"t":"friendAsk","name":...}; not when empty
void sendWithId(const char* type, const json::Value& id);  // {"t":type,"id":id}


// Entry points composed in game/features.cpp and called by other features.
void onFriends(const json::Value&);
void onFriend(const json::Value&);
void onAsked(const json::Value&);
void forget();  // sign-out: the next citizen sees none of these lists
void panel();
int pending();

}  // namespace game::friends
