/*
 * Checks the balances that hold an amount and an optional limit per resource. Balances are loaded
 * first, from defaults or from a saved record, and until then nothing can be taken or given. Take
 * and Give either go through whole and raise their event, or return false and change nothing. The
 * later tests follow the state out through GetSaveFile, into JSON text and back through
 * LoadFromMemory, with damaged records among them.
 */
#include "game/economy/resource_balances.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core/save/save_record.h"

namespace mq {
namespace {

constexpr auto CASH = ResourceType::Cash;
constexpr uint64_t U64_MAX = std::numeric_limits<uint64_t>::max();

struct Raised {
    ResourceType type;
    uint64_t amount;
    bool operator==(const Raised&) const = default;
};

// Balances loaded as a fresh game, with every raise of both events recorded.
struct Balances {
    // A limit of 0 means there is none. Subscribing comes after loading, so the lists hold only
    // what the test itself does. The handlers capture this, so an object must stay where it was
    // built; a copy's handlers would still write to the first one.
    explicit Balances(uint64_t cash, uint64_t limit = 0) {
        balances.LoadDefault({{CASH, cash}}, {{CASH, limit}});
        balances.onResourceTaken.Subscribe([this](ResourceType t, uint64_t a) { taken.push_back({t, a}); });
        balances.onResourceGiven.Subscribe([this](ResourceType t, uint64_t a) { given.push_back({t, a}); });
    }
    ResourceBalances balances;
    std::vector<Raised> taken, given;
};

TEST(ResourceBalances, TakesOnlyWhatIsThere) {
    Balances exact(100);
    EXPECT_TRUE(exact.balances.Take(CASH, 100));
    EXPECT_EQ(exact.balances.Amount(CASH), 0u);
    EXPECT_EQ(exact.taken, (std::vector<Raised>{{CASH, 100}}));

    Balances short_(100);
    // Asking for one more than is there takes nothing at all, not the 100 that could be had.
    EXPECT_FALSE(short_.balances.Take(CASH, 101));
    EXPECT_EQ(short_.balances.Amount(CASH), 100u);
    EXPECT_TRUE(short_.taken.empty());

    EXPECT_TRUE(short_.balances.Take(CASH, 40u)); // the 32-bit unsigned form
    EXPECT_TRUE(short_.balances.Take(CASH, uint64_t{60}));
    EXPECT_EQ(short_.balances.Amount(CASH), 0u);
    // Zero is enough even on an empty balance.
    EXPECT_TRUE(short_.balances.HasEnough(CASH, 0));
    EXPECT_FALSE(short_.balances.HasEnough(CASH, 1));
}

TEST(ResourceBalances, GivesTheAmountTimesTheWholeIncomeMultiplier) {
    // The multiplier is cut to a whole number first: 2.9 counts as 2, so 10 becomes 20, and 0.99
    // counts as 0. Negative and NaN multipliers also add nothing, and results too large for 64
    // bits stop at the largest amount.
    struct Case {
        float income;
        uint64_t start;
        int amount;
        uint64_t balance;
    } cases[] = {
        {3.0f, 0, 10, 30},       {2.9f, 0, 10, 20},
        {1.0f, 7, 10, 17},       {0.99f, 7, 10, 7}, // nothing added, still a successful give
        {-2.0f, 7, 10, 7},       {NAN, 7, 10, 7},
        {1e30f, 0, 10, U64_MAX}, {2.0f, U64_MAX - 5, 10, U64_MAX}, // the balance stops at the largest amount
    };
    for (const auto& c : cases) {
        Balances b(c.start);
        EXPECT_TRUE(b.balances.Give(CASH, c.amount, c.income)) << c.income;
        EXPECT_EQ(b.balances.Amount(CASH), c.balance) << c.income;
        // The event carries the amount as passed, not the multiplied one.
        EXPECT_EQ(b.given, (std::vector<Raised>{{CASH, 10}})) << c.income;
    }
}

TEST(ResourceBalances, TheLimitIsCheckedBeforeTheMultiplier) {
    for (float income : {1.0f, 3.0f}) {
        // The limit looks at the plain amount: 95 + 6 is over 100 and refused whatever the income,
        // 95 + 5 is allowed. With income 3 that same give then adds 15, and the balance ends at
        // 110, above the limit.
        Balances b(95, 100);
        EXPECT_FALSE(b.balances.Give(CASH, 6, income));
        EXPECT_TRUE(b.given.empty());
        EXPECT_TRUE(b.balances.Give(CASH, 5, income));
        EXPECT_EQ(b.balances.Amount(CASH), 95u + 5u * static_cast<uint64_t>(income));
    }
}

TEST(ResourceBalances, LimitsAndSpace) {
    Balances unlimited(10);
    EXPECT_FALSE(unlimited.balances.HasLimit(CASH));
    EXPECT_EQ(unlimited.balances.LimitAmount(CASH), 0u);
    EXPECT_EQ(unlimited.balances.Space(CASH), 18446744073709551615ull);
    // Without a limit there is space for any amount; the sum of amount and balance does not
    // matter.
    EXPECT_TRUE(unlimited.balances.HasSpace(CASH, U64_MAX));

    Balances limited(95, 100);
    EXPECT_TRUE(limited.balances.HasLimit(CASH));
    EXPECT_EQ(limited.balances.LimitAmount(CASH), 100u);
    EXPECT_EQ(limited.balances.Space(CASH), 5u);
    EXPECT_TRUE(limited.balances.HasSpace(CASH, 5));
    EXPECT_FALSE(limited.balances.HasSpace(CASH, 6));
    // The rules are plain 64-bit arithmetic: amount + balance wraps past 2^64 - 1.
    EXPECT_TRUE(limited.balances.HasSpace(CASH, U64_MAX - 10));

    Balances over(110, 100); // a limit below the balance
    // 100 - 110 wraps to 2^64 - 10, the same as U64_MAX - 9. HasSpace compares the sum with the
    // limit instead, and 110 + 0 is over 100.
    EXPECT_EQ(over.balances.Space(CASH), U64_MAX - 9);
    EXPECT_FALSE(over.balances.HasSpace(CASH, 0));
}

// These are the int forms, where zero and negatives are refused with a message at Info level, not
// as errors. Comparing the whole log text also shows that nothing else was written.
TEST(ResourceBalances, RefusesNonPositiveIntAmountsWithTheirTexts) {
    struct Case {
        bool give;
        int amount;
    } cases[] = {{false, 0}, {false, -5}, {true, 0}, {true, -1}};
    for (const auto& c : cases) {
        Balances b(100);
        LogCapture log;
        bool done = c.give ? b.balances.Give(CASH, c.amount, 1.0f) : b.balances.Take(CASH, c.amount);
        EXPECT_FALSE(done);
        EXPECT_EQ(log.Text(),
                  c.give ? "Trying to give Invalid Amount!!!\n" : "Trying to take Invalid Amount!!!\n");
        EXPECT_EQ(log.Count(LogLevel::Info), 1);
        EXPECT_EQ(b.balances.Amount(CASH), 100u);
        EXPECT_TRUE(b.taken.empty() && b.given.empty());
    }
    Balances b(100);
    EXPECT_TRUE(b.balances.Take(CASH, 1));
    EXPECT_TRUE(b.balances.Give(CASH, 1, 1.0f));
    EXPECT_TRUE(b.balances.Give(CASH, 1u, 1.0f));
    EXPECT_EQ(b.balances.Amount(CASH), 101u);
}

TEST(ResourceBalances, BeforeLoadingNothingMoves) {
    ResourceBalances b;
    LogCapture log;
    EXPECT_EQ(b.Amount(CASH), 0u);
    EXPECT_FALSE(b.HasLimit(CASH));
    // The typed zero picks the 64-bit form. It still fails, with an error, because no balance has
    // been loaded to take from.
    EXPECT_FALSE(b.Take(CASH, uint64_t{0}));
    EXPECT_FALSE(b.Give(CASH, uint64_t{5}, 1.0f));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(b.GetSaveFile().Resources.empty());
}

TEST(ResourceBalances, LoadsDefaultsAndSavedRecords) {
    ResourceBalances b;
    b.LoadDefault({{CASH, 5}, {CASH, 150}}, {{CASH, 300}});
    EXPECT_EQ(b.Amount(CASH), 150u); // the later entry wins
    EXPECT_EQ(b.LimitAmount(CASH), 300u);

    {
        LogCapture log;
        // A resource the enum does not know is reported and skipped. The 150 and the limit from
        // the load before are gone too, because each load replaces everything.
        b.LoadDefault({{static_cast<ResourceType>(3), 5}}, {});
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(b.Amount(CASH), 0u); // loading starts from empty balances
        EXPECT_FALSE(b.HasLimit(CASH));
    }

    // The nested braces build a record by hand: a list of resource names, each with its Amount and
    // then its Limit.
    b.LoadFromMemory({{{"Cash", {150, 0}}}});
    EXPECT_EQ(b.Amount(CASH), 150u);
    b.LoadFromMemory({{{"Cash", {U64_MAX, 0}}}});
    EXPECT_EQ(b.Amount(CASH), U64_MAX);
    {
        LogCapture log;
        b.LoadFromMemory({{{"Cash", {U64_MAX, 7}}}}); // above its limit: brought down to it
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(b.Amount(CASH), 7u);
        EXPECT_EQ(b.LimitAmount(CASH), 7u);
    }
    // Names have to match exactly, so "cash" in lower case is not Cash. An entry under another
    // name leaves the balance at 0 without a limit, and the 7 from the load above does not
    // survive.
    for (const char* other : {"Gold", "cash", ""}) {
        b.LoadFromMemory({{{other, {150, 9}}}});
        EXPECT_EQ(b.Amount(CASH), 0u) << other;
        EXPECT_FALSE(b.HasLimit(CASH)) << other;
    }
}

TEST(ResourceBalances, SavesOneEntryPerResourceThroughTheSaveRecords) {
    Balances b(150);
    std::string text = WriteSaveRecord(b.balances.GetSaveFile());
    EXPECT_EQ(text, R"({"Resources":{"Cash":{"Amount":150,"Limit":0}}})");

    // The largest amount makes the whole trip through text and back. It would not come back exact
    // if any step went through a double.
    Balances limited(U64_MAX, U64_MAX);
    ResourceManagerSave save;
    std::string error;
    ASSERT_TRUE(ReadSaveRecord(WriteSaveRecord(limited.balances.GetSaveFile()), save, error)) << error;
    ResourceBalances restored;
    restored.LoadFromMemory(save);
    EXPECT_EQ(restored.Amount(CASH), U64_MAX);
    EXPECT_EQ(restored.LimitAmount(CASH), U64_MAX);
}

} // namespace
} // namespace mq

namespace mq {
namespace {

// The starting amounts and limits stand in only for an entry that is there but cannot be read. One
// past the largest amount is still readable: it becomes U64_MAX, and a limit of 300 then brings it
// down to 300.
TEST(ResourceBalances, AnUnreadableBalanceStartsAsInANewGame) {
    const std::vector<CountedResource> starting{{CASH, 50}}, limits{{CASH, 900}};
    struct Case {
        const char* record;
        uint64_t amount, limit;
    } cases[] = {
        {R"({"Resources":{"Cash":{"Amount":-1,"Limit":5}}})", 50, 900},
        {R"({"Resources":{"Cash":{"Amount":"lots"}}})", 50, 900},
        {R"({"Resources":{"Cash":7}})", 50, 900},
        {R"({"Resources":[]})", 50, 900},
        {R"({"Resources":{"Cash":{"Amount":18446744073709551616,"Limit":0}}})", U64_MAX, 0},
        {R"({"Resources":{"Cash":{"Amount":18446744073709551616,"Limit":300}}})", 300, 300},
        {R"({"Resources":{}})", 0, 0}, // no entry at all: nothing was saved, so nothing is made up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ResourceManagerSave save;
        std::string error;
        // Damage inside the record does not make ReadSaveRecord fail; it returns true for every
        // case here, and LoadFromMemory decides what to fall back on.
        ASSERT_TRUE(ReadSaveRecord(c.record, save, error)) << error;
        ResourceBalances b;
        b.LoadFromMemory(save, starting, limits);
        EXPECT_EQ(b.Amount(CASH), c.amount);
        EXPECT_EQ(b.LimitAmount(CASH), c.limit);
    }
}

} // namespace
} // namespace mq
