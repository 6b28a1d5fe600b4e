#pragma once
// A progress bar on standard error for long work: drawn only when standard
// error is a terminal and the work has lasted more than a second, redrawn in
// place, and erased when the work ends, so that pipes, log files and short
// runs see nothing of it.

#include <chrono>
#include <cstdint>
#include <string>

struct ProgressBar {
    std::string label;
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds delay{1000};
    bool terminal = false;
    bool shown = false;
    int percent = -1;  // last drawn
};

// Starts timing the work now. The delay before the bar appears is a second;
// the environment variable TESSELLOR_PROGRESS_AFTER_MS changes it, for tests.
ProgressBar startProgressBar(const std::string& label);
void updateProgressBar(ProgressBar& bar, std::int64_t done, std::int64_t total);
// Erases the bar if it was drawn.
void endProgressBar(ProgressBar& bar);
