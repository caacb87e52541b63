// libFuzzer target for the whole client's message handling: each input is a sequence of
// real-time messages (one JSON text a line) fed through the real dispatcher to a signed-in
// citizen standing in the fixture town, with a frame of the shell (update, HUD, panels and the
// town's scene on a headless draw list) after every few messages and at the end.
//
// The town's documents come from the fixture tree the town server builds (TC_FUZZ_TOWN names
// it; fuzz/town/run builds it). Downloads go to a closed local port, so every request fails
// quickly and its failure path runs too. Each input starts from a fresh sign-in.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/json.h"
#include "data/names.h"
#include "data/registry.h"
#include "game/shell/shell.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/town/town.h"
#include "imgui.h"
#include "network/base_address.h"
#include "network/net.h"
#include "platform/platform.h"
#include "support/headless_gui.h"
#include "world/loader.h"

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

void frame() {
    ImGui::NewFrame();
    game::frame(kWidth, kHeight, 1.0f / 60);
    ImGui::Render();
}

void dispatch(std::string_view text) { game::onEvent(json::parse(text)); }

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
    for (const std::string& name : game::signin::sharedDocs)
        data::store(name, readFile(town + "/shared/" + name + ".json"));
    game::setMapLoader(loadFixtureMap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    game::endSession("");
    dispatch(R"({"t":"welcome","stage":"done","you":{"id":7,"name":"Ann"}})");
    dispatch(R"({"t":"map","map":"central","you":{"cell":[17,22]},"players":[
        {"id":8,"name":"Bob","cell":[18,22],"dir":"dl","look":{}}]})");
    frame();
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    size_t start = 0, taken = 0;
    while (start <= input.size() && taken < kMaxMessages) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        if (end > start) {
            dispatch(input.substr(start, end - start));
            if (++taken % kFrameEvery == 0) frame();
        }
        start = end + 1;
    }
    frame();
    return 0;
}
