/*
 * Replaces the global operator new and delete with versions over the C allocator that count
 * allocations per thread. A Scope zeroes and arms the counter, its destructor disarms it, and
 * Count reads it. Under AddressSanitizer the replacements are left out and Available returns
 * false.
 */
#include "tests/platform/headless/AllocationCounter.h"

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
thread_local bool tArmed = false;
thread_local std::size_t tCount = 0;
}  // namespace

namespace alloc_count {
#ifdef CL_SANITIZED
bool Available() { return false; }
#else
bool Available() { return true; }
#endif
bool Works() {
    std::size_t seen = 0;
    {
        Scope scope;
        void* p = ::operator new(16);  // a direct call is never elided, unlike a new-expression
        seen = scope.Count();
        ::operator delete(p);
    }
    return seen == 1;
}
Scope::Scope() {
    // The counter belongs to the thread, not to the Scope, so scopes must not be nested: an inner
    // one would restart the count and disarm the outer one.
    tCount = 0;
    tArmed = true;
}
Scope::~Scope() { tArmed = false; }
std::size_t Scope::Count() const { return tCount; }
}  // namespace alloc_count

#ifndef CL_SANITIZED
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (tArmed) ++tCount;
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (tArmed) ++tCount;
    const auto a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 20 bytes at 16 become 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
