// Editing on the map canvas: pen and square stroke steps, stamps laid, picks,
// fills and a tile replaced everywhere, each fed through the real canvas
// handlers as pointer events, and the undo of a pen stroke and of a fill.
// The *FullRebuild variants add the rebuild of the whole view after every
// step: what each event would cost without the incremental view.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench_setup.h"
#include "document/edit_history.h"
#include "document/map_document.h"
#include "edit/undo_redo.h"
#include "edit/view_refresh.h"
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
            refreshView(mapViewInput(hoverBox()));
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

// One pen press laying a stamp of `side` x `side` cells per iteration, the
// stamp taken from the varied map by a Shift + right drag; the presses
// alternate between two neighbouring cells, so every press changes what the
// cells show. The release that ends each stroke is not timed.
void StampStep(benchmark::State& state)
{
    if (!openMap(state, MapContent::Varied)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const int side = static_cast<int>(state.range(3));
    const Cell corner{(args.width - side) / 2, (args.height - side) / 2};
    const Cell opposite{corner.x + side - 1, corner.y + side - 1};
    sendMapEvent(CanvasEventKind::PointerEnter, corner);
    sendMapEvent(CanvasEventKind::RightDown, corner, true, false);
    sendMapEvent(CanvasEventKind::PointerMove, opposite);
    sendMapEvent(CanvasEventKind::RightUp, opposite);
    sendMapEvent(CanvasEventKind::RightClick, opposite);
    if (gEditor.stamp.width != side || gEditor.stamp.height != side) {
        state.SkipWithError("the stamp was not taken");
        return;
    }
    const Cell first{corner.x - side / 2, corner.y - side / 2};
    const Cell second{first.x + 1, first.y};
    std::int64_t drawn = 0;
    std::int64_t step = 0;
    for (auto _ : state) {
        const Cell cell = stepCell(step++, first, second);
        drawn += sendMapEvent(CanvasEventKind::LeftDown, cell);
        state.PauseTiming();
        sendMapEvent(CanvasEventKind::LeftUp, cell);
        sendMapEvent(CanvasEventKind::LeftClick, cell);
        state.ResumeTiming();
    }
    // The pointer leaves the map, and with it the stamp's outline.
    sendMapEvent(CanvasEventKind::PointerLeave, first);
    const Cell last = stepCell(step - 1, first, second);
    const Cell end{last.x + side - 1, last.y + side - 1};
    const bool laid = gDocument.tiles.at(last.x, last.y) == variedTile(corner.x, corner.y) &&
                      gDocument.tiles.at(end.x, end.y) == variedTile(opposite.x, opposite.y);
    if (drawn != step * side * side || !laid || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the stamp was not laid as expected");
    }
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

// One click of the tool on `cell`: LeftDown, LeftUp and LeftClick, as the
// canvas sends them. Returns the cells redrawn.
int click(Cell cell)
{
    const int drawn = sendMapEvent(CanvasEventKind::LeftDown, cell);
    sendMapEvent(CanvasEventKind::LeftUp, cell);
    sendMapEvent(CanvasEventKind::LeftClick, cell);
    return drawn;
}

// A uniform map with the Fill tool chosen and the pointer on the map's centre
// cell, which it returns; false, with the benchmark skipped, when the map
// cannot be opened.
bool openFillMap(benchmark::State& state, Cell& centre)
{
    if (!openMap(state, MapContent::Uniform)) {
        return false;
    }
    const MapArgs args = mapArgs(state);
    centre = Cell{args.width / 2, args.height / 2};
    gEditor.activeTool = Tool::Fill;
    sendMapEvent(CanvasEventKind::PointerEnter, centre);
    return true;
}

// One click of the Fill tool per iteration on a uniform map: every click
// changes every cell, since the tile alternates.
void Fill(benchmark::State& state)
{
    Cell centre;
    if (!openFillMap(state, centre)) {
        return;
    }
    std::int64_t drawn = 0;
    std::int64_t step = 0;
    for (auto _ : state) {
        // The map holds tile 0 before even clicks and kFirstTile before odd ones.
        gEditor.currentTile = (step++ & 1) != 0 ? 0 : kFirstTile;
        drawn += click(centre);
    }
    const MapArgs args = mapArgs(state);
    const std::int64_t cells = std::int64_t{args.width} * args.height;
    if (drawn != step * cells || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the fill did not change every cell once");
    }
}

// One Control + click of the Fill tool per iteration on a map where half of
// the cells, scattered, hold the clicked cell's tile: every click replaces
// that tile everywhere, alternately with a second tile and back.
void ReplaceAll(benchmark::State& state)
{
    if (!openMap(state, MapContent::Scattered)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const Cell centre{args.width / 2, args.height / 2};
    gDocument.tiles.at(centre.x, centre.y) = kScatteredTile;
    const std::int64_t held = std::count(gDocument.tiles.cells.begin(), gDocument.tiles.cells.end(), kScatteredTile);
    gEditor.activeTool = Tool::Fill;
    sendMapEvent(CanvasEventKind::PointerEnter, centre);
    std::int64_t drawn = 0;
    std::int64_t step = 0;
    for (auto _ : state) {
        gEditor.currentTile = (step++ & 1) != 0 ? kScatteredTile : kScatteredTile + 1;
        drawn += sendMapEvent(CanvasEventKind::LeftDown, centre, false, true);
        sendMapEvent(CanvasEventKind::LeftUp, centre, false, true);
        sendMapEvent(CanvasEventKind::LeftClick, centre, false, true);
    }
    state.counters["cells_replaced"] = static_cast<double>(held);
    if (drawn != step * held || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the replace did not change every cell of the tile once");
    }
}

// The undo of a one-cell pen stroke per iteration. Before the timed loop the
// pen paints as many one-cell strokes as there will be iterations, at least
// 1,000, alternating between two neighbouring cells, each with a tile its
// cell does not hold; history_bytes is what the history of the first 1,000
// strokes holds.
void UndoPen(benchmark::State& state)
{
    if (!openMap(state, MapContent::Varied)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const Cell first{args.width / 2, args.height / 2};
    const Cell second{first.x + 1, first.y};
    const std::int64_t strokes = std::max<std::int64_t>(state.max_iterations, 1000);
    sendMapEvent(CanvasEventKind::PointerEnter, first);
    for (std::int64_t stroke = 0; stroke < strokes; ++stroke) {
        const Cell cell = stepCell(stroke, first, second);
        gEditor.currentTile = gDocument.tiles.at(cell.x, cell.y) == kFirstTile ? kSecondTile : kFirstTile;
        click(cell);
        if (stroke + 1 == 1000) {
            state.counters["history_bytes"] = static_cast<double>(editHistoryBytes());
        }
    }
    std::int64_t drawn = 0;
    for (auto _ : state) {
        drawn += undoEdit();
    }
    const std::int64_t left = strokes - static_cast<std::int64_t>(state.iterations());
    const bool backToVaried = left > 0 || (gDocument.tiles.at(first.x, first.y) == variedTile(first.x, first.y) &&
                                           gDocument.tiles.at(second.x, second.y) == variedTile(second.x, second.y));
    if (drawn != static_cast<std::int64_t>(state.iterations()) || !backToVaried || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the undo did not take back one cell per stroke");
    }
}

// The undo of a fill of the whole uniform map per iteration; the fill itself,
// made before each undo, is not timed. history_bytes is what the history of
// one such fill holds.
void UndoFill(benchmark::State& state)
{
    Cell centre;
    if (!openFillMap(state, centre)) {
        return;
    }
    const MapArgs args = mapArgs(state);
    const std::int64_t cells = std::int64_t{args.width} * args.height;
    gEditor.currentTile = kFirstTile;
    std::int64_t filled = 0;
    std::int64_t undone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        filled += click(centre);
        state.counters["history_bytes"] = static_cast<double>(editHistoryBytes());
        state.ResumeTiming();
        undone += undoEdit();
    }
    const std::int64_t iterations = static_cast<std::int64_t>(state.iterations());
    if (filled != iterations * cells || undone != filled || gDocument.tiles.at(0, 0) != 0 ||
        gDocument.tiles.at(args.width - 1, args.height - 1) != 0 || !viewMatchesFullRebuild(false)) {
        state.SkipWithError("the undo did not take back the whole fill");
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
    ->Args({255, 255, 3, 16})
    ->Args({255, 255, 3, 255})
    ->Unit(benchmark::kMicrosecond);
// The fourth argument is the side of the stamp in cells.
BENCHMARK(StampStep)->Args({255, 255, 3, 16})->Unit(benchmark::kMicrosecond);
BENCHMARK(SquareStepFullRebuild)->Args({255, 255, 3, 4})->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAll)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(UndoPen)->Args({255, 255, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoFill)->Args({255, 255, 3})->Unit(benchmark::kMillisecond);
