#include "tests/support/AllocCounter.h"

#include <cerrno>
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
// glibc's own allocator, under the names it keeps for programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {
void Counted() {
    ++tCount;
    if (tTrap) std::raise(SIGTRAP);
}
}  // namespace

// Libraries (Bullet, SQLite, FreeType) ask malloc directly: those allocations count too. Every
// form below takes its memory from glibc's allocator, so glibc's free releases them all.
extern "C" {
void* malloc(std::size_t size) {
    Counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Counted();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    Counted();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    Counted();
    return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) {
    Counted();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    Counted();
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

// Not inlined, so the compiler cannot pair a visible malloc with a sized delete and complain.
// The array and nothrow forms of the standard library call these.
[[gnu::noinline]] void* operator new(std::size_t size) {
    Counted();
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    Counted();
    if (void* p = __libc_memalign(static_cast<std::size_t>(align), size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { __libc_free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
#endif
