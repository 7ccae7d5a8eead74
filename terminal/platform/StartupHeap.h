// The GUI thread's heap made ready for the start-up in one step.
//
// The start to the main window's first paint allocates several megabytes on the GUI thread's heap,
// and draws its windows into pixel buffers of about 2 MB each. Every fresh page costs a page fault
// when it is first written: in a virtual machine some 10 µs each, for a few thousand pages, and
// about half of that again at the first access after the kernel filled it in. A huge page (2 MB)
// costs about what one small page does. The heap is therefore grown once by what the start uses
// of it, advised for huge pages, and populated in one call; buffers up to kHeapBufferLimit come
// from the heap instead of mappings of their own. Freed memory at the top of the heap is kept (up
// to the start's size and that limit) rather than given back at once.
#pragma once

#include <cstddef>

namespace platform {

// What the start allocates on the GUI thread's heap before the first paint, about.
constexpr std::size_t kStartupHeapBytes = std::size_t(8) << 20;
// Allocations below this size come from the heap (the window buffers among them).
constexpr std::size_t kHeapBufferLimit = std::size_t(4) << 20;

// Call first in main, before any other thread exists. Does nothing where the C library or the
// kernel cannot (the heap then grows page by page, as without it).
void prepareStartupHeap(std::size_t bytes = kStartupHeapBytes);

} // namespace platform
