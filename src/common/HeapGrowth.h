#pragma once

#include <cstddef>

namespace tarvelo {

// For a process whose threads all allocate at once from its first milliseconds, before they start:
// has the C library grow its heaps by at least `bytes` at a time. glibc grows the heap of each thread
// but the first a page at a time and the main heap by 128 KB, and every growth takes the process's
// memory map for writing, which holds up the page faults of every other thread meanwhile: a render's
// font thread alone grew its heap sixty times while the main thread built Qt's application object. A
// larger step leaves the memory of the growth untouched until it is used, so only the free space kept
// at the top of a heap stays resident. Does nothing where the C library has no such setting.
void GrowHeapsInStepsOf(std::size_t bytes);

}  // namespace tarvelo
