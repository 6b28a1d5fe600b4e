// The whole-view work: a zoom change, a grid toggle, and a plain copy of the
// view's bytes as the yardstick they are measured against.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_setup.h"
#include "render/map_view.h"

namespace {

bool openVariedMap(benchmark::State& state, int zoom)
{
    if (!openBenchMap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      MapContent::Varied, zoom, true)) {
        state.SkipWithError("cannot open the map");
        return false;
    }
    return true;
}

void countViewBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gViewImage.pixels.size()));
}

// A zoom change from x1 to the benchmark's zoom, with the grid on: the view
// is made anew at its new size. Going back to x1 is not timed.
void FullRebuild(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(2));
    if (!openVariedMap(state, 1)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        showView(1, true);
        state.ResumeTiming();
        showView(zoom, true);
    }
    countViewBytes(state);
    if (!viewMatchesFullRebuild(false)) {
        state.SkipWithError("the zoomed view differs from a full rebuild");
    }
}

// memcpy of the view's bytes into a buffer of the same size that has been
// written once already, so that no page is first touched while timed.
void Memcpy(benchmark::State& state)
{
    if (!openVariedMap(state, static_cast<int>(state.range(2)))) {
        return;
    }
    std::vector<std::uint8_t> copy(gViewImage.pixels.size(), 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), gViewImage.pixels.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    countViewBytes(state);
    if (copy != gViewImage.pixels) {
        state.SkipWithError("the copy differs from the view");
    }
}

// The grid switched on and off, one switch per iteration, at the same zoom.
void GridToggle(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(2));
    if (!openVariedMap(state, zoom)) {
        return;
    }
    bool grid = true;
    for (auto _ : state) {
        grid = !grid;
        showView(zoom, grid);
    }
    countViewBytes(state);
    if (!viewMatchesFullRebuild(false)) {
        state.SkipWithError("the view differs from a full rebuild after the toggle");
    }
}

}  // namespace

BENCHMARK(FullRebuild)->Args({255, 255, 3})->Args({255, 255, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(GridToggle)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
