// libFuzzer target for the whole client's message handling: each input is a sequence of
// real-time messages (one JSON text a line) fed through the real dispatcher to a signed-in
// citizen standing in the fixture town, with a frame of the shell (update, HUD, panels and the
// town's scene on a headless draw list) after every few messages and at the end.
//
// After the messages every panel, sheet and page a message or the citizen can open is opened in
// turn (the bag, citizens online, the report sheet with the last chat line, the card, clubs,
// the Ribbon Book, trade, friends, pets, the job board, the shop owner's panel on each of its
// tabs, the stock tab as goods, clothes and barber's services, the staff panel, the pool page,
// the board window, the train's ticket window, the fish market, the bank, the library and the
// theater page), each drawn with the fuzzed records. A draw list over the vertex budget
// (TC_FUZZ_VERTICES, default 200,000) is a finding: the target stops with the frame's name and
// measures. So is a frame over the frame budget of main-thread CPU (TC_FUZZ_FRAME_MS, default
// 50) that goes over again each time the input runs in three fresh processes (first uses
// included). One that does not is the machine's, not the input's: it is logged, and the run
// goes on.
//
// Records of megabytes do not fit an input: "~~big~~" in a message stands for 16 MB of text
// (the first one of an input; later ones for 64 KB), so seeds can hold huge names and lines.
// Long lists do not fit either: "~~rep N~~text~~end~~" stands for N copies of the text joined by
// commas (at most 100,000 copies and 16 MB of them), "~~i~~" in each replaced by its number
// from 1. A line that is a JSON array is a burst of messages, dispatched in turn with a frame
// after every 200 (as many as the shell takes in one frame).
//
// A frame's budget covers the frame itself, not the messages dispatched before it: in this
// instrumented build a handler's one copy of a 16 MB text costs 60-650 ms of memory poisoning
// alone, which says nothing of the client's frame. The "props", "furniture" and "work" sheets of
// the fixture tree are loaded with stand-in textures, so placed things become props and a
// shop's goods stand on their display places.
//
// The fixture's libraries get hostile entries of their own here: the home catalogue 100,000
// plain pieces ahead of its own and a "throne" listing 10,000 seats and 10,000 display points
// (with a sprite), and the props library a "tower" of 3,000 frames.
//
// The town's documents come from the fixture tree the town server builds (TC_FUZZ_TOWN names
// it; fuzz/town/run builds it). Downloads go to a closed local port, so every request fails
// quickly and its failure path runs too. Each input starts from a fresh sign-in.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/json.h"
#include "data/names.h"
#include "data/registry.h"
#include "game/bag/bag.h"
#include "game/bank/bank.h"
#include "game/boards/boards.h"
#include "game/core/feature.h"
#include "game/business/business.h"
#include "game/cinema/page.h"
#include "game/fishing/fishing.h"
#include "game/friends/friends.h"
#include "game/jobs/jobs.h"
#include "game/library/library.h"
#include "game/pets/pets.h"
#include "game/pool/pool.h"
#include "game/profile/profile.h"
#include "game/shell/shell.h"
#include "game/signin/signin.h"
#include "game/staff/staff.h"
#include "game/state.h"
#include "game/town/town.h"
#include "game/train/train.h"
#include "imgui.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "network/base_address.h"
#include "network/net.h"
#include "platform/modules.h"
#include "platform/platform.h"
#include "platform/warm.h"
#include "support/headless_gui.h"
#include "world/loader.h"
#include "world/sheets.h"

namespace {

constexpr size_t kMaxMessages = 64;  // messages taken from one input
constexpr size_t kFrameEvery = 4;    // messages between two frames of the shell
constexpr int kWidth = 1280, kHeight = 800;

std::string town;  // the fixture tree

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A map of the fixture tree without its pictures: the document step of the real loader.
void loadFixtureMap(const std::string& name, world::MapDone done) {
    if (!data::safePathName(name)) return done(nullptr);
    const std::string text = readFile(town + "/assets/maps/" + name + ".json");
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::vector<std::string> chunks;
    done(text.empty() ? nullptr : world::mapFromDocument(name, "", bytes, chunks));
}

// A sheet description of the fixture tree with a stand-in texture of its picture's size.
std::shared_ptr<world::SheetFile> fixtureSheet(const std::string& name, ImTextureID id) {
    auto sheet = std::make_shared<world::SheetFile>();
    sheet->doc = json::parse(readFile(town + "/assets/" + name + ".json"));
    sheet->imageWidth = sheet->imageHeight = 64;
    sheet->imagePixels.assign(64 * 64 * 4, 255);
    sheet->image = plat::Tex{id, 64, 64};
    return sheet;
}

// The home catalogue's text with 100,000 plain pieces and the throne first in its furniture.
std::string withHostileFurniture(const std::string& text) {
    const size_t key = text.find("\"furniture\"");
    const size_t open = key == std::string::npos ? key : text.find('[', key);
    if (open == std::string::npos) return text;
    std::string pieces;
    for (int i = 1; i <= 100000; ++i) pieces += "{\"id\":\"plain-" + std::to_string(i) + "\",\"size\":[1,1]},";
    std::string seats, displays;
    for (int i = 0; i < 10000; ++i) {
        seats += std::string(i ? "," : "") + "{\"cell\":[0,0],\"at\":[4,4]}";
        displays += std::string(i ? "," : "") + "[" + std::to_string(i % 8) + ",4,8]";
    }
    pieces += "{\"id\":\"throne\",\"size\":[1,1],\"use\":\"sit\",\"seats\":[" + seats +
              "],\"displays\":[" + displays + "]}";
    const bool more = text.find_first_not_of(" \t\r\n", open + 1) != text.find(']', open);
    return text.substr(0, open + 1) + pieces + (more ? "," : "") + text.substr(open + 1);
}

// A library item added to a sheet's "items".
void addItem(world::SheetFile& sheet, const char* id, const std::string& definition) {
    for (json::Entry& member : sheet.doc.entries)
        if (member.first == "items") return member.second.set(id, json::parse(definition));
}

double frameBudgetMs = 50;
int vertexBudget = 200000;
bool measuring = false;  // the first frame of an input (sign-in, first pictures) is not judged

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the main thread's CPU time was made of: the kernel's share, page faults and switches.
// A frame whose time is the kernel's (faults) or that no replay repeats (time the machine took
// from the process) tells itself apart from one the client's own work made slow.
struct Usage {
    double userMs = 0, systemMs = 0;
    long minorFaults = 0, majorFaults = 0, switches = 0, preempted = 0;
};

Usage threadUsage() {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(r.ru_utime), ms(r.ru_stime), r.ru_minflt, r.ru_majflt, r.ru_nvcsw, r.ru_nivcsw};
}

// The font atlas's size: a frame that grows it rebuilds the atlas, which the line names.
std::pair<int, int> atlasSize() {
    const ImTextureData* tex = ImGui::GetIO().Fonts->TexData;
    return tex ? std::pair{tex->Width, tex->Height} : std::pair{0, 0};
}

// The input being run, and whether this process only confirms an over-budget frame.
std::string_view currentInput;
bool confirming = false;

void keepLine(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    // Also kept beside the findings: a forked run shows only the end of a job's output.
    if (FILE* f = std::fopen("over-budget.log", "a")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
}

// Runs the current input in a fresh process of this fuzzer, which aborts on the first frame
// over the budget; true when it did (or could not be run).
bool overInFreshProcess(const char* path) {
    std::vector<std::string> env{"TC_FUZZ_CONFIRMING=1", "ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    std::string file = path;
    char* argv[] = {exe, file.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawn(&child, exe, &quiet, nullptr, argv, envp.data()) != 0) child = -1;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    const bool ran = child > 0 && waitpid(child, &status, 0) == child;
    return !ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// Whether a slow frame is the input's: it is when the input goes over the budget in each of
// three fresh processes. The client's own work repeats there, first uses included; time a busy
// machine takes from a process (CPU time here grows with the load on the other cores) does not
// repeat three times.
bool repeatsInFreshProcess() {
    char path[] = "/tmp/tc-fuzz-confirm-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return true;
    const bool written = write(fd, currentInput.data(), currentInput.size()) ==
                         static_cast<ssize_t>(currentInput.size());
    close(fd);
    bool over = written;
    for (int run = 0; over && run < 3; ++run) over = overInFreshProcess(path);
    unlink(path);
    return over || !written;
}

void frame(const char* what) {
    const auto atlasBefore = atlasSize();
    const size_t sheetsBefore = world::waitingSheets();
    const Usage before = threadUsage();
    const double wallStart = wallMs();
    const double start = threadCpuMs();
    ImGui::NewFrame();
    game::frame(kWidth, kHeight, 1.0f / 60);
    game::console("state");  // as a script's `until` asks once a frame
    ImGui::Render();
    const double ms = threadCpuMs() - start;
    const double wall = wallMs() - wallStart;
    const int vertices = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
    if (!measuring || (ms <= frameBudgetMs && vertices <= vertexBudget)) return;
    if (confirming) std::abort();
    const Usage after = threadUsage();
    const auto atlas = atlasSize();
    char line[480];
    std::snprintf(line, sizeof line, "fuzz_town: %s over budget: %.1f ms of CPU (budget %.0f), "
                  "%d vertices (budget %d), font atlas %dx%d (%dx%d before); %.1f ms user, "
                  "%.1f ms kernel, %.1f ms wall, %ld minor and %ld major faults, %ld waits, "
                  "%ld preemptions, %zu sheets waiting (%zu before)", what, ms, frameBudgetMs,
                  vertices, vertexBudget, atlas.first, atlas.second, atlasBefore.first,
                  atlasBefore.second, after.userMs - before.userMs,
                  after.systemMs - before.systemMs, wall, after.minorFaults - before.minorFaults,
                  after.majorFaults - before.majorFaults, after.switches - before.switches,
                  after.preempted - before.preempted, world::waitingSheets(), sheetsBefore);
    // A draw list over its budget is the input's alone. A slow frame is a finding when the
    // input is slow again in fresh processes; one that is not is logged and the run goes on.
    if (vertices > vertexBudget || repeatsInFreshProcess()) {
        keepLine(std::string(line) + "\n");
        std::abort();
    }
    keepLine(std::string(line) + "; not repeated in fresh processes\n");
}

// The last message of each type in the input: the panels opened afterwards show these.
std::map<std::string, json::Value> lastOf;

void dispatchOne(json::Value m) {
    if (m.kind == json::KindObject) lastOf[m.get("t").str()] = m;
    game::onEvent(std::move(m));
}

void dispatch(std::string_view text) {
    json::Value m = json::parse(text);
    if (m.kind != json::KindArray) return dispatchOne(std::move(m));
    size_t sent = 0;
    for (json::Value& each : m.elements) {
        dispatchOne(std::move(each));
        if (++sent % 200 == 0) frame("message frame");
    }
}

// "~~rep N~~text~~end~~" expanded; copies past the bounds, and a token without its end, are
// left out.
std::string repeated(const std::string& line) {
    static const std::string kRep = "~~rep ", kEnd = "~~end~~", kNumber = "~~i~~";
    std::string out;
    size_t at = 0;
    for (size_t found; (found = line.find(kRep, at)) != std::string::npos;) {
        out.append(line, at, found - at);
        const size_t close = line.find("~~", found + kRep.size());
        const size_t end = close == std::string::npos ? close : line.find(kEnd, close + 2);
        if (end == std::string::npos) return out;
        const long n = std::clamp(std::atol(line.substr(found + kRep.size(), close - found - kRep.size()).c_str()), 0L, 100000L);
        const std::string text = line.substr(close + 2, end - close - 2);
        const size_t limit = out.size() + (size_t(16) << 20);
        for (long i = 1; i <= n && out.size() < limit; ++i) {
            if (i > 1) out += ',';
            size_t from = 0;
            for (size_t hit; (hit = text.find(kNumber, from)) != std::string::npos; from = hit + kNumber.size())
                out.append(text, from, hit - from).append(std::to_string(i));
            out.append(text, from, std::string::npos);
        }
        at = end + kEnd.size();
    }
    out.append(line, at, std::string::npos);
    return out;
}

// "~~big~~" expanded: 16 MB for the first of an input, 64 KB after it.
std::string expanded(std::string_view line, bool& bigUsed) {
    static const std::string_view kToken = "~~big~~";
    std::string out;
    size_t at = 0;
    for (size_t found; (found = line.find(kToken, at)) != std::string_view::npos; at = found + kToken.size()) {
        out.append(line.substr(at, found - at));
        out.append(bigUsed ? size_t(64) << 10 : size_t(16) << 20, 'W');
        bigUsed = true;
    }
    out.append(line.substr(at));
    return out;
}

void again(const char* type) {
    const auto it = lastOf.find(type);
    if (it != lastOf.end()) game::onEvent(it->second);
}

// The owner's panel on one tab, drawn with the last "shop" record; its "type" replaced when one
// is given, so the stock tab is drawn as goods, clothes catalogue and barber's services alike.
void ownerTab(int tab, const char* type) {
    const auto it = lastOf.find("shop");
    json::Value shop = it == lastOf.end() ? json::Value() : it->second.get("shop");
    if (type && shop.kind == json::KindObject) {
        std::erase_if(shop.entries, [](const json::Entry& e) { return e.first == "type"; });
        shop.entries.emplace_back("type", json::parse('"' + std::string(type) + '"'));
    }
    game::business::currentShop() = std::move(shop);
    auto st = std::make_shared<game::business::OwnerState>();
    st->tab = tab;
    game::SheetOptions options;
    options.side = true;
    options.dim = false;
    options.width = 640;
    game::openSheet("shopOwner",
                    [st](ImDrawList* dl, game::Sheet& s) { game::business::drawOwner(dl, s, *st); },
                    std::move(options));
}

// The theater page as sitting down in the theater opens it: the map entered with the last
// "theater" record and the last "map" message's figures as the audience.
void theaterPage() {
    json::Value map = json::parse(R"({"t":"map","map":"theater","you":{"cell":[6,8]}})");
    const auto record = lastOf.find("theater");
    map.entries.emplace_back("theater", record == lastOf.end() ? json::Value()
                                                                : record->second.get("theater"));
    const auto town = lastOf.find("map");
    map.entries.emplace_back("players", town == lastOf.end() ? json::Value()
                                                              : town->second.get("players"));
    game::onEvent(map);
    game::onEvent(json::parse(R"({"t":"act","a":"sit","id":7})"));
    game::cinema::hud();
}

// Every panel, sheet and page, each opened and drawn with what the input left.
void everyPanel() {
    // The "id" of the record in the last message of a type ("table" members of "pool", "board").
    const auto tableOf = [](const char* type) {
        const auto it = lastOf.find(type);
        return it == lastOf.end() ? std::string() : it->second.get("table").get("id").str();
    };
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"bag", [] { game::bag::open(); }},
        {"who", [] { if (lastOf.count("who")) game::whoPanel(lastOf["who"]); }},
        {"report", [] {
             const json::Value& chat = lastOf.count("chat") ? lastOf["chat"] : json::Value::null();
             game::openReport(8, chat.get("name").str(), chat.get("text").str());
         }},
        {"card", [] { game::profile::openId(8); again("profile"); again("card"); }},
        {"clubs", [] { game::profile::clubs(0); again("clubMine"); }},
        {"club listing", [] { game::profile::clubs(1); again("clubs"); }},
        {"Ribbon Book", [] { game::profile::openBook(); again("ribbons"); }},
        {"trade", [] { again("trade"); }},
        {"friends", [] { game::friends::panel(); again("friends"); }},
        {"pets", [] { game::pets::panel(); }},
        {"job board", [] { game::jobs::openBoard(false, nullptr); again("jobs"); }},
        {"shop owner", [] { game::business::ownerPanel(); }},
        {"owner's stock tab", [] { ownerTab(1, nullptr); }},
        {"owner's goods tab", [] { ownerTab(1, "goods"); }},
        {"owner's pieces tab", [] { ownerTab(1, "wardrobe"); }},
        {"owner's services tab", [] { ownerTab(1, "barber"); }},
        {"owner's team tab", [] { ownerTab(2, nullptr); }},
        {"owner's style tab", [] { ownerTab(3, nullptr); }},
        {"shop staff", [] { game::business::staffPanel(); }},
        {"shop visitor", [] { game::business::visitorPanel(); }},
        {"jail sheet", [] { game::openPanel(game::panelJail, nullptr); }},
        {"pool page", [tableOf] { game::pool::watch(tableOf("pool")); }},
        {"board window", [tableOf] { game::boards::watch(tableOf("board")); }},
        {"ticket window", [] { game::train::window(); }},
        {"fish market", [] { game::fishing::openSell(); }},
        {"bank", [] { game::bank::open(nullptr); }},
        {"library", [] { game::library::open(); }},
        {"theater page", theaterPage},  // last: it leaves the citizen in the theater
    };
    for (const auto& [name, open] : openers) {
        open();
        frame(name);
        frame(name);
        game::closeSheet();
        game::closePage();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* root = getenv("TC_FUZZ_TOWN");
    if (!root || !*root) {
        std::fprintf(stderr, "fuzz_town: TC_FUZZ_TOWN must name the town server's fixture tree\n");
        std::exit(2);
    }
    town = root;
    char folder[] = "/tmp/tc-fuzz-town-XXXXXX";
    if (!mkdtemp(folder)) std::exit(2);
    plat::setDataOverride(folder);
    plat::httpInit();
    net::setBase("http://127.0.0.1:1");
    net::init();

    testing_gui::startHeadless(kWidth, kHeight);

    if (!data::loadLooks(readFile(town + "/shared/looks.json"), readFile(town + "/shared/game.json"))) {
        std::fprintf(stderr, "fuzz_town: %s has no readable looks and game texts\n", root);
        std::exit(2);
    }
    // Each document as the client's boot takes it: stored, then handed to the features that
    // read it when it arrives (the home furniture catalogue among them).
    for (const std::string& name : game::signin::sharedDocs) {
        std::string text = readFile(town + "/shared/" + name + ".json");
        if (name == "home") text = withHostileFurniture(text);
        data::store(name, text);
        for (auto loaded : game::composition().documentLoaded) loaded(name, text);
    }
    world::paintDefaultSheet();  // as the client's boot does
    // The web engine's libraries, which the client loads on a worker while its loading screen
    // shows: the theater page's first video would otherwise load them inside a judged frame.
    plat::moduleEntry("tc_webkit", "tcMakeWebBrowser");
    // The media player, made on a worker while the loading screen shows, as the client does: a
    // radio message would otherwise start GStreamer inside a judged frame.
    plat::mediaWarm();
    while (!plat::mediaWarmed()) usleep(1000);
    game::state.propsSheet = fixtureSheet("props", ImTextureID(0x70));
    game::state.furnitureSheet = fixtureSheet("furniture", ImTextureID(0x71));
    game::state.workSheet = fixtureSheet("work", ImTextureID(0x72));
    std::string tower;  // 3,000 frames in a row
    for (int k = 0; k < 3000; ++k) tower += (k ? "," : "") + std::string("[96,0,8,8,") + std::to_string(8 * k) + ",0,0,0,8,8]";
    addItem(*game::state.propsSheet, "tower", R"({"size":[1,1],"block":false,"sprites":{"":[[)" + tower + "]]}}");
    addItem(*game::state.furnitureSheet, "throne", R"({"sprites":{"":[[[0,0,16,16,-8,-12,0,0,8,8]]]}})");
    game::setMapLoader(loadFixtureMap);
    if (const char* ms = getenv("TC_FUZZ_FRAME_MS"); ms && *ms) frameBudgetMs = std::atof(ms);
    if (const char* v = getenv("TC_FUZZ_VERTICES"); v && *v) vertexBudget = std::atoi(v);
    confirming = getenv("TC_FUZZ_CONFIRMING") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    game::endSession("");
    lastOf.clear();
    measuring = false;
    dispatch(R"({"t":"welcome","stage":"done","you":{"id":7,"name":"Ann"}})");
    dispatch(R"({"t":"map","map":"central","you":{"cell":[17,22]},"players":[
        {"id":8,"name":"Bob","cell":[18,22],"dir":"dl","look":{}}]})");
    frame("message frame");
    measuring = true;
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    currentInput = input;
    size_t start = 0, taken = 0;
    bool bigUsed = false;
    while (start <= input.size() && taken < kMaxMessages) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        if (end > start) {
            dispatch(repeated(expanded(input.substr(start, end - start), bigUsed)));
            if (++taken % kFrameEvery == 0) frame("message frame");
        }
        start = end + 1;
    }
    frame("message frame");
    everyPanel();
    return 0;
}
