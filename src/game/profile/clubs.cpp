// Clubs: the clubs sheet (invitations, My club, Browse, Start a club), the club page with the
// tools each role may use, the three stored answers and the one sender of club messages.
#include <memory>

#include "data/json_write.h"
#include "data/registry.h"
#include "game/town/walk.h"
#include "game/profile/profile.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "interface/steady.h"

namespace game::profile {

namespace {

using ui::u;

// mine is the last "clubMine" answer, listing the last "clubs" answer, and page the "club" field
// of the last club page answer. mine stays null until its first answer arrives.
json::Value mine, listing, page;

constexpr size_t kMaxInvites = 50;   // invitations and asked clubs read from "clubMine"
constexpr size_t kMaxListed = 200;   // clubs read from a "clubs" listing

// Per-opening state for the clubs sheet. It is held by a shared_ptr that the draw lambda captures,
// so it lives as long as the sheet. Tab 0 is My club, 1 is Browse, and any other value is Start.
struct ClubsSt {
    int tab = 0;
    ui::Field search{"", false, 1, 24};
    ClubForm form;
};

std::string clubText(const std::string& key) { return clubsDoc().get("text").get(key).str(); }
std::string roleName(const std::string& role) { return clubsDoc().get("roles").get(role).str(); }
// The cost is read from the clubs document on each call. It feeds both the label of the start
// button and the check against state.tb.
int32_t price() { return clubsDoc().get("cost").get("tb").asInt(); }
// False while mine is still null, since the look-up of "club" then yields a null value.
bool haveClub() { return mine.get("club").kind != json::KindNull; }

SheetOptions clubOptions() {
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 560;
    return options;
}

// Used by both the My club tab (onMyTab true, which adds the leave row) and the standalone club
// page. Every button sends its message at once. Nothing here edits mine or page; those change only
// when the answer handlers store new data.
void clubPageBody(ImDrawList* dl, Sheet& s, const json::Value& club, bool onMyTab) {
    const float L = s.left, R = s.right, Y = s.y;
    const std::string myRole = club.get("myRole").str();
    // Presidents and VPs are managers. Only managers see the join requests further down.
    const bool manager = myRole == "president" || myRole == "vp";
    const int32_t clubId = club.get("id").asInt();
    const std::string rule = club.get("joinRule").str();
    const std::string status = club.get("status").str();
    const int32_t members = club.get("members").asInt(), cap = club.get("cap").asInt();

    drawEmblemAt(dl, club.get("emblem").str(), club.get("back").str(), ui::rect(L, Y, u(84), u(84)));
    const float x = L + u(98);
    ui::text(dl, ui::Medium, u(21), ImVec2(x, Y + u(6)), 0xff1c1516,
             ui::fit(ui::Medium, u(21), R - x, ui::shown(club.get("name").str())));
    const std::string_view motto = ui::shown(club.get("motto").str());
    if (!motto.empty())
        ui::wrapped(dl, ui::Regular, u(14), ImVec2(x, Y + u(34)), R - x, 0xff42393a, motto);
    // With 12 of 30 members, info reads "12/30 · " followed by the rule's name. When a president
    // is known, their role name and name are put in front.
    std::string info = std::to_string(members) + "/" + std::to_string(cap) + " \u00b7 " +
                       joinRuleName(rule);
    if (club.get("president").kind != json::KindNull)
        info = roleName("president") + ": " + std::string(ui::shown(club.get("president").get("name").str())) +
               " \u00b7 " + info;
    ui::wrapped(dl, ui::Regular, u(12), ImVec2(x, Y + u(60)), R - x, 0xff626a6d, info);
    s.y = Y + u(96);

    if (status == "pending") infoBox(dl, s, clubText("pending"));
    // An empty myRole means the viewer is not a member. Joining is offered only for open clubs.
    // The button is disabled when the viewer already has a club or the club is full, for example
    // at 30/30.
    if (myRole.empty() && status == "open") {
        if (rule == "invite") {
            sheetNote(dl, s, "Invite only: only people they invite can join.");
        } else if (choiceRow(dl, s, {Choice{rule == "open" ? "Join" : "Ask to join", 0,
                                            !haveClub() && members < cap}}) == 0) {
            sendClub("clubJoin", {{"id", clubId}}, {}, -1);
        }
        if (choiceRow(dl, s, {Choice{"Report this Club", 1, true}}) == 0)
            sendClub("clubReport", {{"club", clubId}}, {}, -1);
    }

    // The heading appears when "ribbons" is not empty. The row itself comes from "pins", keeping
    // only ids that findRibbon knows.
    if (club.get("ribbons").size() > 0) {
        sheetHeading(dl, s, "Club ribbons");
        std::vector<std::string> pins;
        for (const json::Value& p : club.get("pins").items())
            if (findRibbon(p.str())) pins.push_back(p.str());
        ribbonRow(dl, s, pins,
                  false, [](const std::string& id) { detail(id, 0); });
    }

    sheetHeading(dl, s, "Members \u00b7 " + std::to_string(club.get("people").size()));
    for (const json::Value& p : club.get("people").items()) {
        const int32_t pid = p.get("id").asInt();
        const ui::IdScope member(pid);  // the row and its buttons act on this member
        const std::string role = p.get("role").str();
        // The tapped index picks a label from memberButtons. Any label other than "Remove" is
        // taken as a role change.
        const std::vector<std::string> labels = memberButtons(myRole, role, pid == state.myId);
        std::vector<Choice> buttons;
        for (const std::string& l : labels) buttons.push_back(Choice{l, 1, true});
        const int b = listRow(dl, s, p.get("name").str(), roleName(role), buttons, {}, true);
        // A result of -2 is treated as a tap on the row itself and opens that member's card.
        if (b == -2) {
            openId(pid);
            return;  // the card replaced this sheet
        }
        if (b < 0 || static_cast<size_t>(b) >= labels.size()) continue;
        if (labels[static_cast<size_t>(b)] == "Remove")
            sendClub("clubKick", {{"club", clubId}, {"user", pid}}, {}, -1);
        else
            sendClub("clubRole", {{"club", clubId}, {"user", pid}},
                     {{"role", role == "vp" ? "member" : "vp"}}, -1);
    }

    if (manager) {
        for (const json::Value& r : club.get("requests").items()) {
            const ui::IdScope request(r.get("id").asInt());
            const int b = listRow(dl, s, r.get("name").str(), "Asking to join",
                                  {Choice{"Yes", 0, true}, Choice{"No", 1, true}});
            // "Yes" (index 0) sends yes=true and "No" sends yes=false.
            if (b == 0 || b == 1)
                sendClub("clubDecide", {{"club", clubId}, {"user", r.get("id").asInt()}}, {},
                         b == 0 ? 1 : 0);
        }
    }

    if (onMyTab && !myRole.empty()) {
        // Leaving and taking back a pending club both send clubLeave with no club id. The close
        // button exists only for the president of an open club, which is why b == 1 is also
        // checked against canClose.
        std::vector<Choice> row{Choice{status == "pending" ? "Take it back" : "Leave the Club", 1, true}};
        const bool canClose = myRole == "president" && status == "open";
        if (canClose) row.push_back(Choice{"Close the Club", 1, true});
        const int b = choiceRow(dl, s, row);
        if (b == 0) townSend(R"({"t":"clubLeave"})");
        if (b == 1 && canClose) sendClub("clubDisband", {{"club", clubId}}, {}, -1);
    }
}

void browseTab(ImDrawList* dl, Sheet& s, ClubsSt& st) {
    // A search is sent when textField reports true, with the field's text under "q".
    if (textField(dl, s, "", st.search, "Search", 1))
        sendClub("clubs", {}, {{"q", st.search.text}}, -1);
    const json::Value& clubsList = listing.get("clubs");
    if (clubsList.size() == 0) sheetNote(dl, s, "\u2014");
    for (const json::Value& club : clubsList.items()) {
        const ui::IdScope item(club.get("id").asInt());
        // browseButton reads mine to know whether the viewer already asked to join or already has
        // a club.
        const BrowseButton bb = browseButton(club, mine);
        std::vector<Choice> buttons;
        if (bb.shown) buttons.push_back(Choice{bb.label, 0, bb.enabled});
        const std::string sub = std::string(ui::shown(club.get("motto").str())) + " \u00b7 " +
                                std::to_string(club.get("members").asInt()) + "/" +
                                std::to_string(club.get("cap").asInt()) + " \u00b7 " +
                                joinRuleName(club.get("joinRule").str());
        const int b = listRow(dl, s, club.get("name").str(), sub, buttons, emblemIcon(club), true);
        const int32_t id = club.get("id").asInt();
        if (b == 0) sendClub("clubJoin", {{"id", id}}, {}, -1);
        // Tapping the row requests the club and swaps this sheet for the club page. That page
        // shows whatever page holds until onClubPage stores the answer.
        if (b == -2) {
            sendClub("club", {{"id", id}}, {}, -1);
            closeSheet();
            openSheet("club-page", drawClubPage, clubOptions());
            return;  // this sheet's state is gone
        }
    }
}

void startTab(ImDrawList* dl, Sheet& s, ClubsSt& st) {
    if (haveClub()) {
        sheetNote(dl, s, clubText("alreadyIn"));
        return;
    }
    ClubForm& f = st.form;
    sheetBody(dl, s, fill(clubText("startLead"), {{"cost", std::to_string(price())}}));
    textField(dl, s, clubText("name"), f.nameField, clubText("name"), 1);
    textField(dl, s, clubText("motto"), f.mottoField, clubText("motto"), 1);
    sheetHeading(dl, s, "Who can join");
    const json::Value& rules = clubsDoc().get("joinRules");
    std::vector<std::string> labels;
    // If f.joinRule matches no rule, for example while it is still empty, the first chip is the
    // one shown as selected.
    int selected = 0;
    for (const json::Value& r : rules.items()) {
        if (r.get("id").str() == f.joinRule) selected = static_cast<int>(labels.size());
        labels.push_back(r.get("name").str());
    }
    // labels was built in the same order as the rules, so the tapped chip index t indexes the
    // rules directly.
    if (const int t = chips(dl, s, labels, selected); t >= 0) f.joinRule = rules.at(t).get("id").str();
    sheetHeading(dl, s, "Emblem");
    emblemEditor(dl, s, f);
    const int32_t cost = price();
    // Starting is enabled only with enough TB and a non-empty name. With a cost of 500 and 499 TB,
    // the button stays disabled.
    if (choiceRow(dl, s, {Choice{clubText("start") + " \u00b7 " + std::to_string(cost) + " TB", 0,
                                 state.tb >= cost && !f.nameField.text.empty()}}) == 0)
        sendClubStart(f);
}

void drawClubs(ImDrawList* dl, Sheet& s, ClubsSt& st) {
    sheetTitle(dl, s, clubText("title"));
    sheetBody(dl, s, clubText("lead"));
    if (mine.kind == json::KindNull) {
        sheetNote(dl, s, "\u2026");
        return;
    }
    // Any tab value other than 0 or 1 is shown as the Start pill. Moving to Browse asks for a
    // fresh listing. Changing tabs never asks for mine again.
    const int chosen = pillTabs(dl, s, {clubText("mine"), clubText("browse"), clubText("start")},
                                st.tab == 0 || st.tab == 1 ? st.tab : 2);
    if (chosen != (st.tab == 0 || st.tab == 1 ? st.tab : 2)) {
        st.tab = chosen;
        if (chosen == 1) townSend(R"({"t":"clubs"})");
    }
    // Invitations are listed above the content of every tab, each with its own Yes and No.
    for (const json::Value& inv : mine.get("invites").items()) {
        const ui::IdScope invite(inv.get("id").asInt());
        const int b = listRow(dl, s, inv.get("name").str(),
                              "Invited \u00b7 " + std::string(ui::shown(inv.get("motto").str())),
                              {Choice{"Yes", 0, true}, Choice{"No", 1, true}}, emblemIcon(inv));
        if (b == 0 || b == 1)
            sendClub("clubAnswer", {{"club", inv.get("id").asInt()}}, {}, b == 0 ? 1 : 0);
    }
    if (st.tab == 0) {
        if (haveClub()) {
            clubPageBody(dl, s, mine.get("club"), true);
        } else {
            sheetNote(dl, s, clubText("none"));
            const json::Value& d = mine.get("declined");
            if (d.kind != json::KindNull)
                infoBox(dl, s, clubText("declined") + ": " + std::string(ui::shown(d.get("name").str())) +
                                   ". " + std::string(ui::shown(d.get("note").str())));
        }
    } else if (st.tab == 1) {
        browseTab(dl, s, st);
    } else {
        startTab(dl, s, st);
        if (haveClub()) return;  // the note alone, no gap
    }
    sheetGap(s, 16);
}

}  // namespace

// These accessors give other files the same stored answers, which forget() resets to null.
const json::Value& clubsDoc() { return data::doc("clubs"); }
json::Value& myClubs() { return mine; }
json::Value& clubListing() { return listing; }
json::Value& shownClub() { return page; }

// Builds the message with "t" first, then the number pairs, then the text pairs. "yes" is added
// only for 0 or 1, so -1 leaves it out. For example, ("clubRole", {club 3, user 9}, {role "vp"},
// -1) sends "t", "club", "user" and "role" only.
void sendClub(const std::string& type, const std::vector<std::pair<std::string, int32_t>>& ints,
              const std::vector<std::pair<std::string, std::string>>& strings, int yes) {
    std::string m;
    json::addString(m, "t", type);
    for (const auto& [k, v] : ints) json::addRaw(m, k.c_str(), json::intText(v));
    for (const auto& [k, v] : strings) json::addString(m, k.c_str(), v);
    if (yes == 0 || yes == 1) json::addRaw(m, "yes", yes ? "true" : "false");
    townSend(json::wrapObject(m));
}

// When the rule is unknown to the clubs document, its raw id is shown instead.
std::string joinRuleName(const std::string& rule) {
    const json::Value* r = findById(clubsDoc().get("joinRules"), rule);
    return r ? r->get("name").str() : rule;
}

// Invite-only clubs get a default-constructed BrowseButton. For other clubs, the label is "Asked"
// when the club's id is in mine's "asked" list. The button is enabled only when not yet asked,
// without a club of one's own, and with members below cap.
BrowseButton browseButton(const json::Value& club, const json::Value& mineAnswer) {
    BrowseButton b;
    const std::string rule = club.get("joinRule").str();
    if (rule == "invite") return b;
    const int32_t id = club.get("id").asInt();
    bool asked = false;
    for (const json::Value& a : mineAnswer.get("asked").items())
        if (a.get("id").asInt() == id) asked = true;
    b.shown = true;
    b.label = asked ? "Asked" : rule == "open" ? "Join" : "Ask to join";
    b.enabled = !asked && mineAnswer.get("club").kind == json::KindNull &&
                club.get("members").asInt() < club.get("cap").asInt();
    return b;
}

// A president may toggle any other member between VP and member, or remove them. A VP may remove
// plain members only. No one gets buttons on their own row.
std::vector<std::string> memberButtons(const std::string& myRole, const std::string& theirRole,
                                       bool isMe) {
    if (isMe) return {};
    if (myRole == "president") return {theirRole == "vp" ? "Make Member" : "Make VP", "Remove"};
    if (myRole == "vp" && theirRole == "member") return {"Remove"};
    return {};
}

// The club page uses the same body as My club but without the leave row.
void drawClubPage(ImDrawList* dl, Sheet& s) {
    sheetTitle(dl, s, clubsDoc().get("text").get("title").str());
    if (page.kind == json::KindNull) {
        sheetNote(dl, s, "\u2026");
        return;
    }
    clubPageBody(dl, s, page, false);
}

// Sends the emblem as emblemHex of the form's pixels, alongside the form's texts, rule and back.
void sendClubStart(const ClubForm& f) {
    sendClub("clubStart", {},
             {{"name", f.nameField.text},
              {"motto", f.mottoField.text},
              {"joinRule", f.joinRule},
              {"emblem", emblemHex(f.pixels)},
              {"back", f.back}},
             -1);
}

// Asks for clubMine before the sheet opens. Negative and zero tabs become 0. Larger values are
// kept, and anything above 1 shows the Start tab.
void clubs(int tab) {
    townSend(R"({"t":"clubMine"})");
    auto st = std::make_shared<ClubsSt>();
    st->tab = tab < 1 ? 0 : tab;
    openSheet("clubs", [st](ImDrawList* dl, Sheet& s) { drawClubs(dl, s, *st); }, clubOptions());
}

// The sheets list invitations and clubs whole: the lists are read up to a bound.
void onClubMine(const json::Value& m) {
    // Only the "invites" and "asked" lists are trimmed, to 50 entries each. Other fields are kept
    // whole.
    mine = m;
    if (mine.kind == json::KindObject)
        for (json::Entry& e : mine.entries)
            if (e.first == "invites" || e.first == "asked") capList(e.second, kMaxInvites);
}
void onClubList(const json::Value& m) {
    listing = m;
    if (listing.kind == json::KindObject)
        for (json::Entry& e : listing.entries)
            if (e.first == "clubs") capList(e.second, kMaxListed);
}
// Only the answer's "club" field is kept. A missing field gives a null page, which shows the
// placeholder.
void onClubPage(const json::Value& m) { page = m.get("club"); }

}  // namespace game::profile
