// The file operations on the largest map: reading a ".map" file, opening it
// in the editor, saving it, exporting it as assembly and writing the PNG
// screenshot, the last also of maps of random tiles beside single-threaded
// zlib on the same bytes. Files go to the scratch folder; the completion sound is only
// counted (the UI script is running).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench_setup.h"
#include "document/assembly_export.h"
#include "document/recovery_probe.h"
#include "edit/view_refresh.h"
#include "flows/export_flow.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "document/edit_history.h"
#include "document/recovery_keeper.h"
#include "flows/map_file_flow.h"
#include "platform/files.h"
#include "shell/ui_script.h"
#include "render/map_image.h"
#include "render/palette_view.h"
#include "render/screenshot.h"
#include "render/tileset.h"

namespace {

std::string scratchPath(const std::string& name)
{
    return scratchFolder() + "/" + name;
}

bool openVariedMap(benchmark::State& state)
{
    if (!openBenchMap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      MapContent::Varied, 1, false)) {
        state.SkipWithError("cannot open the map");
        return false;
    }
    return true;
}

// Writes the open varied map to a ".map" file for the reading benchmarks.
bool writeMapToRead(benchmark::State& state, const std::string& path)
{
    if (!openVariedMap(state)) {
        return false;
    }
    if (!replaceFile(path, encodeMapFile(gDocument))) {
        state.SkipWithError("cannot write the map file");
        return false;
    }
    return true;
}

void countFileBytes(benchmark::State& state, const std::string& path)
{
    state.SetBytesProcessed(state.iterations() * queryFile(path).size);
}

// Sets an error unless exactly `saves` completion sounds came since `before`.
void checkDings(benchmark::State& state, int before, std::int64_t saves)
{
    if (dingsPlayed() - before != saves) {
        state.SkipWithError("a write did not complete");
    }
}

void Load(benchmark::State& state)
{
    const std::string path = scratchPath("load.map");
    if (!writeMapToRead(state, path)) {
        return;
    }
    for (auto _ : state) {
        if (!loadMapFile(path)) {
            state.SkipWithError("the map file did not load");
            break;
        }
    }
    countFileBytes(state, path);
}

// Whether every cell of gMapImage shows the sheet's pixels of its tile (the
// demo sheet is a 24-bit one whose tiles are wholly on it).
bool cellsShowTheirTiles()
{
    if (gTileset.format != PixelFormat::Rgb24 || gTileset.width < kTileSize) {
        return false;
    }
    for (int y = 0; y < gDocument.height; ++y) {
        for (int x = 0; x < gDocument.width; ++x) {
            const int tile = gDocument.tiles.at(x, y);
            for (int row = 0; row < kTileSize; ++row) {
                if (std::memcmp(pixelAt(gMapImage, x * kTileSize, y * kTileSize + row),
                                pixelAt(gTileset, 0, tile * kTileSize + row), std::size_t{kTileSize} * 3) != 0) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Load and what follows Open in the editor: a new map image with every cell
// drawn and the palette, shown at x1.
void Open(benchmark::State& state)
{
    const std::string path = scratchPath("open.map");
    if (!writeMapToRead(state, path)) {
        return;
    }
    for (auto _ : state) {
        if (!loadMapFile(path)) {
            state.SkipWithError("the map file did not load");
            break;
        }
        createMapPicture();
        drawPalette(gEditor.currentTile);
        redrawMapPicture();
    }
    countFileBytes(state, path);
    if (!cellsShowTheirTiles()) {
        state.SkipWithError("a cell does not show its tile");
    }
}

void Save(benchmark::State& state)
{
    if (!openVariedMap(state)) {
        return;
    }
    const std::string path = scratchPath("save.map");
    const int before = dingsPlayed();
    for (auto _ : state) {
        saveMapFile(path);
    }
    checkDings(state, before, state.iterations());
    countFileBytes(state, path);
}

void Export(benchmark::State& state)
{
    if (!openVariedMap(state)) {
        return;
    }
    const std::string path = scratchPath("export.z80");
    const int before = dingsPlayed();
    for (auto _ : state) {
        exportAssembly(path);
    }
    checkDings(state, before, state.iterations());
    countFileBytes(state, path);
}

void Screenshot(benchmark::State& state)
{
    if (!openVariedMap(state)) {
        return;
    }
    const std::string path = scratchPath("screenshot.png");
    for (auto _ : state) {
        if (!writeScreenshot(path)) {
            state.SkipWithError("the screenshot was not written");
            break;
        }
    }
    countFileBytes(state, path);
}

bool openRandomMap(benchmark::State& state)
{
    if (!openBenchMap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), MapContent::Random, 1,
                      false)) {
        state.SkipWithError("cannot open the map");
        return false;
    }
    return true;
}

// The screenshot of a map of random tiles, which level 9 finds much harder
// than the varied map's regular pattern. "png_bytes" is the file's size.
void ScreenshotVaried(benchmark::State& state)
{
    if (!openRandomMap(state)) {
        return;
    }
    const std::string path = scratchPath("varied.png");
    for (auto _ : state) {
        if (!writeScreenshot(path)) {
            state.SkipWithError("the screenshot was not written");
            break;
        }
    }
    countFileBytes(state, path);
    state.counters["png_bytes"] = static_cast<double>(queryFile(path).size);
}

// The PNG scanlines of gMapImage: each row is the filter byte 0 and its pixels.
std::vector<std::uint8_t> mapScanlines()
{
    std::vector<std::uint8_t> scanlines;
    const std::size_t rowBytes = static_cast<std::size_t>(gMapImage.width) * 3;
    scanlines.reserve((rowBytes + 1) * static_cast<std::size_t>(gMapImage.height));
    for (int y = 0; y < gMapImage.height; ++y) {
        scanlines.push_back(0);
        const std::uint8_t* row = pixelAt(gMapImage, 0, y);
        scanlines.insert(scanlines.end(), row, row + rowBytes);
    }
    return scanlines;
}

// Single-threaded zlib level 9 of the scanlines that ScreenshotVaried
// compresses: the screenshot's compression done the plain way.
// "zlib_bytes" is the stream's size.
void Deflate9Serial(benchmark::State& state)
{
    if (!openRandomMap(state)) {
        return;
    }
    const std::vector<std::uint8_t> scanlines = mapScanlines();
    std::vector<std::uint8_t> stream(compressBound(static_cast<uLong>(scanlines.size())));
    uLongf streamSize = 0;
    for (auto _ : state) {
        streamSize = static_cast<uLongf>(stream.size());
        if (compress2(stream.data(), &streamSize, scanlines.data(), static_cast<uLong>(scanlines.size()), 9) !=
            Z_OK) {
            state.SkipWithError("zlib failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scanlines.size()));
    state.counters["zlib_bytes"] = static_cast<double>(streamSize);
}

// What the event loop spends on one recovery copy after an edit that changed
// `rows` rows of the map, one cell in each (written untimed through the edit
// history, as the tools write): the snapshot brought up to date and handed to
// the writer thread. The write itself, flushed to disk, is done by that
// thread and waited for untimed, so every copy starts as the editor's do
// after a pause: the snapshot last written is brought up to date.
void measureRecoveryCopy(benchmark::State& state, int rows)
{
    if (!openVariedMap(state)) {
        return;
    }
    gDocument.path = scratchPath("recovery.map");
    markDocumentEdited();
    // The first copy chooses the copy's name and makes the buffers.
    queueRecoveryCopy();
    finishRecoveryWrites();
    const int width = gDocument.width;
    const int height = gDocument.height;
    std::int64_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < rows; ++i) {
            const int y = static_cast<int>((step * rows + i) % height);
            const int x = static_cast<int>((y * 7 + step) % width);
            writeTile(x, y, (gDocument.tiles.at(x, y) + 1) % 32);
        }
        endEditStep();
        ++step;
        state.ResumeTiming();
        queueRecoveryCopy();
        state.PauseTiming();
        finishRecoveryWrites();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    std::vector<std::string> names;
    std::vector<std::uint8_t> copy;
    if (!listFolder(scratchFolder(), names)) {
        state.SkipWithError("cannot list the scratch folder");
    }
    for (const std::string& name : names) {
        if (name.rfind("recovery.recovered-", 0) == 0 && !readWholeFile(scratchPath(name), copy)) {
            copy.clear();
        }
    }
    if (copy != encodeMapFile(gDocument)) {
        state.SkipWithError("the recovery copy does not hold the map");
    }
    dropRecoveryCopy();
    markDocumentSaved(gDocument.path);
}

// After a pen stroke across 32 rows: what a pause in painting costs.
void RecoveryCopy(benchmark::State& state)
{
    measureRecoveryCopy(state, 32);
}

// After an edit that changed every row (a fill of the whole map): the most a
// copy can cost.
void RecoveryCopyEveryRow(benchmark::State& state)
{
    measureRecoveryCopy(state, static_cast<int>(state.range(1)));
}

// memcpy of the map's cells into a buffer that has been written once
// already: the floor of any copy of them.
void MemcpyCells(benchmark::State& state)
{
    if (!openVariedMap(state)) {
        return;
    }
    const std::vector<std::int32_t>& cells = gDocument.tiles.cells;
    std::vector<std::int32_t> copy(cells.size(), 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), cells.data(), cells.size() * sizeof(std::int32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cells.size() * sizeof(std::int32_t)));
    if (copy != cells) {
        state.SkipWithError("the copy differs from the cells");
    }
}

}  // namespace

// Each copy waits for the write before it, flushed to disk: a fixed count
// keeps the run short.
BENCHMARK(RecoveryCopy)->Args({1024, 1024})->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecoveryCopyEveryRow)->Args({1024, 1024})->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyCells)->Args({1024, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(Load)->Args({255, 255})->Unit(benchmark::kMillisecond);
// Wall time, and the CPU time of every thread of the process: the cells are
// drawn on every core.
BENCHMARK(Open)
    ->Args({255, 255})
    ->Args({1024, 1024})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(Save)->Args({255, 255})->Unit(benchmark::kMillisecond);
BENCHMARK(Export)->Args({255, 255})->Unit(benchmark::kMillisecond);
BENCHMARK(Screenshot)->Args({255, 255})->Unit(benchmark::kMillisecond);
// Wall time, and the CPU time of every thread of the process.
BENCHMARK(ScreenshotVaried)
    ->Args({255, 255})
    ->Args({1024, 1024})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(Deflate9Serial)->Args({255, 255})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
