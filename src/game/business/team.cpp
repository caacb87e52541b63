// The owner's staff section: the shop's team with its offers, editing a member's title, wage and
// permissions, firing with a confirmation (an open offer is withdrawn at once) and, while the
// team is below its limit, the hire form. Every change comes back as a new "shop" message.
#include "data/json_write.h"
#include "game/business/business.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"

namespace game::business {

namespace {

const char* kDot = " \u00b7 ";

// Used both to withdraw a pending offer at once and to fire an active member after confirmation.
// The result comes back as a new shop record.
void sendFire(int64_t id) {
    std::string m;
    json::addString(m, "t", "staffFire");
    json::addNumber(m, "id", static_cast<double>(id));
    townSend(json::wrapObject(m));
}

// Only the given keys are copied, so a permission the shop type doesn't offer (stock outside goods
// shops) is dropped from the edit form.
std::map<std::string, bool> grantedMap(const std::vector<std::string>& keys,
                                       const json::Value& perms) {
    std::map<std::string, bool> out;
    for (const std::string& key : keys) out[key] = granted(perms, key);
    return out;
}

// The status is "offered" for a pending offer and "onTeam" for anything else, then the wage, then
// the labels of granted keys joined with commas.
std::string staffLine(const json::Value& entry, const std::vector<std::string>& keys) {
    std::string grants;
    for (const std::string& key : keys)
        if (granted(entry.get("perms"), key))
            grants += (grants.empty() ? "" : ", ") + lowered(permLabel(key));
    std::string line = panelText(entry.get("status").str() == "offered" ? "offered" : "onTeam");
    const std::string wage = std::to_string(entry.get("wage").asInt());
    line += kDot + fill(panelText("wageLine"), {{"wage", wage}});
    if (!grants.empty()) line += kDot + grants;
    return line;
}

}  // namespace

// The shop's own staffMax when it is a number, otherwise the document's, with 3 as the fallback in
// either case.
int64_t teamLimit(const json::Value& shop) {
    if (shop.get("staffMax").kind == json::KindNumber) return whole(shop.get("staffMax"), 3);
    return whole(data().get("staffMax"), 3);
}

// Team entries include pending offers. Example: with a limit of 3, two members and one open offer
// make 3, and the hire form is hidden.
bool hireFormShown(const json::Value& shop) {
    return static_cast<int64_t>(shop.get("team").items().size()) < teamLimit(shop);
}

// The wage goes through parseAmount and the permissions are sent as an object of booleans, one per
// key in the form's map.
std::string offerMessage(const TeamForm& form) {
    std::string m;
    json::addString(m, "t", "staffOffer");
    json::addString(m, "name", form.offerName.text);
    json::addString(m, "title", form.offerTitle.text);
    json::addNumber(m, "wage", static_cast<double>(parseAmount(form.offerWage.text)));
    json::addRaw(m, "perms", permsJson(form.offerPerms));
    return json::wrapObject(m);
}

std::string editMessage(int64_t id, const TeamForm& form) {
    std::string m;
    json::addString(m, "t", "staffEdit");
    json::addNumber(m, "id", static_cast<double>(id));
    json::addString(m, "title", form.changeTitle.text);
    json::addNumber(m, "wage", static_cast<double>(parseAmount(form.changeWage.text)));
    json::addRaw(m, "perms", permsJson(form.changePerms));
    return json::wrapObject(m);
}

// checkLine gets a copy, and the stored value is flipped only when it reports a change. This works
// whether or not checkLine writes through its pointer.
void permChecks(ImDrawList* dl, Sheet& s, const std::vector<std::string>& keys,
                std::map<std::string, bool>& perms) {
    for (const std::string& key : keys) {
        bool& value = perms[key];  // an absent key is added as false
        bool shown = value;
        if (checkLine(dl, s, &shown, permLabel(key))) value = !value;
    }
}

void teamPanel(ImDrawList* dl, Sheet& s, const json::Value& shop, TeamForm& form) {
    const std::vector<std::string> keys = permsFor(shop);
    // New offers start with every permission granted. The map is filled only while empty, so the
    // owner's choices carry over to the next offer.
    if (form.offerPerms.empty())
        for (const std::string& key : keys) form.offerPerms[key] = true;
    const std::vector<json::Value>& team = shop.get("team").items();
    if (team.empty()) sheetNote(dl, s, panelText("teamEmpty"));
    for (const json::Value& entry : team) {
        const int64_t id = whole(entry.get("id"), 0, true);
        const ui::IdScope member(id);  // its buttons act on this member of the team
        const std::string name = entry.get("name").str();
        // 0 is "none" in the form: an entry without an id never matches it.
        const bool editing = id != 0 && id == form.editingId;
        std::vector<Choice> buttons = {Choice{panelText("fire"), 1, true}};
        // Edit is added only when this member isn't being edited, so index 1 always means edit.
        // While editing, only fire is offered.
        if (!editing) buttons.push_back(Choice{panelText("edit"), 1, true});
        const int pressed =
            listRow(dl, s, name + kDot + entry.get("title").str(), staffLine(entry, keys),
                    buttons);
        if (pressed == 0) {
            // An active member needs confirmation. Any other status, such as a pending offer, is
            // sent at once, which withdraws it.
            if (entry.get("status").str() == "active") form.fireSureId = id;
            else sendFire(id);
        } else if (pressed == 1) {
            // Copies the member's record into the edit fields. Starting an edit on another member
            // replaces any unsaved changes, since only one member is edited at a time.
            form.editingId = id;
            form.changeTitle.text = entry.get("title").str();
            form.changeWage.text = std::to_string(entry.get("wage").asInt());
            form.changePerms = grantedMap(keys, entry.get("perms"));
        }
        // The question is drawn under the member whose fire button set fireSureId.
        if (id != 0 && id == form.fireSureId) {
            const int sure = questionRow(
                dl, s,
                fill(panelText("fireSure"), {{"name", name}, {"business", shop.get("name").str()}}),
                {Choice{panelText("fire"), 0}, Choice{"Keep them", 1}});
            if (sure == 0) sendFire(id);
            // Either answer closes the question. Other results leave it for the next frame.
            if (sure >= 0) form.fireSureId = 0;
        }
        if (editing) {  // the form shows from the frame after its "edit" tap
            sheetHeading(dl, s, fill(panelText("editTitle"), {{"name", name}}));
            textField(dl, s, panelText("hireTitle"), form.changeTitle, "Assistant");
            textField(dl, s, panelText("hireWage"), form.changeWage, "10");
            sheetNote(dl, s, panelText("hirePerms"));
            permChecks(dl, s, keys, form.changePerms);
            const int save = choiceRow(dl, s, {Choice{panelText("editSave"), 0},
                                                Choice{panelText("editCancel"), 1}});
            // Save sends staffEdit; save or cancel both close the form. The change shows once the
            // next shop record arrives.
            if (save == 0) townSend(editMessage(id, form));
            if (save >= 0) form.editingId = 0;
        }
    }
    if (hireFormShown(shop)) {
        sheetHeading(dl, s, panelText("hire"));
        textField(dl, s, panelText("hireName"), form.offerName, "");
        textField(dl, s, panelText("hireTitle"), form.offerTitle, "Assistant");
        textField(dl, s, panelText("hireWage"), form.offerWage, "10");
        sheetNote(dl, s, panelText("hirePerms"));
        permChecks(dl, s, keys, form.offerPerms);
        // Only a name is required. Title, wage and permissions are sent as they stand.
        const bool ready = !form.offerName.text.empty();
        if (choiceRow(dl, s, {Choice{panelText("sendOffer"), 0, ready}}) == 0 && ready) {
            townSend(offerMessage(form));
            // Only the name is cleared, so the title, wage and permissions stay for the next
            // offer.
            form.offerName.text.clear();
        }
    }
    sheetNote(dl, s, panelText(shop.get("type").str() == "goods" ? "teamNote" : "teamNoteService"));
}

}  // namespace game::business
