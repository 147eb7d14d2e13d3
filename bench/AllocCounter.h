#pragma once
// Replaces the global operator new/delete to count heap allocations.
// Include it in exactly one file of a program. Every form is replaced
// (plain, array, nothrow, aligned, sized), so whatever allocates — the
// standard library's nothrow buffers in std::stable_sort, over-aligned
// types — is counted and freed by its own pair (AddressSanitizer reports a
// pair that does not match).
#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_counter {
inline std::atomic<long long> g_count{0};
inline long long count()
{
    return g_count.load(std::memory_order_relaxed);
}

// Out of line, so the compiler does not pair the inlined malloc/free with
// new/delete expressions and warn about a mismatch.
__attribute__((noinline)) inline void* allocate(std::size_t n) noexcept
{
    g_count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
__attribute__((noinline)) inline void* allocateAligned(std::size_t n, std::align_val_t a) noexcept
{
    g_count.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(a);
    void* p = nullptr;
    return posix_memalign(&p, align, n ? n : 1) == 0 ? p : nullptr;
}
__attribute__((noinline)) inline void release(void* p) noexcept
{
    std::free(p);
}
} // namespace alloc_counter

__attribute__((noinline)) void* operator new(std::size_t n)
{
    if (void* p = alloc_counter::allocate(n)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t n)
{
    if (void* p = alloc_counter::allocate(n)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return alloc_counter::allocate(n);
}
__attribute__((noinline)) void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return alloc_counter::allocate(n);
}
__attribute__((noinline)) void* operator new(std::size_t n, std::align_val_t a)
{
    if (void* p = alloc_counter::allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t n, std::align_val_t a)
{
    if (void* p = alloc_counter::allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return alloc_counter::allocateAligned(n, a);
}
__attribute__((noinline)) void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return alloc_counter::allocateAligned(n, a);
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    alloc_counter::release(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    alloc_counter::release(p);
}
