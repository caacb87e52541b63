// How fast the painter makes sprite sheets: a crowded map of new figures asks for many at once,
// so one sheet should cost well under a frame (goal: 500 sheets a second on one core).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "avatar/avatar.h"
#include "data/catalogue.h"
#include "data/look.h"

namespace {

// The default outfit with its colours, as the wardrobe catalogue gives it.
void loadCatalogue() {
  data::loadLooks(R"({"skins":[{"id":0,"hex":"#ffe0c4"},{"id":1,"hex":"#f6d0ae"},{"id":2,"hex":"#f0c49c"}],
    "hairColours":[{"id":0,"hex":"#1c1c1c"},{"id":1,"hex":"#3b2a1e"}],"eyes":[{"id":0,"hex":"#20160f"}],
    "items":[{"id":"tee-white","slot":"top","style":"tee","colour":"#f2f2f0"},
             {"id":"jeans-blue","slot":"bottom","style":"jeans","colour":"#3d5a99"},
             {"id":"shoes-black","slot":"shoes","style":"shoes","colour":"#222222"}]})",
                  "{}");
}

void sheet(benchmark::State& state) {
  loadCatalogue();
  const data::Look look;
  for (auto _ : state) {
    avatar::Image image = avatar::sheetImage(look);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["sheets/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(sheet);

// The floor: making and filling a new buffer of a sheet's size (676 x 352 RGBA).
void copySheetBuffer(benchmark::State& state) {
  const std::vector<uint8_t> source(size_t(676) * 352 * 4, 7);
  for (auto _ : state) {
    std::vector<uint8_t> copy(source.size());
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["sheets/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(copySheetBuffer);

void frame(benchmark::State& state) {
  loadCatalogue();
  const data::Look look;
  for (auto _ : state) {
    avatar::Image image = avatar::frameImage(look, 0, 0);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(frame);

}  // namespace

BENCHMARK_MAIN();
