/*
 * Repeated draws check the Random overloads for ranges, lists and sets. Each test seeds its own
 * generator and passes it to every call, so the draws do not depend on other tests. Reaching all
 * values is shown by collecting many draws and comparing the result with the full set.
 */
#include "game/core/helpers/random_pick.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace mq {
namespace {

// The exact comparison fails both if 3 is ever drawn and if 1 or 2 never is.
TEST(RandomPick, IntegerRangeExcludesTheUpperEnd) {
    mq::Random rng(7);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(AddOns::Random(rng, glm::ivec2(1, 3)));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST(RandomPick, FloatRangeStaysWithinBothEnds) {
    mq::Random rng(7);
    // Both start on the wrong side of the range, so the first draw replaces them.
    float low = 10, high = 0;
    for (int i = 0; i < 2000; ++i) {
        float v = AddOns::Random(rng, glm::vec2(2.0f, 3.0f));
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // An even spread puts about 20 of the 2000 draws in each outer hundredth of the range.
    EXPECT_LT(low, 2.01f);
    EXPECT_GT(high, 2.99f);
    EXPECT_EQ(AddOns::Random(rng, glm::vec2(4.0f, 4.0f)), 4.0f);
}

TEST(RandomPick, ListsAndSetsReachEveryElement) {
    mq::Random rng(3);
    const std::vector<std::string> list = {"a", "b", "c"};
    const std::unordered_set<int> set = {10, 20, 30, 40};
    std::set<std::string> fromList;
    std::set<int> fromSet;
    for (int i = 0; i < 400; ++i) {
        fromList.insert(AddOns::Random(rng, list));
        fromSet.insert(AddOns::Random(rng, set));
    }
    EXPECT_EQ(fromList, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(fromSet, (std::set<int>{10, 20, 30, 40}));
}

// Each generator makes one draw per turn, so the two stay in step.
TEST(RandomPick, TheSameSeedPicksTheSameWay) {
    mq::Random a(99), b(99);
    const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(AddOns::Random(a, list), AddOns::Random(b, list));
}

TEST(RandomPick, EmptyContainersGiveTheDefaultWithAnError) {
    mq::Random rng(1);
    LogCapture log;
    EXPECT_EQ(AddOns::Random(rng, std::vector<int>{}), 0);
    EXPECT_EQ(AddOns::Random(rng, std::unordered_set<std::string>{}), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace mq
