// The view's own work: a zoom change, a grid toggle and a scroll by one wheel
// notch, in the map area of the editor's window at its default size, and a
// plain copy of the whole view at the zoom as the yardstick they are
// measured against (what the editor once made for every zoom change).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_setup.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"

namespace {

// Pixels that one notch of the mouse wheel scrolls the map: three cells.
constexpr int kWheelCells = 3;

bool openVariedMap(benchmark::State& state, int zoom)
{
    if (!openBenchMap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      MapContent::Varied, zoom, true)) {
        state.SkipWithError("cannot open the map");
        return false;
    }
    return true;
}

void countShownBytes(benchmark::State& state)
{
    const Rect shown = presentedViewArea();
    state.SetBytesProcessed(state.iterations() * std::int64_t{shown.width} * shown.height * 3);
}

// A zoom change from x1 to the benchmark's zoom, with the grid on: the
// visible part made anew at the new scale. Going back to x1 is not timed.
void ZoomChange(benchmark::State& state)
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
    countShownBytes(state);
    if (!viewMatchesFullRebuild(false)) {
        state.SkipWithError("the zoomed view differs from a full rebuild");
    }
}

// memcpy of the bytes of the whole view at the benchmark's zoom into a buffer
// that has been written once already, so that no page is first touched while
// timed.
void Memcpy(benchmark::State& state)
{
    if (!openVariedMap(state, 1)) {
        return;
    }
    const int zoom = static_cast<int>(state.range(2));
    const std::size_t bytes = static_cast<std::size_t>(gMapImage.width) * zoom * gMapImage.height * zoom * 3;
    std::vector<std::uint8_t> view(bytes, 2);
    std::vector<std::uint8_t> copy(bytes, 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), view.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    if (copy != view) {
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
    countShownBytes(state);
    if (!viewMatchesFullRebuild(false)) {
        state.SkipWithError("the view differs from a full rebuild after the toggle");
    }
}

// One notch of the mouse wheel per iteration, down the map and, at the end
// of the scroll range, back up: the cells that come into view are made.
void ScrollStep(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(2));
    if (!openVariedMap(state, zoom)) {
        return;
    }
    const int notch = kWheelCells * kTileSize * zoom;
    int direction = 1;
    std::int64_t moves = 0;
    for (auto _ : state) {
        if (!scrollMap(0, direction * notch)) {
            direction = -direction;
            scrollMap(0, direction * notch);
        }
        ++moves;
    }
    state.counters["notches"] = static_cast<double>(moves);
    if (!viewMatchesFullRebuild(false)) {
        state.SkipWithError("the scrolled view differs from a full rebuild");
    }
}

}  // namespace

BENCHMARK(ZoomChange)->Args({255, 255, 3})->Args({255, 255, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(GridToggle)->Args({255, 255, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollStep)->Args({255, 255, 3})->Unit(benchmark::kMicrosecond);
