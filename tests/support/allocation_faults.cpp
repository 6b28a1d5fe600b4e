#include "tests/support/allocation_faults.h"

#include <atomic>
#include <new>

namespace {

std::atomic<std::size_t> gFailingSize{0};
std::atomic<std::size_t> gFailingFrom{0};

}  // namespace

void failNextAllocationOf(std::size_t bytes)
{
    gFailingSize = bytes;
}

void failNextAllocationFrom(std::size_t bytes)
{
    gFailingFrom = bytes;
}

// The linker sends every call of operator new(std::size_t) here and the real
// one to __real__Znwm.
extern "C" void* __real__Znwm(std::size_t bytes);

extern "C" void* __wrap__Znwm(std::size_t bytes)
{
    std::size_t armed = bytes;
    if (bytes != 0 && gFailingSize.compare_exchange_strong(armed, 0)) {
        throw std::bad_alloc();
    }
    std::size_t from = gFailingFrom;
    if (from != 0 && bytes >= from && gFailingFrom.compare_exchange_strong(from, 0)) {
        throw std::bad_alloc();
    }
    return __real__Znwm(bytes);
}
