#include "terminal/platform/StartupHeap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace platform {

namespace {

std::uintptr_t pageSize()
{
    return std::uintptr_t(sysconf(_SC_PAGESIZE));
}

// Asks for huge pages where the range holds whole ones (the rest keeps small pages), then fills
// the range in.
void populate(std::uintptr_t start, std::uintptr_t end)
{
    void* const at = reinterpret_cast<void*>(start);
    madvise(at, end - start, MADV_HUGEPAGE);
    madvise(at, end - start, MADV_POPULATE_WRITE);
}

} // namespace

void prepareStartupHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    if (bytes == 0)
        return;
    // Kept, not trimmed: the block freed below stays the top of the heap for the start to use.
    mallopt(M_TRIM_THRESHOLD, int(bytes + kHeapBufferLimit));
    // The block itself comes from the heap, then the window buffers do.
    mallopt(M_MMAP_THRESHOLD, int(bytes + (std::size_t(1) << 20)));
    void* block = std::malloc(bytes);
    if (block) {
        const std::uintptr_t page = pageSize();
        const std::uintptr_t start = (std::uintptr_t(block) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (std::uintptr_t(block) + bytes) & ~(page - 1);
        if (end > start)
            populate(start, end);
        std::free(block);
    }
    mallopt(M_MMAP_THRESHOLD, int(kHeapBufferLimit));
#else
    (void)bytes;
#endif
}

} // namespace platform
