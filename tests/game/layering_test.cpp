// The game's layering, read from the includes under src/game: the shell's core (core, town,
// signin, hud, shell and the game state) and its shared parts (the talk box, the chat log, the
// saved session and the video screens) include no feature folder, and no two features include
// each other. Features plug in through src/game/features.cpp, the one file that names them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kShell = {"core", "town", "signin", "hud", "shell"};
const std::set<std::string> kShared = {"talk", "chatlog", "session", "screens"};

bool isFeature(const std::string& folder) {
    return !folder.empty() && !kShell.count(folder) && !kShared.count(folder);
}

// A file's folder under src/game: "" for the files at the top (state.*, features.cpp).
struct Include {
    std::string file;    // relative to src/game
    std::string from;    // the including file's folder
    std::string folder;  // the included file's folder
};

// Every breach of the layering, one line each.
std::vector<std::string> breaches(const std::vector<Include>& includes) {
    std::vector<std::string> out;
    std::map<std::string, std::set<std::string>> uses;  // feature -> features it includes
    for (const Include& i : includes) {
        if (i.folder == i.from || !isFeature(i.folder)) continue;
        const bool coreFile = kShell.count(i.from) || kShared.count(i.from) ||
                              i.file.rfind("state.", 0) == 0;
        if (coreFile) out.push_back(i.file + " includes the feature " + i.folder);
        if (isFeature(i.from)) uses[i.from].insert(i.folder);
    }
    for (const auto& [a, used] : uses)
        for (const std::string& b : used)
            if (a < b && uses[b].count(a)) out.push_back("the features " + a + " and " + b +
                                                          " include each other");
    return out;
}

std::vector<Include> readIncludes(const fs::path& root) {
    const std::regex line(R"(^\s*#\s*include\s*"game/([A-Za-z0-9_]+)/)");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        const size_t slash = file.find('/');
        const std::string from = slash == std::string::npos ? "" : file.substr(0, slash);
        std::ifstream in(entry.path());
        std::string text;
        std::smatch m;
        while (std::getline(in, text))
            if (std::regex_search(text, m, line)) out.push_back({file, from, m[1].str()});
    }
    return out;
}

TEST(Layering, TheCheckFindsEachKindOfBreach) {
    const std::pair<std::vector<Include>, size_t> cases[] = {
        {{{"town/walk.cpp", "town", "homes"}}, 1},                // core includes a feature
        {{{"state.h", "", "mail"}}, 1},                           // so does the game state
        {{{"talk/talk.cpp", "talk", "pets"}}, 1},                 // and a shared part
        {{{"features.cpp", "", "mail"}, {"town/walk.cpp", "town", "core"}}, 0},
        {{{"homes/use.cpp", "homes", "arcade"}, {"arcade/x.cpp", "arcade", "homes"}}, 1},
        {{{"arcade/x.cpp", "arcade", "homes"}, {"homes/use.cpp", "homes", "core"}}, 0},
        {{{"mail/a.cpp", "mail", "tour"}, {"tour/b.cpp", "tour", "talk"}}, 0},
    };
    for (const auto& [includes, count] : cases)
        EXPECT_EQ(breaches(includes).size(), count) << includes.front().file;
}

TEST(Layering, TheGameKeepsItsLayers) {
    const fs::path root = fs::path(TC_SOURCE_DIR) / "src" / "game";
    const std::vector<Include> includes = readIncludes(root);
    ASSERT_GT(includes.size(), 100u) << "no includes read under " << root;
    for (const std::string& b : breaches(includes)) ADD_FAILURE() << b;
}

}  // namespace
