#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <new>

#include "engine/core/BlockPool.h"

namespace bullet_memory {
namespace {
// Every block starts with a header holding what freeing it needs; the caller's bytes follow at
// an offset that keeps its alignment. The pool's blocks are on 16-byte boundaries, which is
// what Bullet asks for; a wider alignment goes to the aligned heap.
constexpr std::size_t kHeader = 16;
struct Header {
    std::size_t total;  // bytes taken, header included
    std::size_t alignment;
};

void* BulletAlloc(std::size_t size, int alignment) { return Allocate(size, alignment); }
void BulletFree(void* block) { Free(block); }
}  // namespace

void Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(BulletAlloc, BulletFree);
        return true;
    }();
    (void)installed;
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > static_cast<int>(kHeader) ? static_cast<std::size_t>(alignment) : kHeader;
    const std::size_t total = size + align;
    auto* base = static_cast<unsigned char*>(align == kHeader ? block_pool::Take(total)
                                                              : ::operator new(total, std::align_val_t(align)));
    unsigned char* user = base + align;
    auto* h = reinterpret_cast<Header*>(user - kHeader);
    h->total = total;
    h->alignment = align;
    return user;
}

void Free(void* block) {
    if (!block) return;
    auto* user = static_cast<unsigned char*>(block);
    const Header h = *reinterpret_cast<Header*>(user - kHeader);
    unsigned char* base = user - h.alignment;
    if (h.alignment == kHeader)
        block_pool::Give(base, h.total);
    else
        ::operator delete(base, std::align_val_t(h.alignment));
}
}  // namespace bullet_memory
