#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/save/save_data.h"
#include "game/core/save/save_record.h"

namespace mq {
namespace {

enum class Kind { None = 0, Disc = 1, Trash = 5 };

struct InnerSave {
    int Amount = 0;
    bool operator==(const InnerSave&) const = default;
};
MQ_SAVE_RECORD(InnerSave, Amount)

// Fields deliberately out of alphabetical order, with defaults that are not zero.
struct SampleSave {
    int Zeta = 4;
    bool Alpha = true;
    std::string Mid = "m";
    uint64_t Current = 0;
    Kind ItemType = Kind::None;
    float Progress = 0;
    std::optional<InnerSave> Inner;
    std::vector<InnerSave> List;
    bool operator==(const SampleSave&) const = default;
};
MQ_SAVE_RECORD(SampleSave, Zeta, Alpha, Mid, Current, ItemType, Progress, Inner, List)

struct NothingSave {};
MQ_EMPTY_SAVE_RECORD(NothingSave)

TEST(SaveRecord, WritesKeysInDeclaredOrder) {
    SampleSave save;
    save.Current = std::numeric_limits<uint64_t>::max();
    save.ItemType = Kind::Trash;
    save.Progress = 0.25f;
    save.List = {{1}, {2}};
    EXPECT_EQ(WriteSaveRecord(save),
              R"({"Zeta":4,"Alpha":true,"Mid":"m","Current":18446744073709551615,)"
              R"("ItemType":5,"Progress":0.25,"Inner":null,"List":[{"Amount":1},{"Amount":2}]})");
    save.Inner = InnerSave{3};
    EXPECT_NE(WriteSaveRecord(save).find(R"("Inner":{"Amount":3})"), std::string::npos);
    EXPECT_EQ(WriteSaveRecord(NothingSave{}), "{}");
}

TEST(SaveRecord, ReadsWhatItWrites) {
    SampleSave save;
    save.Zeta = -7;
    save.Alpha = false;
    save.Mid = "\"quoted\" \\ ü";
    save.Current = std::numeric_limits<uint64_t>::max() - 1;
    save.ItemType = Kind::Disc;
    save.Progress = 0.1f;
    save.Inner = InnerSave{9};
    save.List = {{5}};
    SampleSave read;
    std::string error;
    ASSERT_TRUE(ReadSaveRecord(WriteSaveRecord(save), read, error)) << error;
    EXPECT_EQ(read, save); // the float included, bit for bit
}

TEST(SaveRecord, ReadingIsLenient) {
    struct Case {
        const char* text;
        SampleSave expected;
    };
    SampleSave defaults;
    auto with = [&](auto change) {
        SampleSave s = defaults;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"{}", defaults},
        {R"({"Mid":"x","Zeta":1})", with([](SampleSave& s) {
             s.Zeta = 1;
             s.Mid = "x";
         })},
        {R"({"Unknown":[1,2],"Zeta":2})", with([](SampleSave& s) { s.Zeta = 2; })},
        {R"({"Current":1.5e2})", with([](SampleSave& s) { s.Current = 150; })},
        {R"({"Current":18446744073709551615})",
         with([](SampleSave& s) { s.Current = std::numeric_limits<uint64_t>::max(); })},
        {R"({"Inner":null})", defaults},
        {R"({"Inner":{}})", with([](SampleSave& s) { s.Inner = InnerSave{}; })},
        {R"({"Progress":1E-1})", with([](SampleSave& s) { s.Progress = 0.1f; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SampleSave read;
        read.Zeta = 99; // replaced whole, not merged
        std::string error;
        ASSERT_TRUE(ReadSaveRecord(c.text, read, error)) << error;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(SaveRecord, UnreadableTextLeavesTheRecordAlone) {
    const char* texts[] = {"",
                           "{",
                           "[]",
                           "null",
                           "5",
                           R"({"Zeta":"four"})",
                           R"({"Alpha":1})",
                           R"({"Inner":5})",
                           R"({"List":{}})",
                           R"({"Mid":null})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SampleSave read;
        read.Zeta = 99;
        std::string error;
        EXPECT_FALSE(ReadSaveRecord(text, read, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(read.Zeta, 99);
    }
    NothingSave nothing;
    std::string error;
    EXPECT_TRUE(ReadSaveRecord(R"({"Extra":1})", nothing, error));
    EXPECT_FALSE(ReadSaveRecord("5", nothing, error));
}

TEST(SaveData, DocumentRoundTripKeepsOrderAndText) {
    SaveData save;
    save.Data.emplace_back("__Resource_Manager", R"({"Resources":{"Cash":{"Amount":150,"Limit":0}}})");
    save.Data.emplace_back("Building", R"({"Level":1,"PrerequisiteIsBuilt":false})");
    save.Data.emplace_back("__Game", "");
    const std::string text = WriteSaveData(save);
    EXPECT_EQ(text,
              R"({"Data":{"__Resource_Manager":"{\"Resources\":{\"Cash\":{\"Amount\":150,\"Limit\":0}}}",)"
              R"("Building":"{\"Level\":1,\"PrerequisiteIsBuilt\":false}","__Game":""}})");
    SaveDataReading reading = ReadSaveData(text);
    ASSERT_TRUE(reading.save);
    EXPECT_EQ(reading.save->Data, save.Data);
    EXPECT_TRUE(reading.skipped.empty());
    EXPECT_EQ(WriteSaveData(SaveData{}), R"({"Data":{}})");
}

// The document is escaped exactly as the JSON library itself would write it.
TEST(SaveData, EscapingMatchesTheJsonLibrary) {
    std::string ascii;
    for (int c = 0; c < 128; ++c)
        ascii.push_back(static_cast<char>(c));
    const std::string texts[] = {ascii, "", "plain", "ü € 😀 \"q\"", "bad \xff byte", "\xc3", ascii + "ü"};
    for (const std::string& text : texts) {
        SaveData save;
        save.Data.emplace_back(text, text);
        save.Data.emplace_back("next", text);
        nlohmann::ordered_json document;
        document["Data"][text] = text;
        document["Data"]["next"] = text;
        EXPECT_EQ(WriteSaveData(save),
                  document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
}

TEST(SaveData, AnIdentifierIsWrittenOnce) {
    SaveData save;
    save.Data = {{"A", "1"}, {"B", "2"}, {"A", "3"}};
    EXPECT_EQ(WriteSaveData(save), R"({"Data":{"A":"1","B":"2"}})");
}

TEST(SaveData, ExtraMembersAreIgnoredAndRecordsThatAreNotTextSkipped) {
    SaveDataReading reading =
        ReadSaveData(R"({"Version":2,"Data":{"A":"{}","B":{"Level":1},"C":7,"D":null}})");
    ASSERT_TRUE(reading.save);
    EXPECT_EQ(reading.save->Data.size(), 1u);
    ASSERT_NE(reading.save->Find("A"), nullptr);
    EXPECT_EQ(*reading.save->Find("A"), "{}");
    EXPECT_EQ(reading.save->Find("B"), nullptr);
    EXPECT_EQ(reading.skipped, (std::vector<std::string>{"B", "C", "D"}));
}

} // namespace
} // namespace mq
