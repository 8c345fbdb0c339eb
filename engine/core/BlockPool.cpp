/*
 * Serves small requests from per-thread free lists, one per 16-byte size class. Take pops a block
 * or asks the heap, and Give pushes it back, with the link stored inside the free block itself.
 * Blocks carry no header, so Give must receive the same size as Take did.
 */
#include "engine/core/BlockPool.h"

#if defined(__SANITIZE_ADDRESS__)
#define CL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CL_POOL_OFF 1
#endif
#endif

namespace block_pool {
namespace {
#ifdef CL_POOL_OFF
constexpr bool kOn = false;
#else
constexpr bool kOn = true;
#endif
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = kLargest / kStep;

struct FreeBlock {
    FreeBlock* next;
};
// Constant-initialised and never destroyed: objects freed while the program ends (after this
// thread's locals would be gone) still have a list to go to.
thread_local FreeBlock* tFree[kClasses] = {};
thread_local std::size_t tInUse[kClasses] = {};
thread_local std::size_t tSpare[kClasses] = {};

// Rounds up to a class: 1 to 16 bytes give 0, 17 gives 1, 1024 gives 63. Size 0 would wrap, so
// Pooled turns it away first.
std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
bool Pooled(std::size_t size) { return kOn && size > 0 && size <= kLargest; }
}  // namespace

bool Enabled() { return kOn; }

void* Take(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    ++tInUse[c];
    if (FreeBlock* b = tFree[c]) {
        tFree[c] = b->next;
        --tSpare[c];
        return b;
    }
    // The full class size, so 20 bytes get 32 and the block later fits any size of its class.
    return ::operator new((c + 1) * kStep);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!Pooled(size)) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    // A block taken on another thread is not in this count, which must not wrap below zero.
    if (tInUse[c] > 0) --tInUse[c];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = tFree[c];
    tFree[c] = b;
    ++tSpare[c];
}

void Reserve() {
    if (!kOn) return;
    for (std::size_t c = 0; c < kClasses; ++c) {
        if (tInUse[c] == 0) continue;
        const std::size_t want = tInUse[c] / 2 + 16;
        for (; tSpare[c] < want; ++tSpare[c]) {
            auto* b = static_cast<FreeBlock*>(::operator new((c + 1) * kStep));
            b->next = tFree[c];
            tFree[c] = b;
        }
    }
}
}  // namespace block_pool
