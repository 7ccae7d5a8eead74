// The start-up heap: grown once, in huge pages where the kernel has them, and populated, and the
// window buffers taken from it. A test program of its own: the C library's heap settings it
// changes are the process's.
#include "terminal/platform/StartupHeap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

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

} // namespace
