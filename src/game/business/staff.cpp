// The employee's panel: working in another citizen's shop within the permissions the owner
// granted (restocking, opening and closing, sweeping) and quitting with a confirmation. It
// closes itself once the citizen is no longer an employee of the shop they are in.
#include "data/json_write.h"
#include "game/business/business.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"

namespace game::business {

namespace {

const char* kDot = " \u00b7 ";

// Lists each good with two restock buttons, 10 first and 5 second. A press sends "shopStock" and
// holds that good's entry in restocking. The entry is answered when a later shop record shows this
// good's stock higher in this shop than the record before it.
void stockTab(ImDrawList* dl, Sheet& s, StaffState& st, const json::Value& shop) {
    for (const json::Value& good : shop.get("goods").items()) {
        const std::string id = good.get("id").str();
        const ui::IdScope item(id);  // its buttons act on this good
        // Both buttons go disabled while canRestock refuses the good or held reports an earlier
        // restock of the same good still waiting, so one good is never sent twice before the town
        // answers.
        const bool restock = canRestock(good) && !held(restocking, id);
        const int pressed = listRow(
            dl, s, good.get("name").str() + kDot + wholeText(good.get("price")),
            fill(panelText("have"), {{"n", wholeText(good.get("n"))}}) + kDot +
                fill(panelText("cost"), {{"cost", wholeText(good.get("cost"))}}),
            {Choice{fill(panelText("restock"), {{"n", "10"}}), 1, restock},
             Choice{fill(panelText("restock"), {{"n", "5"}}), 1, restock}},
            [id](ImDrawList* d, const ui::Rect& r) { drawGood(d, id, r); });
        // Pressed 0 is the "10" button and 1 is the "5" button. restock is checked again so
        // nothing is sent when the buttons were drawn disabled.
        if ((pressed == 0 || pressed == 1) && restock) {
            std::string m;
            json::addString(m, "t", "shopStock");
            json::addString(m, "good", id);
            json::addNumber(m, "n", pressed == 0 ? 10 : 5);
            // The answer key is stockMoved with the shop's id, this good and up set to true. It is
            // the same key stockSaid in records.cpp builds when the good's count rises between two
            // shop records.
            hold(restocking[id], [&] { return townSend(json::wrapObject(m)); },
                 answeredBy(stockMoved(shop.get("id").str(), id, true)));
        }
    }
}

// False when the tab opened another sheet and nothing more is drawn.
bool shopTab(ImDrawList* dl, Sheet& s, StaffState& st, const json::Value& shop) {
    // The citizen's own grants in this shop. granted treats true or any nonzero number as given.
    const json::Value& perms = shop.get("me").get("perms");
    const bool open = shop.get("open").flag();
    std::vector<Choice> openButton;
    if (granted(perms, "open"))
        openButton.push_back(Choice{panelText(open ? "closeUp" : "openUp"), open ? 1 : 0, true});
    // The row only has a button when the "open" grant is held. The message asks for the opposite
    // of the state shown, so a shop shown open is sent open=false.
    if (listRow(dl, s, panelText(open ? "open" : "closed"), "", openButton) == 0) {
        std::string m;
        json::addString(m, "t", "shopOpen");
        appendBool(m, "open", !open);
        townSend(json::wrapObject(m));
    }
    std::vector<Choice> sweep;
    if (granted(perms, "sweep")) sweep.push_back(Choice{panelText("sweep"), 1, true});
    if (listRow(dl, s, panelText("tidy") + " " + std::to_string(shop.get("tidy").asInt()) + "%",
                "", sweep) == 0)
        townSend(R"({"t":"shopSweep"})");
    // Barber shops get a "sit" row. Pressing it opens the chair sheet, and false is returned so
    // nothing more of this tab is drawn that frame.
    if (shop.get("type").str() == "barber" &&
        choiceRow(dl, s, {Choice{panelText("sit"), 1, true}}) == 0) {
        chair();
        return false;
    }
    sheetNote(dl, s, panelText(shop.get("type").str() == "goods" ? "teamNote" : "teamNoteService"));
    // quitAsk 0 shows only the quit button. Pressing it sets 1, and from the next frame the
    // confirmation question is drawn in its place.
    if (st.quitAsk == 0) {
        if (choiceRow(dl, s, {Choice{panelText("quitJob"), 1, true}}) == 0) st.quitAsk = 1;
        return true;
    }
    const int sure =
        questionRow(dl, s, fill(panelText("quitSure"), {{"business", shop.get("name").str()}}),
                    {Choice{panelText("quitJob"), 0}, Choice{"Keep it", 1}});
    // "Quit" sends staffQuit with the citizen's staff id and closes the sheet at once, without
    // waiting for the next shop record.
    if (sure == 0) {
        std::string m;
        json::addString(m, "t", "staffQuit");
        json::addNumber(m, "id", static_cast<double>(whole(shop.get("me").get("id"))));
        townSend(json::wrapObject(m));
        closeSheet();
        return false;
    }
    // "Keep it" goes back to the plain quit button. Any other result leaves the question up.
    if (sure == 1) st.quitAsk = 0;
    return true;
}

}  // namespace

// Shop is always tab 0, and Stock is added as tab 1 only with the "stock" grant. drawStaff relies
// on index 1 meaning Stock.
std::vector<std::string> staffTabs(const json::Value& shop) {
    std::vector<std::string> tabs = {panelText("shop")};
    if (granted(shop.get("me").get("perms"), "stock")) tabs.push_back(panelText("stock"));
    return tabs;
}

// Reads the shop record every frame and closes itself when there is none or the role is no longer
// "employee", for example once a shop record arrives after quitting or being fired.
void drawStaff(ImDrawList* dl, Sheet& s, StaffState& st) {
    const json::Value& shop = currentShop();  // read in place: records change only between frames
    if (shop.kind == json::KindNull || shop.get("role").str() != "employee") {
        closeSheet();
        return;
    }
    const json::Value& me = shop.get("me");
    sheetTitle(dl, s, shop.get("name").str());
    const std::string wage = std::to_string(me.get("wage").asInt());
    sheetNote(dl, s, fill(panelText("worksHere"), {{"title", me.get("title").str()}}) + " " +
                         fill(panelText("wageLine"), {{"wage", wage}}));
    const std::vector<std::string> tabs = staffTabs(shop);
    const int last = static_cast<int>(tabs.size()) - 1;
    // The stored tab is clamped to 0..last both before and after pillTabs. Example: st.tab is 1
    // and the stock grant is withdrawn, so tabs has one entry, last is 0, and the panel falls back
    // to the Shop tab.
    st.tab = std::min(std::max(pillTabs(dl, s, tabs, std::min(st.tab, last)), 0), last);
    if (st.tab == 1) stockTab(dl, s, st, shop);
    else shopTab(dl, s, st, shop);
}

// The state is shared with the draw closure, so the chosen tab and an open quit question last
// while the sheet stays open. Each opening starts from fresh state.
void staffPanel() {
    auto st = std::make_shared<StaffState>();
    SheetOptions options;
    options.closable = true;
    options.side = true;
    options.dim = false;
    options.width = 600;
    openSheet("shopStaff", [st](ImDrawList* dl, Sheet& s) { drawStaff(dl, s, *st); },
              std::move(options));
}

}  // namespace game::business
