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
//
// The QML engine's loader thread imports Qt Quick and compiles the splash while the GUI thread
// waits for it, and allocates some 1.6 MB doing so, in an arena of its own (the C library gives
// each new thread one, grown page by page). ThreadArenaReserve makes such an arena ready, one huge
// page populated, on a thread of its own beside the first steps of the start, and hands it to the
// next thread that allocates for the first time after release().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace platform {

// What the start allocates on the GUI thread's heap before the first paint, about.
constexpr std::size_t kStartupHeapBytes = std::size_t(8) << 20;
// Allocations below this size come from the heap (the window buffers among them).
constexpr std::size_t kHeapBufferLimit = std::size_t(4) << 20;

// Call first in main, before any other thread exists. Does nothing where the C library or the
// kernel cannot (the heap then grows page by page, as without it).
void prepareStartupHeap(std::size_t bytes = kStartupHeapBytes);

// The calling thread takes its arena now rather than at its first allocation. A thread started
// before a reserve's release() calls it first thing, so that the reserve cannot go to it.
void attachThreadArena();

// An arena made ready by a thread that holds it until release(). Make it after
// prepareStartupHeap (whose limits keep the page at the top of the arena once freed) and early,
// so that the work runs beside the caller's; release it right before starting the thread it is
// meant for. Does nothing where the C library or the kernel cannot.
class ThreadArenaReserve {
public:
    ThreadArenaReserve();
    ~ThreadArenaReserve();
    ThreadArenaReserve(const ThreadArenaReserve&) = delete;
    ThreadArenaReserve& operator=(const ThreadArenaReserve&) = delete;

    // Ends the holding thread and waits for it: its arena is then free for the next thread that
    // allocates for the first time. True when the arena's page was made ready.
    bool release();

private:
    void hold();

    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    bool m_ready = false;
    std::thread m_holder;
};

} // namespace platform
