#pragma once
// Bullet's memory (broadphase nodes, collision objects, shapes, pair arrays) comes from the
// engine's block pool, so a corner that drops one piece of track and lays the next reuses what
// the old piece freed instead of asking the heap. Installed once, before the first Bullet object
// is made; only engine/physics includes this header.
#include <cstddef>

namespace bullet_memory {
// Routes Bullet's aligned allocations here. Idempotent.
void Install();
// What Bullet calls: a block of `size` bytes on an `alignment` boundary, and its release.
void* Allocate(std::size_t size, int alignment);
void Free(void* block);
}  // namespace bullet_memory
