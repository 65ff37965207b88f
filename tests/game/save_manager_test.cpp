/*
 * Checks how SaveManager gathers components under its search roots and stores them as one JSON
 * document per level index. The fixture uses an in-memory store and two roots, Level and Boot. Add
 * places SaveProbe components there, and the probes note their saves, loads and defaults in one
 * shared journal, so a test can compare the exact order of calls. Two tests bring their own
 * stores, one on disk and one without a database, to cover flushing and failed writes. LogCapture
 * shows which errors and warnings a call produced.
 */
#include <cstdint>
#include <limits>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/store/pref_store.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "tests/engine/store_temp_dir.h"
#include "tests/game/save_probe.h"

namespace mq {
namespace {

using test::ProbeSave;
using test::SaveProbe;

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : " ") + line;
    return out;
}

// A level root and the bootstrap's parent as the two search roots, over a memory store.
class SaveManagerTest : public ::testing::Test {
protected:
    SaveManagerTest() {
        saves.AddSearchParent(*level);
        saves.AddSearchParent(*boot);
    }

    SaveProbe* Add(Node* node, std::string identifier, int queue, ProbeSave state = {}) {
        auto* probe = node->AddComponent<SaveProbe>();
        probe->identifier = std::move(identifier);
        probe->queue = queue;
        probe->state = std::move(state);
        probe->journal = &journal;
        return probe;
    }
    std::string Identifiers() const {
        std::vector<std::string> ids;
        for (ISavedObject* saved : saves.GetResults())
            ids.push_back(saved->SaveFileIdentifier());
        return Join(ids);
    }
    std::string Document() const { return store.GetString(SaveManager::GetKey(0)); }
    // The identifiers in the stored document, in its order.
    std::string Members() const {
        // If the stored text cannot be read, save is empty and so is the returned string.
        SaveDataReading reading = ReadSaveData(Document());
        std::vector<std::string> ids;
        if (reading.save)
            for (auto& [identifier, text] : reading.save->Data)
                ids.push_back(identifier);
        return Join(ids);
    }
    // Also empties the list, so each call returns what happened since the previous one. Some tests
    // call it just to drop events.
    std::string Journal() {
        std::string text = Join(journal);
        journal.clear();
        return text;
    }

    // The members below are initialised in this order: the store before the manager built on it,
    // the scene before its two nodes. The journal comes first and is therefore destroyed last,
    // after the scene whose probes point at it.
    std::vector<std::string> journal;
    PrefStore store = PrefStore::OpenInMemory();
    SaveManager saves{store};
    Scene scene;
    Node* level = scene.CreateNode("Level");
    Node* boot = scene.CreateNode("Boot");
};

TEST_F(SaveManagerTest, KeyIsTheBaseFollowedByTheLevelIndex) {
    EXPECT_EQ(SaveManager::GetKey(0), "__Level_Save_0");
    EXPECT_EQ(SaveManager::GetKey(12), "__Level_Save_12");
    EXPECT_EQ(SaveManager::GetKey(-1), "__Level_Save_-1");
}

TEST_F(SaveManagerTest, ComponentsLoadAndSaveByQueueWhateverTheHierarchy) {
    Node* stations = level->CreateChild("Stations");
    Node* counter = stations->CreateChild("Counter");
    stations->SetActive(false); // inactive objects are saved too
    Add(level, "Hall", 7000);
    Add(stations, "Counter", 4001);
    Add(counter, "Balances", 1000);
    Add(counter, "CashPile", 4000);
    Add(boot, "Tutorial", 8000);
    Add(boot, "Rooms", 2000);
    Add(boot, "Early", 0);
    Add(level, "Pile", 4000); // equal queues keep hierarchy order
    Add(boot, "Carried", SaveFileQueue::Skip);

    // Sorted by queue: 0, 1000, 2000, 4000, 4000, 4001, 7000, 8000. The two at 4000 keep tree
    // order, Pile on the root before CashPile further down, although CashPile was added first.
    // Carried has the Skip queue and is absent.
    const char* order = "Early Balances Rooms Pile CashPile Counter Hall Tutorial";
    EXPECT_EQ(Identifiers(), order);
    saves.LoadAll(0); // first launch: no document
    EXPECT_EQ(Journal(), "Early:default Balances:default Rooms:default Pile:default CashPile:default "
                         "Counter:default Hall:default Tutorial:default");
    ASSERT_TRUE(saves.SaveAll(0));
    EXPECT_EQ(Journal(), "Early:save Balances:save Rooms:save Pile:save CashPile:save Counter:save Hall:save "
                         "Tutorial:save");
    EXPECT_EQ(Members(), order);
    saves.LoadAll(0);
    EXPECT_EQ(Journal(), "Early:load Balances:load Rooms:load Pile:load CashPile:load Counter:load Hall:load "
                         "Tutorial:load");
}

TEST_F(SaveManagerTest, DocumentIsWrittenExactly) {
    // The name is a"b\c. In the record's JSON it becomes a\"b\\c, and because the record is itself
    // stored as a JSON string, those quotes and backslashes are escaped once more to a\\\"b\\\\c.
    Add(level, "Pile", 4000, {3, "a\"b\\c", 7});
    Add(boot, "Room", 2000, {-1, "", 0});
    LogCapture log;
    ASSERT_TRUE(saves.SaveAll(0));
    EXPECT_EQ(Document(), R"({"Data":{"Room":"{\"Count\":-1,\"Name\":\"\",\"Amount\":0}",)"
                          R"("Pile":"{\"Count\":3,\"Name\":\"a\\\"b\\\\c\",\"Amount\":7}"}})");
    EXPECT_EQ(log.Text(), "Saved Okay\n");
    // SaveAll flushes the store itself; the test makes no Flush call of its own.
    EXPECT_FALSE(store.HasPendingChanges());
}

// The resource balances holding 150 cash without a limit, alone in the level.
struct CashSave {
    uint64_t Amount = 0;
    uint64_t Limit = 0;
};
// The fields named here become the JSON keys, in this order, as the documents expected below show.
MQ_SAVE_RECORD(CashSave, Amount, Limit)
struct BalancesSave {
    std::map<std::string, CashSave> Resources;
};
MQ_SAVE_RECORD(BalancesSave, Resources)

class Balances : public Component, public SavedObject<BalancesSave> {
    MQ_COMPONENT(Balances)
public:
    uint64_t cash = 0;
    int Queue() const override { return SaveFileQueue::Load; }
    std::string SaveFileIdentifier() const override { return "__Resource_Manager"; }
    void LoadDefault() override { cash = 0; }
    // The at call throws when there is no Cash entry, so this loader relies on a record shaped
    // like the one GetSaveFile returns.
    void LoadFromMemory(const BalancesSave& save) override { cash = save.Resources.at("Cash").Amount; }
    // The braces nest from the outside in: the record, its map, one map entry, and that entry's
    // CashSave with a limit of 0.
    BalancesSave GetSaveFile() override { return {{{"Cash", {cash, 0}}}}; }
};

TEST_F(SaveManagerTest, BalancesAloneGiveTheKnownDocument) {
    auto* balances = level->AddComponent<Balances>();
    balances->cash = 150;
    ASSERT_TRUE(saves.SaveAll(0));
    EXPECT_EQ(Document(),
              R"({"Data":{"__Resource_Manager":"{\"Resources\":{\"Cash\":{\"Amount\":150,\"Limit\":0}}}"}})");

    // The largest amount survives exactly, never passing through a double.
    balances->cash = std::numeric_limits<uint64_t>::max();
    ASSERT_TRUE(saves.SaveAll(0));
    // This is 2^64 - 1. A double holds every whole number only up to 2^53, so a detour through one
    // would have ended in 616 instead of 615.
    EXPECT_NE(Document().find("18446744073709551615"), std::string::npos);
    // Cleared first, so the value found after loading has to come from the document.
    balances->cash = 0;
    saves.LoadAll(0);
    EXPECT_EQ(balances->cash, std::numeric_limits<uint64_t>::max());
}

TEST_F(SaveManagerTest, RecordsRoundTripAsEscapedText) {
    const ProbeSave tricky{-5, "quote \" backslash \\ slash / line\nbreak tab\t bell\x07 ü € 😀 {\"x\":[1]}",
                           std::numeric_limits<uint64_t>::max()};
    SaveProbe* a = Add(level, "A", 4000, tricky);
    SaveProbe* b = Add(boot, "B", 1000, {9, "plain", 1});
    ASSERT_TRUE(saves.SaveAll(0));

    const std::string document = Document();
    // JSON writes control characters as escape sequences, so neither the raw line break nor the
    // raw bell appears and the document stays on one line.
    EXPECT_EQ(document.find('\n'), std::string::npos);
    EXPECT_EQ(document.find('\x07'), std::string::npos);
    // Reading the document gives each record's text exactly as the component wrote it.
    SaveDataReading reading = ReadSaveData(document);
    ASSERT_TRUE(reading.save);
    ASSERT_TRUE(reading.save->Find("A") && reading.save->Find("B"));
    EXPECT_EQ(*reading.save->Find("A"), WriteSaveRecord(tricky));
    EXPECT_EQ(*reading.save->Find("B"), R"({"Count":9,"Name":"plain","Amount":1})");

    a->state = {};
    b->state = {};
    saves.LoadAll(0);
    EXPECT_EQ(a->state, tricky);
    EXPECT_EQ(b->state, (ProbeSave{9, "plain", 1}));
}

TEST_F(SaveManagerTest, FirstInSaveOrderKeepsASharedIdentifier) {
    Node* child = level->CreateChild("Child");
    SaveProbe* early = Add(level, "ItemStack", 4000, {1, "first in the hierarchy", 0});
    SaveProbe* late = Add(child, "ItemStack", 4000, {2, "second in the hierarchy", 0});
    // Added last but with the lowest queue, so it is asked first and its record is the one stored.
    // The other two are refused with an error each, yet the save as a whole succeeds.
    SaveProbe* low = Add(child, "ItemStack", 1000, {3, "lowest queue", 0});
    {
        LogCapture log;
        ASSERT_TRUE(saves.SaveAll(0));
        EXPECT_EQ(log.Text(), "Trying to insert key twice ItemStack\nTrying to insert key twice ItemStack\n"
                              "Saved Okay\n");
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(Journal(), "ItemStack:save"); // the others are not even asked for a record
    EXPECT_EQ(Document(), R"({"Data":{"ItemStack":"{\"Count\":3,\"Name\":\"lowest queue\",\"Amount\":0}"}})");

    // On load every one of them receives that record.
    saves.LoadAll(0);
    // Records are looked up by identifier, so components that share one end up with the same
    // state, and the two refused ones lose their own values.
    for (SaveProbe* probe : {early, late, low})
        EXPECT_EQ(probe->state.Count, 3);
}

TEST_F(SaveManagerTest, NegativeQueueIsNeverTouched) {
    SaveProbe* carried = Add(level, "Carried", SaveFileQueue::Skip, {5, "own", 0});
    Add(level, "Pile", 4000);
    // Both ways through LoadAll have to leave the carried probe alone, since defaults would
    // overwrite its state just as a record would.
    saves.LoadAll(0); // no document
    ASSERT_TRUE(saves.SaveAll(0));
    saves.LoadAll(0); // with a document
    EXPECT_EQ(Journal(), "Pile:default Pile:save Pile:load");
    EXPECT_EQ(carried->state, (ProbeSave{5, "own", 0}));
    EXPECT_EQ(Members(), "Pile");
    EXPECT_EQ(Identifiers(), "Pile");
}

TEST_F(SaveManagerTest, MissingMemberGetsDefaultsWhileOthersLoad) {
    Add(level, "Balances", 1000, {1, "", 0});
    Node* building = level->CreateChild("Building");
    Add(building, "Building", 4001, {2, "", 0});
    ASSERT_TRUE(saves.SaveAll(0));

    // A component added since the last save starts fresh; the others keep their records.
    SaveProbe* tutorial = Add(boot, "__Tutorial", 8000, {8, "", 0});
    // Drops the entries of the save above, so the next comparison sees the load alone.
    Journal();
    saves.LoadAll(0);
    EXPECT_EQ(Journal(), "Balances:load Building:load __Tutorial:default");
    EXPECT_EQ(tutorial->state.Name, "fresh");

    // A component that is gone loses its record at the next save: the document is replaced whole.
    building->Destroy();
    // A frame is stepped after Destroy and before the save searches the tree again.
    scene.StepFrame(0.01f);
    ASSERT_TRUE(saves.SaveAll(0));
    // Building's record goes although nothing claims it now, because a component had claimed it at
    // the last load. Records that were already unclaimed when loaded are kept instead;
    // RecordsNoComponentClaimsAreKeptWithAWarning covers those.
    EXPECT_EQ(Members(), "Balances __Tutorial");
}

TEST_F(SaveManagerTest, UnreadableDocumentIsKeptAndEveryoneStartsFresh) {
    // A mix of text that does not parse and valid JSON in which the top level or Data is not an
    // object, or Data is absent. Each one makes the document as a whole unreadable.
    const char* documents[] = {
        "",
        "{",
        "not json",
        "{\"Data\":{\"A\":\"\xff\"}}", // not UTF-8
        "[]",
        "null",
        "42",
        "\"text\"",
        "{}",
        R"({"Other":{"A":"{}"}})",
        R"({"Data":null})",
        R"({"Data":[]})",
        R"({"Data":"{\"A\":\"{}\"}"})",
    };
    SaveProbe* a = Add(level, "A", 4000, {4, "", 0});
    Add(boot, "B", 1000);
    const std::string kept = SaveManager::GetKey(0) + ".unreadable";
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        store.SetString(SaveManager::GetKey(0), text);
        // Flushed here so that the check for pending changes after LoadAll speaks about the copy
        // alone.
        ASSERT_TRUE(store.Flush());
        // Set to something other than the default, so a Count of 0 afterwards shows that the
        // default was really loaded.
        a->state.Count = 4;
        LogCapture log;
        saves.LoadAll(0);
        EXPECT_EQ(Journal(), "B:default A:default");
        EXPECT_EQ(a->state.Count, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("__Level_Save_0")) << log.Text();
        // The rounds share one store, so this also shows that a newer unreadable document replaces
        // the older copy.
        EXPECT_EQ(store.GetString(kept), text);
        EXPECT_FALSE(store.HasPendingChanges()); // the copy is already on disk

        // The next save writes a good document and leaves the copy alone.
        ASSERT_TRUE(saves.SaveAll(0));
        Journal();
        EXPECT_TRUE(ReadSaveData(Document()).save);
        EXPECT_EQ(store.GetString(kept), text);
    }
}

TEST_F(SaveManagerTest, UnreadableRecordGivesOnlyItsComponentDefaults) {
    struct Case {
        const char* name;
        // A C++ string becomes a JSON string, the form records normally have. The object and the
        // bare 5 are stored as themselves and so cover a member that is not text. The text "5"
        // gets one step further: it parses, but is no record.
        nlohmann::ordered_json record; // what the document holds under "A"
    };
    const Case cases[] = {
        {"text that is not JSON", "{\"Count\":"},
        {"a key of the wrong kind", R"({"Count":"seven"})"},
        {"a number", "5"},
        {"null", "null"},
        {"an array", "[1,2]"},
        {"empty text", ""},
        {"a record that is not text", nlohmann::ordered_json{{"Count", 1}}},
        {"a number that is not text", 5},
        {"a record nested far too deep", std::string(50000, '[') + std::string(50000, ']')},
        {"a field nested far too deep",
         "{\"Name\":" + std::string(50000, '[') + std::string(50000, ']') + "}"},
    };
    SaveProbe* a = Add(level, "A", 4000);
    SaveProbe* b = Add(level, "B", 4000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::ordered_json document;
        document["Data"]["A"] = c.record;
        document["Data"]["B"] = WriteSaveRecord(ProbeSave{6, "b", 0});
        store.SetString(SaveManager::GetKey(0), document.dump());
        // Neither probe is expected to keep this value: A goes to its default of 0 and B to the
        // stored 6.
        a->state.Count = b->state.Count = 1;
        LogCapture log;
        saves.LoadAll(0);
        EXPECT_EQ(Journal(), "A:default B:load");
        EXPECT_EQ(a->state.Count, 0);
        EXPECT_EQ(b->state.Count, 6);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // The spaces keep the one-letter identifier from matching inside some other word of the
        // message.
        EXPECT_TRUE(log.Contains(" A ")) << log.Text();
        // The copy is made for a document that fails as a whole; one bad record does not cause it.
        EXPECT_FALSE(store.HasKey(SaveManager::GetKey(0) + ".unreadable"));
    }
}

TEST_F(SaveManagerTest, SearchRootsAreListedOnceAndDestroyedOnesSkipped) {
    Node* stations = level->CreateChild("Stations");
    SaveProbe* counter = Add(stations, "Counter", 4001);
    Add(boot, "Rooms", 2000);
    saves.AddSearchParent(*level); // already there
    EXPECT_EQ(saves.SearchParents().size(), 2u);
    EXPECT_EQ(Identifiers(), "Rooms Counter");

    // A component under two roots is listed twice, saved once and loaded twice.
    saves.AddSearchParent(*stations);
    // Stations lies below Level, so Counter is now found through both roots. Repeats are dropped
    // among the roots but not among the components found.
    EXPECT_EQ(Identifiers(), "Rooms Counter Counter");
    counter->state.Count = 3;
    {
        LogCapture log;
        ASSERT_TRUE(saves.SaveAll(0));
        EXPECT_TRUE(log.Contains("Trying to insert key twice Counter"));
    }
    Journal();
    saves.LoadAll(0);
    EXPECT_EQ(Journal(), "Rooms:load Counter:load Counter:load");

    level->Destroy();
    scene.StepFrame(0.01f);
    // Destroying Level takes its child Stations with it, so two of the three roots are gone and
    // Boot's component remains.
    EXPECT_EQ(Identifiers(), "Rooms");
    saves.ClearSearchParents();
    EXPECT_EQ(Identifiers(), "");
}

TEST(SaveManagerStore, SaveReachesTheDiskInOneFlush) {
    test::TempDir dir;
    Scene scene;
    Node* level = scene.CreateNode("Level");
    auto* probe = level->AddComponent<SaveProbe>();
    probe->state = {7, "on disk", 70};
    {
        // The store lives inside this block and the scene outside it. The store is gone at the
        // block's end, so the load further down has to get its data from disk.
        PrefStore store = PrefStore::Open(dir.Path());
        SaveManager saves(store);
        saves.AddSearchParent(*level);
        ASSERT_TRUE(saves.SaveAll(3));
        EXPECT_FALSE(store.HasPendingChanges());
        // Read by a second connection while the first is still open.
        PrefStore reader = PrefStore::Open(dir.Path());
        EXPECT_EQ(reader.GetString("__Level_Save_3"),
                  R"({"Data":{"Probe":"{\"Count\":7,\"Name\":\"on disk\",\"Amount\":70}"}})");
    }
    PrefStore store = PrefStore::Open(dir.Path());
    SaveManager saves(store);
    saves.AddSearchParent(*level);
    probe->state = {};
    saves.LoadAll(3);
    EXPECT_EQ(probe->state, (ProbeSave{7, "on disk", 70}));
}

TEST(SaveManagerStore, FailedWriteIsNotReportedAsSaved) {
    Scene scene;
    Node* level = scene.CreateNode("Level");
    auto* probe = level->AddComponent<SaveProbe>();
    probe->state = {4, "this run", 0};
    // Such a store still holds values in memory but has nowhere to flush them, so SaveAll fails
    // after the document has been set. That is why the load at the end can still find it.
    PrefStore store; // no database
    SaveManager saves(store);
    saves.AddSearchParent(*level);
    LogCapture log;
    EXPECT_FALSE(saves.SaveAll(0));
    EXPECT_FALSE(log.Contains("Saved Okay"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // What this run saved can still be loaded in this run.
    probe->state = {};
    saves.LoadAll(0);
    EXPECT_EQ(probe->state, (ProbeSave{4, "this run", 0}));
}

} // namespace
} // namespace mq

namespace mq {
namespace {

TEST_F(SaveManagerTest, DocumentNestedFarTooDeepIsUnreadable) {
    SaveProbe* a = Add(level, "A", 4000);
    a->state.Count = 3;
    // A parser that recurses once per level could run out of stack on 50000 nested arrays, so the
    // reader has to stop at a depth limit. Here the nesting is part of the document itself and
    // makes all of it unreadable; the same nesting inside a record's text costs one component its
    // record.
    const std::string deep = "{\"Data\":{\"A\":" + std::string(50000, '[') + std::string(50000, ']') + "}}";
    store.SetString(SaveManager::GetKey(0), deep);
    LogCapture log;
    saves.LoadAll(0);
    EXPECT_EQ(Journal(), "A:default");
    EXPECT_TRUE(log.Contains("nested deeper")) << log.Text();
    EXPECT_EQ(store.GetString(SaveManager::GetKey(0) + ".unreadable"), deep);
}

TEST_F(SaveManagerTest, OutOfRangeNumbersAreNamedAndTheRestLoads) {
    SaveProbe* a = Add(level, "Pile", 4000);
    nlohmann::ordered_json document;
    // Count is 2^63, one more than a signed 64-bit integer can hold. It is clamped to the largest
    // int, while Name and Amount load as written.
    document["Data"]["Pile"] = R"({"Count":9223372036854775808,"Name":"kept","Amount":3})";
    store.SetString(SaveManager::GetKey(0), document.dump());
    LogCapture log;
    saves.LoadAll(0);
    // A load and not a default: a number out of range is reported but does not spoil the record.
    EXPECT_EQ(Journal(), "Pile:load");
    EXPECT_EQ(a->state, (ProbeSave{std::numeric_limits<int>::max(), "kept", 3}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Pile") && log.Contains("Count 9223372036854775808")) << log.Text();
}

TEST_F(SaveManagerTest, RecordsNoComponentClaimsAreKeptWithAWarning) {
    Add(level, "A", 4000, {1, "a", 0});
    nlohmann::ordered_json document;
    document["Data"]["A"] = WriteSaveRecord(ProbeSave{2, "a", 0});
    document["Data"]["FromANewerGame"] = R"({"Anything":[1,2,3]})";
    document["Data"]["Another"] = "not even JSON";
    store.SetString(SaveManager::GetKey(0), document.dump());
    LogCapture log;
    saves.LoadAll(0);
    // Two records are unclaimed here, and they share one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("FromANewerGame")) << log.Text();
    ASSERT_TRUE(saves.SaveAll(0));
    // The component's record comes first, then the unclaimed ones in the order they had in the
    // loaded document.
    EXPECT_EQ(Members(), "A FromANewerGame Another");
    SaveDataReading reading = ReadSaveData(Document());
    ASSERT_TRUE(reading.save);
    EXPECT_EQ(*reading.save->Find("FromANewerGame"), R"({"Anything":[1,2,3]})");
    // Unclaimed records are carried as plain text, so even one that is not JSON comes back
    // unchanged.
    EXPECT_EQ(*reading.save->Find("Another"), "not even JSON");
    // Another level's save does not take them.
    ASSERT_TRUE(saves.SaveAll(1));
    SaveDataReading other = ReadSaveData(store.GetString(SaveManager::GetKey(1)));
    ASSERT_TRUE(other.save);
    EXPECT_EQ(other.save->Data.size(), 1u);
}

TEST_F(SaveManagerTest, ManyExtraRecordsLoadAndSaveWhole) {
    Add(level, "A", 4000);
    SaveData big;
    big.Data.emplace_back("A", WriteSaveRecord(ProbeSave{5, "a", 0}));
    for (int i = 0; i < 20000; ++i)
        big.Data.emplace_back("Extra" + std::to_string(i), "{}");
    const std::string text = WriteSaveData(big);
    store.SetString(SaveManager::GetKey(0), text);
    saves.LoadAll(0);
    EXPECT_EQ(Journal(), "A:load");
    ASSERT_TRUE(saves.SaveAll(0));
    // Equal byte for byte: A was loaded with the values it has in big and is written first, and
    // the 20000 extras follow in their old order.
    EXPECT_EQ(Document(), text);
}

} // namespace
} // namespace mq
