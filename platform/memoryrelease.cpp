/*
 * Tunes the GNU C library's heap; with any other C library both functions do nothing.
 */
#include "memoryrelease.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr int kArenaLimit = 8;
constexpr int kMapThreshold = 1 << 20;
}

void MemoryRelease::configureAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenaLimit);
    // Setting the threshold explicitly also turns off its automatic growth.
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
#endif
}

void MemoryRelease::trimFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
