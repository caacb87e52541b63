// The post-office counter and "How to play": two small sheets. At the counter the clerk
// "mabel" greets the citizen and offers the mail errands, each carried out by goPost after the
// sheet has closed.
#include "game/wardrobe/counter.h"

#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/core/toasts.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "interface/sheet_widgets.h"

namespace game {

namespace {

// The clerk's name, used to find the person at the counter and to draw their row in the sheet;
// being a namespace constant, the capture-free draw lambdas can use it directly.
const char* const kClerk = "mabel";

}  // namespace

// The sheet is closed before fn runs, so a sheet or talk that fn opens is not the one that gets
// closed. An empty fn only closes the sheet.
void closeThen(std::function<void()> fn) {
    closeSheet();
    if (fn) fn();
}

// Builds the explanation from the third greeting line, when there is one, followed by every "done"
// line after the first. Each line is filled with the citizen's name and box number. For example, a
// two-line greeting adds nothing, and four "done" lines add three.
std::vector<std::string> mailExplanation() {
    const TextMap values = {{"name", state.name}, {"box", std::to_string(state.box)}};
    std::vector<std::string> lines;
    const std::vector<std::string> greet = texts("tutorial.post.greet");
    if (greet.size() > 2) lines.push_back(fill(greet[2], values));
    const std::vector<std::string> done = texts("tutorial.post.done");
    for (size_t i = 1; i < done.size(); ++i) lines.push_back(fill(done[i], values));
    return lines;
}

// Does nothing when the clerk is not found. Otherwise the clerk turns to face the citizen. During
// the tour's "post" stage, a toast about the boxes is shown instead of the sheet.
void counter() {
    world::Person* clerk = findByName(kClerk);
    if (!clerk) return;
    faceMe(*clerk);
    if (state.tourStage == "post") {
        toast(text("tutorial.post.boxes"), 0, 3200);
        return;
    }
    SheetOptions options;
    options.closable = true;
    options.side = false;
    options.dim = true;
    options.width = 520;
    // The draw function runs on every frame the sheet is open. Each card returns as soon as it is
    // tapped, so nothing more is drawn into a sheet that has just closed.
    openSheet("counter", [](ImDrawList* dl, Sheet& s) {
        personRowByName(dl, s, kClerk);
        sheetBody(dl, s, counterGreeting());
        if (optionCard(dl, s, "Check my mail", true)) return closeThen([] { toPost("box"); });
        if (optionCard(dl, s, "Write a postcard", true)) return closeThen([] { toPost("write"); });
        if (optionCard(dl, s, "Wrap a gift", true)) return closeThen([] { toPost("wrap"); });
        // The clerk is looked up again at the moment of the tap, not when the sheet was opened.
        if (optionCard(dl, s, "How does the mail work?", true))
            return closeThen([] { talkTo(findByName(kClerk), mailExplanation(), nullptr); });
    }, std::move(options));
}

// Only the first greeting is used, filled with the citizen's name.
std::string counterGreeting() {
    // The game texts give a list of greetings; a plain string is taken as the only one.
    const std::vector<std::string> lines = texts("tutorial.post.counter");
    const std::string first = lines.empty() ? text("tutorial.post.counter") : lines.front();
    return fill(first, {{"name", state.name}});
}

// The list is built once, on the first call, and returned by reference; it lives for the rest of
// the run.
const std::vector<std::string>& howToTips() {
    static const std::vector<std::string> tips = {
        "Tap or click the ground to walk there. Tap a door to go in.",
        "Tap a bench or a chair to sit on it, and the Sit button to stand up again.",
        "Your apartment is up the stairs at The Garden Apartments on Main Street. Tap Decorate "
        "there to make, place and arrange furniture.",
        "Ken at Dadavizi Hardware on Hill Street sells the materials furniture is made from, and "
        "some pieces ready-made.",
        "Tap a radio, a jukebox or a TV to play music for everyone in the room. Tap Mute on the "
        "player to listen or not.",
        "Tap someone to wave, send them a postcard or a gift, or report them to staff.",
        "Tap someone and Add friend, or tap Friends and type their name. Your friends list shows "
        "who's online and which district they're in.",
        "Tap someone and Trade to swap things from your bag, furniture, clothes, pets or coins. "
        "Both of you tick before anything changes hands.",
        "Keep your coins and TamberBucks safe at the Bank of Tamber, and send them to friends "
        "from there (for a small fee). TamberBucks change hands only at the bank.",
        "Shoot hoops at Dadavizi Park, along the riverwalk past its west end: stand on a court, "
        "hold Shoot and let go in the green.",
        "Fish from the riverbank or the pier at the bottom of town: Ken sells rods, or make one "
        "at his workbench. Tap Cast, and Reel in! when the bobber dips. Marisol at the Town "
        "Market buys your catch.",
        "Rodod's Pet Pause on Dadavizi Street sells pets. Tap Pets to take yours along or send "
        "it home, and tap anyone's pet to pet it, play or give it a treat.",
        "Your mail waits at the Post Office on Dadavizi Street. The letter at the top lights up "
        "when something comes.",
        "Post postcards at the Post Office or any blue mailbox. Gifts are wrapped at the Post "
        "Office.",
        "The clock and the weather are Chicago's. Tap the clock for the forecast.",
        "Say something in the chat bar at the bottom.",
        "Zoom with + and \u2212, the mouse wheel, or two fingers.",
    };
    return tips;
}

void howTo() {
    SheetOptions options;
    options.closable = true;
    options.side = false;
    options.dim = true;
    options.width = 640;
    openSheet("howto", [](ImDrawList* dl, Sheet& s) {
        sheetTitle(dl, s, "How to play");
        // One bullet per tip, drawn in the list's order.
        for (const std::string& tip : howToTips()) sheetBullet(dl, s, tip);
    }, std::move(options));
}

}  // namespace game
