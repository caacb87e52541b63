// Profiles: the citizen card of citizens and townsfolk (openers, answers, the sheet and its
// actions), its drawing and the small picture machinery (banners, ribbons and emblems as lists
// of coloured rectangles), the card editor, the Ribbon Book with its ribbon pictures and detail,
// and clubs with the emblems their founders draw. The server owns every card, ribbon and club;
// these files keep its last answers and send the citizen's intents. UI thread only.
//
// Sections: card (card.cpp), pictures and card drawing (drawing.cpp), editor (editor.cpp),
// ribbons and the Book (ribbons.cpp), ribbon pictures (ribbon_pics.cpp), detail (detail.cpp),
// clubs (clubs.cpp), emblems (emblems.cpp).
//
// The shell's entry points (handlers, openId, openNpc, openBook, clubs, hasCharacter, forget)
// are declared at the end of this header, and game/features.cpp plugs them in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/json.h"
#include "game/core/helpers.h"
#include "interface/field.h"
#include "interface/layers.h"

struct ImDrawList;

namespace game {
struct Sheet;
}

namespace game::profile {

// ---------------------------------------------------------------------------------------------
// Card (card.cpp)
// ---------------------------------------------------------------------------------------------

std::string& cardKey();       // "id:" + id or "npc:" + townsperson id; "" when no card is open
json::Value& shownCard();     // the record the card sheet draws; null while it waits
json::Value& editSource();    // the last "card" answer received since the editor opened
bool& editorOpen();

const json::Value& doc();       // the "profile" document
const json::Value& cardsDoc();  // its "cards"
std::string text(const std::string& key);  // its "text" at key, else ""

void openKey(const std::string& key, const std::string& request);

// One action of the card sheet, as a pure description.
enum class ActionDo {
    edit, book, friendAsk, friendAccept, none, trade, wave, postcard, gift, visit, unfriend,
    report, police, seeAll
};
struct CardAction {
    std::string label;
    int kind = 1;  // 0 green, 1 cream
    bool enabled = true;
    ActionDo what = ActionDo::none;
};
struct ActionContext {
    int32_t myId = 0;
    bool here = false;    // the card's citizen is on this map
    bool staff = false;
    bool post = false;    // the tour has reached "post"
    bool done = false;    // ... and "done"
};
std::vector<CardAction> cardActions(const json::Value& card, const ActionContext& c);
void runAction(ActionDo what, int32_t id, const std::string& name);
void visitCitizen(int32_t id, const std::string& name);

// ---------------------------------------------------------------------------------------------
// Pictures and card drawing (drawing.cpp)
// ---------------------------------------------------------------------------------------------

struct PicRect {
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t colour = 0;  // packed, red in the low byte
};
using Picture = std::vector<PicRect>;
using BannerPic = Picture;  // 96 x 32
using RibbonPic = Picture;  // 72 x 24
using EmblemPic = Picture;  // 20 x 20

// The screen rectangles drawRects fills for a picture scaled into `into`.
std::vector<ui::Rect> screenRects(const Picture& pic, const ui::Rect& into, float canvasW,
                                  float canvasH);
void drawRects(ImDrawList* dl, const Picture& pic, const ui::Rect& into, float canvasW,
               float canvasH);
const BannerPic& drawBanner(const std::string& bannerId);
void drawFrame(ImDrawList* dl, const json::Value& card, const ui::Rect& box, uint32_t accent);
uint32_t frameColour(const std::string& frame, uint32_t accent);
const json::Value* findById(const json::Value& array, const std::string& id);
uint32_t packedColour(const std::string& text);  // "#RRGGBB" to opaque packed; short: grey
int32_t rgbOf(const std::string& text);          // "#RRGGBB" to 0xRRGGBB; short: 0x888888
std::string dateText(double ms);                 // "March 5, 2024" in local time
std::string fillText(std::string text, const TextMap& values);
bool shown(const json::Value& show, const char* section);
void addFact(std::string& line, const std::string& part);
std::string factsLine(const json::Value& card, bool own);
uint32_t accentColour(const json::Value& card);
std::string aboutThemHeading();  // "aboutMe" less its last two characters, then "them"
void drawCard(ImDrawList* dl, Sheet& s, const json::Value& card, bool preview);
const json::Value* drawnCard();  // the record the last drawCard read (null: none yet)

// ---------------------------------------------------------------------------------------------
// Card editor (editor.cpp)
// ---------------------------------------------------------------------------------------------

void openEditor();
void setText(json::Value& object, const char* key, const std::string& value);
std::string cardSaveText(const std::string& bio, const std::string& status,
                         const json::Value& card);
bool entryOpen(const json::Value& entry);  // "open" unless false or 0

// ---------------------------------------------------------------------------------------------
// Ribbons and the Book (ribbons.cpp)
// ---------------------------------------------------------------------------------------------

const json::Value& ribbonsDoc();
const json::Value* findRibbon(const std::string& id);
const json::Value* findCategory(const std::string& id);
std::vector<std::string> knownRibbons(const json::Value& record);
json::Value& myRibbons();
void openBookPanel(bool other);
std::string bookSummary(const json::Value& ribbons);  // "12 of 40 ribbons · Rank 3"
// The chips' category ids in chip order (after "All", "Earned", "To earn").
std::vector<std::string> chipCategories(const json::Value& ribbons);
// A section's ids for the chip selected, in the order of "live".
std::vector<std::string> sectionIds(const json::Value& ribbons, const std::string& category,
                                    int chip, const json::Value& earned);
std::string slotId(const json::Value& ribbons, int slot);  // "pins"[slot] or ""
double progressShare(double have, double need);  // the progress fill's share of its track, 0..1
int pinnedSlot(const json::Value& ribbons, const std::string& id);  // last index, else -1
void sendPin(int slot, const std::string& id);
void sendUnpin(int slot);

// ---------------------------------------------------------------------------------------------
// Ribbon pictures (ribbon_pics.cpp)
// ---------------------------------------------------------------------------------------------

struct RarityStyle {
    int32_t border = 0, inner = 0, outer = 0;  // 0xRRGGBB
    int pips = 0;
};
struct RibbonIcon {
    const char* name;
    const char* rows[12];
};
const RibbonIcon* ribbonIcons();  // the 21 icons
inline constexpr int kRibbonIcons = 21;
const RibbonPic& drawRibbon(const json::Value* def, bool dimmed, bool hidden);
RarityStyle rarityStyle(const std::string& word);
int32_t hexColour(const std::string& text);
uint32_t shade(int32_t rgb, float factor);
uint32_t packed(int32_t rgb);  // 0xRRGGBB to opaque packed
void drawRibbonAt(ImDrawList* dl, const std::string& id, const ui::Rect& r, bool dimmed);
void ribbonRow(ImDrawList* dl, Sheet& s, const std::vector<std::string>& ids, bool large,
               const std::function<void(const std::string&)>& tap);

// ---------------------------------------------------------------------------------------------
// Detail (detail.cpp)
// ---------------------------------------------------------------------------------------------

void detail(const std::string& id, double earnedAt);
std::string ribbonStats(const std::string& id);

// ---------------------------------------------------------------------------------------------
// Clubs (clubs.cpp) and emblems (emblems.cpp)
// ---------------------------------------------------------------------------------------------

struct ClubForm {
    ui::Field nameField{"", false, 1, 24};
    ui::Field mottoField{"", false, 0, 60};
    std::string joinRule = "request";
    std::string back = "shield";
    std::vector<int> pixels = std::vector<int>(256, 0);
    int colour = 3;
    int tool = 0;  // 0 Pencil, 1 Fill, 2 Rubber
    bool mirror = false;
};

const json::Value& clubsDoc();
json::Value& myClubs();
json::Value& clubListing();
json::Value& shownClub();
void sendClub(const std::string& type, const std::vector<std::pair<std::string, int32_t>>& ints,
              const std::vector<std::pair<std::string, std::string>>& strings, int yes);
std::string joinRuleName(const std::string& rule);
// The Browse row's button: none for "invite"; else "Asked", "Join" or "Ask to join".
struct BrowseButton {
    bool shown = false;
    std::string label;
    bool enabled = false;
};
BrowseButton browseButton(const json::Value& club, const json::Value& mine);
// A member row's buttons on a club page: labels in order.
std::vector<std::string> memberButtons(const std::string& myRole, const std::string& theirRole,
                                       bool isMe);
void drawClubPage(ImDrawList* dl, Sheet& s);
void sendClubStart(const ClubForm& form);

std::string emblemHex(const std::vector<int>& pixels);
std::vector<int> emblemPixels(const std::string& text);
std::vector<uint8_t> emblemBack(const std::string& back, int n, int inset);
uint32_t paletteColour(int index);
// Cached by the back's shape and the emblem's first 256 characters; the reference is valid
// until the next call.
const EmblemPic& drawEmblem(const std::string& emblem, const std::string& back);
std::string_view emblemCut(std::string_view emblem);  // the part that is drawn
std::string_view backShape(std::string_view back);    // "round", "pennant", "shield", "square"
void drawEmblemAt(ImDrawList* dl, const std::string& emblem, const std::string& back,
                  const ui::Rect& r);
std::function<void(ImDrawList*, const ui::Rect&)> emblemIcon(const json::Value& club);
void paintCell(ClubForm& form, int column, int row, bool pressedNow);
void floodFill(std::vector<int>& pixels, int column, int row, int colour);
void emblemEditor(ImDrawList* dl, Sheet& s, ClubForm& form);
// The editor's tool chips: 0-2 tools, 3 mirror, 4 clear.
void toolChip(ClubForm& form, int chip);
void pickColour(ClubForm& form, int index);


// Entry points composed in game/features.cpp and called by other features.
void onProfile(const json::Value&);
void onCard(const json::Value&);
void onRibbons(const json::Value&);
void onRibbonEarned(const json::Value&);
void onRibbonRank(const json::Value&);
void onClubRibbon(const json::Value&);
void onClubMine(const json::Value&);
void onClubList(const json::Value&);
void onClubPage(const json::Value&);
void openId(int32_t id);
void openNpc(const std::string& id);
void openBook();
void clubs(int tab);
void forget();  // sign-out: no card, ribbons or club answers for the next citizen
bool hasCharacter(const std::string& id);

}  // namespace game::profile
