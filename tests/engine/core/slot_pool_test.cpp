/*
 * Checks that a SlotPool handle stops matching once its slot is released, renewed or cleared, even
 * after the same index is handed out again. CheckHandles runs one sequence on a pool that stores
 * generations itself and on one that keeps them in the value. The other tests cover stable
 * addresses, renewal in place and reserved capacity.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/slot_pool.h"

using namespace mq;

namespace {
struct Tagged {
    int value = 0;
    uint32_t generation = 0;
};

// Needs a pool that has never been used, since it expects the first two slots to be 0 and 1.
template <class Pool>
void CheckHandles(Pool& pool) {
    SlotId a = pool.Acquire();
    SlotId b = pool.Acquire();
    EXPECT_EQ(a.index, 0u);
    EXPECT_EQ(b.index, 1u);
    EXPECT_FALSE(pool.IsLive(SlotId{})) << "the default handle names nothing";
    pool.Release(a);
    EXPECT_FALSE(pool.IsLive(a));
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_FALSE(pool.IsLiveAt(a.index));

    // The slot given back last is handed out first, under a generation the old handle lacks.
    SlotId again = pool.Acquire();
    EXPECT_EQ(again.index, a.index);
    EXPECT_NE(again, a);
    EXPECT_FALSE(pool.IsLive(a));
    EXPECT_TRUE(pool.IsLive(again));
    EXPECT_EQ(pool.Count(), 2u);

    pool.Clear();
    EXPECT_FALSE(pool.IsLive(again));
    EXPECT_FALSE(pool.IsLive(b));
    // Clearing must not reset generations. This handle has the same index as a and again, so only
    // its generation keeps those old handles from matching.
    SlotId fresh = pool.Acquire();
    EXPECT_EQ(fresh.index, 0u) << "a cleared pool starts from the first slot";
    EXPECT_NE(fresh, again);
    EXPECT_NE(fresh, a);
    EXPECT_EQ(pool.Count(), 1u);
}
} // namespace

TEST(SlotPool, StaleHandlesNeverMatchAReusedSlot) {
    SlotPool<int> wrapped;
    CheckHandles(wrapped);
    SlotPool<Tagged, true> tagged; // keeps its generation in the value
    CheckHandles(tagged);
}

TEST(SlotPool, StableSlotsStayPutWhileThePoolGrows) {
    SlotPool<int, true> pool;
    SlotId first = pool.Acquire();
    int* at = &pool.Get(first);
    *at = 7;
    // Acquiring three further chunks forces the pool to grow several times; moving the values
    // would leave the pointer at dangling.
    for (uint32_t i = 0; i < 3 * SlotPool<int, true>::CHUNK; ++i)
        pool.Acquire();
    EXPECT_EQ(&pool.Get(first), at);
    EXPECT_EQ(*pool.Find(first), 7);
}

TEST(SlotPool, RenewedSlotTurnsAwayOldHandlesButStaysTaken) {
    SlotPool<Tagged> pool;
    SlotId id = pool.Acquire();
    // Changes the generation in place, so id goes stale while the slot remains taken. Releasing it
    // then needs the current handle, which IdAt supplies.
    RenewGeneration(pool[id.index]);
    EXPECT_FALSE(pool.IsLive(id));
    EXPECT_TRUE(pool.IsLiveAt(id.index));
    SlotId renewed = pool.IdAt(id.index);
    pool.Release(renewed);
    EXPECT_FALSE(pool.IsLiveAt(id.index));
    EXPECT_NE(pool.Acquire(), id);
}

TEST(SlotPool, ReservedSlotsAreHandedOutWithoutGrowing) {
    SlotPool<int> own; // generations kept beside the slots
    SlotPool<Tagged, true> tagged;
    own.Reserve(300);
    tagged.Reserve(300);
    // Read after Reserve, so growth during the 300 acquisitions below would show as a difference.
    const size_t ownCapacity = own.Capacity(), taggedCapacity = tagged.Capacity();
    std::vector<SlotId> ids;
    for (int i = 0; i < 300; ++i) {
        ids.push_back(own.Acquire());
        tagged.Acquire();
    }
    EXPECT_EQ(own.Capacity(), ownCapacity);
    EXPECT_EQ(tagged.Capacity(), taggedCapacity);
    for (SlotId id : ids)
        EXPECT_TRUE(own.IsLive(id));
    own.Release(ids[150]);
    EXPECT_FALSE(own.IsLive(ids[150]));
    EXPECT_EQ(own.Count(), 299u);
}
