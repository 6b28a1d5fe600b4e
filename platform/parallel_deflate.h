#pragma once
// One zlib stream at level 9, compressed on several threads. The input is cut
// into stripes; each stripe is deflated on its own, primed with the 32 KiB
// before it as preset dictionary, and ends with a full flush (the last one
// finishes the stream). The pieces follow one "78 DA" header and end with the
// Adler-32 of the whole input, so any inflater reads one ordinary stream. The
// bytes do not depend on the number of threads, and the stream stays within
// 1 % of a single-threaded level-9 stream.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/result.h"

// Bytes of input per stripe. Every stripe ends a deflate block, which costs
// some 25 bytes; input that compresses so well that this could reach 1 % of
// the stream is deflated again as one stripe (such input deflates quickly).
constexpr std::size_t kDeflateStripeBytes = std::size_t{1} << 20;

// Copies input bytes [offset, offset + size) to `out`. Called from several
// threads at once, so it may only read shared data.
using DeflateReader = std::function<void(std::size_t offset, std::size_t size, std::uint8_t* out)>;

// How far a long piece of work has come: `done` of `total` units. Called on
// the thread that started the work, about every 30 ms while it runs and once
// at its end, so that a caller can keep a window painted.
using ProgressCallback = std::function<void(std::int64_t done, std::int64_t total)>;

// Why deflateLevel9 failed when memory ran out.
constexpr const char* kDeflateNoMemoryReason = "not enough memory";

// Compresses `size` bytes read through `read` into `stream` (replaced) with
// up to `threads` threads (0 or 1: on the calling thread alone); the threads
// are joined before it returns. Reports progress in input bytes. Fails,
// leaving `stream` unchanged, when memory runs out (kDeflateNoMemoryReason)
// or zlib fails ("zlib: " and zlib's own message: "zlib: stream error").
Result deflateLevel9(std::size_t size, const DeflateReader& read, unsigned threads,
                     const ProgressCallback& progress, std::vector<std::uint8_t>& stream);

// The number of threads to use: every core, at least one.
unsigned deflateThreadCount();
