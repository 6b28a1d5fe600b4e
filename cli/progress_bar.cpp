/*
 * Draws the bar as one line that starts with a carriage return on standard error. It is redrawn
 * only when the whole percent changes and blanked at the end.
 */
#include "cli/progress_bar.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr int kBarWidth = 30;

// "LABEL [#########.........]  45%", drawn over the previous line's text.
std::string barLine(const std::string& label, int percent)
{
    // Integer division: 45 percent gives 45 * 30 / 100 = 13 marks and 17 dots.
    const int filled = percent * kBarWidth / 100;
    char numbers[8];
    std::snprintf(numbers, sizeof numbers, "%3d%%", percent);
    return "\r" + label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + numbers;
}

}  // namespace

ProgressBar startProgressBar(const std::string& label, bool atOnce)
{
    ProgressBar bar;
    bar.label = label;
    bar.start = std::chrono::steady_clock::now();
    if (atOnce) {
        bar.delay = std::chrono::milliseconds(0);
    }
    bar.wanted = atOnce || isatty(STDERR_FILENO) == 1;
    return bar;
}

void updateProgressBar(ProgressBar& bar, std::int64_t done, std::int64_t total)
{
    if (!bar.wanted || (!bar.shown && std::chrono::steady_clock::now() - bar.start < bar.delay)) {
        return;
    }
    // A total of zero or less counts as finished, 100 percent.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (percent == bar.percent) {
        return;
    }
    bar.shown = true;
    bar.percent = percent;
    std::fputs(barLine(bar.label, percent).c_str(), stderr);
    std::fflush(stderr);
}

void endProgressBar(ProgressBar& bar)
{
    if (bar.shown) {
        // "%3d" keeps the percent field three wide, so any percent gives the same length; the
        // leading carriage return is not counted. percent returns to -1 so a later update draws
        // again.
        const std::size_t width = barLine(bar.label, 0).size() - 1;
        std::string blank(1, '\r');
        blank.append(width, ' ');
        blank += '\r';
        std::fputs(blank.c_str(), stderr);
        std::fflush(stderr);
        bar.shown = false;
        bar.percent = -1;
    }
}
