#pragma once
// zlib failures on demand, for the tests of the reasons a compression gives.
// Only in test executables that link this library, and only for the code
// linked statically into them: the linker sends their calls of deflate(3)
// through it.

// While switched on, every deflate fails as zlib fails on a stream it cannot
// write to: zlib itself answers Z_STREAM_ERROR and sets its own message
// ("stream error"). Safe to switch from any thread.
void failDeflate(bool on);
