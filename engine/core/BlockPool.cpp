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
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = kLargest / kStep;

struct FreeBlock {
    FreeBlock* next;
};
// Constant-initialised and never destroyed: objects freed while the program ends (after this
// thread's locals would be gone) still have a list to go to.
thread_local FreeBlock* tFree[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
}  // namespace

bool Enabled() {
#ifdef CL_POOL_OFF
    return false;
#else
    return true;
#endif
}

void* Take(std::size_t size) {
#ifndef CL_POOL_OFF
    if (size > 0 && size <= kLargest) {
        const std::size_t c = ClassOf(size);
        if (FreeBlock* b = tFree[c]) {
            tFree[c] = b->next;
            return b;
        }
        return ::operator new((c + 1) * kStep);
    }
#endif
    return ::operator new(size);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifndef CL_POOL_OFF
    if (size > 0 && size <= kLargest) {
        const std::size_t c = ClassOf(size);
        auto* b = static_cast<FreeBlock*>(block);
        b->next = tFree[c];
        tFree[c] = b;
        return;
    }
#endif
    ::operator delete(block);
}
}  // namespace block_pool
