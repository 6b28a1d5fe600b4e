#pragma once
// The command icons and the application icon, built into the program as PNG
// files.

#include <cstdint>
#include <string>
#include <vector>

// The built-in icon of that name ("save", "zoom1"); empty for an unknown name.
const std::vector<std::uint8_t>& iconPng(const std::string& name);
// The application icon at 16, 24, 32 or 48 pixels; empty for another size.
const std::vector<std::uint8_t>& appIconPng(int size);
