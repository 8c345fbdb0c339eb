#pragma once
// Counts heap allocations made by this thread (the audio mixer and the rasteriser allocate on
// their own threads). Include from exactly one translation unit of a benchmark program.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>

// Every operator new below takes its memory from malloc, so free is the right release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace alloc_counter {
inline thread_local long long count = 0;
inline bool enabled = true;
// Set while hunting an allocation: the first counted one stops the program in the debugger.
inline thread_local bool trap = false;
}  // namespace alloc_counter

void* operator new(std::size_t n) {
    if (alloc_counter::enabled) ++alloc_counter::count;
    if (alloc_counter::trap) std::raise(SIGTRAP);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (alloc_counter::enabled) ++alloc_counter::count;
    if (void* p = std::aligned_alloc(static_cast<std::size_t>(a),
                                     (n + static_cast<std::size_t>(a) - 1) & ~(static_cast<std::size_t>(a) - 1)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
