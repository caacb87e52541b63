// The friends list: the three stored lists, the sheet, its order and texts, the "friends",
// "friend" and "friendAsked" handlers, the badge count and the sign-out reset.
#include "game/core/feature.h"
#include "game/town/walk.h"
#include "game/friends/friends.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "data/json_write.h"
#include "data/look.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "interface/fonts.h"
#include "interface/look_textures.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"
#include "interface/widgets.h"
#include "game/friends/plug.h"

namespace game::friends {

namespace {

// The three lists from the last "friends" message. They are null until one arrives and again after
// forget().
json::Value friendList, incomingList, outgoingList;

// The lists are read up to these lengths: the sheet lists them whole.
constexpr size_t kMaxFriends = 1000, kMaxRequests = 200;

// Separator between the title and the online count in friendsHeading.
const char* kDot = " \u00b7 ";

// Changes only A–Z; every other byte, UTF-8 included, is copied unchanged.
std::string lowerAscii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The id as sent back: a whole number written without a decimal part.
std::string idText(const json::Value& id) { return json::intText(id.asInt()); }

// A row icon: the record's look as a head portrait, point-sampled over the icon rectangle.
// The look is read only when the row is drawn (rows scrolled away are not).
std::function<void(ImDrawList*, const ui::Rect&)> headIcon(const json::Value& record) {
    // The callback keeps a reference to the record, so it must run before the list holding that
    // record is replaced by onFriends or forget.
    return [&record](ImDrawList* dl, const ui::Rect& r) {
        const plat::Tex tex = headTexture(data::lookFromJson(record.get("look")));
        // Point sampling is turned on for this sprite only and turned back off straight after it.
        ui::pixelated(dl, true);
        ui::sprite(dl, tex, 0, 0, 72, 72, r, ui::white);
        ui::pixelated(dl, false);
    };
}

// The sheet's per-opening state, owned by panel's closure. confirmRemove is the id of the friend
// whose removal question is open, with 0 meaning none.
struct St {
    ui::Field askName;
    int32_t confirmRemove = 0;
};

// Sections are drawn in this order: the add field, incoming requests, friends, outgoing requests.
// Every action is sent to the server, and the lists change only when the server replies.
void drawSheet(ImDrawList* dl, Sheet& s, St& st) {
    sheetTitle(dl, s, text("title"));
    sheetBody(dl, s, text("addLead"));
    const bool submitted = textField(dl, s, "", st.askName, text("addPlaceholder"), 1);
    const int pressed = choiceRow(dl, s, {Choice{text("send"), 0, !st.askName.text.empty()}});
    // Either the button or submitting the field sends the request, and only with a non-empty name.
    // The field is cleared after sending.
    if ((pressed == 0 || submitted) && !st.askName.text.empty()) {
        ask(st.askName.text);
        st.askName.text.clear();
    }

    if (incomingList.size() > 0) {
        sheetHeading(dl, s, text("incoming"));
        for (const json::Value& req : incomingList.items()) {
            // Scoping the row by request id keeps the same-labelled buttons of different rows
            // apart.
            const ui::IdScope request(req.get("id").asInt());
            const int b = listRow(dl, s, req.get("name").str(), "",
                                  {Choice{text("accept"), 0, true}, Choice{text("decline"), 1, true}},
                                  headIcon(req));
            // listRow gives the pressed button's position in the list: 0 for accept, 1 for
            // decline, and any other value when nothing was pressed.
            if (b == 0) sendWithId("friendAccept", req.get("id"));
            if (b == 1) sendWithId("friendDecline", req.get("id"));
        }
    }

    // Pointers into friendList, used only within this frame.
    const std::vector<const json::Value*> sorted = sortedFriends();
    sheetHeading(dl, s, friendsHeading());
    if (sorted.empty()) sheetNote(dl, s, text("none"));
    for (const json::Value* f : sorted) {
        const bool on = online(*f);
        const std::string& name = f->get("name").str();
        const int32_t id = f->get("id").asInt();
        const ui::IdScope citizen(id);  // rows sorted anew take no tap meant for another
        std::vector<Choice> buttons{Choice{text("remove"), 1, true}};
        // The postcard button is added only once "post" is reached, so it is always position 1 and
        // remove is always position 0.
        if (reached("post")) buttons.push_back(Choice{text("postcard"), 1, true});
        // Cut first: the whole name would be copied into the label every frame.
        const std::string label = (on ? "\u25cf " : "") + std::string(ui::shown(name));
        const int b = listRow(dl, s, label, subtitle(*f), buttons, headIcon(*f), false, on);
        if (b == 1) toPost("write", name);
        // Pressing remove opens the question under this row. Pressing it on another row moves the
        // question there, since only one id is held.
        if (b == 0) st.confirmRemove = id;
        // 0 means no confirmation: a record without an id never shows one by itself.
        if (st.confirmRemove != 0 && id == st.confirmRemove) {
            const int c = questionRow(
                dl, s, fill(text("removeSure"), {{"name", std::string(ui::shown(name))}}),
                {Choice{text("remove"), 0, true}, Choice{text("cancel"), 1, true}});
            if (c == 0) {
                // The id is sent as the record holds it, and the question closes whether the
                // remove is confirmed or cancelled.
                sendWithId("friendRemove", f->get("id"));
                st.confirmRemove = 0;
            }
            if (c == 1) st.confirmRemove = 0;
        }
    }

    if (outgoingList.size() > 0) {
        sheetHeading(dl, s, text("outgoing"));
        for (const json::Value& req : outgoingList.items()) {
            const ui::IdScope request(req.get("id").asInt());
            // The only button here is cancel, so position 0 is cancel.
            if (listRow(dl, s, req.get("name").str(), "", {Choice{text("cancel"), 1, true}}) == 0)
                sendWithId("friendCancel", req.get("id"));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------

json::Value& list() { return friendList; }
json::Value& incoming() { return incomingList; }
json::Value& outgoing() { return outgoingList; }

// The badge count is the number of incoming requests, capped so that it fits an int.
int pending() { return static_cast<int>(std::min<size_t>(incomingList.size(), INT32_MAX)); }

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const json::Value& f : friendList.items()) out.push_back(f.get("name").str());
    return out;
}

std::string text(const std::string& key) { return textValue(key).str(); }
const json::Value& textValue(const std::string& key) { return dataAt(("friends." + key).c_str()); }

// A district that is not a string gives ""; a string is looked up under "friends.districts".
std::string districtName(const json::Value& district) {
    if (district.kind != json::KindString) return {};
    return textValue("districts").get(district.str()).str();
}

bool online(const json::Value& record) { return record.get("online").flag(); }

bool byOnlineThenName(const json::Value& a, const json::Value& b) {
    const bool oa = online(a), ob = online(b);
    // When exactly one of the two is online, that one sorts first.
    if (oa != ob) return oa;
    // Names compare by their shown part, in place: a huge name costs no copy per comparison.
    const std::string_view na = ui::shown(a.get("name").str()), nb = ui::shown(b.get("name").str());
    // Lower-cases ASCII letters and compares as unsigned bytes, so non-ASCII bytes sort after all
    // ASCII. For example, "alice" and "Bob" compare 'a' against 'b', and alice comes first.
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    return std::lexicographical_compare(na.begin(), na.end(), nb.begin(), nb.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

// The pointers stay valid until friendList is replaced.
std::vector<const json::Value*> sortedFriends() {
    std::vector<const json::Value*> out;
    for (const json::Value& f : friendList.items()) out.push_back(&f);
    std::sort(out.begin(), out.end(),
              [](const json::Value* a, const json::Value* b) { return byOnlineThenName(*a, *b); });
    return out;
}

// Counts online records over all records. With 1 of 3 online, this gives the title, the dot, "1/3"
// and the lower-cased "online" text.
std::string friendsHeading() {
    size_t on = 0;
    for (const json::Value& f : friendList.items()) on += online(f) ? 1 : 0;
    return text("title") + kDot + std::to_string(on) + "/" + std::to_string(friendList.size()) +
           " " + lowerAscii(text("online"));
}

std::string subtitle(const json::Value& record) {
    if (!online(record)) return text("offline");
    return fill(text("onlineIn"), {{"district", districtName(record.get("district"))}});
}

void ask(const std::string& name) {
    if (name.empty()) return;
    std::string m;
    json::addString(m, "t", "friendAsk");
    json::addString(m, "name", name);
    townSend(json::wrapObject(m));
}

// The id goes through asInt and is written as an integer, so a fractional id loses its decimal
// part.
void sendWithId(const char* type, const json::Value& id) {
    std::string m;
    json::addString(m, "t", type);
    json::addRaw(m, "id", idText(id));
    townSend(json::wrapObject(m));
}

// ---------------------------------------------------------------------------------------------
// The sheet
// ---------------------------------------------------------------------------------------------

void panel() {
    // Each opening asks the server for fresh lists and creates a new state, so the typed name and
    // any open question do not carry over to the next opening.
    townSend(R"({"t":"friends"})");
    auto st = std::make_shared<St>();
    st->askName.kind = 1;
    st->askName.maxChars = 24;
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 600;
    openSheet("friends", [st](ImDrawList* dl, Sheet& s) { drawSheet(dl, s, *st); },
              std::move(options));
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

void onFriends(const json::Value& m) {
    // Each list is replaced whole, then cut to its cap.
    friendList = m.get("friends");
    incomingList = m.get("incoming");
    outgoingList = m.get("outgoing");
    capList(friendList, kMaxFriends);
    capList(incomingList, kMaxRequests);
    capList(outgoingList, kMaxRequests);
}

void onFriend(const json::Value& m) {
    // A list that was never received becomes an empty array, so the loop finds nothing and the
    // update is dropped; friends are never added here.
    if (friendList.kind != json::KindArray) {
        friendList = json::Value();
        friendList.kind = json::KindArray;
    }
    const int32_t id = m.get("id").asInt();
    for (json::Value& f : friendList.elements) {
        if (f.get("id").asInt() != id) continue;
        const bool was = online(f);
        f.set("online", m.get("online"));
        f.set("district", m.get("district"));
        // The toast fires only on a change from offline to online, not when an already-online
        // friend changes district.
        if (m.get("online").flag() && !was)
            toast(fill(text("cameOnline"), {{"name", f.get("name").str()},
                                            {"district", districtName(m.get("district"))}}),
                  0, 3200);
        // Only the first record with a matching id is updated.
        return;
    }
}

void onAsked(const json::Value& m) {
    // Only a toast; the incoming list is not touched here.
    toast(fill(text("asked"), {{"name", m.get("name").str()}}), 0, 5000);
}

void forget() {
    friendList = json::Value();
    incomingList = json::Value();
    outgoingList = json::Value();
}

bool holdsCitizen() {
    // True from the first "friends" or "friend" message until forget().
    return friendList.kind != json::KindNull || incomingList.kind != json::KindNull ||
           outgoingList.kind != json::KindNull;
}

}  // namespace game::friends
