#pragma once
// A progress bar on standard error for long work, redrawn in place and erased
// when the work ends. By default it is drawn only when standard error is a
// terminal and the work has lasted more than a second, so that pipes, log
// files and short runs see nothing of it; asked for (--progress), it is drawn
// at once wherever standard error goes.

#include <chrono>
#include <cstdint>
#include <string>

struct ProgressBar {
    std::string label;
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds delay{1000};
    bool wanted = false;  // drawn at all: standard error is a terminal, or --progress
    bool shown = false;
    int percent = -1;  // last drawn
};

// Starts timing the work now; `atOnce` draws the bar from the first report on,
// terminal or not.
ProgressBar startProgressBar(const std::string& label, bool atOnce);
void updateProgressBar(ProgressBar& bar, std::int64_t done, std::int64_t total);
// Erases the bar if it was drawn.
void endProgressBar(ProgressBar& bar);
