#pragma once
// How the converter ends a command and reports on standard error: one line
// "tessellor-cli: ..." per failure, and the exit statuses.

#include <string>

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// diff ends as cmp does: 0 the same, 1 different, and 2 for any failure.
constexpr int kExitDiffTrouble = 2;

// "tessellor-cli: MESSAGE" on standard error.
void printError(const std::string& message);

// A failure of the work on one file: "tessellor-cli: FILE: CAUSE"; returns
// kExitFailed.
int fail(const std::string& file, const std::string& cause);

// Wrong usage, with a pointer to --help; returns kExitUsage.
int usageError(const std::string& message);

std::string inQuotes(const std::string& text);
