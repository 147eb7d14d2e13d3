#pragma once
// Replaces the global operator new/delete to count heap allocations.
// Include it in exactly one file of a program. Every form is replaced
// (plain, array, nothrow, aligned, sized), so whatever allocates — the
// standard library's nothrow buffers in std::stable_sort, over-aligned
// types — is counted and freed by its own pair (AddressSanitizer reports a
// pair that does not match).
//
// Finding where a stretch allocates: while printStacks is on, every counted
// allocation writes its call stack to stderr (module and offset per line;
// `addr2line -f -C -i -e PROGRAM OFFSET` names them).
#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace alloc_counter {
inline std::atomic<long long> g_count{0};
inline std::atomic<bool> g_printStacks{false};
inline long long count()
{
    return g_count.load(std::memory_order_relaxed);
}
inline void printStacks(bool on)
{
    if (on) {
        void* warm[1];
        backtrace(warm, 1); // its first call loads the unwinder, which allocates
    }
    g_printStacks.store(on, std::memory_order_relaxed);
}

// Writes through fixed buffers only: it runs inside operator new.
__attribute__((noinline)) inline void printStack(std::size_t n) noexcept
{
    char line[40] = "-- allocation of "; // 17 characters, then up to 20 digits
    int len = 17;
    char digits[20];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    while (d > 0)
        line[len++] = digits[--d];
    line[len++] = '\n';
    (void)!write(2, line, static_cast<std::size_t>(len));
    void* frames[40];
    backtrace_symbols_fd(frames, backtrace(frames, 40), 2);
}

// Out of line, so the compiler does not pair the inlined malloc/free with
// new/delete expressions and warn about a mismatch.
__attribute__((noinline)) inline void* allocate(std::size_t n) noexcept
{
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_printStacks.load(std::memory_order_relaxed)) printStack(n);
    return std::malloc(n ? n : 1);
}
__attribute__((noinline)) inline void* allocateAligned(std::size_t n, std::align_val_t a) noexcept
{
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_printStacks.load(std::memory_order_relaxed)) printStack(n);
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
