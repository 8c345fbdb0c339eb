#include "engine/physics/BulletMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
// Blocks of every size Bullet asks for, small (pooled) and large (the heap), keep the alignment
// asked for and the whole size is usable.
TEST(BulletMemory, BlocksKeepTheirAlignmentAndSize) {
    for (const std::size_t size : {1u, 15u, 16u, 40u, 100u, 1000u, 1008u, 1024u, 1500u, 70000u}) {
        for (const int align : {4, 16, 64}) {
            void* p = bullet_memory::Allocate(size, align);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(align < 16 ? 16 : align), 0u)
                << size << " bytes on " << align;
            std::memset(p, 0xAB, size);
            bullet_memory::Free(p);
        }
    }
    bullet_memory::Free(nullptr);
}

// Many live blocks of one size never share memory, before and after they are recycled.
TEST(BulletMemory, ALiveBlockIsNeverHandedOutAgain) {
    constexpr std::size_t kSize = 72;
    for (int round = 0; round < 2; ++round) {
        std::vector<unsigned char*> live;
        for (int i = 0; i < 200; ++i) {
            auto* p = static_cast<unsigned char*>(bullet_memory::Allocate(kSize, 16));
            std::memset(p, i, kSize);
            live.push_back(p);
        }
        EXPECT_EQ(std::set<unsigned char*>(live.begin(), live.end()).size(), live.size()) << "round " << round;
        for (int i = 0; i < 200; ++i)
            for (std::size_t b = 0; b < kSize; ++b)
                ASSERT_EQ(live[i][b], static_cast<unsigned char>(i)) << "block " << i << " overwritten";
        // Freed in another order than taken, so the free list is walked in a new order next round.
        for (std::size_t i = 0; i < live.size(); i += 2) bullet_memory::Free(live[i]);
        for (std::size_t i = 1; i < live.size(); i += 2) bullet_memory::Free(live[i]);
    }
}

// Once the physics world exists, Bullet's own allocations come from the pool: a block Bullet
// frees is the next one of its size handed out.
TEST(BulletMemory, BulletAllocatesFromThePoolOnceThePhysicsWorldExists) {
    if (!block_pool::Enabled()) GTEST_SKIP() << "the sanitizer build leaves reuse to the heap";
    PhysicsWorld::Get();
    void* fromBullet = btAlignedAlloc(56, 16);
    btAlignedFree(fromBullet);
    void* next = bullet_memory::Allocate(56, 16);
    EXPECT_EQ(next, fromBullet);
    bullet_memory::Free(next);
    void* again = btAlignedAlloc(56, 16);
    EXPECT_EQ(again, next);
    btAlignedFree(again);
}
}  // namespace
