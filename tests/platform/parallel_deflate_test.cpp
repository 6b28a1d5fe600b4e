/*
 * Tests deflateLevel9, which compresses input of a given size in stripes of kDeflateStripeBytes,
 * reads the input through a DeflateReader callback, can use several threads, and produces one zlib
 * stream. The inputs cover sizes around stripe boundaries and contents whose matches cross those
 * boundaries. Each output must inflate with plain zlib back to the input, be byte-identical for 1,
 * 2 and 5 threads, and stay within 1 % of serial compress2 at level 9. Further tests check that
 * progress is reported on the calling thread only, and that injected zlib and allocation failures
 * leave the output alone and give the expected reason.
 */
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/parallel_deflate.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/zlib_faults.h"

namespace {

struct Input {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Rows of 8-byte tiles drawn from a few, like a map picture: long matches
// that reach back across stripe boundaries.
std::vector<std::uint8_t> tiledBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    // Six tiles of 8 bytes; rows repeat them at random, so matches often refer back many bytes.
    std::vector<std::uint8_t> tiles(6 * 8);
    for (std::uint8_t& byte : tiles) {
        byte = static_cast<std::uint8_t>(random());
    }
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t at = 0; at < size; at += 8) {
        const std::size_t tile = random() % 6;
        // The last tile is cut short when size is not a multiple of 8.
        std::memcpy(&bytes[at], &tiles[tile * 8], std::min<std::size_t>(8, size - at));
    }
    return bytes;
}

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// A block of noise half as long as deflate's window, over and over: each
// stripe compresses well only when primed with the end of the one before it.
std::vector<std::uint8_t> repeatedNoise(std::size_t size, unsigned seed)
{
    // The block is 16 KiB; deflate's window is 32 KiB, so the block's previous copy is always
    // within reach.
    const std::vector<std::uint8_t> block = randomBytes(std::size_t{16} << 10, seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t at = 0; at < size; ++at) {
        bytes[at] = block[at % block.size()];
    }
    return bytes;
}

std::vector<Input> inputs()
{
    // Every size is counted in stripes, so the cases stay right if the stripe size changes.
    const std::size_t stripe = kDeflateStripeBytes;
    return {
        {"empty", {}},
        {"one byte", {42}},
        {"one stripe less one byte", tiledBytes(stripe - 1, 1)},
        {"tiles over three and a half stripes", tiledBytes(stripe * 7 / 2, 2)},
        {"one value over four stripes and one byte", std::vector<std::uint8_t>(stripe * 4 + 1, 7)},
        {"noise over two stripes and a half", randomBytes(stripe * 5 / 2, 3)},
        {"half a window of noise repeated over three stripes", repeatedNoise(stripe * 3, 4)},
    };
}

Result deflateBytes(const std::vector<std::uint8_t>& input, unsigned threads, const ProgressCallback& progress,
                    std::vector<std::uint8_t>& stream)
{
    const DeflateReader read = [&input](std::size_t offset, std::size_t size, std::uint8_t* out) {
        // The reader copies exactly the span that was asked for, so a read past the input would
        // show up as a wrong stream.
        std::memcpy(out, input.data() + offset, size);
    };
    return deflateLevel9(input.size(), read, threads, progress, stream);
}

std::size_t serialLevel9Size(const std::vector<std::uint8_t>& input)
{
    // compressBound gives the most compress2 can need, so the call cannot fail for want of room.
    std::vector<std::uint8_t> stream(compressBound(static_cast<uLong>(input.size())));
    uLongf size = static_cast<uLongf>(stream.size());
    EXPECT_EQ(compress2(stream.data(), &size, input.data(), static_cast<uLong>(input.size()), 9), Z_OK);
    return size;
}

TEST(ParallelDeflate, OneStreamThatZlibReadsWhateverTheThreadCount)
{
    for (const Input& input : inputs()) {
        SCOPED_TRACE(input.name);
        std::vector<std::uint8_t> first;
        for (const unsigned threads : {1u, 2u, 5u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            std::vector<std::uint8_t> stream;
            ASSERT_TRUE(deflateBytes(input.bytes, threads, {}, stream));
            ASSERT_GE(stream.size(), 6u);
            // These are the two header bytes zlib itself writes for level 9, so the stream is
            // framed as one ordinary zlib stream.
            EXPECT_EQ(stream[0], 0x78);
            EXPECT_EQ(stream[1], 0xDA);

            // The buffer has one byte to spare, so output longer than the input would be seen
            // instead of cut off.
            std::vector<std::uint8_t> inflated(input.bytes.size() + 1);
            uLongf inflatedSize = static_cast<uLongf>(inflated.size());
            uLong consumed = static_cast<uLong>(stream.size());
            ASSERT_EQ(uncompress2(inflated.data(), &inflatedSize, stream.data(), &consumed), Z_OK);
            // uncompress2 sets consumed to the bytes it read; matching the full size means nothing
            // trails the stream.
            EXPECT_EQ(consumed, stream.size());
            inflated.resize(inflatedSize);
            EXPECT_TRUE(inflated == input.bytes);

            if (first.empty()) {
                first = stream;
                // Stripes cost little: within 1 % (and a few bytes of framing)
                // of single-threaded level 9.
                const std::size_t serial = serialLevel9Size(input.bytes);
                // E.g. a serial size of 1000 allows up to 1000 + 10 + 8 = 1018 bytes.
                EXPECT_LE(stream.size(), serial + serial / 100 + 8) << "serial level 9: " << serial;
            } else {
                EXPECT_TRUE(stream == first) << "the bytes differ from those of one thread";
            }
        }
    }
}

TEST(ParallelDeflate, ReportsProgressOnTheCallingThreadUpToTheTotal)
{
    const std::vector<std::uint8_t> input = tiledBytes(kDeflateStripeBytes * 5 / 2, 9);
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<std::int64_t> reported;
        bool otherThread = false;
        bool wrongTotal = false;
        const std::thread::id caller = std::this_thread::get_id();
        // The callback records every done value and flags any call from a worker thread or with a
        // total other than the input size.
        const ProgressCallback progress = [&](std::int64_t done, std::int64_t total) {
            reported.push_back(done);
            otherThread = otherThread || std::this_thread::get_id() != caller;
            wrongTotal = wrongTotal || total != static_cast<std::int64_t>(input.size());
        };
        std::vector<std::uint8_t> stream;
        ASSERT_TRUE(deflateBytes(input, threads, progress, stream));
        ASSERT_FALSE(reported.empty());
        EXPECT_FALSE(otherThread);
        EXPECT_FALSE(wrongTotal);
        EXPECT_EQ(reported.back(), static_cast<std::int64_t>(input.size()));
        for (std::size_t i = 1; i < reported.size(); ++i) {
            // Progress never goes backwards; equal values in a row are allowed.
            EXPECT_LE(reported[i - 1], reported[i]) << "report " << i;
        }
    }
}

// A failure leaves the stream alone and says why: zlib's own message when
// zlib refuses, and want of memory when an allocation fails, on the calling
// thread or on the workers.
TEST(ParallelDeflate, FailsWithZlibsOwnMessageOrForWantOfMemory)
{
    const std::vector<std::uint8_t> input = tiledBytes(kDeflateStripeBytes * 5 / 2, 11);
    struct Case {
        const char* name;
        bool zlibFails;
        // 64 << 10 is 65536 bytes.
        std::size_t failedAllocation;  // the first allocation of this many bytes or more fails; 0: none
        const char* reason;
    };
    const Case cases[] = {
        {"zlib refuses the stream", true, 0, "zlib: stream error"},
        {"no memory for a stripe's input", false, std::size_t{64} << 10, "not enough memory"},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            // The preset bytes must still be there after a failure: no clearing, no partial
            // stream.
            std::vector<std::uint8_t> stream = {1, 2, 3};
            failDeflate(c.zlibFails);
            failNextAllocationFrom(c.failedAllocation);
            const Result deflated = deflateBytes(input, threads, {}, stream);
            // Both faults are switched off right after the call so that the checks and the next
            // pass run normally.
            failNextAllocationFrom(0);
            failDeflate(false);
            EXPECT_FALSE(deflated);
            EXPECT_EQ(deflated.reason, c.reason);
            EXPECT_EQ(stream, (std::vector<std::uint8_t>{1, 2, 3}));
        }
    }
}

}  // namespace
