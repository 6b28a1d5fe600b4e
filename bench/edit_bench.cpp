// Editing on the map canvas: pen and square stroke steps, picks and fills,
// each fed through the real canvas handlers as pointer events. The
// *FullRebuild variants add the rebuild of the whole view after every step:
// what each event would cost without the incremental view.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_setup.h"
#include "document/map_document.h"
#include "render/map_image.h"
#include "render/map_view.h"

namespace {

constexpr std::int32_t kFirstTile = 1;
constexpr std::int32_t kSecondTile = 2;

struct MapArgs {
    int width;
    int height;
    int zoom;
};

MapArgs mapArgs(const benchmark::State& state)
{
    return MapArgs{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   static_cast<int>(state.range(2))};
}

bool openMap(benchmark::State& state, MapContent content)
{
    const MapArgs args = mapArgs(state);
    if (!openBenchMap(args.width, args.height, content, args.zoom, true)) {
        state.SkipWithError("cannot open the map");
        return false;
    }
    return true;
}

// The tile and the cell of stroke step `step`: both alternate, so every step
// changes what a cell shows.
std::int32_t stepTile(std::int64_t step)
{
    return (step & 1) != 0 ? kSecondTile : kFirstTile;
}

Cell stepCell(std::int64_t step, Cell first, Cell second)
{
    return (step & 1) != 0 ? second : first;
}

// A left-button stroke begun at `anchor` whose timed steps are pointer moves
// alternating between `first` and `second`; the stroke ends after the loop.
struct Stroke {
    std::int64_t steps = 0;  // timed steps taken
    std::int64_t drawn = 0;  // cells redrawn, the LeftDown's included
};

Stroke runStroke(benchmark::State& state, Cell anchor, Cell first, Cell second, bool fullRebuild)
{
    gEditor.currentTile = kFirstTile;
    sendMapEvent(CanvasEventKind::PointerEnter, anchor);
    std::int64_t drawn = sendMapEvent(CanvasEventKind::LeftDown, anchor);
    std::int64_t step = 0;
    for (auto _ : state) {
        gEditor.currentTile = stepTile(step);
        drawn += sendMapEvent(CanvasEventKind::PointerMove, stepCell(step, first, second));
        if (fullRebuild) {
            invalidateView();
            refreshViewWithCursor();
        }
        ++step;
    }
    const Cell last = stepCell(step - 1, first, second);
    if (!viewMatchesFullRebuild(true)) {
        state.SkipWithError("the view differs from a full rebuild during the stroke");
    }
    sendMapEvent(CanvasEventKind::LeftUp, last);
    sendMapEvent(CanvasEventKind::LeftClick, last);
    return Stroke{step, drawn};
}

void penStep(benchmark::State& state, bool fullRebuild)
{
    if (!openMap(state, MapContent::Varied)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const Cell first{args.width / 2, args.height / 2};
    const Cell second{first.x + 1, first.y};
    const Stroke stroke = runStroke(state, first, first, second, fullRebuild);
    const Cell last = stepCell(stroke.steps - 1, first, second);
    // LeftDown paints one cell and every step one more.
    if (stroke.drawn != stroke.steps + 1 ||
        gDocument.tiles.at(last.x, last.y) != stepTile(stroke.steps - 1) ||
        !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the pen stroke did not paint as expected");
    }
}

void PenStep(benchmark::State& state)
{
    penStep(state, false);
}

void PenStepFullRebuild(benchmark::State& state)
{
    penStep(state, true);
}

// A square drag anchored so that its rectangle is `side` cells on a side; the
// steps move the opposite corner one column back and forth.
void squareStep(benchmark::State& state, bool fullRebuild)
{
    if (!openMap(state, MapContent::Varied)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const int side = static_cast<int>(state.range(3));
    const Cell anchor{(args.width - side) / 2, (args.height - side) / 2};
    const Cell first{anchor.x + side - 1, anchor.y + side - 1};
    const Cell second{first.x - 1, first.y};
    gEditor.activeTool = Tool::Square;
    const std::int64_t steps = runStroke(state, anchor, first, second, fullRebuild).steps;
    const Cell last = stepCell(steps - 1, first, second);
    const bool committed = gDocument.tiles.at(anchor.x, anchor.y) == stepTile(steps - 1) &&
                           gDocument.tiles.at(last.x, last.y) == stepTile(steps - 1) &&
                           gEditor.squareAnchor == kNoSquareAnchor;
    if (!committed || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the square was not committed as expected");
    }
}

void SquareStep(benchmark::State& state)
{
    squareStep(state, false);
}

void SquareStepFullRebuild(benchmark::State& state)
{
    squareStep(state, true);
}

// One right-button pick per iteration (press, release, click), alternating
// between two cells that hold different tiles.
void Pick(benchmark::State& state)
{
    if (!openMap(state, MapContent::Varied)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const Cell first{args.width / 2, args.height / 2};
    const Cell second{first.x + 1, first.y};
    sendMapEvent(CanvasEventKind::PointerEnter, first);
    std::int64_t step = 0;
    for (auto _ : state) {
        const Cell cell = stepCell(step++, first, second);
        sendMapEvent(CanvasEventKind::RightDown, cell);
        sendMapEvent(CanvasEventKind::RightUp, cell);
        sendMapEvent(CanvasEventKind::RightClick, cell);
    }
    const Cell last = stepCell(step - 1, first, second);
    if (gEditor.currentTile != variedTile(last.x, last.y) || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the pick did not take the cell's tile");
    }
}

// One click of the Fill tool per iteration on a uniform map: every click
// changes every cell, since the tile alternates.
void Fill(benchmark::State& state)
{
    if (!openMap(state, MapContent::Uniform)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const Cell centre{args.width / 2, args.height / 2};
    gEditor.activeTool = Tool::Fill;
    sendMapEvent(CanvasEventKind::PointerEnter, centre);
    std::int64_t drawn = 0;
    std::int64_t step = 0;
    for (auto _ : state) {
        // The map holds tile 0 before even clicks and kFirstTile before odd ones.
        gEditor.currentTile = (step++ & 1) != 0 ? 0 : kFirstTile;
        drawn += sendMapEvent(CanvasEventKind::LeftDown, centre);
        sendMapEvent(CanvasEventKind::LeftUp, centre);
        sendMapEvent(CanvasEventKind::LeftClick, centre);
    }
    const std::int64_t cells = std::int64_t{args.width} * args.height;
    if (drawn != step * cells ||
        !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the fill did not change every cell once");
    }
}

}  // namespace

BENCHMARK(PenStep)->Args({12, 8, 1})->Args({255, 255, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(PenStepFullRebuild)
    ->Args({12, 8, 1})
    ->Args({255, 255, 3})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Pick)->Args({12, 8, 1})->Args({255, 255, 3})->Unit(benchmark::kMicrosecond);
// The fourth argument is the side of the dragged rectangle in cells.
BENCHMARK(SquareStep)
    ->Args({12, 8, 1, 4})
    ->Args({255, 255, 3, 4})
    ->Args({255, 255, 3, 255})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SquareStepFullRebuild)->Args({255, 255, 3, 4})->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
