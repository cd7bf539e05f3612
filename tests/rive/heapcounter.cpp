/*
 * Replaces the allocation functions so that a block's size is added to g_live when it is handed
 * out and taken off when it is freed. counted() also raises g_peak, which HeapCounter reports
 * relative to g_base, the level at the last reset. Normally the malloc family counts and operator
 * new merely reaches it; under the address sanitizer those replacements are left out and
 * allocate() and deallocate() count instead. CountsMalloc selects one place, so that no block is
 * counted twice.
 */
#include "heapcounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<qint64> g_live{ 0 };
std::atomic<qint64> g_peak{ 0 };
std::atomic<qint64> g_base{ 0 };

void counted(void *pointer)
{
    if (!pointer)
        return;
    // The usable size may exceed the request, but released() can read the same figure again from
    // the pointer alone.
    const auto size = qint64(malloc_usable_size(pointer));
    const qint64 now = g_live.fetch_add(size, std::memory_order_relaxed) + size;
    qint64 peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
    // another has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void released(void *pointer)
{
    if (pointer)
        g_live.fetch_sub(qint64(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
static constexpr bool CountsMalloc = false;
#else
static constexpr bool CountsMalloc = true;

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);

void *malloc(size_t size) noexcept
{
    void *pointer = __libc_malloc(size);
    counted(pointer);
    return pointer;
}

void *calloc(size_t count, size_t size) noexcept
{
    void *pointer = __libc_calloc(count, size);
    counted(pointer);
    return pointer;
}

void *realloc(void *pointer, size_t size) noexcept
{
    // Read before the call, which may free the old block.
    const auto before = pointer ? qint64(malloc_usable_size(pointer)) : 0;
    void *moved = __libc_realloc(pointer, size);
    // A null result for a nonzero size is a failure that leaves the old block live and counted.
    // With size 0 the old block is gone, so its bytes must come off.
    if (moved || size == 0) {
        g_live.fetch_sub(before, std::memory_order_relaxed);
        counted(moved);
    }
    return moved;
}

void *memalign(size_t alignment, size_t size) noexcept
{
    void *pointer = __libc_memalign(alignment, size);
    counted(pointer);
    return pointer;
}

void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size) noexcept
{
    *result = memalign(alignment, size);
    return *result || size == 0 ? 0 : ENOMEM;
}

void free(void *pointer) noexcept
{
    // Must come before the free, since the size can be read only from a live block.
    released(pointer);
    __libc_free(pointer);
}
}
#endif

namespace {

void *allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t))
{
    // Rounds up to a multiple of the alignment for aligned_alloc, and takes size 0 as 1 so that
    // new still gets a block: 100 bytes at alignment 64 become 128.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    void *pointer = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, rounded) : std::malloc(rounded);
    if (!pointer)
        throw std::bad_alloc();
    if (!CountsMalloc)
        counted(pointer);
    return pointer;
}

void deallocate(void *pointer) noexcept
{
    if (!CountsMalloc)
        released(pointer);
    std::free(pointer);
}

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, std::size_t(alignment)); }
void *operator new[](std::size_t size, std::align_val_t alignment) { return allocate(size, std::size_t(alignment)); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *pointer) noexcept { deallocate(pointer); }
void operator delete[](void *pointer) noexcept { deallocate(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { deallocate(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { deallocate(pointer); }
void operator delete(void *pointer, std::align_val_t) noexcept { deallocate(pointer); }
void operator delete[](void *pointer, std::align_val_t) noexcept { deallocate(pointer); }
void operator delete(void *pointer, std::size_t, std::align_val_t) noexcept { deallocate(pointer); }
void operator delete[](void *pointer, std::size_t, std::align_val_t) noexcept { deallocate(pointer); }
void operator delete(void *pointer, const std::nothrow_t &) noexcept { deallocate(pointer); }
void operator delete[](void *pointer, const std::nothrow_t &) noexcept { deallocate(pointer); }

void HeapCounter::resetPeak()
{
    const qint64 live = g_live.load(std::memory_order_relaxed);
    g_base.store(live, std::memory_order_relaxed);
    g_peak.store(live, std::memory_order_relaxed);
}

qint64 HeapCounter::peakSinceReset()
{
    // With 1000 bytes live at the reset, then 1500, then 1200, this gives 500. If the total only
    // falls after the reset it stays 0, because frees do not lower the peak.
    return g_peak.load(std::memory_order_relaxed) - g_base.load(std::memory_order_relaxed);
}
