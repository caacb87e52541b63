// The job board's business tabs: "business" (where the citizen's own business stands, or the
// application for a voucher) and "shopwork" (the job held in another's shop with quitting, and
// the offers waiting for an answer). Each tab asks for the business state the first time it is
// drawn for a citizen.
#include <set>

#include "data/json_write.h"
#include "game/business/business.h"
#include "game/town/walk.h"
#include "game/wardrobe/shop.h"
#include "interface/sheet_widgets.h"
#include "interface/steady.h"

namespace game::business {

namespace {

// Board state kept across frames: whether each tab has already asked the town, the job whose quit
// question is open (0 for none) and the voucher form. forget in records.cpp resets it.
BoardAsks gAsks;

// Asks the town for a fresh "business" message. onBusiness then replaces the business, job and
// offers records whole.
void askBusiness() { townSend(R"({"t":"business"})"); }

std::string offerText(const char* key, const TextMap& values) {
    return fill(text("offers").get(key).str(), values);
}

}  // namespace

BoardAsks& boardAsks() { return gAsks; }

// Button 0 accepts, 1 declines and 2 declines and blocks the owner; both flags are always sent.
// The business is asked for again so the job and the offer list reflect the answer.
void answerOffer(const json::Value& offer, int button) {
    std::string m;
    json::addString(m, "t", "staffAnswer");
    // whole with bools allowed, so a boolean id is sent as 1 or 0 and anything else that isn't a
    // number as 0.
    json::addNumber(m, "id", static_cast<double>(whole(offer.get("id"), 0, true)));
    appendBool(m, "accept", button == 0);
    appendBool(m, "block", button == 2);
    townSend(json::wrapObject(m));
    askBusiness();
}

// Sends the reason and the rules flag, then asks for the business so the status replaces the form.
// Only the reason is cleared; the rules box keeps its tick.
void sendVoucher() {
    std::string m;
    json::addString(m, "t", "voucherApply");
    json::addString(m, "why", gAsks.voucherWhy.text);
    appendBool(m, "rules", gAsks.voucherRules);
    townSend(json::wrapObject(m));
    askBusiness();
    gAsks.voucherWhy.text.clear();
}

// The first draw for a citizen asks the town once. offersAsked stays set until forget resets the
// board.
void offersTab(ImDrawList* dl, Sheet& s) {
    if (!gAsks.offersAsked) {
        gAsks.offersAsked = true;
        askBusiness();
    }
    sheetHeading(dl, s, text("offers").get("yourJob").str());
    const json::Value& job = myJob();  // read in place: records change only between frames
    if (job.kind != json::KindNull) {
        sheetBody(dl, s, offerText("workAt", {{"business", job.get("business").str()},
                                              {"kind", lowered(job.get("kindName").str())},
                                              {"title", job.get("title").str()},
                                              {"wage", std::to_string(job.get("wage").asInt())}}));
        if (const std::string perms = permsText(job); !perms.empty())
            sheetNote(dl, s, offerText("can", {{"perms", perms}}));
        const int64_t id = whole(job.get("id"), 0, true);
        // 0 stands for no open question. The question is shown only under the job whose id was
        // stored when its quit button was pressed.
        if (gAsks.quitSureJob != 0 && id == gAsks.quitSureJob) {
            const int sure = questionRow(
                dl, s, fill(panelText("quitSure"), {{"business", job.get("business").str()}}),
                {Choice{panelText("quitJob"), 0}, Choice{"Keep it", 1}});
            if (sure == 0) {
                std::string m;
                json::addString(m, "t", "staffQuit");
                json::addNumber(m, "id", static_cast<double>(id));
                townSend(json::wrapObject(m));
                askBusiness();
            }
            // Either answer closes the question. Other results leave it open for the next frame.
            if (sure >= 0) gAsks.quitSureJob = 0;
        } else if (choiceRow(dl, s, {Choice{panelText("quitJob"), 1}}) == 0) {
            gAsks.quitSureJob = id;
        }
    } else {
        sheetNote(dl, s, text("offers").get("noJob").str());
    }
    sheetHeading(dl, s, text("offers").get("title").str());
    const json::Value& offers = jobOffers();
    if (offers.items().empty()) sheetNote(dl, s, text("offers").get("none").str());
    for (const json::Value& offer : offers.items()) {
        // Scoped by the offer's id so each offer's buttons are told apart from the others'.
        const ui::IdScope item(offer.get("id").asInt());  // its answers act on this offer
        const std::string owner = offer.get("ownerName").str();
        std::string detail =
            offerText("pays", {{"wage", std::to_string(offer.get("wage").asInt())}});
        if (const std::string perms = permsText(offer); !perms.empty())
            detail += "\n" + offerText("can", {{"perms", perms}});
        const int pressed = listRow(
            dl, s,
            offerText("from", {{"owner", owner}, {"business", offer.get("business").str()},
                               {"kind", lowered(offer.get("kindName").str())},
                               {"title", offer.get("title").str()}}),
            detail,
            {Choice{offerText("accept", {}), 0, job.kind == json::KindNull},
             Choice{offerText("decline", {}), 1},
             Choice{offerText("declineBlock", {{"owner", owner}}), 1}});
        // A press on accept while a job is held is dropped, so only declines go through then.
        if (pressed == 0 && job.kind != json::KindNull) continue;  // accept is disabled
        if (pressed >= 0 && pressed <= 2) answerOffer(offer, pressed);
    }
}

// Maps the business status to what the voucher tab shows. With no record the status is "none". A
// settled status shows only its text, with the note quoted for "approved" and "refused".
// "declined" and "closed" add their text as a note above the form. Any other status, "none"
// included, shows just the form. Example: "declined" with note "too small" gives the status text
// followed by a space and "too small" in quotes, plus the form.
VoucherView voucherView() {
    static const std::set<std::string> settled = {"voucher", "approved", "request", "refused",
                                                  "open"};
    const json::Value& b = myBusiness();
    const std::string status = b.kind == json::KindNull ? "none" : b.get("status").str();
    const std::string note = b.get("note").str();
    const json::Value& words = text("status");
    VoucherView view;
    if (settled.count(status)) {
        view.body = fill(words.get(status).str(), statusWords());
        if (!note.empty() && (status == "approved" || status == "refused"))
            view.note = "\"" + note + "\"";
        return view;
    }
    if (status == "declined" || status == "closed") {
        view.note = fill(words.get(status).str(), statusWords());
        if (status == "declined" && !note.empty()) view.note += " \"" + note + "\"";
    }
    view.form = true;
    return view;
}

void voucherTab(ImDrawList* dl, Sheet& s) {
    if (!gAsks.voucherAsked) {
        gAsks.voucherAsked = true;
        askBusiness();
    }
    // The body is shown only for settled states; the note can appear with or without the form.
    const VoucherView view = voucherView();
    if (!view.form) sheetBody(dl, s, view.body);
    if (!view.note.empty()) sheetNote(dl, s, view.note);
    if (!view.form) return;
    const json::Value& T = dataAt("jobs.voucher");
    sheetHeading(dl, s, T.get("title").str());
    sheetBody(dl, s, T.get("lead").str());
    textField(dl, s, T.get("why").str(), gAsks.voucherWhy, "", 4);
    checkLine(dl, s, &gAsks.voucherRules, T.get("rules").str());
    // Send is enabled only with a reason typed and the rules box ticked, and the same check gates
    // the send itself.
    const bool ready = !gAsks.voucherWhy.text.empty() && gAsks.voucherRules;
    if (choiceRow(dl, s, {Choice{T.get("send").str(), 0, ready}}) == 0 && ready) sendVoucher();
}

}  // namespace game::business
