#include "terminal/platform/StartupHeap.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace platform {

namespace {

// The ready part of a reserved arena: one huge page.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Only the glibc build without AddressSanitizer shapes the heap: the sanitizer's allocator owns
// it there.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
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

// True when every page of the range is mapped and present.
bool resident(std::uintptr_t start, std::size_t bytes)
{
    const std::uintptr_t page = pageSize();
    std::vector<unsigned char> pages((bytes + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), bytes, pages.data()) != 0)
        return false;
    for (unsigned char state : pages) {
        if (!(state & 1))
            return false;
    }
    return true;
}
#endif

} // namespace

void attachThreadArena()
{
    // Through a volatile pointer: an allocation freed unused could be left out.
    void* volatile probe = std::malloc(1);
    std::free(probe);
}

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

ThreadArenaReserve::ThreadArenaReserve()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    try {
        m_holder = std::thread([this] { hold(); });
    } catch (...) {
        // No thread: no reserve; the next thread's arena grows page by page, as without it.
    }
#endif
}

ThreadArenaReserve::~ThreadArenaReserve()
{
    release();
}

bool ThreadArenaReserve::release()
{
    if (!m_holder.joinable())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
    }
    m_released.notify_one();
    // Joined, the thread has ended, and its end has put its arena on the C library's list of free
    // arenas.
    m_holder.join();
    return m_ready;
}

void ThreadArenaReserve::hold()
{
    bool ready = false;
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // The first allocation attaches this thread to an arena of its own, mapped above the program's
    // heap (an address at or below the heap's end is the main arena's: nothing to prepare). The
    // arena's memory up to the next huge-page boundary stays taken, for good, so that the thread
    // inheriting the arena allocates from the ready page first; that pad is address space only,
    // never touched.
    constexpr std::uintptr_t kSlack = 4096;
    void* probe = std::malloc(1);
    const auto probeAt = std::uintptr_t(probe);
    if (probe && probeAt > std::uintptr_t(sbrk(0))) {
        const std::uintptr_t boundary = (probeAt + kSlack + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
        void* pad = std::malloc(boundary - probeAt - kSlack);
        void* block = pad ? std::malloc(kHugePageBytes + 2 * kSlack) : nullptr;
        const auto blockAt = std::uintptr_t(block);
        if (block && blockAt <= boundary && blockAt + kHugePageBytes + 2 * kSlack >= boundary + kHugePageBytes) {
            populate(boundary, boundary + kHugePageBytes);
            std::free(block);
            ready = resident(boundary, kHugePageBytes);
            // The pad is kept: see above.
        } else {
            std::free(block);
            std::free(pad);
        }
    }
    std::free(probe);
#endif
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready = ready;
    m_released.wait(lock, [this] { return m_release; });
}

} // namespace platform
