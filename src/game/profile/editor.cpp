// The card editor: a live preview of the citizen's own card above the layout, banner, accent,
// frame, texts, pronouns, visible sections and Ribbon Book choices; saving sends "cardSave".
#include <memory>
#include <set>

#include "data/json_write.h"
#include "data/look.h"
#include "game/town/walk.h"
#include "game/core/toasts.h"
#include "game/profile/profile.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/sheet_widgets.h"
#include "interface/widgets.h"
#include "world/person.h"

namespace game::profile {

namespace {

using ui::u;

// Editor state for one opening. It is held through a shared pointer that the sheet's draw lambda
// captures, so edits persist from frame to frame. `card` is the working copy of the answer that
// the chips and toggles change. `loaded` makes that copy happen only once.
struct St {
    ui::Field bio{"", false, 0, 160};
    ui::Field status{"", false, 0, 40};
    json::Value card;
    bool loaded = false;
};

std::string strOf(const json::Value& card, const char* key) { return card.get(key).str(); }

// Chips of an option list ("id", "name", "open"), the working card's member selected; a locked
// entry is refused with the "locked" toast.
void optionChips(ImDrawList* dl, Sheet& s, const json::Value& options, json::Value& card,
                 const char* key, bool lockable) {
    std::vector<std::string> labels;
    int selected = 0;  // the last chip whose id equals the card's choice; the first when none
    const std::string current = strOf(card, key);
    for (const json::Value& o : options.items()) {
        // Lists that are not lockable treat every entry as open, so their chips never carry the
        // "(locked) " prefix.
        const bool open = !lockable || entryOpen(o);
        if (o.get("id").str() == current) selected = static_cast<int>(labels.size());
        labels.push_back(open ? o.get("name").str() : "(locked) " + o.get("name").str());
    }
    const int tapped = chips(dl, s, labels, selected);
    if (tapped < 0) return;
    // There is one label per option, so a tapped chip index is also the index into `options`.
    const json::Value& o = options.at(tapped);
    if (lockable && !entryOpen(o)) {
        toast(text("locked"), 0, 3200);
        return;
    }
    // A locked entry returned early above, so the card only ever takes the id of an open entry.
    setText(card, key, o.get("id").str());
}

void drawEditor(ImDrawList* dl, Sheet& s, St& st) {
    sheetTitle(dl, s, text("edit"));
    // The answer to the "card" request that openEditor sends; it stays null until that answer
    // arrives, and until then only the ellipsis note is drawn.
    const json::Value& answer = editSource();
    if (answer.kind == json::KindNull) {
        sheetNote(dl, s, "\u2026");
        return;
    }
    // The first frame with an answer copies it into the fields and the working card. Later frames
    // must not copy again, or every edit would be overwritten each frame.
    if (!st.loaded) {
        st.loaded = true;
        // A stored bio or status longer than the field's limit is cut on load, so the field never
        // starts over its maximum.
        st.bio.text = ui::cutChars(strOf(answer, "bio"), st.bio.maxChars);
        st.status.text = ui::cutChars(strOf(answer, "status"), st.status.maxChars);
        st.card = answer;
    }

    // Preview.
    // The shown card's members, less those the editor replaces below: those are not copied
    // (the card's own "bio" may be huge, and this runs every frame).
    json::Value preview = json::objectValue();
    static const std::set<std::string> replaced{"id",  "name",  "layout", "banner", "accent",
                                                "frame", "pronouns", "bio", "status", "show"};
    for (const json::Entry& e : shownCard().members())
        if (!replaced.contains(e.first)) preview.entries.push_back(e);
    // The preview always shows the citizen's own id and name, whatever card the card sheet last
    // showed.
    preview.set("id", json::numberValue(state.myId));
    preview.set("name", json::stringValue(std::string(state.name)));
    for (const char* key : {"layout", "banner", "accent", "frame", "pronouns"})
        preview.set(key, st.card.get(key));
    preview.set("bio", json::stringValue(std::string(st.bio.text)));
    preview.set("status", json::stringValue(std::string(st.status.text)));
    preview.set("show", st.card.get("show"));
    // This holds only when get handed back the shared null value, that is, the preview has no
    // "look" member. The citizen's own person's look fills it, or a default Look when me() finds
    // no person.
    if (&preview.get("look") == &json::Value::null()) {
        const world::Person* p = me();
        preview.set("look", json::parse(data::lookToJson(p ? p->look : data::Look())));
    }
    drawCard(dl, s, preview, true);
    sheetGap(s, 8);

    sheetHeading(dl, s, text("layout"));
    optionChips(dl, s, answer.get("layouts"), st.card, "layout", false);
    sheetHeading(dl, s, text("banner"));
    optionChips(dl, s, answer.get("banners"), st.card, "banner", true);

    sheetHeading(dl, s, text("accent"));
    // Accent swatches sit in a single row, 36 units apart, with no wrapping. The `s.y += u(40)`
    // below reserves that row's height.
    int i = 0;
    const std::string accent = strOf(st.card, "accent");
    for (const json::Value& a : answer.get("accents").items()) {
        const ImVec2 centre(s.left + u(16) + static_cast<float>(i) * u(36), s.y + u(16));
        if (ui::swatch(dl, centre, u(14), packedColour(a.get("colour").str()),
                       a.get("id").str() == accent))
            setText(st.card, "accent", a.get("id").str());
        ++i;
    }
    s.y += u(40);

    sheetHeading(dl, s, text("frame"));
    optionChips(dl, s, answer.get("frames"), st.card, "frame", true);

    textField(dl, s, text("bio"), st.bio, text("bioHint"), 3);
    textField(dl, s, text("status"), st.status, text("statusHint"), 1);

    sheetHeading(dl, s, text("pronouns"));
    // An empty pronoun entry is labelled "none" but saved as the empty string. When several
    // entries match the card, the last one is selected.
    const std::vector<std::string> pronouns = json::stringList(cardsDoc().get("pronouns"));
    std::vector<std::string> labels;
    int selected = 0;
    for (size_t k = 0; k < pronouns.size(); ++k) {
        labels.push_back(pronouns[k].empty() ? "none" : pronouns[k]);
        if (pronouns[k] == strOf(st.card, "pronouns")) selected = static_cast<int>(k);
    }
    if (const int t = chips(dl, s, labels, selected); t >= 0)
        setText(st.card, "pronouns", pronouns[static_cast<size_t>(t)]);

    sheetHeading(dl, s, text("show"));
    for (const json::Value& section : cardsDoc().get("sections").items()) {
        const std::string id = section.get("id").str();
        // shown() reads the working card's "show" map, so each checkbox reflects edits made in
        // earlier frames.
        bool on = shown(st.card.get("show"), id.c_str());
        if (checkLine(dl, s, &on, section.get("name").str())) {
            json::Value show = st.card.get("show");
            // A missing or non-object "show" is replaced by a fresh object, which then holds only
            // the sections toggled since.
            if (show.kind != json::KindObject) show = json::objectValue();
            json::Value b;
            b.kind = json::KindBool;
            b.boolean = on;
            show.set(id, std::move(b));
            st.card.set("show", std::move(show));
        }
    }

    sheetHeading(dl, s, text("ribbonsAll"));
    static const char* kValues[] = {"everyone", "friends", "me"};
    const std::string all = strOf(st.card, "ribbonsAll");
    // A missing or unknown "ribbonsAll" highlights "everyone" (index 0). The card keeps its own
    // value until a chip is tapped.
    int allSelected = 0;
    for (int k = 0; k < 3; ++k)
        if (all == kValues[k]) {
            allSelected = k;
            break;
        }
    if (const int t = chips(dl, s, {text("everyone"), text("friendsOnly"), text("onlyMe")},
                            allSelected);
        t >= 0)
        setText(st.card, "ribbonsAll", kValues[t]);

    // Save (0) and Cancel (1) both close the editor and reopen the citizen's own card. Only Save
    // sends the card.
    const int b = choiceRow(dl, s, {Choice{text("save"), 0, true}, Choice{text("cancel"), 1, true}});
    if (b == 0) {
        // Bio and status come from the text fields, not from the working card, whose "bio" and
        // "status" are never updated.
        townSend(cardSaveText(st.bio.text, st.status.text, st.card));
        editorOpen() = false;
        openId(state.myId);
    } else if (b == 1) {
        editorOpen() = false;
        openId(state.myId);
    }
}

}  // namespace

bool entryOpen(const json::Value& entry) { return entry.get("open").flag(true); }

void setText(json::Value& object, const char* key, const std::string& value) {
    object.set(key, json::stringValue(std::string(value)));
}

std::string cardSaveText(const std::string& bio, const std::string& status,
                         const json::Value& card) {
    std::string m;
    // The message keys are written in a fixed order, with the six choice keys read as strings from
    // the card. "show" is embedded as JSON text, and "stickers" is always sent as an empty array.
    json::addString(m, "t", "cardSave");
    json::addString(m, "bio", bio);
    json::addString(m, "status", status);
    for (const char* key : {"pronouns", "layout", "banner", "accent", "frame", "ribbonsAll"})
        json::addString(m, key, card.get(key).str());
    json::addRaw(m, "show", toText(card.get("show")));
    json::addRaw(m, "stickers", "[]");
    return json::wrapObject(m);
}

void openEditor() {
    // A shared pointer, so each copy of the draw lambda that the sheet keeps refers to the same
    // state.
    auto st = std::make_shared<St>();
    // An answer kept from an earlier opening (or another citizen) must not fill this one.
    editSource() = json::Value();
    // Three requests go out: the card answer that fills editSource, the ribbons, and the citizen's
    // own profile.
    townSend(R"({"t":"card"})");
    townSend(R"({"t":"ribbons"})");
    std::string m;
    json::addString(m, "t", "profile");
    json::addRaw(m, "id", json::intText(state.myId));
    townSend(json::wrapObject(m));
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 560;
    // Closing the sheet by its own control clears the flag, just as Save and Cancel do.
    options.onClose = [] { editorOpen() = false; };
    openSheet("card-edit", [st](ImDrawList* dl, Sheet& s) { drawEditor(dl, s, *st); },
              std::move(options));
    // Set after opening: opening runs the close step of the panel it replaces.
    editorOpen() = true;
}

}  // namespace game::profile
