#include "platform/parallel_deflate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "platform/big_endian.h"

namespace {

using Clock = std::chrono::steady_clock;

// Deflate looks back at most this far, so this much input primes a stripe.
constexpr std::size_t kWindowBytes = std::size_t{32} << 10;
// A stream with less than this per stripe boundary compresses so well that
// the boundaries (some 25 bytes each) could cost over 1 %; such input is fast
// to deflate, so it is done again as one stripe.
constexpr std::size_t kMinDeflatedPerBoundary = std::size_t{4} << 10;
// Input handed to zlib at a time; progress moves by this much.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
constexpr auto kProgressInterval = std::chrono::milliseconds(30);
// zlib header: deflate with a 32 KiB window, level bits 3 (maximum compression).
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0xDA};

struct Stripe {
    std::vector<std::uint8_t> deflated;
    uLong adler = 0;
    std::size_t size = 0;
};

// Calls the progress callback at most every kProgressInterval.
struct Reporter {
    const ProgressCallback* progress = nullptr;
    std::int64_t total = 0;
    Clock::time_point last = Clock::now();

    void report(std::int64_t done, bool always)
    {
        const Clock::time_point now = Clock::now();
        if (*progress && (always || now - last >= kProgressInterval)) {
            (*progress)(std::min(done, total), total);
            last = now;
        }
    }
};

struct Job {
    std::size_t size = 0;
    std::size_t stripeBytes = kDeflateStripeBytes;
    const DeflateReader* read = nullptr;
    std::vector<Stripe> stripes;
    std::atomic<std::size_t> nextStripe{0};
    std::atomic<std::int64_t> doneBytes{0};
    std::atomic<bool> failed{false};
    // zlib's message for the first stripe that zlib failed, if any; zlib's
    // messages are static text.
    std::atomic<const char*> zlibError{nullptr};
    Reporter* inlineReporter = nullptr;  // set when the calling thread compresses
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t runningWorkers = 0;  // guarded by mutex
};

// A raw deflate stream at level 9 that is always ended.
struct Deflater {
    z_stream z{};
    bool open = false;

    ~Deflater()
    {
        if (open) {
            deflateEnd(&z);
        }
    }
};

// zlib's own words for a failure with `status`: the stream's message, or the
// status's. Out of memory is not zlib's failure: nullptr.
const char* zlibMessage(const z_stream& z, int status)
{
    if (status == Z_MEM_ERROR) {
        return nullptr;
    }
    return z.msg != nullptr ? z.msg : zError(status);
}

// Runs deflate with `flush` until it has taken all input and, for a flush,
// written all output, growing `out` as needed. Z_OK, or zlib's status when it
// failed.
int runDeflate(Deflater& deflater, int flush, std::vector<std::uint8_t>& out, std::size_t& written)
{
    z_stream& z = deflater.z;
    for (;;) {
        if (written == out.size()) {
            out.resize(std::max<std::size_t>(out.size() * 2, 1024));
        }
        z.next_out = out.data() + written;
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - written, UINT32_MAX));
        const int result = deflate(&z, flush);
        written = static_cast<std::size_t>(z.next_out - out.data());
        if (result == Z_STREAM_ERROR) {
            return result;
        }
        if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) {
            return Z_OK;
        }
    }
}

// Z_OK, or the zlib status of the step that failed, with the stream's
// message in `message`.
int compressStripe(Job& job, std::size_t index, const char*& message)
{
    const std::size_t begin = index * job.stripeBytes;
    Stripe& stripe = job.stripes[index];
    stripe.size = std::min(job.stripeBytes, job.size - begin);
    const bool last = index + 1 == job.stripes.size();
    std::vector<std::uint8_t> piece(std::min(std::max(kPieceBytes, kWindowBytes), std::max<std::size_t>(job.size, 1)));
    stripe.deflated.resize(compressBound(static_cast<uLong>(std::min(stripe.size, kPieceBytes))) + 64);

    Deflater deflater;
    int status = deflateInit2(&deflater.z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) {
        message = zlibMessage(deflater.z, status);
        return status;
    }
    deflater.open = true;
    const std::size_t primeBytes = std::min(begin, kWindowBytes);
    if (primeBytes > 0) {
        (*job.read)(begin - primeBytes, primeBytes, piece.data());
        status = deflateSetDictionary(&deflater.z, piece.data(), static_cast<uInt>(primeBytes));
        if (status != Z_OK) {
            message = zlibMessage(deflater.z, status);
            return status;
        }
    }
    stripe.adler = adler32(0, nullptr, 0);
    std::size_t written = 0;
    std::size_t fed = 0;
    do {
        const std::size_t size = std::min(kPieceBytes, stripe.size - fed);
        if (size > 0) {
            (*job.read)(begin + fed, size, piece.data());
        }
        stripe.adler = adler32(stripe.adler, piece.data(), static_cast<uInt>(size));
        deflater.z.next_in = piece.data();
        deflater.z.avail_in = static_cast<uInt>(size);
        fed += size;
        const int flush = fed < stripe.size ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
        status = runDeflate(deflater, flush, stripe.deflated, written);
        if (status != Z_OK) {
            message = zlibMessage(deflater.z, status);
            return status;
        }
        const std::int64_t done = job.doneBytes += static_cast<std::int64_t>(size);
        if (job.inlineReporter != nullptr) {
            job.inlineReporter->report(done, false);
        }
    } while (fed < stripe.size);
    stripe.deflated.resize(written);
    return Z_OK;
}

// Takes stripes until none is left or one has failed.
void compressStripes(Job& job) noexcept
{
    while (!job.failed) {
        const std::size_t index = job.nextStripe++;
        if (index >= job.stripes.size()) {
            break;
        }
        int status = Z_MEM_ERROR;
        const char* message = nullptr;
        try {
            status = compressStripe(job, index, message);
        } catch (const std::bad_alloc&) {
        }
        if (status != Z_OK) {
            const char* none = nullptr;
            if (message != nullptr) {
                job.zlibError.compare_exchange_strong(none, message);
            }
            job.failed = true;
        }
    }
}

void runWorker(Job* job) noexcept
{
    compressStripes(*job);
    const std::lock_guard<std::mutex> lock(job->mutex);
    --job->runningWorkers;
    job->finished.notify_all();
}

// Starts up to `count` workers; fewer when the system refuses a thread.
std::vector<std::thread> startWorkers(Job& job, unsigned count)
{
    std::vector<std::thread> workers;
    try {
        workers.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            {
                const std::lock_guard<std::mutex> lock(job.mutex);
                ++job.runningWorkers;
            }
            try {
                workers.emplace_back(runWorker, &job);
            } catch (const std::system_error&) {
                const std::lock_guard<std::mutex> lock(job.mutex);
                --job.runningWorkers;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
    }
    return workers;
}

// Compresses every stripe, on workers while the calling thread reports
// progress, or on the calling thread alone.
void compressAll(Job& job, unsigned threads, Reporter& reporter)
{
    const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(threads, job.stripes.size()));
    std::vector<std::thread> workers;
    if (wanted > 1) {
        workers = startWorkers(job, wanted);
    }
    if (workers.empty()) {
        job.inlineReporter = &reporter;
        compressStripes(job);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(job.mutex);
        while (!job.finished.wait_for(lock, kProgressInterval, [&job] { return job.runningWorkers == 0; })) {
            lock.unlock();
            reporter.report(job.doneBytes, true);
            lock.lock();
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

std::size_t deflatedBytes(const Job& job)
{
    std::size_t total = 0;
    for (const Stripe& stripe : job.stripes) {
        total += stripe.deflated.size();
    }
    return total;
}

// Deflates the input in stripes of `stripeBytes`; progress continues from
// where `job.doneBytes` stands.
bool deflateInStripes(Job& job, std::size_t stripeBytes, unsigned threads, Reporter& reporter)
{
    job.stripeBytes = stripeBytes;
    job.stripes.assign(std::max<std::size_t>(1, (job.size + stripeBytes - 1) / stripeBytes), Stripe{});
    job.nextStripe = 0;
    compressAll(job, threads, reporter);
    return !job.failed;
}

// The failure of a job that failed: zlib's message, or want of memory.
Result jobFailure(const Job& job)
{
    const char* message = job.zlibError;
    return failure(message != nullptr ? std::string("zlib: ") + message : std::string(kDeflateNoMemoryReason));
}

Result deflateStripes(std::size_t size, const DeflateReader& read, unsigned threads, const ProgressCallback& progress,
                      std::vector<std::uint8_t>& stream)
{
    Job job;
    job.size = size;
    job.read = &read;
    Reporter reporter{&progress, static_cast<std::int64_t>(size)};
    if (!deflateInStripes(job, kDeflateStripeBytes, threads, reporter)) {
        return jobFailure(job);
    }
    if (deflatedBytes(job) < kMinDeflatedPerBoundary * (job.stripes.size() - 1) &&
        !deflateInStripes(job, size, 1, reporter)) {
        return jobFailure(job);
    }
    std::vector<std::uint8_t> joined;
    joined.reserve(sizeof kZlibHeader + deflatedBytes(job) + 4);
    joined.assign(kZlibHeader, kZlibHeader + sizeof kZlibHeader);
    uLong adler = adler32(0, nullptr, 0);
    for (Stripe& stripe : job.stripes) {
        joined.insert(joined.end(), stripe.deflated.begin(), stripe.deflated.end());
        adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>(stripe.size));
        stripe.deflated = std::vector<std::uint8_t>();
    }
    appendBigEndian32(joined, static_cast<std::uint32_t>(adler));
    reporter.report(reporter.total, true);
    stream.swap(joined);
    return {};
}

}  // namespace

Result deflateLevel9(std::size_t size, const DeflateReader& read, unsigned threads, const ProgressCallback& progress,
                     std::vector<std::uint8_t>& stream)
{
    try {
        return deflateStripes(size, read, threads, progress, stream);
    } catch (const std::bad_alloc&) {
        return failure(kDeflateNoMemoryReason);
    }
}

unsigned deflateThreadCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}
