// Kept vectors and name buffers go to the owner that needs their room, keep what they hold in
// order, and spare the heap; under the address sanitizer they step aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BlockPool.h"
#include "tests/support/AllocCounter.h"

namespace {
// A kind of vector of its own, so other tests' kept vectors do not mix in.
struct Item {
    int v;
};
using Items = std::vector<Item>;
}  // namespace

TEST(BlockPool, AFullVectorGrowsIntoAKeptOneWithMoreRoomAndKeepsItsOrder) {
    if (!block_pool::Enabled()) GTEST_SKIP() << "the stash steps aside under the sanitizers";
    Items big;
    big.reserve(40);
    block_pool::VectorStash<Items>::Keep(big);
    block_pool::VectorStash<Items>::Reserve(1, 4);

    Items v;
    block_pool::VectorStash<Items>::Fill(v);
    EXPECT_EQ(v.capacity(), 4u);  // the smallest kept room first
    alloc_counter::Scope scope;
    for (int i = 0; i < 30; ++i) {
        block_pool::VectorStash<Items>::Grow(v);
        v.push_back({i});
    }
    if (alloc_counter::Available()) {
        EXPECT_EQ(scope.Count(), 0u);
    }
    ASSERT_EQ(v.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(v[i].v, i);
    EXPECT_GE(v.capacity(), 40u);

    // The small one it left went back: the next owner gets it.
    Items next;
    block_pool::VectorStash<Items>::Fill(next);
    EXPECT_EQ(next.capacity(), 4u);
    EXPECT_TRUE(next.empty());
}

TEST(BlockPool, ALongNameTakesAKeptBufferThatFitsAndReadsAsGiven) {
    if (!block_pool::Enabled()) GTEST_SKIP() << "the stash steps aside under the sanitizers";
    const std::string names[] = {"a name that is long enough", "StraightRoadTile(Clone)", "short"};
    std::vector<std::string> owners(3);
    for (int round = 0; round < 3; ++round) {
        alloc_counter::Scope scope;
        for (int i = 0; i < 3; ++i) block_pool::NameStash::Assign(owners[i], names[(i + round) % 3]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(owners[i], names[(i + round) % 3]);
        // After the first round every long name finds a kept buffer with room.
        if (round > 0 && alloc_counter::Available()) {
            EXPECT_EQ(scope.Count(), 0u) << "round " << round;
        }
        for (auto& o : owners) block_pool::NameStash::Keep(o);
        for (auto& o : owners) EXPECT_TRUE(o.empty() || o.capacity() <= std::string().capacity());
    }
}

TEST(BlockPool, AnOwnerThatNeedsRoomTakesOnlyAKeptVectorWithEnough) {
    if (!block_pool::Enabled()) GTEST_SKIP() << "the stash steps aside under the sanitizers";
    struct Spark {
        float x;
    };
    using Sparks = std::vector<Spark>;
    Sparks small, big;
    small.reserve(10);
    big.reserve(60);
    block_pool::VectorStash<Sparks>::Keep(big);
    block_pool::VectorStash<Sparks>::Keep(small);

    Sparks wants50;
    block_pool::VectorStash<Sparks>::FillAtLeast(wants50, 50);
    EXPECT_GE(wants50.capacity(), 60u);
    Sparks wants50Too;  // only the small one is left: it does not do
    block_pool::VectorStash<Sparks>::FillAtLeast(wants50Too, 50);
    EXPECT_EQ(wants50Too.capacity(), 0u);
    Sparks wants8;
    block_pool::VectorStash<Sparks>::FillAtLeast(wants8, 8);
    EXPECT_GE(wants8.capacity(), 10u);
}
