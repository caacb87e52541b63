// The pets pass of one frame on a busy map of 200 pets (40 followers, 20 dogs on leads, 10 yard
// dogs, 130 pets in pens), beside an empty pass (a map without pets, nobody with a pet) and the
// floor: a plain loop appending one picture per pet. The goal is under 0.5 ms a frame; compare
// the pass with the floor of the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "data/json.h"
#include "data/registry.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "render/render.h"
#include "world/loader.h"
#include "world/person.h"

namespace {

// 40 followers with one hamster each, 10 walkers with two dogs each (20 on leads), 10 yard dogs
// and 130 pen pets: 200 pets in all.
constexpr int kFollowers = 40, kWalkers = 10, kYardDogs = 10, kPenPets = 130;

std::string busyMap() {
    std::string pens;
    // 13 pens of 130 / 13 = 10 pets each, alternating turtle (even j) and hamster (odd j).
    for (int p = 0; p < 13; ++p) {
        std::string pets;
        for (int j = 0; j < kPenPets / 13; ++j)
            pets += std::string(j ? "," : "") + (j % 2 ? R"(["hamster","gold"])" : R"(["turtle","green"])");
        // Five pens per row on a 40-unit step, each 32 square. For example, p = 12 gives the area
        // [88, 88, 120, 120].
        const int u = 8 + (p % 5) * 40, v = 8 + (p / 5) * 40;
        pens += std::string(p ? "," : "") + R"({"pets":[)" + pets + R"(],"area":[)" +
                std::to_string(u) + "," + std::to_string(v) + "," + std::to_string(u + 32) + "," +
                std::to_string(v + 32) + "]}";
    }
    std::string dogs;
    // Odd-numbered yard dogs chase and even ones do not.
    for (int d = 0; d < kYardDogs; ++d)
        dogs += std::string(d ? "," : "") + R"({"id":"dog)" + std::to_string(d) +
                R"(","name":"Dog","pet":["dog","brown"],"chases":)" + (d % 2 ? "true" : "false") + "}";
    // One row of 40 '.' characters, repeated for all 40 rows.
    std::string walk = R"(")" + std::string(40, '.') + R"(")";
    std::string rows;
    for (int r = 0; r < 40; ++r) rows += std::string(r ? "," : "") + walk;
    return R"({"name":"busy","kind":"town","grid":{"cols":40,"rows":40,"cell":8,"walk":[)" + rows +
           R"(]},"pens":[)" + pens + R"(],"dogs":{"area":[220,220,300,300],"dogs":[)" + dogs + "]}}";
}

struct World {
    std::vector<world::Person> people;
    game::Figures figures;

    explicit World(bool busy) {
        // Only hamster and dog are stored with "follows"; turtles appear only in pens.
        data::store("pets", R"({"species":[{"id":"hamster","follows":true},{"id":"dog","follows":true}]})");
        game::state.petsSheet = std::make_shared<world::SheetFile>();
        game::state.petsSheet->doc = json::parse(R"({"cell":[16,16],"ax":8,"ay":15,"species":{
          "hamster":{"name":"Hamster","variants":{"gold":{"name":"Gold","row":0}}},
          "turtle":{"name":"Turtle","variants":{"green":{"name":"Green","row":1}}},
          "dog":{"name":"Dog","variants":{"brown":{"name":"Brown","row":2}}}}})");
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(busy ? busyMap() : R"({"name":"empty","grid":{"cols":4,"rows":4,"walk":["....","....","....","...."]}})"));
        game::state.map = map;
        // Reset after the new map is installed, so no pet state carries over from the previous
        // run.
        game::pets::reset();
        // The empty case stops here, with no people and no figures.
        if (!busy) return;
        // Sized before any address is taken: figures holds pointers into people, so people must
        // not reallocate afterwards.
        people.resize(kFollowers + kWalkers);
        for (int i = 0; i < kFollowers + kWalkers; ++i) {
            world::Person& p = people[i];
            p.id = i + 1;
            p.map = map.get();
            // Followers (i = 0..39) stand on row 20 and walkers (i = 40..49) on row 23.
            p.cell = {i % 40, i / 40 * 3 + 20};
            if (i < kFollowers)
                p.pet = json::parse(R"({"id":)" + std::to_string(100 + i) +
                                    R"(,"species":"hamster","variant":"gold"})");
            else
                p.dogs = json::parse(R"([{"id":"a)" + std::to_string(i) +
                                     R"(","species":"dog","variant":"brown"},{"id":"b)" +
                                     std::to_string(i) + R"(","species":"dog","variant":"brown"}])");
        }
        for (world::Person& p : people) figures.push_back(&p);
    }
    // Clears the shared map, sheet and pet state, so the other benchmark starts from none of this
    // run's pets.
    ~World() {
        game::state.map.reset();
        game::state.petsSheet.reset();
        game::pets::reset();
    }
};

void run(benchmark::State& state, bool busy) {
    World w(busy);
    game::Pics pics;
    // Both clocks advance by 16 per iteration, roughly one frame at 60 Hz.
    double t = 1.7e12, now = 1000;
    for (auto _ : state) {
        // Cleared every frame, so the pictures counter reports the last frame only.
        pics.clear();
        t += 16;
        now += 16;
        game::pets::simulate(pics, t, now, w.figures);
        benchmark::DoNotOptimize(pics.data());
    }
    state.counters["pictures"] = static_cast<double>(pics.size());
}

void Simulate(benchmark::State& state) { run(state, true); }
BENCHMARK(Simulate)->Unit(benchmark::kMicrosecond);

void EmptySimulate(benchmark::State& state) { run(state, false); }
BENCHMARK(EmptySimulate)->Unit(benchmark::kMicrosecond);

// 200 pictures, one per pet of the busy map; u moves by 0.5 a frame, so the positions change from
// frame to frame.
void Floor(benchmark::State& state) {
    game::Pics pics;
    float u = 0;
    for (auto _ : state) {
        pics.clear();
        for (int i = 0; i < 200; ++i) {
            render::Pic pic;
            pic.u = u + static_cast<float>(i);
            pic.v = static_cast<float>(i);
            pics.push_back(std::move(pic));
        }
        u += 0.5f;
        benchmark::DoNotOptimize(pics.data());
    }
}
BENCHMARK(Floor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
