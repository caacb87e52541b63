// The chat log: the last 80 lines said in town (citizens' chat as the server echoes it, the
// history sent when a place is entered, the talk box's lines, and a word when the citizen's own
// line may not have reached the town), drawn as a translucent panel
// above the HUD's chat bar. It folds down to a pill that counts what arrived while folded; the
// folded state is kept in the data folder's "chatlog.folded". UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "data/json.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {

struct ChatLine {
    int32_t id = 0;     // the speaking citizen; 0 for talk-box lines and place dividers
    std::string name;
    std::string title;  // shown for townsfolk only
    std::string crown;  // "pmod" draws a small crown before the name
    std::string text;
    bool npc = false;   // a townsperson speaks
    bool mine = false;  // the signed-in citizen's own line
    std::string place;  // not empty: a divider that shows only the place
};

void chatAppend(const ChatLine& line);  // a live line; counted as unread while folded
void chatPush(ChatLine line);           // appends, keeping the last 80
// A "chat" message or a "chatlog" element as a line; a "chat" without a name takes the name of
// the speaker's figure.
ChatLine chatLineFrom(const json::Value& v, int32_t myId);
void chatAppend(const json::Value& chat);  // the "chat" message's line
// The "chatlog" history of a place: a divider, then its lines; clears the unread count.
void onChatlog(const std::string& place, const json::Value& lines, int32_t myId);
void chatClear();  // empties the log, the unread count and the watched chat lines (sign-out,
                   // "kicked")

// The citizen's own chat lines on their way, by their real-time tickets (the last 8; ticket 0,
// none, is not watched). Once the channel has lost track of one (its fate unknown) or dropped it
// (refused), the log says it may not have reached the town; the server echoes a line it took.
void chatWatch(uint64_t ticket);
void chatFates();  // checks the watched tickets; chatPanel does every frame
inline constexpr const char* kChatMaybeLost = "Your last line may not have reached the town.";

// Draws the log above the bar (the HUD's chat bar) and returns the top edge it used.
float chatPanel(ImDrawList* dl, const ui::Rect& bar);

void setChatFolded(bool folded);  // and writes "chatlog.folded"
void loadChatFolded();            // reads the file on the first call only
std::string chatFoldedPath();

// What the log holds now.
const std::deque<ChatLine>& chatLines();
bool chatFolded();
int32_t chatUnread();
std::string chatPillLabel();  // "Chat", "Chat · n" (n at most 99) or "Hide chat"
void chatForgetFolded();      // the file is read again on next use (tests, a new data folder)

}  // namespace game
