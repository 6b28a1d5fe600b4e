#pragma once
// The command icons and the application icon, built into the program as PNG
// files.

#include <cstdint>
#include <vector>

// The 16 x 16 icon of a command; empty for an unknown number.
const std::vector<std::uint8_t>& commandIconPng(int commandId);
// The application icon at 16, 24, 32 or 48 pixels; empty for another size.
const std::vector<std::uint8_t>& appIconPng(int size);
