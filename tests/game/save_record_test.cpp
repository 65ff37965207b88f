/*
 * Pins down the save format at two levels: single records turned to and from JSON text through the
 * field lists given to MQ_SAVE_RECORD, and the outer document that holds each record's text as an
 * escaped string under its identifier. Reading a record has three outcomes here: accepted,
 * accepted with a note in the string argument, or refused with the target unchanged. Expected
 * values are whole structs compared by their defaulted equality, so a field that a test does not
 * mention must still hold its default.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/save/save_data.h"
#include "game/core/save/save_record.h"

namespace mq {
namespace {

// The gap between 1 and 5 separates an enumerator's value from its position: Trash has to be
// written as 5, not 2.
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
    // This value fits neither a signed 64-bit integer nor, exactly, a double, so a writer going
    // through either would print other digits.
    save.Current = std::numeric_limits<uint64_t>::max();
    save.ItemType = Kind::Trash;
    save.Progress = 0.25f;
    save.List = {{1}, {2}};
    EXPECT_EQ(WriteSaveRecord(save),
              R"({"Zeta":4,"Alpha":true,"Mid":"m","Current":18446744073709551615,)"
              R"("ItemType":5,"Progress":0.25,"Inner":null,"List":[{"Amount":1},{"Amount":2}]})");
    // An unset optional keeps its key and is written as null, as the text above shows; a set one
    // becomes a nested object.
    save.Inner = InnerSave{3};
    EXPECT_NE(WriteSaveRecord(save).find(R"("Inner":{"Amount":3})"), std::string::npos);
    EXPECT_EQ(WriteSaveRecord(NothingSave{}), "{}");
}

TEST(SaveRecord, ReadsWhatItWrites) {
    SampleSave save;
    save.Zeta = -7;
    save.Alpha = false;
    save.Mid = "\"quoted\" \\ ü";
    // A double has 53 bits of precision and would round this to 2^64, so equality after the round
    // trip shows the integer never passed through one.
    save.Current = std::numeric_limits<uint64_t>::max() - 1;
    save.ItemType = Kind::Disc;
    // 0.1 has no exact binary form, so the text needs enough digits to lead back to the same
    // float.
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
    // Builds an expected record from the defaults, so each case names just the fields its text
    // changes.
    auto with = [&](auto change) {
        SampleSave s = defaults;
        change(s);
        return s;
    };
    // Keys may come in any order, unknown keys are passed over, and exponent forms are taken where
    // they give a whole number: 1.5e2 is 150. An empty object for Inner sets the optional to a
    // default InnerSave, while null leaves it unset.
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
    // Three kinds of refusal: text that is not complete JSON, a root that is not an object, and a
    // field of the wrong type. There is no conversion between types, so 1 is not taken as true,
    // and null, fine for an optional, is refused for a string.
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
        // Neither reset to the default 4 nor half filled: a caller can keep using its record after
        // a failed read.
        EXPECT_EQ(read.Zeta, 99);
    }
    // Even a record without fields needs an object at the root; its unknown members are ignored as
    // usual.
    NothingSave nothing;
    std::string error;
    EXPECT_TRUE(ReadSaveRecord(R"({"Extra":1})", nothing, error));
    EXPECT_FALSE(ReadSaveRecord("5", nothing, error));
}

TEST(SaveData, DocumentRoundTripKeepsOrderAndText) {
    SaveData save;
    // To the document a record is opaque text, so its quotes are escaped and it comes back
    // character for character. Empty text is a valid record and is not skipped.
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
    // Built one character at a time because it starts with a NUL, which would end a string literal
    // read as a C string.
    std::string ascii;
    for (int c = 0; c < 128; ++c)
        ascii.push_back(static_cast<char>(c));
    // Covers multi-byte UTF-8 and malformed bytes: \xff never occurs in UTF-8, and \xc3 alone is
    // the first half of a two-byte character.
    const std::string texts[] = {ascii, "", "plain", "ü € 😀 \"q\"", "bad \xff byte", "\xc3", ascii + "ü"};
    for (const std::string& text : texts) {
        SaveData save;
        // The same text serves as key and as value, so both are checked for escaping.
        save.Data.emplace_back(text, text);
        save.Data.emplace_back("next", text);
        // The ordered variant keeps insertion order; the library's default object sorts its keys
        // and would not match the list's order.
        nlohmann::ordered_json document;
        document["Data"][text] = text;
        document["Data"]["next"] = text;
        // Indent -1 asks for compact output, false leaves non-ASCII characters unescaped, and the
        // replace handler substitutes U+FFFD for malformed bytes where the default would throw.
        EXPECT_EQ(WriteSaveData(save),
                  document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
}

TEST(SaveData, AnIdentifierIsWrittenOnce) {
    SaveData save;
    // When writing, the first entry wins and the later "3" is dropped. Reading repeated keys goes
    // the other way: the last value wins.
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
    // A record that is not a string costs only itself: the rest of the document still loads, and
    // the skipped identifiers are listed in document order.
    EXPECT_EQ(reading.skipped, (std::vector<std::string>{"B", "C", "D"}));
}

} // namespace
} // namespace mq

namespace mq {
namespace {

// Covers the numeric kinds with different limits: signed and unsigned, narrow and wide, enum,
// float, double, and floats inside a list.
struct NumbersSave {
    int Whole = 0;
    uint8_t Small = 0;
    int64_t Wide = 0;
    uint64_t Count = 0;
    Kind ItemType = Kind::None;
    float Angle = 0;
    double Exact = 0;
    std::vector<float> Data;
    bool operator==(const NumbersSave&) const = default;
};
MQ_SAVE_RECORD(NumbersSave, Whole, Small, Wide, Count, ItemType, Angle, Exact, Data)

TEST(SaveRecord, ExtremeValuesReadBackWhatWasWritten) {
    constexpr float FMAX = std::numeric_limits<float>::max();
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr double DMAX = std::numeric_limits<double>::max();
    // Written and read differ for infinities and not-a-number, which JSON numbers cannot express.
    struct Case {
        const char* name;
        NumbersSave written;
        NumbersSave read; // what reading the written text gives
    };
    auto numbers = [](int whole, int64_t wide, uint64_t count, float angle, double exact,
                      std::vector<float> data) {
        NumbersSave s;
        s.Whole = whole;
        s.Small = 255;
        s.Wide = wide;
        s.Count = count;
        s.ItemType = Kind::Trash;
        s.Angle = angle;
        s.Exact = exact;
        s.Data = std::move(data);
        return s;
    };
    const int IMIN = std::numeric_limits<int>::min(), IMAX = std::numeric_limits<int>::max();
    const int64_t LMIN = std::numeric_limits<int64_t>::min(), LMAX = std::numeric_limits<int64_t>::max();
    const uint64_t UMAX = std::numeric_limits<uint64_t>::max();
    const float TINY = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {"ends of every range", numbers(IMIN, LMIN, UMAX, -FMAX, -DMAX, {FMAX, -FMAX, TINY, -0.0f}),
         numbers(IMIN, LMIN, UMAX, -FMAX, -DMAX, {FMAX, -FMAX, TINY, -0.0f})},
        {"other ends", numbers(IMAX, LMAX, 0, FMAX, DMAX, {}), numbers(IMAX, LMAX, 0, FMAX, DMAX, {})},
        {"infinities are written as the largest finite values",
         numbers(0, 0, 0, INF, -std::numeric_limits<double>::infinity(), {-INF, INF}),
         numbers(0, 0, 0, FMAX, -DMAX, {-FMAX, FMAX})},
        {"not-a-number is written as 0",
         numbers(1, 1, 1, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                 {std::numeric_limits<float>::quiet_NaN()}),
         numbers(1, 1, 1, 0, 0, {0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = WriteSaveRecord(c.written);
        // A null would read back as 0, as the out-of-range test shows for Angle, so an infinity
        // would lose its sign and size.
        EXPECT_EQ(text.find("null"), std::string::npos) << text;
        NumbersSave read;
        std::string error;
        ASSERT_TRUE(ReadSaveRecord(text, read, error)) << error;
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_EQ(read, c.read);
        // Comparing text also tells -0.0 from 0.0, which the struct's == treats as equal.
        EXPECT_EQ(WriteSaveRecord(read), WriteSaveRecord(c.read)); // and again, unchanged
    }
}

TEST(SaveRecord, OutOfRangeNumbersAreBroughtIntoRangeAndNoted) {
    constexpr float FMAX = std::numeric_limits<float>::max();
    struct Case {
        const char* text;
        NumbersSave expected;
        // Plain integers and 2.75 are looked for with their digits; for exponent forms just the
        // field name is required, leaving the number's spelling open.
        const char* note; // what the note names
    };
    auto with = [](auto change) {
        NumbersSave s;
        change(s);
        return s;
    };
    // Values are clamped, not wrapped: 4294967297 is 2^32 + 1, which cut to 32 bits would give 1,
    // but the maximum int is expected; likewise Small turns 256 into 255, not 0. Fractions are cut
    // toward zero, so 2.75 gives 2. An enum is held to the range of int, not to its declared
    // enumerators, and null in a float field gives 0.
    const Case cases[] = {
        {R"({"Whole":9223372036854775808})",
         with([](NumbersSave& s) { s.Whole = std::numeric_limits<int>::max(); }),
         "Whole 9223372036854775808"},
        {R"({"Whole":4294967297})", with([](NumbersSave& s) { s.Whole = std::numeric_limits<int>::max(); }),
         "Whole 4294967297"},
        {R"({"Whole":-4294967297})", with([](NumbersSave& s) { s.Whole = std::numeric_limits<int>::min(); }),
         "Whole -4294967297"},
        {R"({"Whole":1e10})", with([](NumbersSave& s) { s.Whole = std::numeric_limits<int>::max(); }),
         "Whole"},
        {R"({"Whole":-1e300})", with([](NumbersSave& s) { s.Whole = std::numeric_limits<int>::min(); }),
         "Whole"},
        {R"({"Whole":2.75})", with([](NumbersSave& s) { s.Whole = 2; }), "Whole 2.75"},
        {R"({"Small":256})", with([](NumbersSave& s) { s.Small = 255; }), "Small 256"},
        {R"({"Small":-1})", with([](NumbersSave& s) { s.Small = 0; }), "Small -1"},
        {R"({"Count":-5})", with([](NumbersSave& s) { s.Count = 0; }), "Count -5"},
        {R"({"Count":1e30})", with([](NumbersSave& s) { s.Count = std::numeric_limits<uint64_t>::max(); }),
         "Count"},
        {R"({"Wide":9223372036854775808})",
         with([](NumbersSave& s) { s.Wide = std::numeric_limits<int64_t>::max(); }), "Wide"},
        {R"({"ItemType":1e10})",
         with([](NumbersSave& s) { s.ItemType = static_cast<Kind>(std::numeric_limits<int>::max()); }),
         "ItemType"},
        {R"({"Angle":1e39})", with([](NumbersSave& s) { s.Angle = FMAX; }), "Angle"},
        {R"({"Angle":-1e308})", with([](NumbersSave& s) { s.Angle = -FMAX; }), "Angle"},
        {R"({"Angle":null})", with([](NumbersSave& s) { s.Angle = 0; }), "Angle"},
        {R"({"Data":[1,1e39,null]})", with([](NumbersSave& s) {
             // List elements are corrected one by one, so the list keeps its length and its good
             // values.
             s.Data = {1, FMAX, 0};
         }),
         "Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NumbersSave read;
        std::string notes;
        ASSERT_TRUE(ReadSaveRecord(c.text, read, notes)) << notes;
        EXPECT_EQ(read, c.expected);
        EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
        // What was read is written back as it reads, with nothing left to note.
        NumbersSave again;
        // The string still holds the first read's notes, so finding it empty afterwards shows that
        // a read clears it.
        ASSERT_TRUE(ReadSaveRecord(WriteSaveRecord(read), again, notes));
        EXPECT_EQ(notes, "");
        EXPECT_EQ(again, read);
    }
}

TEST(SaveRecord, NestingIsBounded) {
    auto nested = [](int depth) {
        // Depth 2 gives {"Data":[[]]}; the enclosing object adds one level to the brackets counted
        // by depth.
        return "{\"Data\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    SampleSave read;
    std::string error;
    // SampleSave has no field named Data, so the limit also holds inside values that are ignored.
    // A reader recursing per bracket could exhaust the stack at this depth.
    EXPECT_FALSE(ReadSaveRecord(nested(50000), read, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    EXPECT_FALSE(ReadSaveRecord(nested(MAX_SAVE_DEPTH + 1), read, error));
    // Deep but sane nesting in a field the record ignores still reads.
    EXPECT_TRUE(ReadSaveRecord(nested(MAX_SAVE_DEPTH - 2), read, error)) << error;
}

TEST(SaveData, NestingIsBoundedAndDuplicatesKeepTheirPlace) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // The deep value sits inside a record, in an ignored member and at the root; each time the
    // error must name the depth, even where the root has the wrong type anyway.
    for (const std::string& text :
         {"{\"Data\":{\"A\":" + deep + "}}", "{\"Other\":" + deep + ",\"Data\":{}}", deep}) {
        SaveDataReading reading = ReadSaveData(text);
        EXPECT_FALSE(reading.save);
        EXPECT_NE(reading.error.find("nested deeper"), std::string::npos) << reading.error;
    }
    SaveDataReading reading = ReadSaveData(R"({"Data":{"A":"1","B":"2","A":"3"}})");
    ASSERT_TRUE(reading.save);
    ASSERT_EQ(reading.save->Data.size(), 2u);
    // The repeated A takes the later value but keeps its first position, ahead of B.
    EXPECT_EQ(reading.save->Data[0], (std::pair<std::string, std::string>{"A", "3"}));
    // Data must be present, spelled with its capital, and be an object; the last text lacks its
    // closing brace.
    for (const char* text :
         {R"({"Data":[]})", R"({"Data":"x"})", R"({"data":{}})", "[]", "", "{\"Data\":{}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadSaveData(text).save);
    }
}

} // namespace
} // namespace mq
