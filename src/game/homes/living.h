// Living in a home: decorate mode (the held piece, the selection and the decorate bar), the
// things panel, using placed furniture, room looks, the hardware store with its showroom and
// make panel, home music and the upstairs panel. UI thread only; the server decides every change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/json.h"
#include "game/core/pending.h"
#include "game/homes/homes.h"
#include "interface/colours.h"
#include "interface/field.h"
#include "interface/panels.h"

struct ImDrawList;
namespace world {
struct Person;
}

namespace game::homes {

// The piece being positioned: a floor piece's corner cell, or a wall piece's offset along its
// wall (x on the back wall, rot 0; y on the end wall, rot 1).
struct Held {
    int32_t id = 0;
    std::string item, finish;
    int32_t rot = 0, x = 0, y = 0;
    bool ok = false;
    std::string why;
};

// Decorate mode
bool decorateOn();
const std::optional<Held>& held();
void editHint(int mode);                // -1 toggles, 1 on, anything else off; own home only
void hold(const json::Value& piece);    // {"id", "item", "finish"}
void moveHeld(float x, float y);        // map-picture point
void validate();
void turn();
void sendPlace();
void dropHeld();                        // no held piece, preview hidden, room rebuilt
void resetDecorate();                   // entering a home: off, nothing held or selected
void placedArrived(int32_t id);         // "furni" put that id: the held piece is placed

// Using furniture
const Item* pieceAt(float x, float y, const std::function<bool(const Item&)>& filter);
bool opaqueAt(float x, float y, float sx, float sy, const world::Picture* pixels);
bool usable(const Item& piece);
void walkThen(const Item& piece, std::function<void()> action);
std::optional<world::Cell> pendingTarget();  // the waiting action's cell, if any
void forgetPending();
std::vector<decor::Display> displayPoints();

// Room look and layouts
void sendHomeSet(const std::string& key, const std::string& value);  // {"t":"homeSet",key:"value"}
void layoutChip(const std::string& id, std::string& pending);  // at once, or pending with furniture
void lookRow(ImDrawList* dl, Sheet& s, const json::Value& list, const std::string& current,
             const std::string& key);
void lookTapped(const json::Value& list, const std::string& current, const std::string& key, int index);
void themeRow(ImDrawList* dl, Sheet& s, const json::Value& list);
int themeSelected(const json::Value& list);  // the last theme matching wallpaper and floor, or -1
struct LayoutCards {
    int columns = 1;
    float width = 0, height = 0;  // units
};
LayoutCards layoutCards(float contentWidth);  // two columns only above 480 units
// Where the boxes [x0, y0, x1, y1] go in a w x h frame: scaled to fit and centred; scale 0
// when there is nothing to show.
struct PreviewFrame {
    float left = 0, top = 0, scale = 0, dx = 0, dy = 0;
};
PreviewFrame previewFrame(const std::vector<std::array<float, 4>>& boxes, float w, float h);

// The hardware store
struct Pack {
    int32_t n = 0;
    std::string label;  // "+10 · 40"
    int64_t cost = 0;   // coins, as the label shows them
    bool enabled = false;
};
struct MaterialRow {
    std::string id, name, subtitle;
    std::vector<Pack> packs;  // 10, 5, 1
};
const std::map<std::string, std::vector<std::string>>& aisleMaterials();
// The catalogue's materials in its order, only those of a non-empty filter, priced for coins.
std::vector<MaterialRow> materialRows(const std::vector<std::string>& filter, int64_t coins);
uint64_t buyMaterial(const std::string& id, int32_t n);  // the ticket
void buyRod();
ui::Colour materialColour(const std::string& id);  // 0xCCCCCC when unknown, opaque

// Panels opened from the decorate bar (openMake and openMusic are with the entry points below)
void openThings();
void openRoom();
std::vector<Tile> thingsTiles();  // the things panel's piece tiles, stockroom first

// A piece's detail, as the showroom and the make panel show it
// The top: a back button that clears item (false: the detail closed) and the piece large in its
// finish in `square`.
bool pieceDetailTop(ImDrawList* dl, Sheet& s, const std::string& back, std::string& item,
                    const std::string& finish, ui::Rect& square);
// The piece's finishes as chips named by label; a tap makes that finish the chosen one.
void finishChips(ImDrawList* dl, Sheet& s, const json::Value& piece, std::string& finish,
                 std::string (*label)(const json::Value&));
// A tapped tile (index from drawTiles) opens its piece's detail; true when one was.
bool openTile(const std::vector<Tile>& tiles, int tapped, std::string& item, std::string& finish);

// The showroom: ready-made pieces (no recipe, a price) by group or by name
struct ShowroomPanel {
    std::string item, finish;  // the piece in detail and its finish; no item: the list
    std::string group;         // the listed group; the first one when empty
    ui::Field search{"", false, 0, 40};
    int32_t shown = 48;        // tiles listed at most
};
struct ShowroomView {
    std::vector<std::string> groups;  // in order of first appearance
    std::vector<size_t> counts;       // pieces per group
    int selected = -1;                // the group chip marked; none while searching
    std::vector<const json::Value*> matches;
    std::string note;                 // "12 pieces", "3 found", "Nothing by that name"
    size_t visible = 0;               // tiles drawn: min(shown, matches)
    bool more = false;                // "Show more" is offered
};
std::pair<const json::Value*, bool> hasRecipe(const json::Value& piece);  // the member, set
std::vector<const json::Value*> showroomPieces();  // catalogue order
ShowroomView showroomView(ShowroomPanel& panel);   // picks the first group when none is set
void pickGroup(ShowroomPanel& panel, const std::string& group);  // clears the search, 48 shown
std::string priceText(const json::Value& piece);   // "5 TamberBucks" or "300 coins"
Price priceOfPiece(const json::Value& piece);      // as priceText shows it
bool affordable(const json::Value& piece, int64_t coins, int64_t tb);
uint64_t buyPiece(const std::string& item, const std::string& finish);  // the ticket

// The make panel: pieces with a recipe, and the fishing rod
struct MakePanel {
    std::string item, finish;  // the piece in detail and its finish; no item: the list
};
// What waits for its answer at the hardware store, each from its press until the answer (the
// price paid and a notice answer each too), through a sheet's close and reopening; sign-out
// drops them. Its button stays off meanwhile.
extern Pendings packBuying;   // packs by material: the material's count higher
extern Pendings pieceBuying;  // showroom pieces by piece: one more of the piece, or "crafted"
extern Pending making;        // a craft or rod: some material fewer, or "crafted"
void forgetHardware();        // sign-out: none of them awaited
bool hardwareHeld();          // some of them awaits its answer
int32_t haveMaterial(const std::string& id);           // held in the inventory, 0 when unknown
bool haveAll(const std::map<std::string, int32_t>& need);
std::map<std::string, int32_t> needOf(const json::Value& recipe);  // counts, 0 for non-numbers
std::string ingredientsText(const json::Value& recipe);  // "4 wood, 2 nails", document order
std::string shortNote(const std::map<std::string, int32_t>& need);  // "" when nothing is short
std::string finishLabel(const json::Value& finish);       // the name, " (+ paint)" with paint
std::vector<Tile> makeTiles();                            // one per craftable piece
const json::Value& rodRecipe();                           // "fishing" "rod" "recipe"
uint64_t sendCraft(const std::string& item, const std::string& finish);  // the ticket
uint64_t makeRod();                                                      // the ticket

// Home music: the server's "music" state, the listen choice, the panel and the bar
struct MusicPanel {
    int tab = 0;  // 0 radio, 1 video link
    ui::Field search{"", false, 0, 40};
    ui::Field link{"", false, 0, 200};
    json::Value stations;  // the last directory answer's "stations"
    std::string status;    // shown above the stations
};
const json::Value& musicState();  // null when nothing plays
bool readListen();                // read once per run from the data folder's "listen"
void writeListen(bool on);
void forgetListen();              // read the file again on next use (tests)
// The room's radio stream: the state's "url" for radio while listening, only http(s).
std::string roomStream(const json::Value& music, bool listening);
double videoStart(const json::Value& music, double serverMs);  // seconds; 0 without an "at"
float musicBarHeight(bool video, bool listening, float widthUnits);  // units
bool musicClosed();  // a visitor may not change the music here
std::string stationSubtitle(const json::Value& station);
std::string stationMessage(const json::Value& station);  // {"t":"music","kind":"radio",...}
std::string searchQuery(const std::string& text);        // "q=" + encoded text
std::string genreQuery(const std::string& genre);        // "tag=" + encoded lower-case genre
void radioQuery(const std::shared_ptr<MusicPanel>& panel, const std::string& query);
void onRadio(MusicPanel& panel, int status, const json::Value& answer);
void catchUpRoom();  // rebuilds the room when the renderer lost the home's furniture

// Upstairs
std::string upstairsTitle(const json::Value& message);  // the option card's title
void sendVisit(const std::string& to);


// Entry points composed in game/features.cpp and called by other features.
void onMusic(const json::Value& music);
void onCrafted(const json::Value&);
void onUpstairs(const json::Value&);
void pickLayout(std::function<void()> then);
bool clickShopCell(world::Cell cell);
void dottie();
void ken();
int workbench(const std::string& spot);  // -1: the spot is neither workbench nor showroom
bool decorating();
void dragTo(float x, float y);
void placeHere(float x, float y);
bool useAt(float x, float y);
void hud();
void musicBar(ImDrawList* dl);
void openMake();      // the workbench make panel
void openShowroom();  // the hardware store showroom
void openMusic();     // the home music panel
void visitPerson(const world::Person& figure);  // visit that citizen's apartment

}  // namespace game::homes
