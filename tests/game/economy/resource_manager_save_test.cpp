/*
 * Checks how the saved balances turn into JSON and back. The record is a list of resource names,
 * each with an Amount and a Limit, and its conversions are run by assigning to a JSON value or
 * calling get. Reading goes entry by entry: an entry that cannot be used is dropped with one
 * error, while a number too large is kept as the largest value, also with an error. Nothing is
 * thrown for a record of the wrong shape.
 */
#include "game/economy/resource_manager_save.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace mq {
namespace {

// Text that is not JSON at all makes parse throw and fails the test, so bad cases must be valid
// JSON with the wrong contents.
ResourceManagerSave Read(const char* text) {
    return nlohmann::ordered_json::parse(text).get<ResourceManagerSave>();
}

TEST(ResourceManagerSave, WritesKeysInRecordOrder) {
    ResourceManagerSave save{{{"Cash", {18446744073709551615ull, 20}}, {"Gems", {1, 0}}}};
    // ordered_json keeps keys in the order they were written, which makes the exact text
    // comparison possible; plain json would sort them by name.
    nlohmann::ordered_json j = save;
    EXPECT_EQ(
        j.dump(),
        R"({"Resources":{"Cash":{"Amount":18446744073709551615,"Limit":20},"Gems":{"Amount":1,"Limit":0}}})");
    ResourceManagerSave back = j.get<ResourceManagerSave>();
    ASSERT_EQ(back.Resources.size(), 2u);
    EXPECT_EQ(back.Resources[0].first, "Cash");
    EXPECT_EQ(back.Resources[0].second.Amount, 18446744073709551615ull);
    EXPECT_EQ(back.Resources[0].second.Limit, 20u);
    // The record does not check names against the resource types, so any name is kept, in its
    // place in the list.
    EXPECT_EQ(back.Resources[1].first, "Gems");
}

TEST(ResourceManagerSave, ReadsAmountsExactlyAndSkipsBadEntries) {
    // A null error means the log must stay empty. The expected texts tell the two outcomes apart:
    // "skipped" for an entry that is dropped, the name followed by a colon for a number held to
    // the largest value. 2^53 + 1 is among the cases because a double cannot hold it, so a reader
    // going through double would lose the 1.
    struct Case {
        const char* name;
        const char* json;
        bool loads;
        uint64_t amount; // of "Cash", when it loads
        uint64_t limit;
        const char* error; // what the one error names, if there is one
    } cases[] = {
        {"plain", R"({"Resources":{"Cash":{"Amount":150,"Limit":0}}})", true, 150, 0, nullptr},
        {"largest amount", R"({"Resources":{"Cash":{"Amount":18446744073709551615,"Limit":1}}})", true,
         18446744073709551615ull, 1, nullptr},
        {"2^53 + 1 stays exact", R"({"Resources":{"Cash":{"Amount":9007199254740993}}})", true,
         9007199254740993ull, 0, nullptr},
        {"whole numbers written as floats", R"({"Resources":{"Cash":{"Amount":150.0,"Limit":2e2}}})", true,
         150, 200, nullptr},
        {"missing members are 0", R"({"Resources":{"Cash":{}}})", true, 0, 0, nullptr},
        {"keys in any order", R"({"Resources":{"Cash":{"Limit":4,"Amount":3}}})", true, 3, 4, nullptr},
        {"negative amount", R"({"Resources":{"Cash":{"Amount":-1,"Limit":0}}})", false, 0, 0,
         "\"Cash\" skipped: Amount"},
        {"fractional amount", R"({"Resources":{"Cash":{"Amount":1.5}}})", false, 0, 0,
         "\"Cash\" skipped: Amount"},
        {"amount past 2^64 - 1 is the largest", R"({"Resources":{"Cash":{"Amount":18446744073709551616}}})",
         true, 18446744073709551615ull, 0, "\"Cash\": Amount"},
        {"limit far past 2^64 - 1 is the largest", R"({"Resources":{"Cash":{"Amount":1,"Limit":1e300}}})",
         true, 1, 18446744073709551615ull, "\"Cash\": Limit"},
        {"amount as text", R"({"Resources":{"Cash":{"Amount":"150"}}})", false, 0, 0,
         "\"Cash\" skipped: Amount"},
        {"bad limit", R"({"Resources":{"Cash":{"Amount":5,"Limit":null}}})", false, 0, 0,
         "\"Cash\" skipped: Limit"},
        {"entry not an object", R"({"Resources":{"Cash":150}})", false, 0, 0,
         "\"Cash\" skipped: not an object"},
        {"Resources not an object", R"({"Resources":[1]})", false, 0, 0, "Resources is not an object"},
        {"record not an object", R"([])", false, 0, 0, "record is not an object"},
        {"no Resources", R"({})", false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ResourceManagerSave save = Read(c.json);
        EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1 : 0) << c.name;
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error)) << c.name << ": " << log.Text();
        }
        // This has to be an ASSERT: the checks below index Resources[0], which does not exist when
        // the list is empty.
        ASSERT_EQ(save.Resources.size(), c.loads ? 1u : 0u) << c.name;
        if (c.loads) {
            EXPECT_EQ(save.Resources[0].second.Amount, c.amount) << c.name;
            EXPECT_EQ(save.Resources[0].second.Limit, c.limit) << c.name;
        }
    }
}

TEST(ResourceManagerSave, ReadsFromEitherJsonKind) {
    const char* text =
        R"({"Resources":{"Cash":{"Amount":18446744073709551615,"Limit":3},"Gold":{"Amount":-1}}})";
    // The two JSON types are separate classes, so the reading code has to compile and behave alike
    // for both. The largest amount must stay exact and the bad Gold entry must be dropped either
    // way.
    for (bool ordered : {true, false}) {
        LogCapture log;
        ResourceManagerSave save = ordered ? nlohmann::ordered_json::parse(text).get<ResourceManagerSave>()
                                           : nlohmann::json::parse(text).get<ResourceManagerSave>();
        ASSERT_EQ(save.Resources.size(), 1u) << ordered;
        EXPECT_EQ(save.Resources[0].second.Amount, 18446744073709551615ull) << ordered;
        EXPECT_EQ(save.Resources[0].second.Limit, 3u) << ordered;
        EXPECT_TRUE(log.Contains("\"Gold\" skipped")) << ordered;
    }
}

TEST(ResourceManagerSave, ABadEntryDoesNotStopTheOthers) {
    LogCapture log;
    // Gold comes first in the text, so Cash is only found if reading goes on past the entry that
    // failed. The error names both the entry and the member at fault.
    ResourceManagerSave save = Read(R"({"Resources":{"Gold":{"Amount":-3},"Cash":{"Amount":42,"Limit":0}}})");
    ASSERT_EQ(save.Resources.size(), 1u);
    EXPECT_EQ(save.Resources[0].first, "Cash");
    EXPECT_EQ(save.Resources[0].second.Amount, 42u);
    EXPECT_TRUE(log.Contains("\"Gold\""));
    EXPECT_TRUE(log.Contains("Amount"));
}

} // namespace
} // namespace mq
