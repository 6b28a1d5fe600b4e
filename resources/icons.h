#pragma once
// The command icons and the application icon, built into the program as PNG
// files.

#include <cstdint>
#include <string>
#include <vector>

// The sizes, in pixels, at which the application icon is built in.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48};

// The built-in icon of that name ("save", "zoom1"); empty for an unknown name.
const std::vector<std::uint8_t>& iconPng(const std::string& name);
// The application icon at one of kAppIconSizes; empty for another size.
const std::vector<std::uint8_t>& appIconPng(int size);
