// Player-run businesses: the records the server sends (the citizen's own business, the job held
// in another's shop, the job offers, the shop of the current place and the town's shop lots),
// the "business." wording, the shop panels and their routing by role, the chamber of commerce's
// request, the owner's staff section and the job board's business tabs. The server decides every
// outcome; these files keep its last word and send the citizen's intents. UI thread only.
//
// The shell's entry points (handlers, onInstance, shopType, chair, chamber, openPanel,
// offerCount, voucherTab, offersTab, decorThemes, forget) are declared at the end of this
// header, and game/features.cpp plugs them in; the document look-ups are in goods.h. The rest is
// what the business files share and what the tests reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/json.h"
#include "data/look.h"
#include "game/business/goods.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/pending.h"
#include "imgui.h"
#include "interface/colours.h"
#include "interface/field.h"
#include "interface/layers.h"
#include "network/net.h"
#include "world/map.h"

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
// The sends in a shop that wait for their answer, each from its press until the answer (a
// notice answers each too), through a sheet's close and reopening; sign-out drops them. Its
// buttons stay off meanwhile. A shop record, wherever the citizen is when it comes, reports each
// good's stock moved (stockMoved) from what the town last said of that shop, and the citizen's
// "look" a cut (kCutAnswer).
extern Pendings goodBuying;  // a visitor's Buy, by good: the good's stock lower, or its price paid
extern Pendings restocking;  // the owner's or an employee's restock, by good: its stock higher
extern Pending cutPaying;    // the barber's Pay: the citizen's hair, colour or beard changed, or
                             // the price paid
// The answer of a good's stock moving in one shop (its id): only a send made there waits for it.
std::string stockMoved(const std::string& shop, const std::string& good, bool up);
inline constexpr const char* kCutAnswer = "cut";
// After the citizen's own "look" replaced `before`: a change of hair, its colour or the beard
// is a cut (clothes worn meanwhile are not).
void onOwnLook(const data::Look& before);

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
int64_t supplyPct();  // supplyShare() truncated, saturated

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
// The visitor's sheet and the barber chair (visitor.cpp)
// ---------------------------------------------------------------------------------------------

struct VisitorRow {
    std::string id, title, detail;
    int64_t price = 0;     // coins, as the title shows them
    bool enabled = false;  // open, and at least one in stock
};
std::string visitorSubtitle(const json::Value& shop);  // owner and kind, then open or closed
std::string crewNote(const json::Value& shop);         // "" without staff
std::vector<VisitorRow> visitorRows(const json::Value& shop);

struct ChairCost {
    int count = 0;       // services changed
    int64_t total = 0;   // coins
    bool customer = true;  // pays the shop's prices; owner and staff pay the supply share
};
double supplyShare();  // the document's "barber"."supplyPct" (a bool 0 or 1), else 25
std::map<std::string, int64_t> servicePrices(const json::Value& shop);
int64_t staffShare(int64_t price, double pct);  // price x pct / 100, rounded, at least 1
ChairCost chairCost(const json::Value& shop, const data::Look& trial, const data::Look& mine);
std::string cutMessage(const data::Look& trial);  // "barberCut"

// ---------------------------------------------------------------------------------------------
// Goods, litter and the sign inside a shop (inside.cpp)
// ---------------------------------------------------------------------------------------------

struct Place {
    float u = 0, v = 0, z = 0;
};
// Display places a furnished shop's goods take, the first of its pieces' in id order: each
// shown place is a picture drawn every frame and blended with every prop in front of it.
inline constexpr size_t kMaxPlaces = 128;
// The display places: the placed furniture's in a furnished shop (up to kMaxPlaces, with a log
// line past them), else the map's "displays". A furnished shop's are made again only when its
// pieces, the catalogue or the room's corner changed; the list stays valid until the next call.
const std::vector<Place>& displays(const json::Value& mapDoc);
int litterCount(size_t places, const json::Value& tidy);  // pieces shown at that tidiness
// For each good, the display places that show it (places dealt to the goods in turn, a share
// of them by stock against fullAt, at least one while any is in stock).
std::vector<std::vector<size_t>> goodsShown(size_t places, const json::Value& goods,
                                            int64_t fullAt);
bool maySweep(const json::Value& shop);  // the owner, or staff with "sweep"

// ---------------------------------------------------------------------------------------------
// Shop fronts and signs on the town's lots (lots.cpp)
// ---------------------------------------------------------------------------------------------

// A front picture, one per file for the run: empty until it has arrived.
struct FrontPic {
    plat::Tex tex;
    world::Picture pixels;  // kept: the prop points at it
    bool loading = false;
    bool ready = false;
};
// A wall or awning choice of a lot: its picture and the corner the choice gives it.
struct FrontChoice {
    FrontPic* pic = nullptr;
    int32_t atX = 0, atY = 0;
};
using PictureLoader = std::function<void(const std::string& path, const std::string& version,
                                         net::PictureCallback callback)>;
PictureLoader& frontLoader();  // net::picture; tests put a fake in
// The lot's "fronts" entry's choice of that kind ("walls", "awnings"); asks for its picture
// once; no picture when the lot offers no such choice.
FrontChoice frontPic(const json::Value& entry, const std::string& kind, const std::string& choice);
void forgetLots(bool props);  // the next frame rebuilds; props: also the built list
// Shops read from the lots list at a rebuild, far above the town's lots: the rest are not
// shown, with a log line.
inline constexpr size_t kMaxShopLots = 1000;
std::vector<world::Prop>& lotProps();

struct SignValues {
    bool faceU = false;
    float rectU0 = 0, rectU1 = 0, rectV1 = 0, width = 0, s0 = 0, s1 = 0;
    float w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    std::string name;  // in capitals
    bool open = false;
    ui::Colour board = 0;
    float slant = 0;
};
SignValues signValues(const json::Value& lot, const json::Value& shop);
world::Prop signProp(const std::shared_ptr<world::Map>& map, const json::Value& lot,
                     const json::Value& shop, const world::Prop& base);
void drawSign(const SignValues& v, const world::Map* map, ImDrawList* dl, float k, float ox,
              float oy, float alpha);
// The text fitted into the box whose left end is at.x and middle at.y, outlined (the outline
// fading with the colour's alpha), sheared by slant along the wall; the size used.
float slantText(ImDrawList* dl, const std::string& text, ImVec2 at, float width, float height,
                float slant, ui::Colour colour);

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


// Entry points composed in game/features.cpp and called by other features.
void onBusiness(const json::Value&);
void onShop(const json::Value&);
void onLots(const json::Value&);
void onInstance(world::Map* map, const json::Value&);
void buildLots();
void pics(Pics& pics, double t, double now);
std::string shopType();
void chair();
void forget();  // sign-out: no records, and the job board's tabs ask again
void chamber();
void openPanel();
const json::Value& decorThemes();  // homes: the shop look themes
bool sweepAt(float x, float y);
int offerCount();                          // shop-work offers of the last "business" message
void voucherTab(ImDrawList* dl, Sheet& s);  // the job board's business tab
void offersTab(ImDrawList* dl, Sheet& s);   // the job board's shop-work tab

}  // namespace game::business
