// The player's pets: the "pets" and "adopted" messages, the HUD's test for its pets button and
// the pets panel, where each pet is listed with its picture and can be taken along, sent home
// or renamed. The panel only sends requests; the next "pets" message shows the change.
#include <algorithm>

#include "data/json_write.h"
#include "game/core/helpers.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "interface/fonts.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"

namespace game::pets {

namespace {

std::string petIdJson(const json::Value& pet) { return toText(pet.get("id")); }

// The pet walking with the player has this id text.
bool walksWithMe(const std::string& id) {
    world::Person* mine = me();
    return mine && mine->pet.kind != json::KindNull && idText(mine->pet.get("id")) == id;
}

}  // namespace

void onPets(const json::Value& msg) {
    const bool known = state().kind != json::KindNull;
    const size_t before = petCount();
    state() = msg.get("pets");
    if (known && petCount() > before) answer(kAdoptAnswer);  // only an adoption adds a pet
    const json::Value& max = msg.get("max");
    if (max.kind == json::KindNumber) {
        const int32_t n = max.asInt();
        if (n != 0) maxPets = n;
    }
    // The whole list is kept, however it compares with "max" (the panel and the trade window
    // show and count every pet the server lists); only an endless one is cut, at kMaxPetsListed.
    capList(state(), static_cast<size_t>(kMaxPetsListed));
}

void onAdopted(const json::Value& msg) {
    answer(kAdoptAnswer);
    closeSheet();
    const json::Value& pet = msg.get("pet");
    const bool withMe = msg.get("follows").flag() && walksWithMe(idText(pet.get("id")));
    const std::vector<std::string> lines =
        fillAll(strings(text("adopted").get(withMe ? "follows" : "home")),
                {{"name", pet.get("name").str()}});
    talkTo(findByName("rodod"), lines, nullptr);
}

bool haveAny() {
    const json::Value& list = state();
    return (list.kind == json::KindArray || list.kind == json::KindObject) && list.size() > 0;
}

std::string haveText() {
    return fill(textString("have"),
                {{"n", std::to_string(petCount())}, {"max", std::to_string(maxPets)}});
}

std::vector<PanelRow> panelRows() {
    std::vector<PanelRow> rows;
    for (const json::Value& p : state().items()) {
        PanelRow row;
        row.pet = &p;
        row.id = idText(p.get("id"));
        const std::string& sp = p.get("species").str();
        const std::string& variant = p.get("variant").str();
        row.withMe = walksWithMe(row.id);
        row.follows = follows(sp);
        const char* status = row.withMe ? "withYou" : row.follows ? "atHome" : nullptr;
        const json::Value& v = variants(sp, variant);
        row.title = ui::shown(p.get("name").str());
        row.subtitle = std::string(ui::shown(v.kind != json::KindNull ? v.get("name").str() : sp)) + " \u00b7 " +
                       (status ? textString(status) : std::string("A homebody"));
        if (row.withMe) {
            row.buttons.push_back(textString("sendHome"));
            row.kinds.push_back(1);
        } else if (row.follows) {
            row.buttons.push_back(textString("takeAlong"));
            row.kinds.push_back(0);
        }
        row.buttons.push_back(textString("rename"));
        row.kinds.push_back(1);
        rows.push_back(std::move(row));
    }
    return rows;
}

void pressRow(PanelState& st, const PanelRow& row, int button) {
    if (button < 0 || static_cast<size_t>(button) >= row.buttons.size()) return;
    if (static_cast<size_t>(button) + 1 == row.buttons.size()) {
        st.renaming = row.id;
        st.newName.text = ui::shown(row.pet->get("name").str());
        return;
    }
    if (button != 0) return;
    if (row.withMe) {
        townSend(R"({"t":"petHome"})");
    } else if (row.follows) {
        std::string m;
        json::addString(m, "t", "petOut");
        json::addRaw(m, "id", petIdJson(*row.pet));
        townSend(json::wrapObject(m));
    }
}

void saveName(PanelState& st, const PanelRow& row) {
    std::string m;
    json::addString(m, "t", "petName");
    json::addRaw(m, "id", petIdJson(*row.pet));
    json::addString(m, "name", st.newName.text);
    townSend(json::wrapObject(m));
    st.renaming.clear();
}

void panel() {
    auto st = std::make_shared<PanelState>();
    SheetOptions o;
    o.closable = true;
    o.side = true;
    o.dim = false;
    o.width = 600;
    openSheet("pets", [st](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, textString("mine"));
        sheetNote(dl, s, haveText());
        if (petCount() == 0) sheetBody(dl, s, textString("none"));
        for (const PanelRow& row : panelRows()) {
            std::vector<Choice> buttons;
            for (size_t i = 0; i < row.buttons.size(); ++i)
                buttons.push_back({row.buttons[i], row.kinds[i], true});
            const json::Value* pet = row.pet;
            const ui::IdScope item(row.id);  // its buttons act on this pet
            const int tapped = listRow(
                dl, s, row.title, row.subtitle, buttons,
                [pet](ImDrawList* d, const ui::Rect& r) {
                    drawPic(d, pet->get("species").str(), pet->get("variant").str(), r);
                },
                false, row.withMe);
            pressRow(*st, row, tapped);
            if (st->renaming == row.id) {
                const bool entered = textField(dl, s, textString("name"), st->newName, "", 1);
                const bool saved = choiceRow(dl, s, {{textString("save"), 0, true}}) == 0;
                if (entered || saved) saveName(*st, row);
            }
        }
    }, std::move(o));
}

}  // namespace game::pets
