// Player-run businesses: the records the server sends (the citizen's own business, the job held
// in another's shop, the job offers, the shop of the current place and the town's shop lots),
// the "business." wording, the shop panels and their routing by role, the chamber of commerce's
// request, the owner's staff section and the job board's business tabs. The server decides every
// outcome; these files keep its last word and send the citizen's intents. UI thread only.
//
// The shell's entry points (handlers, onInstance, shopType, chair, chamber, openPanel,
// offerCount, voucherTab, offersTab, decorThemes, forget) are declared in game/core/later.h and
// game/hud/later.h; the document look-ups are in goods.h. This header adds what the business
// files share and what the tests reach.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/json.h"
#include "data/look.h"
#include "game/business/goods.h"
#include "game/core/helpers.h"
#include "game/core/later.h"
#include "game/hud/later.h"
#include "interface/field.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {
struct Sheet;
struct ClothesStore;
}

namespace game::business {

// ---------------------------------------------------------------------------------------------
// Records and look-ups (records.cpp)
// ---------------------------------------------------------------------------------------------

json::Value& myBusiness();   // "b" of the last "business" message
json::Value& myJob();        // "job" of it: the job held in another citizen's shop
json::Value& jobOffers();    // "offers" of it
json::Value& currentShop();  // the shop of the current place; null outside shops
json::Value& shopLots();     // the shops standing on the town's lots

const json::Value& text(const std::string& key);       // "business." + key
const json::Value& panelData(const std::string& key);  // "business.panel." + key
std::string panelText(const std::string& key);         // its text, else ""

// A server number as a 64-bit integer: truncated toward zero and saturated; NaN and every other
// kind give the fallback (with bools, true 1 and false 0).
int64_t whole(const json::Value& v, int64_t fallback = 0, bool bools = false);
std::string wholeText(const json::Value& v);  // whole(v) in decimal

std::string lotName(const std::string& id);
TextMap statusWords();  // business, kind and lot of the citizen's own business
bool granted(const json::Value& perms, const std::string& key);  // true or a number other than 0
std::vector<std::string> permsFor(const json::Value& shop);  // "stock" only in goods shops
std::string permsJson(const std::map<std::string, bool>& perms);
std::string permLabel(const std::string& key);  // "business.panel.perms"[key]
std::string permsText(const json::Value& record);
int64_t maxStock();  // the document's "maxStock" (a bool 0 or 1), else 40
int64_t supplyPct();  // the document's "barber"."supplyPct", else 25

// ---------------------------------------------------------------------------------------------
// Openers and shared drawing (panels.cpp)
// ---------------------------------------------------------------------------------------------

// Opening the owner, employee or visitor panel as openPanel routes it: "owner", "staff",
// "visitor"; "" outside shops.
std::string panelFor(const json::Value& shop, int32_t myId);
std::shared_ptr<ClothesStore> clothesStore();  // the current shop's record for the clothes shop
void visitorPanel();
void requestForm();

// The chamber's waiting sheet's decision once its time has come: "request" opens the form,
// anything else is the toast text.
std::string chamberDecision();
void chamberWait(ImDrawList* dl, Sheet& s, const std::shared_ptr<double>& deadline);

void drawGood(ImDrawList* dl, const std::string& id, const ui::Rect& r);
void drawTryOn(ImDrawList* dl, const std::string& item, const ui::Rect& r);
ui::Rect goodRect(float w, float h, const ui::Rect& r);  // the picture's place in r; empty: none
std::function<void(ImDrawList*, const ui::Rect&)> tidyBar(int percent);
ui::Field& priceField(std::map<std::string, ui::Field>& fields, const std::string& id,
                      int64_t price);

// ---------------------------------------------------------------------------------------------
// The owner's panel (owner.cpp) and staff section (team.cpp)
// ---------------------------------------------------------------------------------------------

struct TeamForm {
    ui::Field offerName{"", false, 1, 32};
    ui::Field offerTitle{"", false, 0, 20};
    ui::Field offerWage{"10", false, 0, 3};
    std::map<std::string, bool> offerPerms;
    int64_t editingId = 0;
    int64_t fireSureId = 0;
    ui::Field changeTitle{"", false, 0, 20};
    ui::Field changeWage{"", false, 0, 3};
    std::map<std::string, bool> changePerms;
};

struct OwnerState {
    int tab = 0;
    std::map<std::string, ui::Field> prices;
    TeamForm team;
    ui::Field tagline{"", false, 0, 60};
    ui::Field welcome{"", false, 3, 200};
    ui::Field rename{"", false, 0, 32};
    std::string board;
    std::string loadedId;
    ui::Field search{"", false, 0, 40};
    std::string slot = "top";
    bool giveUpAsk = false;
};

void ownerPanel();
void drawOwner(ImDrawList* dl, Sheet& s, OwnerState& st);
std::string shopKind(const json::Value& shop);  // "type" when text, else "goods"
bool canCollect(const json::Value& shop);       // either till is not 0
bool canRestock(const json::Value& good);       // "n" below maxStock
bool canRename(const json::Value& shop, const std::string& typed);
int64_t catalogueLimit(const json::Value& shop);
// The wardrobe pieces offered for the catalogue: the slot's priced coin pieces not yet listed,
// matching the query (lower case), at most twelve.
std::vector<const data::Item*> piecesOffered(const json::Value& shop, const std::string& slot,
                                             const std::string& query);
int frontSelected(const json::Value& list, const std::string& current);  // -1: none
// The message a tap on chip `tapped` of a front picker sends; "" when it is the selected one.
std::string frontMessage(const std::string& key, const json::Value& list,
                         const std::string& current, int tapped);
void frontPicker(ImDrawList* dl, Sheet& s, const std::string& key, const json::Value& list,
                 const std::string& current);

void teamPanel(ImDrawList* dl, Sheet& s, const json::Value& shop, TeamForm& form);
int64_t teamLimit(const json::Value& shop);  // the shop's "staffMax", the document's, else 3
bool hireFormShown(const json::Value& shop);  // entries, offers included, below the limit
void permChecks(ImDrawList* dl, Sheet& s, const std::vector<std::string>& keys,
                std::map<std::string, bool>& perms);
std::string offerMessage(const TeamForm& form);  // "staffOffer" from the hire form
std::string editMessage(int64_t id, const TeamForm& form);  // "staffEdit" from the edit form

// ---------------------------------------------------------------------------------------------
// The employee's panel (staff.cpp)
// ---------------------------------------------------------------------------------------------

struct StaffState {
    int tab = 0;
    int quitAsk = 0;
};
void staffPanel();
void drawStaff(ImDrawList* dl, Sheet& s, StaffState& st);
std::vector<std::string> staffTabs(const json::Value& shop);  // "shop", and "stock" when granted

// ---------------------------------------------------------------------------------------------
// The job board's tabs (tabs.cpp)
// ---------------------------------------------------------------------------------------------

struct BoardAsks {
    bool offersAsked = false;
    bool voucherAsked = false;
    int64_t quitSureJob = 0;
    ui::Field voucherWhy{"", false, 3, 600};
    bool voucherRules = false;
};
BoardAsks& boardAsks();
// What the business tab shows for the citizen's own business: a status text, a note, and
// whether the voucher application follows.
struct VoucherView {
    std::string body;  // a settled status's text
    std::string note;  // the chamber's remark, or a declined or closed status's text
    bool form = false;
};
VoucherView voucherView();
// A tap on button i (0 accept, 1 decline, 2 decline and block) of an offer.
void answerOffer(const json::Value& offer, int button);
void sendVoucher();  // "voucherApply", then "business"; the reason is emptied

}  // namespace game::business
