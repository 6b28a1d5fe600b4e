// tessellor-bench: loads the demo tile sheet, makes a scratch folder, runs the
// benchmarks with every prompt and sound scripted, and fails when a benchmark
// met a prompt it did not expect.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "shell/ui_script.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!loadDemoTiles()) {
        std::fprintf(stderr, "cannot read the demo tile sheet %s\n", TESSELLOR_DEMO_TILES);
        return 1;
    }
    if (!makeScratchFolder()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    startUiScript();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::vector<std::string> errors = finishUiScript();
    removeScratchFolder();
    for (const std::string& error : errors) {
        std::fprintf(stderr, "unexpected prompt: %s\n", error.c_str());
    }
    return errors.empty() ? 0 : 1;
}
