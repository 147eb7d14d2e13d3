#pragma once
// Replaces the global operator new/delete to count heap allocations.
// Include it in exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_counter {
inline std::atomic<long long> g_count{0};
inline long long count()
{
    return g_count.load(std::memory_order_relaxed);
}
} // namespace alloc_counter

// Out of line, so the compiler does not pair the inlined malloc/free with
// new/delete expressions and warn about a mismatch.
__attribute__((noinline)) void* operator new(std::size_t n)
{
    alloc_counter::g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t n)
{
    return operator new(n);
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
