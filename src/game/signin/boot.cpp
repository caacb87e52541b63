// The server address and boot loading: looks and game texts, then the 22 shared documents at
// once, then (without waiting) the backdrop town, the cars, the sprite sheets and the saved
// session. Every run has a number; completions of an older run change nothing.
#include <fstream>
#include <memory>

#include "data/catalogue.h"
#include "data/json.h"
#include "data/registry.h"
#include "game/core/feature.h"
#include "game/core/frame.h"
#include "game/session/store.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "interface/widgets.h"
#include "network/base_address.h"
#include "platform/platform.h"
#include "world/loader.h"
#include "world/sheets.h"

#ifndef TC_DEV_HOST
// Builds may define TC_DEV_HOST themselves; isDevHost lowercases this value and compares each
// saved server address against it.
#define TC_DEV_HOST "dev.example.invalid"
#endif

namespace game {

// While the stage is stageLoading, a non-empty bootError turns the boot screen from a spinner into
// an error with buttons. Each boot() clears both strings.
std::string bootError;
std::string bootDetail;

std::string serverFile() { return plat::dataDir() + "server"; }
std::string sessionFile() { return plat::dataDir() + "session"; }

// The file is truncated and the bytes are written unchanged. If the file cannot be opened, nothing
// is reported.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace signin {

// documents() requests all of these at once. The run goes on to assets and the session only after
// every one has answered, so the Countdown starts at this vector's size.
const std::vector<std::string> sharedDocs = {
    "profile", "ribbons", "clubs",  "arcade", "bank",     "business", "cinema", "fishing",
    "home",    "hoops",   "jobs",   "park",   "pets",     "pool",     "train",  "trenton",
    "themes",  "terrain", "library", "rides", "gear",     "places"};

namespace {

// boot() raises this number. Every asynchronous callback captures the run it belongs to and
// returns at once when the number no longer matches, so a "Try again" during loading makes every
// answer still pending from the earlier run do nothing.
uint64_t currentRun = 0;
const char* kWhitespace = " \t\r\n\v\f";

// Only ASCII A to Z are changed; every other byte, including UTF-8, stays as it is.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string. savedServerLine turns that into "", and
    // setServer then keeps the current base.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void askSession(uint64_t run);

// Step 4: one document of the run has answered.
struct Countdown {
    // Starts at the number of shared documents and drops by one per answer. Only the answer that
    // brings it to zero decides what happens next.
    int left = 0;
    // Once set it stays set: one failure among the documents fails the whole batch, but only after
    // every answer is in, so bootFailed runs once.
    bool failed = false;
};

void documents(uint64_t run) {
    // One counter is shared by every fetch callback of this run.
    auto count = std::make_shared<Countdown>(Countdown{static_cast<int>(sharedDocs.size()), false});
    for (const std::string& name : sharedDocs) {
        services().fetch("/shared/" + name + ".json", "",
                         [run, name, count](bool ok, std::vector<uint8_t>& bytes) {
            // An answer from an older run returns before touching the counter, so that run's
            // countdown never reaches zero.
            if (run != currentRun) return;
            if (ok) {
                const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                                            bytes.size());
                // The document is stored first, then each documentLoaded listener receives the
                // same name and text.
                data::store(name, text);
                for (auto loaded : composition().documentLoaded) loaded(name, text);
            } else {
                count->failed = true;
            }
            // With 22 documents, the first 21 answers return here whatever their result; the 22nd
            // reaches zero and goes on.
            if (--count->left > 0) return;
            if (count->failed) {
                // An empty detail makes bootFailed use net::lastError() as the reason.
                bootFailed("");
            } else {
                // loadAssets is optional in Services. askSession starts right away and does not
                // wait for the backdrop, cars or sheets.
                if (services().loadAssets) services().loadAssets(run);
                askSession(run);
            }
        });
    }
}

// Every start forgets the site's session cookie, whatever session is saved: a removal asked in
// an earlier run whose web engine never started was lost with that run, and no page of this
// run has set the cookie yet (a staff page sets it again each time it opens).
void askSession(uint64_t run) {
    webpage::forgetSessionCookie();
    const std::string base = net::baseUrl();
    // The saved session is read with the current base address. A missing token sends the player to
    // the form instead of restoring.
    const session::Saved saved = session::read(sessionFile(), base);
    if (saved.token.empty()) {
        state.clientStage = stageSignIn;
        // An error already on the form is kept. Otherwise refusedReason() fills it, and it is ""
        // when the address may carry a password.
        if (authError.empty()) authError = refusedReason();
        return;
    }
    // The token is set before /api/me is called, and the same token is captured for
    // restoreSession.
    net::setToken(saved.token);
    services().api("GET", "/api/me", "", [run, token = saved.token](int status,
                                                                    const json::Value& answer) {
        if (run != currentRun) return;
        restoreSession(token, status, answer);
    });
}

void loadAssets(uint64_t run) {
    // A null map, or one from an older run, is dropped. backdropLoaded runs only after a map is
    // stored.
    world::loadMap("central", [run](std::shared_ptr<world::Map> map) {
        if (run != currentRun || !map) return;
        state.backdrop = std::move(map);
        backdropLoaded();
    });
    world::loadCars([run](std::shared_ptr<world::Cars> cars) {
        if (run == currentRun) state.cars = std::move(cars);
    });
    using Slot = std::shared_ptr<world::SheetFile> State::*;
    static const std::pair<const char*, Slot> sheets[] = {
        {"mail", &State::mailSheet},   {"hud", &State::hudSheet},
        {"events", &State::eventsSheet}, {"work", &State::workSheet},
        {"items", &State::itemsSheet}, {"pets", &State::petsSheet},
        {"train", &State::trainSheet}, {"furniture", &State::furnitureSheet},
        {"props", &State::propsSheet}};
    for (const auto& [name, slot] : sheets) {
        // The init-capture copies the structured binding, because C++17 does not allow a lambda to
        // capture a structured binding directly.
        world::loadSheetFile(name, [run, slot = slot](std::shared_ptr<world::SheetFile> sheet) {
            if (run == currentRun) state.*slot = std::move(sheet);
        });
    }
}

}  // namespace

Services& services() {
    // Built once on first use. The header says tests may replace these members through the
    // returned reference; by default each one forwards to the net layer.
    static Services s{
        [](const std::string& method, const std::string& path, const std::string& body,
           net::ApiCallback cb) { net::api(method, path, body, std::move(cb)); },
        [](const std::string& path, const std::string& version, net::FetchCallback cb) {
            net::fetch(path, version, std::move(cb));
        },
        loadAssets,
        [] { net::rtStart(); }};
    return s;
}

bool isDevHost(const std::string& address) {
    std::string s = lower(address);
    const size_t scheme = s.find("://");
    // The scheme is removed only when "://" is present.
    if (s.size() >= 3 && scheme != std::string::npos) s.erase(0, scheme + 3);
    // Leading whitespace is removed after the scheme. Text that is all whitespace becomes empty.
    s.erase(0, s.find_first_not_of(kWhitespace) == std::string::npos
                   ? s.size()
                   : s.find_first_not_of(kWhitespace));
    const std::string host = s.substr(0, s.find_first_of("/:? \t\r\n"));
    const std::string dev = lower(TC_DEV_HOST);
    return host == dev ||
           (host.size() > dev.size() && host.compare(host.size() - dev.size(), dev.size(), dev) == 0 &&
            host[host.size() - dev.size() - 1] == '.');
}

std::string savedServerLine(const std::string& fileText) {
    std::string line = fileText.substr(0, fileText.find('\n'));
    line.erase(line.find_last_not_of(kWhitespace) + 1);
    const size_t first = line.find_first_not_of(kWhitespace);
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string hostPart(const std::string& base) {
    const size_t at = base.find("//");
    return at == std::string::npos ? base : base.substr(at + 2);
}

// A command-line option wins and is not written to the server file.
void setServer(const std::string& option) {
    if (!option.empty()) {
        net::setBase(option);
        return;
    }
    std::string saved = savedServerLine(readFile(serverFile()));
    // A saved development host is ignored, and the file is overwritten with the current base, so
    // later starts no longer pick it up.
    if (isDevHost(saved)) {
        saved.clear();
        writeText(serverFile(), net::baseUrl());
    }
    if (!saved.empty()) net::setBase(saved);
}

uint64_t bootRun() { return currentRun; }

void boot() {
    // Taking a new run number makes every callback still pending from earlier runs do nothing.
    const uint64_t run = ++currentRun;
    bootError.clear();
    bootDetail.clear();
    state.clientStage = stageLoading;
    // looks.json and game.json are fetched one after the other. The looks bytes are copied into a
    // shared string so the nested callback can keep them.
    services().fetch("/shared/looks.json", "", [run](bool ok, std::vector<uint8_t>& looks) {
        if (run != currentRun) return;
        if (!ok) return bootFailed("");
        auto looksText = std::make_shared<std::string>(looks.begin(), looks.end());
        services().fetch("/shared/game.json", "", [run, looksText](bool ok,
                                                                   std::vector<uint8_t>& game) {
            if (run != currentRun) return;
            if (!ok) return bootFailed("");
            const std::string_view gameText(reinterpret_cast<const char*>(game.data()),
                                            game.size());
            // Each document that arrived but cannot be read is named as the one that failed;
            // the texts are checked first so a bad pair replaces nothing.
            if (json::parse(gameText).kind != json::KindObject)
                return bootUnreadable("/shared/game.json");
            // Any failure of loadLooks with both texts is reported against looks.json.
            if (!data::loadLooks(*looksText, gameText)) return bootUnreadable("/shared/looks.json");
            world::paintDefaultSheet();
            // The shared documents are requested only after both texts have been accepted.
            documents(run);
        });
    });
}

void bootFailed(const std::string& detail) {
    bootError = "TamberCity's server couldn't be reached. Check the connection and try again.";
    // A given detail takes priority over the network layer's last error. The result reads like
    // "host/path · reason".
    const std::string what = detail.empty() ? net::lastError() : detail;
    bootDetail = hostPart(net::baseUrl());
    // When there is no reason, only the host part is shown, with no separator.
    if (!what.empty()) bootDetail += " \u00b7 " + what;
}

void bootUnreadable(const std::string& path) {
    bootError = "TamberCity's server sent something that couldn't be read. Try again later.";
    bootDetail = hostPart(net::baseUrl()) + " \u00b7 " + path + ": couldn't be read";
}

// The default base is saved so later starts use it too, then a new boot run begins.
void useDefaultServer() {
    net::setBase(net::defaultBase());
    writeText(serverFile(), net::baseUrl());
    boot();
}

void drawBootScreen(ImDrawList* dl, bool translucent) {
    const float W = state.screenW, H = state.screenH;
    // The error layout appears only in the loading stage with an error set. When the screen is
    // drawn during another stage it always shows the spinner and the loading line.
    const bool failed = state.clientStage == stageLoading && !bootError.empty();
    ui::fill(dl, {0, 0, W, H}, translucent ? 0xa0e6b66f : 0xffe6b66f, 0);
    if (!failed) ui::spinner(dl, {W / 2, H / 2 - ui::u(16)}, ui::u(22), ui::white);
    ui::label(dl, ui::Medium, ui::u(16), {W / 2, H / 2 + ui::u(30)}, ui::white,
              failed ? bootError : std::string("Loading TamberCity\u2026"));
    if (!failed) return;
    if (ui::button(dl, ui::rect(W / 2 - ui::u(80), H / 2 + ui::u(60), ui::u(160), ui::u(46)),
                   "Try again", 0)) {
        // The new run clears bootError, so the rest of the error layout is skipped for this frame.
        boot();
        return;
    }
    if (!bootDetail.empty())
        ui::label(dl, ui::Regular, ui::u(13), {W / 2, H / 2 + ui::u(126)}, ui::white, bootDetail);
    const std::string fallback = net::defaultBase();
    if (net::baseUrl() != fallback) {
        std::string host = hostPart(fallback);
        host = host.substr(0, host.find_first_of("/:"));
        if (ui::button(dl, ui::rect(W / 2 - ui::u(110), H / 2 + ui::u(150), ui::u(220), ui::u(42)),
                       "Use " + host, 1))
            useDefaultServer();
    }
}

}  // namespace signin
}  // namespace game
