// The mailbox model: reading "mail", the handlers of "sent", "unwrapped", "discarded" and
// "names", the messages the sheets send, and the rules the sheets share.
#include <algorithm>
#include <cmath>

#include "data/json_write.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "game/core/toasts.h"
#include "game/mail/mail.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "network/net.h"
#include "world/sky.h"
#include "game/mail/plug.h"

namespace game {

namespace mail {
namespace {

// One TabCount per tab, in tabs() order. They start at zero and stay so until countTabs first
// runs.
std::vector<TabCount> counts(4);
// Per tab, the indexes into model().letters of its letters. They go stale once the list changes,
// so each handler here that changes the letters calls countTabs afterwards.
std::vector<std::vector<size_t>> rows(4);

// Counts and row lists per tab, once per change of the list rather than every frame.
void countTabs() {
    // assign, not clear, so both lists are resized to however many tabs there are.
    counts.assign(tabs().size(), TabCount{});
    rows.assign(tabs().size(), {});
    const auto& ls = model().letters;
    // A letter counts in "all" and also in its own box's tab. For example, an unread "friends"
    // letter and a read "city" letter give all {2,1}, friends {1,1}, jobs {0,0} and city {1,0}.
    for (size_t i = 0; i < ls.size(); ++i)
        for (size_t t = 0; t < tabs().size(); ++t)
            if (inTab(ls[i], tabs()[t])) {
                ++counts[t].count;
                if (!ls[i].read) ++counts[t].unread;
                // Indexes are pushed in list order, so each tab's rows keep the order the server
                // sent the letters in.
                rows[t].push_back(i);
            }
}

// Anything that is not a string (missing, null, a number) gives the fallback. An empty string is
// kept as it is.
std::string textOr(const json::Value& v, const char* fallback) {
    return v.kind == json::KindString ? v.str() : std::string(fallback);
}

}  // namespace

Model& model() {
    static Model m;
    return m;
}

// Tells a member that is present but null apart from an absent one; get() alone cannot, since it
// answers either way.
bool has(const json::Value& v, const char* key) {
    for (const json::Entry& e : v.members())
        if (e.first == key) return true;
    return false;
}

// Fields the message lacks take whatever get() yields. The wrap keeps Wrap's defaults unless a
// non-null "wrap" is present.
Letter readLetter(const json::Value& v) {
    Letter l;
    l.id = v.get("id").asInt();
    l.kind = v.get("kind").str();
    l.box = v.get("box").str();
    const json::Value& from = v.get("from");
    l.fromId = from.get("id").asInt();
    l.fromName = from.get("name").str();
    l.fromBadge = from.get("badge").str();
    // hasLook tells the drawers whether fromLook was read from the message or is only the default
    // Look.
    if (has(from, "look") && from.get("look").kind != json::KindNull) {
        l.fromLook = data::lookFromJson(from.get("look"));
        l.hasLook = true;
    }
    l.card = v.get("card").str();
    l.stamp = v.get("stamp").str();
    l.text = v.get("text").str();
    l.sent = v.get("sent").num(0);
    l.read = v.get("read").flag();
    l.opened = v.get("opened").flag();
    l.returned = v.get("returned").flag();
    l.item = v.get("item").str();
    l.coins = v.get("coins").asInt();
    const json::Value& w = v.get("wrap");
    // Each wrap member falls back on its own, so {"paper":"dots"} reads as dots, red, gold, bow.
    if (has(v, "wrap") && w.kind != json::KindNull) {
        l.wrap.paper = textOr(w.get("paper"), "plain");
        l.wrap.colour = textOr(w.get("colour"), "red");
        l.wrap.ribbon = textOr(w.get("ribbon"), "gold");
        l.wrap.bow = textOr(w.get("bow"), "bow");
    }
    return l;
}

// The pointer aims into model().letters. onMail's clear and onDiscarded's erase leave it dangling,
// so it is not kept across them.
const Letter* find(int32_t id) {
    for (const Letter& l : model().letters)
        if (l.id == id) return &l;
    return nullptr;
}

// For a gift, returned is checked before opened, so a returned gift reads "Returned gift" even if
// it is marked opened.
std::string caption(const Letter& l) {
    if (l.kind == "gift") return l.returned ? "Returned gift" : l.opened ? "Gift, opened" : "A gift!";
    return l.kind == "postcard" ? "Postcard" : "Letter";
}

const std::vector<std::string>& tabs() {
    static const std::vector<std::string> ids{"all", "friends", "jobs", "city"};
    return ids;
}

// "all" holds every letter. The other tabs match box exactly, so a box named by no tab shows only
// under "all".
bool inTab(const Letter& l, const std::string& tab) { return tab == "all" || l.box == tab; }

const std::vector<TabCount>& tabCounts() { return counts; }

// An unknown tab name gets the shared empty list, never a missing reference.
const std::vector<size_t>& tabRows(const std::string& tab) {
    static const std::vector<size_t> none;
    for (size_t t = 0; t < tabs().size() && t < rows.size(); ++t)
        if (tabs()[t] == tab) return rows[t];
    return none;
}

// Adds the total count, not the unread count. For example, three friends letters, one of them
// unread, label the tab with " 3". An index past the tabs gives "".
std::string tabLabel(size_t tab) {
    if (tab >= tabs().size()) return {};
    std::string label = text(("mail.tabs." + tabs()[tab]).c_str());
    if (tab < counts.size() && counts[tab].count > 0)
        label += " " + std::to_string(counts[tab].count);
    return label;
}

void sendId(const char* type, int32_t id) {
    std::string m;
    json::addString(m, "t", type);
    json::addNumber(m, "id", id);
    townSend(json::wrapObject(m));
}

void sendReport(int32_t id, const std::string& reason) {
    std::string m;
    json::addString(m, "t", "mailReport");
    json::addNumber(m, "id", id);
    json::addString(m, "reason", reason);
    townSend(json::wrapObject(m));
}

void sendPrefs(bool open) {
    std::string m;
    json::addString(m, "t", "mailPrefs");
    appendBool(m, "open", open);
    townSend(json::wrapObject(m));
}

// The view is reset so that flags from the last letter (unwrapping, confirming, reporting) do not
// carry over. The postcard starts turning 650 ms after opening.
void openRow(const Letter& l) {
    Model& md = model();
    md.openLetter = l.id;
    md.view = LetterView{};
    md.view.turnAt = state.now + 650;
    // Gifts are not marked read here; onUnwrapped marks them. The local flag and the tab counts
    // change at once, before the server's next "mail".
    if (!l.read && l.kind != "gift") {
        for (Letter& x : md.letters)
            if (x.id == l.id) x.read = true;
        countTabs();
        sendId("read", l.id);
    }
    state.panel = panelLetter;
}

// A fromId of 0 is a letter with no citizen sender, so it can only be thrown away.
bool sendsBack(const Letter& l) {
    return l.kind == "gift" && !l.opened && l.fromId != 0 && !l.returned;
}

// Code 3 is always present and always last. Only its label switches between sending back and
// throwing away.
std::vector<Action> actions(const Letter& l, bool unwrapping) {
    std::vector<Action> out;
    if (l.kind == "postcard" && l.fromId != 0) out.push_back({1, "Write back"});
    if (l.kind == "gift" && !l.opened) out.push_back({2, unwrapping ? "Unwrapping…" : "Unwrap it"});
    out.push_back({3, sendsBack(l) ? "Send it back" : "Throw away"});
    return out;
}

// The sender's name passes through drawable, so an oversized or malformed name cannot stretch the
// dialog.
std::string confirmText(const Letter& l) {
    if (sendsBack(l)) return "Send this gift back to " + drawable(l.fromName) + " without opening it?";
    if (l.kind == "gift" && !l.opened)
        return "Throw this gift away without opening it? It will be gone for good.";
    return "Throw this away?";
}

const std::vector<std::string>& reportReasons() {
    static const std::vector<std::string> reasons{"Being mean or bullying", "Hate or slurs",
                                                  "Inappropriate", "Asking for personal details",
                                                  "Scam or spam", "Something else"};
    return reasons;
}

// Walks the bytes as UTF-8, writing U+FFFD for each byte that does not start a valid sequence. For
// example, "\xC0\x80" decodes to 0, an overlong form, so it is rejected; then the lone 0x80 is
// rejected too, giving two replacements.
std::string drawable(std::string_view s) {
    static const std::string replacement = "\xEF\xBF\xBD";
    const size_t limit = 4000;
    std::string out;
    out.reserve(std::min(s.size(), limit) + 3);
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
        // 4. Continuation bytes and 0xF8 and above give 0, which is invalid.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3f);
        }
        // Rejects overlong encodings, values past U+10FFFF and UTF-16 surrogates.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff)))
            ok = false;
        // Only an invalid piece advances by a single byte, so the next byte gets its own chance to
        // start a sequence.
        const std::string_view piece = ok ? s.substr(i, len) : std::string_view(replacement);
        // The limit is checked before appending, so a character is never split. The result can
        // reach 4,000 bytes plus the 3 bytes of "…".
        if (out.size() + piece.size() > limit) return out + "…";
        out += piece;
        i += ok ? len : 1;
    }
    return out;
}

// The negated range test also turns NaN away, since every comparison with NaN is false.
std::string dateText(double sentMs) {
    // Years 1 to 9999 in milliseconds since the epoch, with a day's margin for the time zone.
    if (!(sentMs > -62135596800000.0 + 86400000.0 && sentMs < 253402300799000.0 - 86400000.0))
        return {};
    const sky::Civil c = sky::civil(state.sky, sentMs);
    // The margin allows for the zone's offset, and the civil year is checked again after
    // conversion.
    if (c.year < 1 || c.year > 9999) return {};
    return sky::dateText(state.sky, sentMs);
}

// NaN and non-positive lifts give no gap. For example, a lift of 12 gives 4, and any lift of 24 or
// more gives the cap of 8.
float giftGap(float lift) {
    if (!(lift > 0)) return 0;
    return std::min(lift / 3, 8.0f);
}

// Only ASCII letters change; other bytes are copied, so multi-byte UTF-8 stays intact.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {
// The last "names" reply, keyed by its lowercased query. It feeds suggestions only while the
// field's lowercased text equals q.
struct NamesAnswer {
    std::string q;
    std::vector<std::string> names;
} answer;
}  // namespace

// A query goes out only for 2 or more characters, only after the text has stood 200 ms unchanged,
// and once per distinct text. For example, typing "al" at 0 ms sends nothing in a frame at 150 ms
// but sends q "al" in one at 250 ms. Later frames do not resend it.
Suggestions suggest(NamePicker& p, const std::string& fieldText, double now,
                    const std::vector<std::string>& friendNames) {
    const std::string t = lower(fieldText);
    if (t != p.lastText) {
        p.lastText = t;
        p.changedAt = now;
    }
    if (t.size() >= 2 && t != p.lastAsked && now - p.changedAt > 200) {
        p.lastAsked = t;
        std::string m;
        json::addString(m, "t", "names");
        json::addString(m, "q", t);
        townSend(json::wrapObject(m));
    }
    Suggestions out;
    for (const std::string& n : friendNames) {
        if (out.friends.size() >= 12) break;
        const std::string ln = lower(n);
        // Friends match by case-insensitive prefix, at most 12 of them. A name equal to what is
        // typed is left out. An empty field matches every non-empty friend name.
        if (n.empty() || ln == t || ln.compare(0, t.size(), t) != 0) continue;
        out.friends.push_back(n);
    }
    // Citizens are limited only by onNames' 200. They skip any name already shown, compared with
    // exact case.
    if (answer.q == t)
        for (const std::string& n : answer.names) {
            if (n.empty() || lower(n) == t) continue;
            if (std::find(out.friends.begin(), out.friends.end(), n) != out.friends.end()) continue;
            if (std::find(out.citizens.begin(), out.citizens.end(), n) != out.citizens.end()) continue;
            out.citizens.push_back(n);
        }
    return out;
}

// Counts bytes, not characters: "é" counts 2.
std::string counterText(std::string_view s) { return std::to_string(s.size()) + "/200"; }

// Clamped to 0 up to the smaller of 1000 and the coins in hand. For example, typing "5000" with
// 300 in hand gives 300, and negative coins in hand give 0.
int32_t coinsInside(const std::string& typed, int32_t coinsInHand) {
    const int32_t n = typedNumber(typed);
    return std::max<int32_t>(0, std::min({1000, coinsInHand, n}));
}

// For example, ("Teddy", 20) gives "Teddy and 20 coins", ("", 20) gives "20 coins", and 0 coins
// gives the item name alone.
std::string contentsText(const std::string& itemName, int32_t coins) {
    std::string out = itemName;
    if (coins > 0) out += (itemName.empty() ? "" : " and ") + std::to_string(coins) + " coins";
    return out;
}

std::string sendMessage(const std::string& to, const std::string& card, const std::string& stamp,
                        const std::string& text) {
    std::string m;
    json::addString(m, "t", "send");
    json::addString(m, "to", to);
    json::addString(m, "card", card);
    json::addString(m, "stamp", stamp);
    json::addString(m, "text", text);
    return json::wrapObject(m);
}

// "item" is left out of the message entirely when empty. The wrap goes in as a nested object.
std::string giftMessage(const std::string& to, int32_t coins, const Wrap& wrap,
                        const std::string& text, const std::string& item) {
    std::string w;
    json::addString(w, "paper", wrap.paper);
    json::addString(w, "colour", wrap.colour);
    json::addString(w, "ribbon", wrap.ribbon);
    json::addString(w, "bow", wrap.bow);
    std::string m;
    json::addString(m, "t", "gift");
    json::addString(m, "to", to);
    json::addNumber(m, "coins", coins);
    json::addRaw(m, "wrap", json::wrapObject(w));
    json::addString(m, "text", text);
    if (!item.empty()) json::addString(m, "item", item);
    return json::wrapObject(m);
}

Compose& compose() {
    static Compose c;
    return c;
}

namespace {

// Sends the post: the channel keeps its fate from the moment it is queued, however many sends
// follow; one post at a time.
void sendPost(const std::string& message) {
    // The previous post's ticket is released before its replacement, so the channel stops keeping
    // the old fate. keep is held while townSend queues the message.
    Compose& c = compose();
    net::rtRelease(c.post);
    const net::KeepSends keep;
    c.post = townSend(message);
}

}  // namespace

void postCard() {
    Compose& c = compose();
    // state.posting allows one post at a time. A card also needs a recipient and a message.
    if (state.posting || c.to.empty() || c.text.empty()) return;
    state.posting = true;
    // A card counts for the tour only when its recipient was fixed and the tour stands at "post";
    // onSent marks it later.
    c.tourCard = c.fixedTo && state.tourStage == "post";
    sendPost(sendMessage(c.to, c.card, c.stamp, c.text));
    c.postPanel = panelPostcard;
    c.postSheet = c.sheet;
    c.posted = Draft{true, c.to, c.text, c.card, c.stamp, {}, {}, c.fixedTo, {}};
    // A new card takes the place of an earlier lost one.
    c.lostCard = Draft{};
}

void postGift() {
    Compose& c = compose();
    const int32_t coins = coinsInside(c.amount, state.coins);
    // A gift needs an item or at least one coin after clamping. The draft keeps the amount as
    // typed.
    if (state.posting || c.to.empty() || (c.item.empty() && coins <= 0)) return;
    c.confirming = false;
    state.posting = true;
    c.tourCard = false;
    sendPost(giftMessage(c.to, coins, c.wrap, c.text, c.item));
    c.postPanel = panelGift;
    c.postSheet = c.sheet;
    c.posted = Draft{true, c.to, c.text, {}, {}, c.item, c.amount, false, c.wrap};
    c.lostGift = Draft{};
}

namespace {

// Posting is free again: the post is over without an answer to wait for.
void release() {
    state.posting = false;
    compose().tourCard = false;
}

}  // namespace

void watchPost() {
    // The server's answer to a post that reached it comes on the long poll, which may be slow:
    // no wait for it is long enough to post again without risking a second card or gift. One
    // refused never reached the town, and the citizen posts it again; one of unknown fate will
    // never be answered by the channel (or its answer was lost), and the citizen checks before
    // posting it again. Either way the card or gift is kept for the next sheet.
    if (!state.posting) return;
    // Pending and Taken keep waiting. Refused or unknown moves the posted draft into lostGift or
    // lostCard, by the panel kind that posted it.
    const net::Fate fate = sendFate(compose().post);
    if (fate == net::Fate::Pending || fate == net::Fate::Taken) return;
    Compose& c = compose();
    (c.postPanel == panelGift ? c.lostGift : c.lostCard) = c.posted;
    release();
    if (fate == net::Fate::Refused) tellNotSent();
    else tellMaybeLost();
}

// The two sheet counters are equal only in the very opening of the writer or wrapper that posted.
std::string waitingLine() {
    const Compose& c = compose();
    if (!state.posting) return {};
    const bool gift = c.postPanel == panelGift;
    if (c.sheet == c.postSheet)
        return gift ? "Your gift is on its way." : "Your postcard is on its way.";
    return gift ? "Your earlier gift is still on its way."
                : "Your earlier postcard is still on its way.";
}

// Only the wrapper's confirmation is dropped. A post in flight and the drafts stay.
void forget() { compose().confirming = false; }

// release comes before the ticket is dropped. countTabs after the model reset brings every count
// back to zero.
void signOut() {
    forget();
    release();
    net::rtRelease(compose().post);
    compose().post = 0;
    compose().posted = compose().lostCard = compose().lostGift = Draft{};
    model() = Model{};
    countTabs();
    answer = NamesAnswer{};
}

// True while anything belonging to the current citizen remains: letters, blocked names, an open
// letter, a post or a kept draft.
bool holdsCitizen() {
    return !model().letters.empty() || !model().blocked.empty() || model().openLetter != 0 ||
           state.posting || compose().posted.on || compose().lostCard.on || compose().lostGift.on;
}

// Only asks. The "mail" reply goes to onMail, which decides whether to show the mailbox.
void open() { townSend(R"({"t":"mailbox"})"); }

// Inside the post map with the mailbox or a letter showing, the mailbox is fetched again.
// Elsewhere, a toast naming the sender appears only when reached("post") holds.
void onNewMail(const json::Value& m) {
    state.unread = m.get("unread").asInt(0);
    state.lastNewMail = state.now;
    if (state.map && state.map->name == "post" &&
        (state.panel == panelMailbox || state.panel == panelLetter)) {
        open();
    } else if (reached("post")) {
        toast(fill(game::text("mail.newMail"), {{"from", m.get("from").str()}}), 0, 4500);
    }
}

// The last matching gift in list order wins.
std::optional<bool> guideGift() {
    const Letter* last = nullptr;
    for (const Letter& l : model().letters)
        if (l.kind == "gift" && l.fromBadge == "didev") last = &l;
    if (!last) return std::nullopt;
    return last->opened;
}

// A lost draft is cleared only when its recipient matches the confirmed one, ignoring case. The
// toast shows even when nothing here was posting.
void onSent(const json::Value& m) {
    Compose& c = compose();
    const bool gift = m.get("kind").str() == "gift";
    // A lost post the town confirms after all is not offered again.
    Draft& lost = gift ? c.lostGift : c.lostCard;
    if (lost.on && lower(lost.to) == lower(m.get("to").str())) lost = Draft{};
    if (state.posting) {
        state.posting = false;
        const bool tourCard = c.tourCard;
        c.tourCard = false;
        // The very sheet that posted; a writer or wrapper opened after it keeps what is typed
        // there, which can now be posted.
        if (state.panel == c.postPanel && c.sheet == c.postSheet) closeSheet();
        // The tour's card counts as posted only once the server confirms it, whatever stage the
        // server has moved the tour to meanwhile.
        if (tourCard) tourMark(&TourMarks::cardPosted);
    }
    const std::string key = gift ? "mail.giftSent" : "mail.sent";
    toast(fill(text(key.c_str()), {{"to", m.get("to").str()}}), 1, 4200);
}

// Every letter with that id is marked read and opened and gets the server's contents. The reveal
// starts 450 ms later, and only when that letter is open and waiting on it.
void onUnwrapped(const json::Value& m) {
    const int32_t id = m.get("id").asInt();
    for (Letter& l : model().letters)
        if (l.id == id) {
            l.read = true;
            l.opened = true;
            l.item = m.get("item").str();
            l.coins = m.get("coins").asInt();
            l.swapped = m.get("swapped").str();
        }
    countTabs();
    LetterView& v = model().view;
    if (v.unwrapping && id == model().openLetter) {
        v.unwrapping = false;
        v.revealing = true;
        v.revealAt = state.now + 450;
    }
}

// Removes every letter with that id. Whichever letter was showing, the view falls back to the
// mailbox.
void onDiscarded(const json::Value& m) {
    const int32_t id = m.get("id").asInt();
    auto& ls = model().letters;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [id](const Letter& l) { return l.id == id; }),
             ls.end());
    countTabs();
    if (m.get("returned").flag()) toast("Sent back to whoever sent it.", 0, 3200);
    if (state.panel == panelLetter) state.panel = panelMailbox;
}

// q is lowercased to match suggest's text, and at most 200 names are kept.
void onNames(const json::Value& m) {
    answer.q = lower(m.get("q").str());
    answer.names.clear();
    const auto& items = m.get("names").items();
    for (size_t i = 0; i < items.size() && i < 200; ++i) answer.names.push_back(items[i].str());
}

}  // namespace mail

// Replaces the letters wholesale, so find pointers and tab rows from before are stale until
// countTabs. A missing "box" keeps the old value, a missing "unread" reads 0, and "open" defaults
// to true.
void onMail(const json::Value& m) {
    mail::Model& md = mail::model();
    md.letters.clear();
    const auto& items = m.get("letters").items();
    md.letters.reserve(items.size());
    for (const json::Value& v : items) md.letters.push_back(mail::readLetter(v));
    if (m.get("box").kind == json::KindNumber) state.box = m.get("box").asInt();
    state.unread = m.get("unread").kind == json::KindNumber ? m.get("unread").asInt() : 0;
    md.blocked.clear();
    for (const json::Value& b : m.get("blocked").items())
        md.blocked.push_back({b.get("id").asInt(), b.get("name").str()});
    state.mailOpen = m.get("open").flag(true);
    mail::countTabs();
    // The mailbox opens only when neither it, the settings nor a letter still in the list is
    // showing. Closing it marks the tour.
    if (state.panel == panelMailbox || state.panel == panelMailSettings) return;
    if (state.panel == panelLetter && mail::find(md.openLetter)) return;
    openPanel(panelMailbox, [] { tourMark(&TourMarks::mailClosed); });
}

}  // namespace game
