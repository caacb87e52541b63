// CPU time and draw commands of one town frame: the fixture town (its chunk pictures, atlas,
// props, street lights and traffic loops) at night in rain with puddles, 100 figures walking
// around the player and labels over the townsfolk, against the same frame with no figures.
// Then 3,000 joined figures each in a look of its own, from their first frame on (the worst
// frame, the sheets kept and the resident size), beside the same crowd in 20 looks.
// Then 300 figures each saying a line of 2 KB, beside the same crowd silent.
// Then the same busy town with the town ambience in three steady states (a partly cloudy
// summer day, an autumn day, a summer night), each beside the frame with the ambience off.
// Then the busy town at zoom 1 with a room terrain on every cell (corner heights, four specks a
// cell, patterned ground), beside the same frame without a terrain.
// Last the busiest scene: everything above on at once at the default zoom, with the darkness of
// 40 lights, pets, held gear and a placed room's props, at night in rain and again at dusk
// (where the ambience draws), beside the empty scene.
// Textures are stand-ins: the frame's draw list is built exactly as on screen, but nothing is
// sent to a GPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "game/ambient/ambient.h"
#include "game/gear/gear.h"
#include "game/pets/pets.h"
#include "game/placed/placed.h"
#include "game/trenton/trenton.h"
#include "data/registry.h"
#include "game/state.h"
#include "imgui.h"
#include "interface/fonts.h"
#include "render/render.h"
#include "support/headless_gui.h"
#include "world/path.h"
#include "world/sheets.h"
#include "world/textures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

ImTextureID gNextTex = 1;
plat::Tex fakeTex(int w, int h) { return plat::Tex{gNextTex++, w, h}; }

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool decode(const std::string& path, int& w, int& h, std::vector<uint8_t>& out) {
    const std::vector<uint8_t> bytes = readFile(path);
    int n = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return false;
    out.assign(px, px + size_t(w) * h * 4);
    stbi_image_free(px);
    return true;
}

struct Town {
    std::shared_ptr<world::Map> map;
    std::shared_ptr<world::Cars> cars;
    sky::Sky sky;
    std::vector<world::Person> people;
    render::Renderer renderer;

    Town() {
        world::setTextureOps({[](const uint8_t*, int w, int h) { return fakeTex(w, h); },
                              [](plat::Tex& t) { t = {}; }});
        render::setDynamicTexOps({fakeTex, [](const plat::Tex&, const uint8_t*) {}});
        const std::string folder = "/tmp/tc-bench-render-" + std::to_string(getpid());
        const std::string cmd =
            "python3 " TC_SOURCE_DIR "/tests/server/fixtures/make_maps.py " + folder +
            " && python3 " TC_SOURCE_DIR "/tests/server/fixtures/features/ambience.py " + folder;
        if (std::system(cmd.c_str()) != 0) std::abort();
        const std::string maps = folder + "/assets/maps/";
        std::vector<std::string> chunkFiles;
        map = world::mapFromDocument("central", "1", readFile(maps + "central.json"), chunkFiles);
        if (!map || chunkFiles.size() != map->chunks.size()) std::abort();
        for (size_t i = 0; i < chunkFiles.size(); ++i) {
            world::Chunk& c = map->chunks[i];
            if (!decode(maps + chunkFiles[i], c.width, c.height, c.pixels)) std::abort();
            c.tex = fakeTex(c.width, c.height);
        }
        if (!decode(maps + "central-atlas.png", map->atlasWidth, map->atlasHeight, map->atlasPixels))
            std::abort();
        map->atlas = fakeTex(map->atlasWidth, map->atlasHeight);
        // Puddles on the pavements near the middle of the town.
        map->doc.set("puddles", json::parse("[[300,300,10,6],[330,280,8,5],[280,340,12,7],[360,360,9,9]]"));

        const std::vector<uint8_t> carsDoc = readFile(folder + "/assets/cars.json");
        cars = world::carsFromDocument(json::parseRange(carsDoc.data(), carsDoc.data() + carsDoc.size()));
        if (!cars || !decode(folder + "/assets/cars.png", cars->imageWidth, cars->imageHeight,
                             cars->imagePixels))
            std::abort();
        cars->image = fakeTex(cars->imageWidth, cars->imageHeight);
        cars->ready = true;
        std::system(("rm -rf " + folder).c_str());

        sky.valid = true;
        sky.hasWeather = sky.hasGround = true;
        sky.kind = "rain";
        sky.strength = "heavy";
        sky.wet = 0.8f;
        sky.sunrise = 6 * 3600000.0;
        sky.sunset = 18 * 3600000.0;

        renderer.resize(1280, 800, 1);
        renderer.setMap(map.get());
    }

    // n figures walking between pavement cells within 24 cells of (40, 40), each walk of the
    // given number of legs from one cell to the next; the first is "me". Their looks are painted
    // before the frames, unless each is distinct (as after a crowd of joins): the frames then
    // paint them.
    void walkers(int n, double now, bool distinct = false, int legs = 1) {
        people.clear();
        people.reserve(n);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> near(16, 64);
        const auto open = [&] {
            for (;;) {
                const world::Cell c{near(rng), near(rng)};
                if (map->walk.walkable(c.col, c.row)) return c;
            }
        };
        for (int i = 0; i < n; ++i) {
            world::Person p;
            p.id = i + 1;
            p.map = map.get();
            p.name = "Walker " + std::to_string(i);
            p.npc = i % 10 == 0;
            data::Look look;
            look.skin = i % 5;
            look.hairColour = i % 4;
            look.sex = i % 2 ? "female" : "male";
            if (distinct) look.outfit[data::SlotHat] = "hat-" + std::to_string(i);
            p.setLook(look);
            const world::Cell from = open();
            p.setCell(from);
            std::vector<world::Cell> path = {from};
            for (int leg = 0; leg < legs; ++leg) {
                const std::vector<world::Cell> next = world::findPath(map->walk, path.back(), open(), 20000);
                if (next.size() > 1) path.insert(path.end(), next.begin() + 1, next.end());
            }
            if (path.size() > 1) p.setPath(path, now, now, world::kMsPerCell);
            people.push_back(std::move(p));
        }
        if (!distinct)
            while (world::waitingSheets() > 0) {
                world::awaitSheets();
                world::paintSheets(64);
            }
    }
};

// The process's resident size, MB.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

Town& town() {
    static Town t;
    return t;
}

struct Gui {
    Gui() { testing_gui::startHeadless(1280, 800); }
    ~Gui() { testing_gui::stopHeadless(); }
};

struct Ambience {
    const char* season = nullptr;  // null: no ambience hooks
    const char* weather = "rain";
    double hour = 21;
};

// A terrain over every cell of the map: the four ground types in turn, small corner heights
// (no cliffs), grain 4 and two patterned types; or none.
void layTerrain(Town& t, bool on, const std::string& placed = "") {
    data::store("terrain", R"({"cliff": 7, "types": [
        {"colour": "#4caf50", "speck": "#3e8e41", "light": "#7ccf7f", "walk": true, "grain": 4},
        {"colour": "#c8b08a", "speck": "#a08860", "light": "#e8d8b0", "walk": true, "grain": 4,
         "pattern": "stones"},
        {"colour": "#2f6fd0", "speck": "#2058b0", "light": "#80b0f0", "walk": true, "grain": 4,
         "group": "Water"},
        {"colour": "#8a7a6a", "speck": "#6a5a4a", "light": "#aa9a8a", "walk": true, "grain": 4,
         "pattern": "boards"}],
      "patterns": {"stones": [["q", "l", [0.2, 0.2, 0.5, 0.5]], ["l", "s", [0.1, 0.8, 0.9, 0.8]]],
                   "boards": [["l", "s", [0, 0.33, 1, 0.33]], ["l", "s", [0, 0.66, 1, 0.66]]]}})");
    if (!on) {
        game::placed::onEnter(t.map.get(), json::parse(R"({"instance": "bench"})"));
        return;
    }
    const world::Map& m = *t.map;
    std::string cells, pts;
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            cells += (cells.empty() ? "" : ",") + ("[" + std::to_string(c) + "," + std::to_string(r) +
                                                   "," + std::to_string((c / 3 + r / 3) % 4) + "]");
    for (int j = 0; j <= m.rows; ++j)
        for (int i = 0; i <= m.cols; ++i)
            pts += (pts.empty() ? "" : ",") + ("[" + std::to_string(i) + "," + std::to_string(j) + "," +
                                               std::to_string((i * 7 + j * 3) % 4) + "]");
    game::placed::onEnter(t.map.get(), json::parse(R"({"instance": "bench", "placed": [)" + placed +
                                                   R"(], "terrain": {"base": 0, "cells": [)" + cells +
                                                   "], \"pts\": [" + pts + "]}}"));
}

// The busiest scene's extras: 60 placed props from the props library over the middle of the
// town, pets following 40 of the figures, 60 figures holding lit items with 40 confetti bursts
// and 80 ground marks, and the darkness of 40 lights over the whole view.
struct Busiest {
    std::vector<game::trenton::Light> lights;

    Busiest(Town& t, double start) {
        game::state.propsSheet = std::make_shared<world::SheetFile>();
        world::SheetFile& props = *game::state.propsSheet;
        props.doc = json::parse(R"({"items": {
          "crate": {"size": [1, 1], "sprites": {"": [[[0, 0, 16, 16, -8, -12, 0, 0, 8, 8]]]}},
          "stall": {"size": [2, 1], "sprites": {"": [[[16, 0, 32, 28, -16, -20, 0, 0, 16, 8]]]}},
          "tree": {"size": [1, 1], "tags": ["tree"], "block": false,
                   "sprites": {"": [[[48, 0, 24, 40, -12, -34, 0, 0, 8, 8]]]}}}})");
        props.imageWidth = 96, props.imageHeight = 48;
        props.imagePixels.assign(96 * 48 * 4, 200);
        props.image = fakeTex(props.imageWidth, props.imageHeight);
        std::string placed;
        const char* items[] = {"crate", "stall", "tree"};
        for (int i = 0; i < 60; ++i)
            placed += std::string(i ? "," : "") + R"({"id": )" + std::to_string(i + 1) +
                      R"(, "lib": "props", "item": ")" + items[i % 3] + R"(", "i": )" +
                      std::to_string(24 + (i * 7) % 32) + R"(, "j": )" + std::to_string(24 + (i * 13) % 32) + "}";
        layTerrain(t, true, placed);

        data::store("pets", R"({"species": [{"id": "hamster", "follows": true}]})");
        game::state.petsSheet = std::make_shared<world::SheetFile>();
        game::state.petsSheet->doc = json::parse(R"({"cell": [16, 16], "ax": 8, "ay": 15, "species": {
          "hamster": {"name": "Hamster", "variants": {"gold": {"name": "Gold", "row": 0}}}}})");
        game::state.petsSheet->image = fakeTex(64, 48);
        game::pets::reset();
        for (size_t i = 0; i < t.people.size(); ++i) {
            world::Person& p = t.people[i];
            if (i % 5 < 2)
                p.pet = json::parse(R"({"id": )" + std::to_string(100 + i) +
                                    R"(, "species": "hamster", "variant": "gold"})");
            if (i % 5 >= 2) {
                static const char* kItems[] = {"paintball", "flashlight", "balloon", "glowstick"};
                p.handItem = kItems[i % 4];
                p.handColour = "pink";
                p.handLit = true;
            }
        }

        data::store("gear", R"({"items": [{"id": "paintball", "mark": "splat"}],
                                "colours": {"pink": "#ff2a9a", "lime": "#5fe36b"}})");
        game::gear::enter();
        for (int i = 0; i < 40; ++i) {
            game::gear::Effect e;
            e.item = "confetti";
            e.kind = "party";
            e.from[0] = static_cast<float>(8 * (24 + i % 32));
            e.from[1] = static_cast<float>(8 * (24 + (i * 3) % 32));
            e.t0 = start - 700;
            e.ms = 600'000;  // in the air for the whole run
            e.seed = static_cast<float>(i * 13 % 997);
            game::gear::effects.push_back(e);
        }
        for (int i = 0; i < 80; ++i)
            game::gear::groundMarks.push_back({static_cast<float>(8 * (24 + i % 32)),
                                               static_cast<float>(8 * (24 + (i * 5) % 32)), "splat",
                                               "pink", start - 1000, start + 1e9, static_cast<float>(i)});

        for (int i = 0; i < 40; ++i)
            lights.push_back({std::fmod(97.0f * static_cast<float>(i), 1280.0f),
                              std::fmod(53.0f * static_cast<float>(i) + 40, 800.0f),
                              i % 2 ? 112.0f : 220.0f, 1, i % 2 ? 0.75f : 0.62f});
    }
    ~Busiest() {
        game::gear::enter();
        data::store("gear", "null");
        game::pets::reset();
        game::state.petsSheet.reset();
        game::state.propsSheet.reset();
    }

    void hooks(render::Scene& scene) {
        scene.groundHooks.push_back([](ImDrawList* dl, render::Renderer& r, render::Scene& sc, float) {
            game::placed::drawLayer(dl, r, sc);
        });
        scene.overlayHooks.push_back([this](ImDrawList* dl, render::Renderer& r, render::Scene&, float) {
            game::trenton::drawDarkness(dl, static_cast<float>(r.width), static_cast<float>(r.height), 0.9f,
                                        lights);
        });
        scene.overlayHooks.push_back([](ImDrawList* dl, render::Renderer& r, render::Scene& sc, float) {
            game::gear::draw(dl, r, sc);
        });
    }
};

// said: a line every figure says for the whole run (none when empty).
void frame(benchmark::State& state, int figures, Ambience ambience = {}, int terrain = -1,
           bool distinct = false, bool busiest = false, const std::string& said = {}) {
    Gui gui;
    Town& t = town();
    // With terrain 0 or 1 the frame is drawn at zoom 1, with (1) or without (0) a terrain; the
    // busiest scene has one too, at the default zoom.
    const std::vector<uint8_t> walk = t.map->walk.cells;
    const std::optional<world::HeightField> heights = t.map->heightField;
    if (terrain >= 0) layTerrain(t, terrain == 1);
    const double start = ambience.hour * 3600000.0;  // 9 PM: night, unless the ambience says
    // Walks of 40 legs (some minutes) outlast the ambience's warm-up, so figures walk in the
    // measured frames too; the frames compared with those have the same walks. The crowds of
    // hundreds or thousands have no warm-up and keep one leg.
    t.walkers(figures, start, distinct, figures <= 100 ? 40 : 1);
    for (world::Person& p : t.people) {
        p.speech = said;
        p.speechUntil = said.empty() ? 0 : 1e15;
    }
    std::optional<Busiest> extras;
    if (busiest) extras.emplace(t, start);
    t.sky.kind = ambience.weather;
    t.sky.wet = ambience.season && !busiest ? 0.0f : 0.8f;
    render::Scene scene;
    scene.map = t.map.get();
    scene.cars = t.cars.get();
    scene.sky = &t.sky;
    for (world::Person& p : t.people) scene.people.push_back(&p);
    scene.me = t.people.empty() ? nullptr : &t.people[0];
    t.renderer.setMap(t.map.get());
    if (terrain >= 0) {
        t.renderer.zoomBy(-10);
        scene.groundHooks.push_back([](ImDrawList* dl, render::Renderer& r, render::Scene& sc, float) {
            game::placed::drawLayer(dl, r, sc);
        });
    }
    game::state.map = t.map;
    game::ambient::release();
    game::ambient::rng().seed(11);
    const std::string season = ambience.season ? ambience.season : "";
    game::ambient::setSeasonSource([season] { return season; });
    const auto drawAmbience = [&](ImDrawList* dl, double now) {
        scene.now = now;
        scene.frameClock = now - start;
        game::state.now = scene.frameClock;
        scene.pics.clear();
        scene.figureHooks.clear();
        scene.overlayHooks.clear();
        if (extras) {
            scene.groundHooks.clear();
            extras->hooks(scene);
            std::vector<world::Person*> figures(scene.people.begin(), scene.people.end());
            game::pets::simulate(scene.pics, now, game::state.now, figures);
        }
        if (ambience.season) {
            game::ambient::drawBirds(scene.pics, now, game::state.now);
            scene.figureHooks.push_back(game::ambient::update);
            scene.overlayHooks.push_back(
                [](ImDrawList* l, render::Renderer& r, render::Scene& s, float) {
                    game::ambient::drawFireflies(l, r, s);
                });
        }
        t.renderer.draw(dl, scene, 1.0f / 60);
    };
    double now = start;
    // Thirty seconds of frames first, so birds, flocks, leaves and fireflies reach their steady
    // numbers.
    if (ambience.season)
        for (int i = 0; i < 30 * 60; ++i, now += 1000.0 / 60) {
            ImGui::NewFrame();
            drawAmbience(ImGui::GetForegroundDrawList(), now);
            ImGui::EndFrame();
        }
    // A draw command is due where the texture changes or a blend or sampler switch comes
    // between two draws; any other command is one the frame could have saved.
    double commands = 0, textureChanges = 0, switches = 0, due = 0, frames = 0, shown = 0;
    double worst = 0, walking = 0, standstills = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        drawAmbience(dl, now);
        ImTextureID last = ImTextureID_Invalid;
        bool switched = true;  // the first draw is always due
        for (const ImDrawCmd& c : dl->CmdBuffer) {
            if (c.UserCallback) {
                ++switches;
                switched = true;
                continue;
            }
            if (c.ElemCount == 0) continue;
            ++commands;
            const bool changed = c.TexRef.GetTexID() != last;
            textureChanges += changed;
            due += changed || switched;

            switched = false;
            last = c.TexRef.GetTexID();
        }
        double walkers = 0;
        for (const render::Item& it : t.renderer.items()) {
            shown += it.kind == render::ItemPerson && it.rect[0] * 1.0f > -t.renderer.camX &&
                     it.rect[0] * 1.0f < -t.renderer.camX + 1280 && it.rect[1] * 1.0f > -t.renderer.camY &&
                     it.rect[1] * 1.0f < -t.renderer.camY + 800;
            walkers += it.kind == render::ItemPerson && it.pos.moving;
        }
        walking += walkers;
        standstills += figures > 0 && walkers == 0;
        ++frames;
        ImGui::EndFrame();
        now += 1000.0 / 60;
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - began).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["sheets"] = static_cast<double>(world::sheetCacheSize());
    state.counters["resident_mb"] = residentMb();
    state.counters["draw_cmds"] = commands / frames;
    state.counters["tex_changes"] = textureChanges / frames;
    state.counters["cmds_per_change"] = due > 0 ? commands / due : 0;
    state.counters["figures_in_view"] = shown / frames;
    state.counters["state_switches"] = switches / frames;
    state.counters["items"] = static_cast<double>(t.renderer.items().size());
    state.counters["walking"] = walking / frames;  // figures walking, a measured frame
    if (ambience.season) {
        const game::ambient::Ambience& a = game::ambient::ambience();
        state.counters["birds"] = static_cast<double>(a.birds.size());
        state.counters["flocks"] = static_cast<double>(a.flocks.size());
        state.counters["leaves"] = static_cast<double>(a.leaves.size());
        state.counters["butterflies"] = static_cast<double>(a.butterflies.size());
        state.counters["fireflies"] = static_cast<double>(a.fireflies.size());
    }
    if (busiest && standstills > 0)
        state.SkipWithError("a measured frame of the busiest scene had no figure walking");
    if (terrain >= 0 || busiest) {
        state.counters["zoom"] = t.renderer.zoom;
        if (terrain >= 0) t.renderer.zoomBy(10);
        // Leaving a room keeps its placed props on the map; they point into the props sheet
        // that the busiest scene frees, so the room is emptied first.
        game::placed::onEnter(t.map.get(), json::parse(R"({"instance": "bench"})"));
        game::placed::onEnter(nullptr, json::Value());
        t.map->walk.cells = walk;
        t.map->heightField = heights;
    }
    game::state.map.reset();
}

void BM_BusyFrame(benchmark::State& state) { frame(state, 100); }
void BM_EmptyFrame(benchmark::State& state) { frame(state, 0); }

// 3,000 citizens joined, each in a look of their own, over their first frames (which paint the
// sheets a few a frame) and on; beside the same crowd in the 20 looks of the busy frame. Goal:
// the worst frame and the resident size stay near the crowd of few looks.
void BM_JoinedDistinctLooks(benchmark::State& s) { frame(s, 3000, {}, -1, true); }
void BM_JoinedFewLooks(benchmark::State& s) { frame(s, 3000); }

// 300 figures each saying a line of 2 KB (words, or Chinese characters), beside the same crowd
// silent. Goal: the speaking crowd's frame stays within the frame budget.
std::string twoKb(bool chinese) {
    std::string line;
    for (int k = 0; line.size() < 2046; ++k) {
        if (!chinese) {
            line += "the old lamp by the fountain glows ";
            continue;
        }
        const int c = 0x4E00 + k;  // three bytes each in UTF-8
        line += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
    }
    return line.substr(0, 2046);
}
void BM_SpeakingCrowd(benchmark::State& s) { frame(s, 300, {}, -1, false, false, twoKb(false)); }
void BM_SpeakingCrowdChinese(benchmark::State& s) { frame(s, 300, {}, -1, false, false, twoKb(true)); }
void BM_SilentCrowd(benchmark::State& s) { frame(s, 300); }

// The ambience in its steady states, each beside the same busy frame with the hooks off.
constexpr Ambience kSummerDay{"summer", "partly", 12};
constexpr Ambience kAutumnDay{"autumn", "partly", 12};
constexpr Ambience kSummerNight{"summer", "clear", 23};
void BM_SummerDayAmbience(benchmark::State& s) { frame(s, 100, kSummerDay); }
void BM_SummerDayNoAmbience(benchmark::State& s) { frame(s, 100, {nullptr, "partly", 12}); }
void BM_AutumnDayAmbience(benchmark::State& s) { frame(s, 100, kAutumnDay); }
void BM_AutumnDayNoAmbience(benchmark::State& s) { frame(s, 100, {nullptr, "partly", 12}); }
void BM_SummerNightAmbience(benchmark::State& s) { frame(s, 100, kSummerNight); }
void BM_SummerNightNoAmbience(benchmark::State& s) { frame(s, 100, {nullptr, "clear", 23}); }

// The room terrain on every cell at zoom 1; goal: under 1 ms of CPU a frame more than without.
void BM_TerrainFrame(benchmark::State& s) { frame(s, 100, {}, 1); }
void BM_NoTerrainFrame(benchmark::State& s) { frame(s, 100, {}, 0); }

// Everything on at once at the default zoom: 100 walking figures with pets and held gear,
// traffic, rain at night, the summer ambience's hooks, a terrain on every cell with a placed
// room's props, and the darkness of 40 lights. The ambience draws nothing at night or in rain,
// so the same scene at dusk in a partly cloudy summer draws it instead of the rain: clouds,
// birds, flocks and butterflies, under the lit street lamps. Goal: each under 1 ms of CPU a
// frame more than the empty scene (BM_EmptyFrame) of the same run.
void BM_BusiestFrame(benchmark::State& s) { frame(s, 100, {"summer", "rain", 21}, -1, false, true); }
void BM_BusiestDuskFrame(benchmark::State& s) { frame(s, 100, {"summer", "partly", 18}, -1, false, true); }

}  // namespace

BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestDuskFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinedDistinctLooks)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinedFewLooks)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeakingCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeakingCrowdChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SilentCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SummerDayAmbience)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SummerDayNoAmbience)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutumnDayAmbience)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutumnDayNoAmbience)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SummerNightAmbience)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SummerNightNoAmbience)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoTerrainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
