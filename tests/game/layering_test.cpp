// The game's layering, read from the includes under src/game: the shell's core (core, town,
// signin, hud, shell and the game state) and its shared parts (the talk box, the chat log, the
// saved session and the video screens) include no feature folder, and no features include each
// other, directly or around a ring of any length. Features plug in through
// src/game/features.cpp, the one file that names them all.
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

using Graph = std::map<std::string, std::set<std::string>>;  // feature -> features it includes

// The shortest way from `from` to `to` along the includes, both ends named; empty when none.
std::vector<std::string> way(const Graph& uses, const std::string& from, const std::string& to) {
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> front{from};
    while (!front.empty() && !cameFrom.count(to)) {
        std::vector<std::string> next;
        for (const std::string& a : front) {
            const auto it = uses.find(a);
            if (it == uses.end()) continue;
            for (const std::string& b : it->second)
                if (!cameFrom.count(b)) {
                    cameFrom[b] = a;
                    next.push_back(b);
                }
        }
        front = std::move(next);
    }
    if (!cameFrom.count(to)) return {};
    std::vector<std::string> out{to};
    for (std::string at = cameFrom[to]; at != from; at = cameFrom[at]) out.insert(out.begin(), at);
    out.insert(out.begin(), from);
    return out;
}

// Every breach of the layering, one line each: a core file that includes a feature, and each
// group of features that reach one another through their includes (a cycle of any length),
// named once by its shortest cycle through its first feature.
std::vector<std::string> breaches(const std::vector<Include>& includes) {
    std::vector<std::string> out;
    Graph uses;
    for (const Include& i : includes) {
        if (i.folder == i.from || !isFeature(i.folder)) continue;
        const bool coreFile = kShell.count(i.from) || kShared.count(i.from) ||
                              i.file.rfind("state.", 0) == 0;
        if (coreFile) out.push_back(i.file + " includes the feature " + i.folder);
        if (isFeature(i.from)) uses[i.from].insert(i.folder);
    }
    std::set<std::string> named;  // features already in a reported cycle
    for (const auto& [a, used] : uses) {
        if (named.count(a)) continue;
        std::vector<std::string> cycle;  // the shortest way back to a, through any feature a uses
        for (const std::string& b : used) {
            std::vector<std::string> back = way(uses, b, a);
            if (!back.empty() && (cycle.empty() || back.size() + 1 < cycle.size())) {
                back.insert(back.begin(), a);
                cycle = std::move(back);
            }
        }
        if (cycle.empty()) continue;
        std::string text;
        for (const std::string& f : cycle) text += (text.empty() ? "" : " -> ") + f;
        out.push_back("the features " + text + " include each other");
        // Everything in a's group (reached from a and reaching a) is named by this one line.
        for (const auto& [c, ignored] : uses)
            if (!way(uses, a, c).empty() && !way(uses, c, a).empty()) named.insert(c);
    }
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
        // three features in a ring, and the ring with a chord: one group, one line
        {{{"mail/a.cpp", "mail", "friends"}, {"friends/b.cpp", "friends", "tour"},
          {"tour/c.cpp", "tour", "mail"}}, 1},
        {{{"mail/a.cpp", "mail", "friends"}, {"friends/b.cpp", "friends", "tour"},
          {"tour/c.cpp", "tour", "mail"}, {"tour/d.cpp", "tour", "friends"}}, 1},
        // a chain that does not come back, and two separate rings
        {{{"mail/a.cpp", "mail", "friends"}, {"friends/b.cpp", "friends", "tour"},
          {"tour/c.cpp", "tour", "pets"}}, 0},
        {{{"a/x.cpp", "a", "b"}, {"b/x.cpp", "b", "c"}, {"c/x.cpp", "c", "a"},
          {"d/x.cpp", "d", "e"}, {"e/x.cpp", "e", "d"}}, 2},
    };
    for (const auto& [includes, count] : cases)
        EXPECT_EQ(breaches(includes).size(), count) << includes.front().file;
    const std::vector<Include> ring = {{"mail/a.cpp", "mail", "friends"},
                                       {"friends/b.cpp", "friends", "tour"},
                                       {"tour/c.cpp", "tour", "mail"}};
    EXPECT_EQ(breaches(ring), std::vector<std::string>{
                                  "the features friends -> tour -> mail -> friends include each other"});
}

TEST(Layering, TheGameKeepsItsLayers) {
    const fs::path root = fs::path(TC_SOURCE_DIR) / "src" / "game";
    const std::vector<Include> includes = readIncludes(root);
    ASSERT_GT(includes.size(), 100u) << "no includes read under " << root;
    for (const std::string& b : breaches(includes)) ADD_FAILURE() << b;
}

}  // namespace
