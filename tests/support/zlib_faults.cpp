#include "tests/support/zlib_faults.h"

#include <atomic>

#include <zlib.h>

namespace {

std::atomic<bool> gFailDeflate{false};

}  // namespace

void failDeflate(bool on)
{
    gFailDeflate = on;
}

extern "C" int __real_deflate(z_streamp stream, int flush);

// A stream without room for its output is one zlib refuses to write to.
extern "C" int __wrap_deflate(z_streamp stream, int flush)
{
    if (!gFailDeflate) {
        return __real_deflate(stream, flush);
    }
    Bytef* const out = stream->next_out;
    stream->next_out = Z_NULL;
    const int status = __real_deflate(stream, flush);
    stream->next_out = out;
    return status;
}
