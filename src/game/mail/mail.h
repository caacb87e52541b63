// The mail: the citizen's mailbox as the server last described it, the handlers of the mail
// messages, the messages the mail sheets send, and the rules those sheets follow (tab counts,
// captions, a letter's actions, the name suggestions, the coins put in a gift). The server owns
// the mailbox; this copy changes only as the handlers and the two local changes (a letter read,
// the open flag) say. UI thread only.
//
// The shell's entry points (onMail, the handlers, open, guideGift, writeCard, wrapGift) are
// declared at the end of this header, and game/features.cpp plugs them in; the rest is what the
// sheets, the overlays and the tests read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "data/look.h"
#include "interface/layers.h"

struct ImDrawList;
namespace ui {
struct Field;
}
namespace data {
struct Item;
}

namespace game::mail {

struct Wrap {
    std::string paper = "plain", colour = "red", ribbon = "gold", bow = "bow";
};

struct Letter {
    int32_t id = 0, fromId = 0, coins = 0;
    std::string kind, box, fromName, fromBadge, card, stamp, text, item, swapped;
    data::Look fromLook;
    bool hasLook = false, read = false, opened = false, returned = false;
    double sent = 0;  // ms since the epoch
    Wrap wrap;
};

struct Blocked {
    int32_t id = 0;
    std::string name;
};

// The letter view's state, cleared each time a letter is opened from the mailbox.
struct LetterView {
    bool turned = false;
    double turnAt = 0, revealAt = 0;
    bool revealing = false, unwrapping = false, confirming = false, reporting = false;
};

// The mailbox model and the sheets' run-long choices.
struct Model {
    std::vector<Letter> letters;
    std::vector<Blocked> blocked;
    std::string tab = "all";
    int32_t openLetter = 0;
    LetterView view;
};
Model& model();
// Entering a place: the wrapper's question is dropped. A post on its way belongs to the session,
// not the place: it is still watched, told and kept.
void forget();
void signOut(); // no post, letters, blocked names or name answers for the next citizen

// Reading.
Letter readLetter(const json::Value& v);
bool has(const json::Value& v, const char* key);  // an object member of that name, even null
const Letter* find(int32_t id);
std::string caption(const Letter& l);  // "A gift!", "Gift, opened", "Returned gift", ...

// The mailbox tabs and their counts, computed once per "mail".
const std::vector<std::string>& tabs();  // "all", "friends", "jobs", "city"
bool inTab(const Letter& l, const std::string& tab);
struct TabCount {
    int32_t count = 0, unread = 0;
};
const std::vector<TabCount>& tabCounts();  // one per tab, in tab order
std::string tabLabel(size_t tab);          // its text, " " + the count when above 0
const std::vector<size_t>& tabRows(const std::string& tab);  // indexes into letters, in order

// Opening a row: the view cleared, the postcard turning 650 ms later, "read" for a letter.
void openRow(const Letter& l);

// The letter view's actions: 1 write back, 2 unwrap, 3 send back or throw away.
struct Action {
    int code = 0;
    std::string label;
};
std::vector<Action> actions(const Letter& l, bool unwrapping);
bool sendsBack(const Letter& l);  // an unopened gift from a citizen, not returned
std::string confirmText(const Letter& l);
const std::vector<std::string>& reportReasons();

// Senders.
void sendId(const char* type, int32_t id);  // {"t":type,"id":id}
void sendReport(int32_t id, const std::string& reason);
void sendPrefs(bool open);

// Drawing helpers that bound outside text and sizes.
std::string drawable(std::string_view text);  // valid UTF-8, at most 4,000 bytes then "…"
std::string dateText(double sentMs);          // "" outside the years 1 to 9999
float giftGap(float lift);                    // art pixels of the gap under a lifted lid

// The name suggestions under a recipient field.
struct NamePicker {
    std::string lastText, lastAsked;
    double changedAt = 0;
};
struct Suggestions {
    std::vector<std::string> friends, citizens;
};
// One frame: may send {"t":"names","q":...}; returns the two rows of suggestions.
Suggestions suggest(NamePicker& p, const std::string& fieldText, double now,
                    const std::vector<std::string>& friendNames);
std::string lower(std::string_view s);

// The writer and the wrapper.
std::string counterText(std::string_view s);  // the message's bytes + "/200"
int32_t coinsInside(const std::string& typed, int32_t coinsInHand);
std::string contentsText(const std::string& itemName, int32_t coins);
std::string sendMessage(const std::string& to, const std::string& card, const std::string& stamp,
                        const std::string& text);
std::string giftMessage(const std::string& to, int32_t coins, const Wrap& wrap,
                        const std::string& text, const std::string& item);
void postCard();  // "Post it" on the writer
void postGift();  // "Post it" on the wrapper's question
// Posting is allowed again once the channel has refused the post (the server said it did not
// take it, or it was never sent: the citizen reads that it did not reach the town), or once the
// post's fate is unknown (it went out and no answer came, a 5xx that may have come after the town
// took it, or the session that took it ended before its answer: the citizen reads that it may
// not have reached the town). Either way the card or gift is kept for the next writer or wrapper
// opened for it. A post still on its way, or taken, waits for "sent" or a notice however long,
// the sheet's close and a move to another place included. Called every frame in town and by the
// writer and the wrapper, at their opening and their close.
void watchPost();
// The line a writer or wrapper shows while a post waits: that its card or gift is on its way,
// or, in one opened after it, that the earlier one is still; "" when none.
std::string waitingLine();

// The shared drawings over the mail sprite sheet; nothing while it is not loaded.
const json::Value& sheetEntry(const std::string& name);  // a member of its description
void drawArt(ImDrawList* dl, const json::Value& frame, const ui::Rect& r, uint32_t tint);
void drawGift(ImDrawList* dl, const Wrap& w, float x, float y, float scale, float lift,
              float opacity);
struct GiftSize {
    float w = 0, h = 0;
};
GiftSize giftSize(float scale);  // the art's "size" (clamped to 256 art pixels) times scale
struct CardBack {
    bool narrow = false;  // under 330 units: no divider, postmark or address
    float stampW = 0, stampH = 0, textUnits = 0;
};
CardBack cardBackLayout(float widthUnits);
void drawCardBack(ImDrawList* dl, const ui::Rect& r, const std::string& message,
                  const std::string& name, const std::string& stamp,
                  const std::vector<std::string>& lines, double time, bool postmark);
// The wrapper's papers or bows: the sheet description's list ("papers", "bows") of {id, name};
// without one, the keys of the art object given, named by their ids.
struct WrapChoice {
    std::string id, name;
};
std::vector<WrapChoice> wrapChoices(const char* list, const json::Value& fallback);
std::vector<std::string> writerCards(const std::string& current);  // "welcome" only when current
// The name suggestions under a recipient field at (x, y) within width: "Friends" and "Citizens"
// rows of pills (one row of them: nameChips, y moving down); a tap fills the field. Returns
// the height used, 0 when nothing was shown.
float namePicker(ImDrawList* dl, ui::Field& f, float x, float y, float width);
void nameChips(ImDrawList* dl, const char* title, const std::vector<std::string>& names, float x,
               float width, float& y, ui::Field& f);
std::vector<const data::Item*> giftable();
uint32_t hexColour(const std::string& hex);  // "#rrggbb" or "rrggbb" packed; else opaque black
// The row of colour swatches of the sheet's "colours"; a tap sets selected; y moves down.
void colourSwatches(ImDrawList* dl, std::string& selected, float left, float right, float& y);  // owned, bought with coins, not bound to anyone

// The sheets, drawn by the panel overlays.
void drawBox(ImDrawList* dl, float dt);
void drawLetter(ImDrawList* dl, float dt);
void drawSettings(ImDrawList* dl, float dt);
void drawWrite(ImDrawList* dl, float dt);
void drawWrap(ImDrawList* dl, float dt);

// A card or gift as it was posted: what a writer or wrapper opened after its loss shows again.
struct Draft {
    bool on = false;  // a lost post is kept
    std::string to, text, card, stamp, item, amount;
    bool fixedTo = false;
    Wrap wrap;
};

// The writer's and wrapper's forms, for the tests.
struct Compose {
    std::string to, card = "greetings", stamp = "peach", text, item, amount = "0";
    bool fixedTo = false, tourCard = false, confirming = false;
    bool showBack = true;  // the writer's preview shows the back (else the picture)
    Wrap wrap{"stripes"};  // a new gift's paper; a received letter without one reads "plain"
    NamePicker picker;
    uint64_t post = 0;    // the channel's ticket of the last post
    int postPanel = 0;    // the panel kind that made it
    uint64_t sheet = 0;   // the opening of the writer or wrapper shown last (each counts one)
    uint64_t postSheet = 0;  // the opening that made the last post, which its "sent" closes
    Draft posted;          // the last post as it went
    Draft lostCard, lostGift;  // the last card and gift whose fate is unknown
};
Compose& compose();


// Entry points composed in game/features.cpp and called by other features.
void onSent(const json::Value&);
void onUnwrapped(const json::Value&);
void onDiscarded(const json::Value&);
void onNames(const json::Value&);
void open();
// The last gift from the guide in the mailbox: whether it is opened; none without one.
std::optional<bool> guideGift();

}  // namespace game::mail

namespace game {

void onMail(const json::Value& m);  // "mail": the mailbox
void writeCard(const std::string& to, bool fixedTo, const std::string& text,
               const std::string& card, const std::string& stamp);  // the postcard writer
void wrapGift(const std::string& to);  // the gift wrapper

}  // namespace game
