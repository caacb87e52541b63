// The tour's chapters: start() throws the pending steps away and queues the one chapter that
// belongs to the citizen's stage in the current place; the script state below carries the
// progress that must outlive a change of place (until sign-out).
//   [SECTION] Script state and the features the tour drives
//   [SECTION] Helpers          providers of lines and cells
//   [SECTION] First chapters   closet, store, city hall, post office, safety walk
//   [SECTION] Later chapters   home, hardware store, pets, jobs, bank, chamber, farewell
//   [SECTION] Branch choice    start, mailClosed, cardPosted
#include <set>

#include "game/bank/bank.h"
#include "game/core/toasts.h"
#include "game/homes/homes.h"
#include "game/homes/living.h"
#include "game/jobs/jobs.h"
#include "game/mail/mail.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/tour/plug.h"
#include "game/tour/script.h"
#include "game/tour/steps.h"
#include "game/town/walk.h"
#include "game/wardrobe/counter.h"
#include "game/wardrobe/creator.h"
#include "world/path.h"
#include "world/person.h"

namespace game::tutorial {

// ---------------------------------------------------------------------------------------------
// [SECTION] Script state and the features the tour drives
// ---------------------------------------------------------------------------------------------

namespace {

// Picks and queues the tour chapter for the citizen's stage and place, and keeps the progress that
// must survive a change of place. start() closes the tour's talk, throws the steps away and clears
// the marks, then on a tour map or a home lets runChapter queue the first chapter whose stage and
// map match; with no match the guide is removed. Chapters read the Script flags and phases and set
// them from their steps, while mailClosed and cardPosted change them from mail events and may
// queue steps or rerun start(). The features table routes the homes, jobs, bank and mail calls and
// can be replaced until resetScript restores it.
struct Script {
    std::string postPhase;  // "", "boxes" (greeted), "desk" (thanked)
    std::string homePhase;  // "", "pick", "settled"
    bool signedFlag = false, cardPostedFlag = false, mayorMet = false, chamberedFlag = false,
         postThanked = false, welcomeShown = false;
};
// Reset to defaults by both resetScript() and forget().
Script script;

Features defaults() {
    Features f;
    f.isMine = [] { return homes::isMine(); };
    f.current = [] { return homes::current(); };
    f.pickLayout = [](std::function<void()> then) { homes::pickLayout(std::move(then)); };
    f.openBoard = [](std::function<void()> closed) { jobs::openBoard(true, std::move(closed)); };
    f.openBank = [](std::function<void()> closed) { bank::open(std::move(closed)); };
    f.guideGift = [] { return mail::guideGift(); };
    f.openMailbox = [] { mail::open(); };
    return f;
}

}  // namespace

// Built once on first use; whatever is assigned through this reference stays until resetScript()
// puts the defaults back.
Features& features() {
    static Features f = defaults();
    return f;
}

// Unlike forget(), this keeps the queued steps but restores the features table.
void resetScript() {
    script = Script{};
    clearPetActed();
    features() = defaults();
}

// Unlike resetScript(), this also empties the step lists and bumps the generation, but keeps any
// replaced features.
void forget() {
    script = Script{};
    clearPetActed();
    resetSteps();
}

bool holdsCitizen() {
    const Script& s = script;
    // True while any phase or flag is set or any step, queued or background, is still held.
    return !s.postPhase.empty() || !s.homePhase.empty() || s.signedFlag || s.cardPostedFlag ||
           s.mayorMet || s.chamberedFlag || s.postThanked || s.welcomeShown || petActedSet() ||
           queuedSteps() > 0 || backgroundSteps() > 0;
}

void setSigned() { script.signedFlag = true; }
const std::string& postPhase() { return script.postPhase; }
bool mayorMet() { return script.mayorMet; }

// ---------------------------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------------------------

namespace {

using world::Cell;

// The key pointer is kept, so these providers are only given string literals; each lookup happens
// when a step runs, on whatever map is current then.
LinesFn lines(const char* key) {
    return [key] { return texts(key); };
}
LinesFn filled(const char* key) {
    return [key] { return filledTexts(key); };
}
CellsFn doors(const char* id) {
    return [id] { return doorCells(id); };
}
CellsFn spots(const char* id) {
    return [id] { return spotCells(id); };
}
CellsFn one(Cell c) {
    return [c] { return std::vector<Cell>{c}; };
}
CellFn point(const char* name) {
    return [name] { return guidePoint(name); };
}
CellFn door(const char* id) {
    return [id] { return doorCell(id); };
}

// Expects state.map to be set, as raw and rawPoint do; start() returns before any chapter runs
// without a map.
const std::string& mapName() { return state.map->name; }
bool guideShown() { return state.guide.has_value(); }
// The nearest walkable cell to base moved by (dc, dr); the fallback when there is none.
Cell freeNear(Cell base, int32_t dc, int32_t dr, Cell fallback) {
    const Cell c = shifted(base, dc, dr);
    return freeCellNear(c.col, c.row, fallback);
}
const json::Value& raw(const char* key) { return state.map->doc.get(key); }
Cell rawPoint(const char* object, const char* name) { return cellFrom(raw(object).get(name)); }

void queue(std::vector<Step> list) {
    for (Step& s : list) enqueueStep(std::move(s));
}

// A bool is read as it is, a number counts when nonzero, and anything else is false.
bool flagOf(const json::Value& v) {
    if (v.kind == json::KindBool) return v.boolean;
    if (v.kind == json::KindNumber) return v.number != 0;
    return false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] First chapters
// ---------------------------------------------------------------------------------------------

void greetInCloset() {
    // appear takes its cell now, while point() looks up the greet and wait cells only when those
    // walks begin.
    queue({appear(guidePoint("enter"), "dl"), walk(point("greet"), ""), talk(lines("tutorial.greet")),
           walk(point("wait"), ""), faceDidev(), mark(doors("shop")),
           note("tutorial.follow", false, 3200)});
}

void storeInCentral(Cell m) {
    // The guide appears at the nearest free cell two columns back and two rows on from the
    // citizen, or on the citizen's own cell when none is free.
    queue({appear(freeNear(m, -2, 2, m), "dr"), walk(point("store"), ""),
           together("tutorial.store"), mark(spots("shop")), note("tutorial.browse", false, 5000)});
}

void walkInCentral() {
    // A guide left over from the store chapter is kept; a fresh one appears only when none is out.
    if (!guideShown()) enqueueStep(appear(guidePoint("store"), "dl"));
    queue({together("tutorial.storeDone"), mark(doors("cityhall")),
           note("tutorial.follow", false, 3200), walk(point("door"), ""),
           walk(point("cityhall"), ""), faceDidev()});
}

void cityhall() {
    const Cell d = cellFrom(raw("mayor_door"));
    enqueueStep(appear(guidePoint("start"), "ul"));
    // mayorMet lives in the script, so coming back to city hall skips the whole meeting.
    if (!script.mayorMet) {
        // Example: with the mayor's door at (10, 4) the meeting cell is (10, 10) and the guide
        // stops at (6, 9).
        const Cell meet = shifted(d, 0, 6);
        // The all() step lets xu walk in, lucian follow 700 ms later and the citizen approach at
        // the same time; the dialogue waits until all three are done.
        queue({mark(one(meet)), note("tutorial.meetMayor", false, 4500),
               walk(shifted(d, -4, 5), ""), faceDidev(), guest("xu", d, "dl"),
               all({seq({walk(shifted(d, -2, 2), "xu"), turn("xu", "dl")}),
                    seq({wait(700), guest("lucian", d, "dl"), walk(shifted(d, 2, 2), "lucian"),
                         turn("lucian", "dl")}),
                    near(meet, 2)}),
               unmark(), together("tutorial.mayor"), now([] { script.mayorMet = true; }),
               now([d] {
                   // Runs in the background so the guests walk back and disappear while the guide
                   // goes on to the board.
                   runInBackground(seq({walk(d, "xu"), dropGuestStep("xu")}));
                   runInBackground(seq({walk(d, "lucian"), dropGuestStep("lucian")}));
               })});
    }
    queue({walk(point("board"), ""), talk(lines("tutorial.cityhall")), mark(spots("rules")),
           note("tutorial.readRules", false, 5000)});
}

void postInCityhall() {
    // The farewell plays once per signing and only when the guide is present; without the guide
    // the flag stays set.
    if (guideShown() && script.signedFlag) {
        script.signedFlag = false;
        const Cell d = cellFrom(raw("mayor_door"));
        queue({talk(lines("tutorial.farewell")), walk(d, "")});
    }
    queue({vanish(), mark(doors("out"))});
}

void postInCentral() {
    state.guide.reset();
    queue({mark(doors("post")), note("tutorial.toPost", true, 5200)});
}

void postInPost() {
    state.guide.reset();
    // After the thank-you only the desk is marked; the clerk's greeting is not repeated.
    if (script.postPhase == "desk") {
        queue({mark(spots("desk")), note("tutorial.post.desk", false, 5000)});
        return;
    }
    queue({speakStep("mabel", filled("tutorial.post.greet")),
           now([] { script.postPhase = "boxes"; }), mark(spots("boxes")),
           note("tutorial.post.boxes", false, 5000)});
}

void safetyInPost() {
    state.guide.reset();
    // The post phase ends here, and a posted card earns the clerk's closing line just once because
    // its flag is cleared.
    script.postPhase.clear();
    if (script.cardPostedFlag) {
        script.cardPostedFlag = false;
        enqueueStep(speakStep("mabel", lines("tutorial.post.done")));
    }
    enqueueStep(mark(doors("out")));
}

void safetyInCentral(Cell m) {
    // Cells come from the map's safety object; only haith is dropped at the end, after walking to
    // the police door.
    const Cell me = rawPoint("safety", "me");
    queue({guest("haith", rawPoint("safety", "haith"), "dl"),
           guest("bell", rawPoint("safety", "bell"), "dl"),
           guest("hayes", rawPoint("safety", "hayes"), "dl"),
           appear(freeNear(m, -1, -2, m), "ul"),
           talk(filled("tutorial.safety.outside")), mark(one(me)),
           note("tutorial.safety.toPolice", false, 5000),
           all({walk(rawPoint("safety", "didev"), ""), near(me, 1)}), unmark(),
           together("tutorial.safety.meet"), mark(doors("police")),
           note("tutorial.safety.goIn", false, 5000), walk(door("police"), "haith"),
           dropGuestStep("haith")});
}

void safetyInJail() {
    const Cell me = rawPoint("tour", "me");
    queue({appear(rawPoint("tour", "didev"), "ur"), guest("haith", rawPoint("tour", "haith"), "dr"),
           walk(rawPoint("tour", "bars"), "haith"), turn("haith", "dl"), mark(one(me)),
           note("tutorial.safety.cells", false, 4500), near(me, 2), unmark(),
           together("tutorial.safety.tour"), mark(doors("out")),
           note("tutorial.safety.leave", false, 5000)});
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Later chapters
// ---------------------------------------------------------------------------------------------

void homeInCentral(Cell m) {
    // The same search as freeNear but on the stage's walk grid; with no free cell within 6 rings
    // the post-front spawn is used.
    const world::Grid& grid = state.map->walkGrid(state.tourStage, false);
    Cell at;
    const Cell n = searchable(shifted(m, 2, -1));
    if (auto open = world::nearestWalkable(grid, n.col, n.row, 6))
        at = *open;
    else
        at = rawPoint("spawns", "post-front");
    queue({appear(at, "ul"), talk(filled("tutorial.home.outside")), mark(doors("apartments")),
           note("tutorial.home.toApartments", false, 5000), walk(door("apartments"), ""),
           faceDidev()});
}

void homeInLobby() {
    queue({appear(guidePoint("desk"), "ur"), together("tutorial.home.lobby"), mark(doors("up")),
           note("tutorial.home.upstairs", false, 4500), walk(point("stairs"), ""), faceDidev()});
}

void homeInOwnHome() {
    // The guide is placed beside the door unless it is already out and the home is settled.
    if (!guideShown() || script.homePhase != "settled")
        enqueueStep(appear(besideDoor(), "dl"));
    // Only a home whose choose flag is set and not yet settled asks for a layout; the callback
    // only records settled, so the settled talk and the homed report come on a later run of this
    // chapter.
    if (flagOf(features().current().get("choose")) && script.homePhase != "settled") {
        script.homePhase = "pick";
        queue({talk(lines("tutorial.home.inside")), now([] {
                   features().pickLayout([] { script.homePhase = "settled"; });
               })});
        return;
    }
    script.homePhase = "settled";
    queue({talk(filled("tutorial.home.settled")), now([] { report("homed"); })});
}

void chairInOwnHome() {
    // Acts at once rather than through the queue: the guide appears if missing and faces the
    // citizen, and no step is queued.
    if (!guideShown()) spawnGuide(besideDoor(), "dl");
    faceMe(*state.guide);
    toast(text("tutorial.home.chair"), 0, 6500);
}

void kenInOwnHome() {
    if (!guideShown()) enqueueStep(appear(besideDoor(), "dl"));
    queue({talk(filled("tutorial.home.placed")), mark(doors("out")),
           note("tutorial.ken.downstairs", false, 4500), walk(door("out"), ""), vanish()});
}

void kenInLobby() {
    const json::Value& stairs = raw("spawns").get("stairs");
    // Next to the stairs spawn when the map has one, otherwise at the guide's stairs point.
    const Cell at = stairs.kind != json::KindNull ? shifted(cellFrom(stairs), 1, 1)
                                                   : guidePoint("stairs");
    queue({appear(at, "dl"), mark(doors("out")), note("tutorial.ken.downstairs", false, 4500),
           walk(door("out"), ""), vanish()});
}

// The guide walks ahead from beside the citizen to a door of the town centre.
void toDoorInCentral(Cell at, const char* facing, const char* lineKey, const char* doorId,
                     const char* noteKey) {
    queue({appear(at, facing), talk(lines(lineKey)), mark(doors(doorId)),
           note(noteKey, false, 5000), walk(door(doorId), ""), faceDidev()});
}

// The guide leads the citizen out of an interior and is gone.
void leaveBy(Cell at, const char* facing, const char* noteKey) {
    if (!guideShown()) enqueueStep(appear(at, facing));
    queue({mark(doors("out")), note(noteKey, false, 4500), walk(door("out"), ""), vanish()});
}

void kenInHardware() {
    const Cell f = rawPoint("spawns", "front");
    queue({appear(freeNear(f, -2, -1, f), "ul"), together("tutorial.ken.inside"),
           now([] { report("kenned"); })});
}

void petsInPetstore() {
    const Cell me = rawPoint("didev", "me");
    // The bare lambda in this list is a step that holds the queue until petActed() is called; a
    // 1.6 s pause follows before the closing dialogue.
    queue({appear(rawPoint("didev", "enter"), "ul"), mark(one(me)),
           note("tutorial.pets.toPets", false, 3000),
           all({walk(rawPoint("didev", "counter"), ""), near(me, 2)}), unmark(),
           together("tutorial.pets.inside"), now([] {
               // Cleared just before that wait, so only an action after the dialogue counts.
               clearPetActed();
               toast(text("tutorial.pets.hello"), 0, 8000);
           }),
           [] { return petActedSet(); }, wait(1600), together("tutorial.pets.after"),
           now([] { report("petted"); })});
}

void jobsInCentral(Cell m) {
    // Computed now and captured by the mark; with no jobs spot only the outside talk is queued.
    const std::vector<Cell> j = spotCells("jobs");
    queue({appear(freeNear(m, -2, 0, m), "dr"), talk(filled("tutorial.jobs.outside"))});
    if (j.empty()) return;
    // The guide stops two columns before the first cell while the citizen has to come within 2 of
    // the second, or of the first when there is only one.
    const Cell a = j[0], b = j.size() > 1 ? j[1] : j[0];
    queue({mark([j] { return j; }), note("tutorial.jobs.toBoard", false, 5000),
           all({walk(shifted(a, -2, 0), ""), near(b, 2)}), unmark(),
           together("tutorial.jobs.board"), now([] {
               toast(text("tutorial.jobs.look"), 0, 5000);
               features().openBoard([] {
                   // The report counts only if the stage is still jobs when the board closes.
                   if (state.tourStage == "jobs") report("jobbed");
               });
           })});
}

void bankInBank() {
    const Cell me = rawPoint("didev", "me");
    queue({appear(rawPoint("didev", "enter"), "ul"), mark(one(me)),
           all({walk(rawPoint("didev", "counter"), ""), near(me, 2)}), unmark(),
           together("tutorial.bank.inside"), now([] {
               toast(text("tutorial.bank.look"), 0, 5000);
               // The current generation is kept so the callback can see whether start() or another
               // reset ran while the bank was open.
               const int32_t g = generation();
               features().openBank([g] {
                   // A stage change or restart since then means these steps would belong to a
                   // different chapter, so nothing is queued.
                   if (state.tourStage != "bank" || generation() != g) return;
                   queue({together("tutorial.bank.after"), now([] { report("banked"); })});
               });
           })});
}

void businessInCentral(Cell m) {
    queue({appear(freeNear(m, 1, 2, m), "dl"), mark(doors("chamber")),
           note("tutorial.business.toChamber", false, 5000), walk(door("chamber"), ""),
           faceDidev()});
}

void businessInChamber() {
    const Cell f = rawPoint("spawns", "front");
    const std::vector<Cell> desk = spotCells("desk");
    // The middle desk cell, for example index 2 of five; the front spawn when the chamber has no
    // desk.
    const Cell p = desk.empty() ? f : desk[desk.size() / 2];
    queue({appear(freeNear(f, -2, 0, f), "ul"), mark(one(p)),
           all({walk(shifted(p, -2, 1), ""), near(p, 2)}), unmark(),
           together("tutorial.business.inside"), now([] {
               script.chamberedFlag = true;
               report("chambered");
           })});
}

void farewellInCentral(Cell m) {
    // Cleared as the farewell is queued, so a later run on central in the done stage goes to
    // doneInCentral instead.
    script.chamberedFlag = false;
    queue({appear(freeNear(m, 2, 0, m), "dl"), talk(filled("tutorial.safety.farewell")),
           note("tutorial.safety.welcome", true, 4500), walk(shifted(m, 1, 12), ""), vanish()});
}

void thanksInPost() {
    // Both are cleared first so this chapter runs once; its postThanked step then unlocks the
    // welcome toast on central.
    script.cardPostedFlag = false;
    script.postPhase.clear();
    queue({speakStep("mabel", lines("tutorial.post.done")), now([] { script.postThanked = true; }),
           mark(doors("out"))});
}

void doneInCentral() {
    state.guide.reset();
    // The welcome shows once, and only after the clerk's thanks.
    if (script.postThanked && !script.welcomeShown) {
        script.welcomeShown = true;
        toast(text("tutorial.welcome"), 1, 4500);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Branch choice
// ---------------------------------------------------------------------------------------------

bool tourMap(const std::string& name) {
    // Maps besides homes where start() runs a chapter; on any other map the guide is left as it
    // was.
    static const std::set<std::string> maps = {"closet",   "central", "cityhall", "post",
                                               "apartments", "hardware", "petstore", "jail",
                                               "bank",     "chamber"};
    return maps.count(name) > 0;
}

}  // namespace

bool runChapter(const std::string& stage, const std::string& map, bool ownHome) {
    // Needs state.map; the front and counter cells are read up front even when the chosen chapter
    // uses neither.
    const Cell m = myPos();
    const auto at = [&](const char* s, const char* place) { return stage == s && map == place; };
    const auto home = [&](const char* s) { return stage == s && ownHome; };
    const Cell front = rawPoint("spawns", "front");
    const Cell counter = rawPoint("didev", "counter");

    // The first matching branch wins, so the done branches gated by chamberedFlag or
    // cardPostedFlag must stay ahead of the plain done-on-central one; home() ignores the map name
    // and needs only the citizen's own home.
    if (at("create", "closet")) {
        state.guide.reset();
        openCreator(false);
    } else if (at("greet", "closet")) greetInCloset();
    else if (at("store", "central")) storeInCentral(m);
    else if (at("walk", "central")) walkInCentral();
    else if (at("cityhall", "cityhall")) cityhall();
    else if (at("post", "cityhall")) postInCityhall();
    else if (at("post", "central")) postInCentral();
    else if (at("post", "post")) postInPost();
    else if (at("safety", "post")) safetyInPost();
    else if (at("home", "central")) homeInCentral(m);
    else if (at("home", "apartments")) homeInLobby();
    else if (home("home")) homeInOwnHome();
    else if (home("chair")) chairInOwnHome();
    else if (home("ken")) kenInOwnHome();
    else if (at("ken", "apartments")) kenInLobby();
    else if (at("ken", "central"))
        toDoorInCentral(freeNear(m, 2, 1, m), "dr", "tutorial.ken.outside",
                        "hardware", "tutorial.ken.toKen");
    else if (at("ken", "hardware")) kenInHardware();
    else if (at("pets", "hardware")) leaveBy(front, "ul", "tutorial.ken.out");
    else if (at("pets", "central"))
        toDoorInCentral(freeNear(m, 2, 1, m), "dr", "tutorial.pets.outside",
                        "petstore", "tutorial.pets.toPets");
    else if (at("pets", "petstore")) petsInPetstore();
    else if (at("jobs", "petstore")) leaveBy(counter, "dl", "tutorial.pets.out");
    else if (at("safety", "central")) safetyInCentral(m);
    else if (at("safety", "jail")) safetyInJail();
    else if (at("jobs", "central")) jobsInCentral(m);
    else if (at("bank", "central")) {
        if (!guideShown()) enqueueStep(appear(freeNear(m, -2, 0, m), "dl"));
        queue({talk(lines("tutorial.bank.outside")), mark(doors("bank")),
               note("tutorial.bank.toBank", false, 5000), walk(door("bank"), ""), faceDidev()});
    } else if (at("bank", "bank")) bankInBank();
    else if (at("business", "bank")) leaveBy(counter, "dl", "tutorial.bank.out");
    else if (at("business", "central")) businessInCentral(m);
    else if (at("business", "chamber")) businessInChamber();
    else if (at("done", "chamber") && script.chamberedFlag)
        leaveBy(front, "ul", "tutorial.business.out");
    else if (at("done", "central") && script.chamberedFlag) farewellInCentral(m);
    else if (at("done", "post") && script.cardPostedFlag) thanksInPost();
    else if (at("done", "central")) doneInCentral();
    else return false;
    return true;
}

void start() {
    closeTourTalk();  // the old chapter's talk goes with its steps and its guide
    // Bumps the generation, so a bank callback from an earlier chapter sees the change and queues
    // nothing.
    resetSteps();
    walkableOnly({});
    if (!state.map) return;
    const std::string& name = mapName();
    const bool homeMap = state.map->kind == "home";
    if (!tourMap(name) && !homeMap) return;  // the guide stays as it was
    // A home counts as the citizen's own only when the features table says so.
    const bool ownHome = homeMap && features().isMine();
    if (!runChapter(state.tourStage, name, ownHome)) state.guide.reset();
}

void mailClosed() {
    // Acts only on the post map during the post stage, and only once, since the desk phase stops
    // later calls.
    if (state.tourStage != "post" || !state.map || state.map->name != "post" ||
        script.postPhase == "desk")
        return;
    const std::optional<bool> giftOpened = features().guideGift ? features().guideGift() : std::nullopt;
    // A missing guideGift or an empty answer lets the thanks go ahead; only an explicit false
    // holds them back with a hint.
    if (giftOpened && !*giftOpened) {
        toast(text("tutorial.post.openGift"), 0, 4500);
        return;
    }
    script.postPhase = "desk";
    // The greeting steps still queued are thrown away before the thanks are queued.
    resetSteps();
    walkableOnly({});
    // The bare lambda lets the desk marks through only while the stage is still post; otherwise
    // the queue stops there until the next restart.
    queue({speakStep("mabel", lines("tutorial.post.thank")),
           [] { return state.tourStage == "post"; }, mark(spots("desk")),
           note("tutorial.post.desk", false, 5000)});
}

void cardPosted() {
    script.cardPostedFlag = true;
    // During the post stage the flag is kept for a later chapter and only the marks are cleared.
    if (state.tourStage == "post") {
        walkableOnly({});
        return;
    }
    // The "stage" message came before "sent": the chapter of the new stage already ran without
    // the flag, so it runs again to let the clerk say her thanks.
    if (state.map && state.map->name == "post") start();
}

}  // namespace game::tutorial
