#pragma once
// The editor's command line: "--help" and "--version" are answered on
// standard output without a window; anything else is the map to open.

#include <optional>
#include <string>

// For "--help" or "--version", writes the answer to standard output and
// returns the exit status: 0, or 1 when the answer could not be written (the
// reason then goes to standard error), as command-line tools end. For
// anything else, "--name" included, which is a map path: none.
std::optional<int> answerOption(const std::string& argument);
