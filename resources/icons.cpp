#include "resources/icons.h"

#include <map>
#include <string>

#include "resources/icon_data.h"

namespace {

// Command numbers and the icon each one shows.
struct CommandIcon {
    int commandId;
    const char* name;
};

constexpr CommandIcon kCommandIcons[] = {
    {1, "new"},     {2, "open"},     {3, "save"},     {4, "save_as"},    {5, "export"},
    {6, "export_as"}, {7, "close"},  {9, "quit"},     {10, "grid"},      {13, "screenshot"},
    {14, "about"},  {16, "pen"},     {17, "square"},  {18, "fill"},      {19, "zoom1"},
    {20, "zoom2"},  {21, "zoom3"},
};

constexpr int kAppIconSizes[] = {16, 24, 32, 48};

const std::vector<std::uint8_t> kNoIcon;

// The bytes of the embedded icon of that name, copied once on first use.
const std::vector<std::uint8_t>& iconNamed(const std::string& name)
{
    static std::map<std::string, std::vector<std::uint8_t>> files;
    if (files.empty()) {
        for (std::size_t i = 0; i < kEmbeddedIconCount; ++i) {
            const EmbeddedIcon& icon = kEmbeddedIcons[i];
            files[icon.name].assign(icon.bytes, icon.bytes + icon.size);
        }
    }
    auto found = files.find(name);
    return found == files.end() ? kNoIcon : found->second;
}

}  // namespace

const std::vector<std::uint8_t>& commandIconPng(int commandId)
{
    for (const CommandIcon& icon : kCommandIcons) {
        if (icon.commandId == commandId) {
            return iconNamed(icon.name);
        }
    }
    return kNoIcon;
}

const std::vector<std::uint8_t>& appIconPng(int size)
{
    for (int known : kAppIconSizes) {
        if (known == size) {
            return iconNamed("app_" + std::to_string(size));
        }
    }
    return kNoIcon;
}
