/*
 * Serves the built-in PNG files by name from a map that is filled from the generated table on
 * first use. An unknown name or an unsupported application icon size gets one shared empty vector.
 */
#include "resources/icons.h"

#include <map>
#include <string>

#include "resources/icon_data.h"

namespace {

const std::vector<std::uint8_t> kNoIcon;

}  // namespace

// The bytes are copied once, on first use.
const std::vector<std::uint8_t>& iconPng(const std::string& name)
{
    static std::map<std::string, std::vector<std::uint8_t>> files;
    if (files.empty()) {
        for (std::size_t i = 0; i < kEmbeddedIconCount; ++i) {
            const EmbeddedIcon& icon = kEmbeddedIcons[i];
            // A name that appears twice keeps the last entry's bytes.
            files[icon.name].assign(icon.bytes, icon.bytes + icon.size);
        }
    }
    auto found = files.find(name);
    return found == files.end() ? kNoIcon : found->second;
}

const std::vector<std::uint8_t>& appIconPng(int size)
{
    for (int known : kAppIconSizes) {
        if (known == size) {
            // Size 16, for example, looks up "app_16".
            return iconPng("app_" + std::to_string(size));
        }
    }
    return kNoIcon;
}
