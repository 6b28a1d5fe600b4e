#pragma once
// The icon files built into the program (a generated source defines them).

#include <cstddef>
#include <cstdint>

struct EmbeddedIcon {
    const char* name;  // file name without ".png"
    const std::uint8_t* bytes;
    std::size_t size;
};

extern const EmbeddedIcon kEmbeddedIcons[];
extern const std::size_t kEmbeddedIconCount;
