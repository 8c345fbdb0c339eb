#include "tests/support/AllocCounter.h"

#include <csignal>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define CL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CL_SANITIZED 1
#endif
#endif

namespace {
// Plain thread-locals: constant-initialised, so reading them from inside operator new never
// allocates or runs an initialiser.
thread_local std::int64_t tCount = 0;
thread_local bool tTrap = false;
}  // namespace

namespace alloc_counter {
#ifdef CL_SANITIZED
bool Available() { return false; }
#else
bool Available() { return true; }
#endif

bool Works() {
    const std::int64_t before = tCount;
    void* p = ::operator new(16);  // a direct call is never elided, unlike a new-expression
    const std::int64_t seen = tCount - before;
    ::operator delete(p);
    return seen == 1;
}

std::int64_t Count() { return tCount; }
void Trap(bool on) { tTrap = on; }
}  // namespace alloc_counter

#ifndef CL_SANITIZED
namespace {
void Counted() {
    ++tCount;
    if (tTrap) std::raise(SIGTRAP);
}
}  // namespace

// Not inlined, so the compiler cannot pair a visible malloc with a sized delete and complain.
// Every form takes its memory from malloc or aligned_alloc, so free releases them all; the array
// and nothrow forms of the standard library call these.
[[gnu::noinline]] void* operator new(std::size_t size) {
    Counted();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    Counted();
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
