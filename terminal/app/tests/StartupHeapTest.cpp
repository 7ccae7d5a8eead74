// The start-up heap: grown once, in huge pages where the kernel has them, and populated, and the
// window buffers taken from it; and the arena reserved for the next thread. A test program of its
// own: the C library's heap settings it changes are the process's (and ctest runs each test in a
// process of its own).
#include "terminal/platform/StartupHeap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// The sanitizer's allocator has no C library heap: these helpers serve the tests it skips.
#if !defined(__SANITIZE_ADDRESS__)
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The kernel gives huge pages to memory that asks for them ("always" or "madvise").
bool kernelOffersHugePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(setting, line);
    return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

// Huge pages in the heap's mappings, in kB.
long heapHugePagesKb()
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool heap = false;
    long total = 0;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos)
            heap = line.find("[heap]") != std::string::npos;
        else if (heap && line.rfind("AnonHugePages:", 0) == 0)
            total += std::stol(line.substr(14));
    }
    return total;
}

bool kernelPopulates()
{
    const std::size_t size = 1 << 16;
    void* probe = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool populated = madvise(probe, size, MADV_POPULATE_WRITE) == 0;
    munmap(probe, size);
    return populated;
}
#endif

TEST(StartupHeap, TheHeapIsGrownPopulatedAndKeptForTheWindowBuffers)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no C library heap";
#else
    const std::size_t bytes = std::size_t(8) << 20;
    const struct mallinfo2 before = mallinfo2();
    const long residentBefore = residentKb();

    platform::prepareStartupHeap(0); // nothing asked, nothing done
    EXPECT_EQ(mallinfo2().arena, before.arena);

    platform::prepareStartupHeap(bytes);
    const struct mallinfo2 after = mallinfo2();
    // Grown by the whole block, which is free again and not given back.
    EXPECT_GE(after.arena, before.arena + bytes);
    EXPECT_GE(after.keepcost, bytes);
    if (kernelPopulates()) {
        EXPECT_GE(residentKb() - residentBefore, long(bytes / 1024) * 9 / 10) << "the pages are populated";
        // 8 MB hold three whole huge pages wherever the block starts; one is enough to show the
        // advice given (a fragmented memory may not have free huge pages for all).
        if (kernelOffersHugePages()) {
            EXPECT_GE(heapHugePagesKb(), 2048) << "the block is advised for huge pages";
        }
    }

    // A window's pixel buffer (a maximized window's, about 2 MB) comes from that heap, not from a
    // mapping of its own.
    void* buffer = std::malloc(std::size_t(1920) * 1080 * 4 / 2);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(mallinfo2().hblks, after.hblks);
    std::free(buffer);
    EXPECT_GE(mallinfo2().keepcost, bytes) << "freed at the top, the memory stays for the next";
#endif
}

#if !defined(__SANITIZE_ADDRESS__)
// Page faults of the calling thread while it allocates a block and writes each of its pages.
long faultsWriting(std::size_t bytes)
{
    rusage before {};
    getrusage(RUSAGE_THREAD, &before);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return -1;
    // Through a volatile pointer: writes to a block freed unread could be left out.
    volatile char* const pages = block;
    for (std::size_t at = 0; at < bytes; at += 4096)
        pages[at] = 1;
    rusage after {};
    getrusage(RUSAGE_THREAD, &after);
    std::free(block);
    return after.ru_minflt - before.ru_minflt;
}
#endif

TEST(ThreadArenaReserve, TheNextThreadAllocatesFromTheReadyPageWithoutFaults)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no C library arenas";
#else
    if (!kernelPopulates() || !kernelOffersHugePages())
        GTEST_SKIP() << "the kernel has no huge pages or cannot populate";
    platform::prepareStartupHeap(std::size_t(8) << 20);
    const std::size_t bytes = std::size_t(1) << 20; // what a compiling loader thread takes, about

    platform::ThreadArenaReserve reserve;
    // A thread started before the release takes an arena of its own, not the reserve.
    long earlierFaults = -1;
    std::thread earlier([&] {
        platform::attachThreadArena();
        earlierFaults = faultsWriting(bytes);
    });
    earlier.join();
    ASSERT_TRUE(reserve.release());
    EXPECT_FALSE(reserve.release()) << "released once";

    long faults = -1;
    std::thread next([&] { faults = faultsWriting(bytes); });
    next.join();
    // 1 MB of fresh small pages is 256 faults; from the ready huge page, none but the odd one.
    EXPECT_GE(faults, 0);
    EXPECT_LT(faults, 16);
    EXPECT_GE(earlierFaults, 128) << "the earlier thread's arena grew page by page";
#endif
}

} // namespace
