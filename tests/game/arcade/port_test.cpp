// The client's replay of arcade runs against the town server's port of the same rules
// (tests/server/arcade_sim.py): the same lines for every game over a few hundred seeds, with
// input logs recorded from simple players of each game and from random play, noise included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/json.h"
#include "game/arcade/games.h"
#include "game/arcade/run.h"
#include "game/arcade/sim.h"

namespace {

using namespace game::arcade::sim;

struct Rng {
    uint64_t s;
    uint32_t next(uint32_t n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33) % n;
    }
    bool chance(uint32_t inN) { return next(inN) == 0; }
};

// One recorded entry, written as JSON text. Values are sometimes written with a fraction that
// truncates back to the same integer, and the tick of an entry given on the same tick as the one
// before it is sometimes written lower (it is due at once all the same, right after that one).
struct Log {
    std::string text;
    int64_t lastTick = 0;
    void add(Rng& r, int64_t tick, const std::string& action, int64_t a, int64_t b) {
        int64_t written = tick;
        if (tick == lastTick && r.chance(3)) written = std::max(tick - int64_t(r.next(40)), int64_t(0));
        lastTick = tick;
        if (!text.empty()) text += ",";
        text += "[" + std::to_string(written) + (r.chance(10) ? ".5" : "") + ",\"" + action +
                "\"," + value(r, a) + "," + value(r, b) + "]";
    }
    static std::string value(Rng& r, int64_t v) {
        if (!r.chance(6)) return std::to_string(v);
        return (v < 0 ? "-" : "") + std::to_string(std::abs(v)) + ".75";
    }
};

// The answer of each game played live, to compare with the replay of its log.
std::vector<std::string> liveAnswers;

// Plays a game live: the player gives inputs before each tick; they are applied and logged.
template <class G, class Player>
std::string play(uint32_t seed, Rng& r, Player player) {
    G g(seed);
    Log log;
    auto give = [&](const std::string& action, int64_t a, int64_t b) {
        log.add(r, g.ticks, action, a, b);
        g.input(action, a, b);
    };
    while (!g.over && g.ticks < g.maxTicks()) {
        player(g, r, give);
        if (r.chance(1000)) give("jump", 1, 1);
        g.tick();
    }
    liveAnswers.push_back("score " + std::to_string(g.score()) + " ticks " + std::to_string(g.ticks));
    return "[" + log.text + "]";
}

using Give = std::function<void(const std::string&, int64_t, int64_t)>;

std::string stacker(uint32_t seed, Rng& r) {
    return play<Stacker>(seed, r, [](Stacker& g, Rng& r, const Give& give) {
        const bool aligned = g.rows.empty() || g.pos == g.rows.back().left;
        if ((aligned && r.chance(3)) || r.chance(300)) give("press", r.next(3), 0);
    });
}

std::string chomp(uint32_t seed, Rng& r) {
    return play<Chomp>(seed, r, [](Chomp& g, Rng& r, const Give& give) {
        for (int64_t i = 0; i < 9; ++i) {
            const auto& h = g.holes[size_t(i)];
            if (h.kind != 0 && h.hitAt == 0 && r.chance(h.kind == 3 ? 60 : 12)) give("tap", i, 0);
        }
        if (r.chance(100)) give("tap", int64_t(r.next(13)) - 2, 0);
    });
}

std::string skybird(uint32_t seed, Rng& r) {
    return play<Skybird>(seed, r, [](Skybird& g, Rng& r, const Give& give) {
        // A flap lifts the bird about 23 rows: flap once it sinks into the gap's lower part.
        int64_t gapTop = 40;
        for (const auto& p : g.pipes)
            if (p.x + 18 >= 35) {
                gapTop = p.gapTop;
                break;
            }
        if ((g.started && g.y / 100 >= gapTop + 29 + int64_t(r.next(5))) || r.chance(3000))
            give("flap", 0, 0);
    });
}

std::string eel(uint32_t seed, Rng& r) {
    return play<Eel>(seed, r, [](Eel& g, Rng& r, const Give& give) {
        if (g.counter != g.period - 1 && !r.chance(40)) return;
        const int64_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        int64_t best = -1, bestDistance = 1 << 20;
        const int64_t first = r.next(4);
        for (int64_t k = 0; k < 4; ++k) {
            const int64_t d = (first + k) % 4;
            if (reverses(d, g.dir)) continue;
            const Eel::Cell c{g.body[0].x + dx[d], g.body[0].y + dy[d]};
            if (c.x < 0 || c.x >= 20 || c.y < 0 || c.y >= 14) continue;
            if (std::find(g.body.begin(), g.body.end() - 1, c) != g.body.end() - 1) continue;
            const int64_t distance = std::abs(c.x - g.shrimp.x) + std::abs(c.y - g.shrimp.y);
            if (distance < bestDistance) {
                best = d;
                bestDistance = distance;
            }
        }
        if (r.chance(15)) best = int64_t(r.next(6)) - 1;
        if (best >= 0 || r.chance(2)) give("dir", best, 0);
    });
}

std::string bricks(uint32_t seed, Rng& r) {
    return play<Bricks>(seed, r, [](Bricks& g, Rng& r, const Give& give) {
        if (g.inPlay && std::abs(g.target - g.ballX / 100) > 4)
            give("x", g.ballX / 100 + int64_t(r.next(9)) - 4, 0);
        if (!g.inPlay && r.chance(30)) give("launch", 0, 0);
        if (r.chance(3000)) give("x", int64_t(r.next(400)) - 100, 0);
    });
}

std::string invaders(uint32_t seed, Rng& r) {
    int64_t aim = -1;  // index of the alien aimed at
    return play<Invaders>(seed, r, [&aim](Invaders& g, Rng& r, const Give& give) {
        if (aim < 0 || size_t(aim) >= g.aliens.size() || !g.aliens[size_t(aim)].alive ||
            r.chance(200)) {
            std::vector<int64_t> living;
            for (size_t i = 0; i < g.aliens.size(); ++i)
                if (g.aliens[i].alive) living.push_back(int64_t(i));
            aim = living.empty() ? -1 : living[r.next(uint32_t(living.size()))];
        }
        int64_t x = aim < 0 ? 80 : g.alienX(g.aliens[size_t(aim)]) + 2 * g.marchDir;
        for (const auto& b : g.bombs)  // step aside from a bomb coming down
            if (b.y > 70 && std::abs(b.x - g.cannonX) <= 10) {
                x = g.cannonX + (b.x <= g.cannonX ? 12 : -12);
                break;
            }
        const int64_t left = g.cannonX > x + 1, right = g.cannonX < x - 1;
        if (left != g.leftHeld) give("left", left ? 1 + r.next(3) : 0, 0);
        if (right != g.rightHeld) give("right", right, 0);
        if (!g.shotActive && (std::abs(g.cannonX - x) <= 2 || r.chance(50))) give("fire", 0, 0);
    });
}

std::string skee(uint32_t seed, Rng& r) {
    return play<Skee>(seed, r, [](Skee& g, Rng& r, const Give& give) {
        if ((g.cooldown == 0 && r.chance(40)) || r.chance(500))
            give("roll", int64_t(r.next(107)) - 53, int64_t(r.next(105)) - 2);
    });
}

std::string pinball(uint32_t seed, Rng& r) {
    // Flips for a while, then lets the balls drain, so runs vary in length.
    const int64_t flipping = 1000 + r.next(12000);
    return play<Pinball>(seed, r, [flipping](Pinball& g, Rng& r, const Give& give) {
        if (g.ball && g.ball->onPlunger) {
            if (r.chance(30)) give("plunge", int64_t(r.next(103)) - 1, 0);
            return;
        }
        if (r.chance(300)) give("plunge", 50, 0);
        const bool low = g.ball && g.ball->y > 12600 && g.ball->vy > 0 && g.ticks < flipping;
        const int64_t left = low && g.ball->x < 4700 && !r.chance(4);
        const int64_t right = low && g.ball->x >= 4500 && !r.chance(4);
        if (left != g.leftHeld) give("left", left, 0);
        if (right != g.rightHeld) give("right", right ? 2 : 0, 0);
    });
}

// Random play with known and unknown actions, odd values and ticks out of order.
std::string randomLog(Rng& r) {
    const char* actions[] = {"press", "tap", "flap", "dir", "x", "launch", "left", "right",
                             "fire", "roll", "plunge", "Press", ""};
    std::string text;
    int64_t tick = 0;
    const int n = 50 + int(r.next(400));
    for (int i = 0; i < n; ++i) {
        tick += r.chance(30) ? -int64_t(r.next(50)) : int64_t(r.next(60));
        if (!text.empty()) text += ",";
        const int64_t a = int64_t(r.next(240)) - 60, b = int64_t(r.next(120)) - 10;
        if (r.chance(25)) {
            text += "[" + std::to_string(tick) + ",7,1,1]";
        } else {
            text += "[" + std::to_string(tick) + ",\"" + actions[r.next(13)] + "\"," +
                    std::to_string(a) + (r.chance(5) ? ".9" : "") + "," + std::to_string(b) + "]";
        }
    }
    return "[" + text + "]";
}

struct Case {
    std::string text;
    std::string live;  // the answer of the live game the log was recorded from, if any
};

std::vector<Case> cases() {
    std::vector<Case> out;
    Rng r{20240611};
    using Player = std::string (*)(uint32_t, Rng&);
    const std::pair<const char*, Player> players[] = {
        {"stacker", stacker}, {"chomp", chomp},       {"skybird", skybird}, {"eel", eel},
        {"bricks", bricks},   {"invaders", invaders}, {"skee", skee},       {"pinball", pinball}};
    for (const auto& [name, player] : players) {
        // Pinball is the slowest game for the port to replay: fewer runs of it.
        const int runs = std::string(name) == "pinball" ? 20 : 36;
        for (int i = 0; i < runs; ++i) {
            const uint32_t seed = uint32_t(r.next(1u << 30)) * 4u + r.next(4);
            const std::string inputs = player(seed, r);
            out.push_back({std::string(R"({"id":")") + name + R"(","seed":)" +
                               std::to_string(seed) + R"(,"inputs":)" + inputs + "}",
                           liveAnswers.back()});
        }
        for (int i = 0; i < 6; ++i)
            out.push_back({std::string(R"({"id":")") + name + R"(","seed":)" +
                               std::to_string(r.next(100000)) + R"(,"inputs":)" + randomLog(r) +
                               "}",
                           ""});
    }
    for (const char* seed : {"-7", "true", "4294967301", "1e30", "-1e30", "12.9", "\"3\""})
        out.push_back({std::string(R"({"id":"chomp","seed":)") + seed + R"(,"inputs":)" +
                           chomp(3, r) + "}",
                       ""});
    out.push_back({R"({"id":"Skee","seed":1})", "no game"});
    out.push_back({R"({"id":"stacker","seed":1,"inputs":5})", "score 0 ticks 7200"});
    out.push_back({R"({"id":"eel","id":"skee","seed":2,"seed":9})", ""});
    return out;
}

TEST(ArcadePort, ClientAndServerPortAgreeOnEveryRun) {
    const std::vector<Case> all = cases();
    const std::filesystem::path folder = std::filesystem::path(TC_BINARY_DIR) / "arcade_port";
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "cases.json").string();
    const std::string output = (folder / "answers.txt").string();
    {
        std::ofstream f(input, std::ios::binary | std::ios::trunc);
        f << "[";
        for (size_t i = 0; i < all.size(); ++i) f << (i ? ",\n" : "") << all[i].text;
        f << "]";
    }
    std::filesystem::remove(output);
    const std::string command = "python3 '" TC_SOURCE_DIR "/tests/server/arcade_sim.py' '" +
                                input + "' '" + output + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream answers(output);
    std::string line;
    size_t i = 0, played = 0;
    for (; std::getline(answers, line); ++i) {
        ASSERT_LT(i, all.size());
        const std::string mine = game::arcade::simCheck(json::parse(all[i].text));
        EXPECT_EQ(mine, line) << "case " << i << ": " << all[i].text.substr(0, 200);
        if (!all[i].live.empty()) {
            EXPECT_EQ(mine, all[i].live) << "case " << i << " replayed";
        }
        played += mine.rfind("score ", 0) == 0 && mine.rfind("score 0 ", 0) != 0;
    }
    EXPECT_EQ(i, all.size());
    EXPECT_GT(played, all.size() / 2);  // most runs score: the players reach the rules
}

}  // namespace
