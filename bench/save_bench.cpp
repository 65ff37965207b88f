/*
 * Times the saving and loading of a level: first the bare flush of one 20 KB string, then SaveAll
 * and LoadAll over a scene with 30 saved components. The record structs give the document its
 * shape, Saved wraps a record in a component, and BenchLevel hangs these under one root node,
 * which the save manager gets as its search parent. The flush and SaveAll are run against a file
 * store and a memory store through a shared function, so the gap between the two is the cost of
 * the file. The load benchmarks save once first, so that slot 0 holds a document to read.
 */
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/store/pref_store.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"

namespace {

namespace fs = std::filesystem;

// A level document's size; two versions alternate so every flush writes a changed value.
std::string Document(char fill) {
    return std::string(20 * 1024, fill);
}

// Takes the store by value, so it is gone by the time the caller's next statement runs; the file
// variant can then remove the directory with no store still open on it.
void FlushLevelDocument(benchmark::State& state, mq::PrefStore store) {
    const std::string docs[2] = {Document('a'), Document('b')};
    size_t i = 0;
    for (auto _ : state) {
        // The low bit of the counter picks the text: 0, 1, 0, 1 gives a, b, a, b, so the value set
        // always differs from the one before it.
        store.SetString("__Level_Save_0", docs[i++ & 1]);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    // The cast comes first so that the whole product is computed in 64 bits; 1,000 iterations
    // report 20,480,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20 * 1024);
}

void BM_PrefStoreFlush20KB_File(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "marquee_bench_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, which is why the path is a mutable string;
    // afterwards dir holds the name of the directory that was really created.
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    FlushLevelDocument(state, mq::PrefStore::Open(dir));
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefStoreFlush20KB_File);

void BM_PrefStoreFlush20KB_Memory(benchmark::State& state) {
    FlushLevelDocument(state, mq::PrefStore::OpenInMemory());
}
BENCHMARK(BM_PrefStoreFlush20KB_Memory);

// SaveAll and LoadAll of a level document of 30 components shaped like the cinema's.

struct StackSave {
    int ItemType = 0;
    int Amount = 0;
};
MQ_SAVE_RECORD(StackSave, ItemType, Amount)
struct BuildingSave {
    int Level = 0;
    bool PrerequisiteIsBuilt = false;
};
MQ_SAVE_RECORD(BuildingSave, Level, PrerequisiteIsBuilt)
struct ReceiverSave {
    uint64_t Current = 0;
};
MQ_SAVE_RECORD(ReceiverSave, Current)
struct RoomSave {
    int PlayerSpeedLevel = 0, PlayerCapacityLevel = 0, PlayerIncomeLevel = 0;
    bool lockStatus = false;
};
MQ_SAVE_RECORD(RoomSave, PlayerSpeedLevel, PlayerCapacityLevel, PlayerIncomeLevel, lockStatus)
struct CashSave {
    uint64_t Amount = 0, Limit = 0;
};
MQ_SAVE_RECORD(CashSave, Amount, Limit)
struct BalancesSave {
    std::map<std::string, CashSave> Resources;
};
MQ_SAVE_RECORD(BalancesSave, Resources)
struct CountSave {
    int Amount = 0;
};
MQ_SAVE_RECORD(CountSave, Amount)
struct PilesSave {
    std::map<std::string, CountSave> SaveStacks;
};
MQ_SAVE_RECORD(PilesSave, SaveStacks)
struct CustomerSave {
    std::array<float, 6> Data{};
    PilesSave InventorySave;
    bool HasPaid = false, IsInQueue = false;
    std::string OccupiedChair;
    float Progress = 0;
    int ColaRequest = 0, PopcornRequest = 0;
};
MQ_SAVE_RECORD(CustomerSave, Data, InventorySave, HasPaid, IsInQueue, OccupiedChair, Progress, ColaRequest,
               PopcornRequest)
struct HallSave {
    std::vector<CustomerSave> CustomerSaves;
    bool ReachedTutorialStage = false;
};
MQ_SAVE_RECORD(HallSave, CustomerSaves, ReachedTutorialStage)
struct WalkerSave {
    std::array<float, 6> Data{};
    StackSave InventorySave;
};
MQ_SAVE_RECORD(WalkerSave, Data, InventorySave)
struct LevelRootSave {
    std::optional<WalkerSave> PlayerSave;
    std::vector<WalkerSave> AISaves;
    bool soundSetting = true, hapticSetting = true;
};
MQ_SAVE_RECORD(LevelRootSave, PlayerSave, AISaves, soundSetting, hapticSetting)

// One saved component holding its record as state, as the real owners rebuild theirs.
template <class TSave>
class Saved : public mq::Component, public mq::SavedObject<TSave> {
    MQ_COMPONENT(Saved)
public:
    std::string identifier;
    int queue = 0;
    TSave state{};
    int Queue() const override { return queue; }
    std::string SaveFileIdentifier() const override { return identifier; }
    void LoadDefault() override { state = TSave{}; }
    void LoadFromMemory(const TSave& save) override { state = save; }
    TSave GetSaveFile() override { return state; }
};

// Mixes zeros with fractions that take many digits as text: index 1 gives 1.25, 0, about -3.13, 0,
// about 17.123, 0.
std::array<float, 6> Placement(int i) {
    return {1.25f * i, 0.0f, -3.5f + 0.37f * i, 0.0f, 17.123456f * i, 0.0f};
}

// Varies the fields by index so that the customers are not all alike. Customer 3 carries one
// Popcorn and one Cola, has not paid, is not in the queue, has progress 0.3 and asks for a cola;
// customer 4 carries none, has paid, is queued and asks for popcorn. Exactly one of the two
// requests is 1.
CustomerSave Customer(int i) {
    CustomerSave c;
    c.Data = Placement(i);
    c.InventorySave.SaveStacks["Popcorn"] = {i % 2};
    c.InventorySave.SaveStacks["Cola"] = {i % 3 == 0};
    c.HasPaid = i % 2 == 0;
    c.IsInQueue = i % 3 == 1;
    c.OccupiedChair = "Chair_" + std::to_string(i);
    c.Progress = 0.1f * static_cast<float>(i % 10);
    c.ColaRequest = i % 2;
    c.PopcornRequest = 1 - i % 2;
    return c;
}

// The level: balances, two rooms, ten piles, ten buildings, four payment zones, the hall with a
// full house of 24 customers, the level root with the player and six workers, and the tutorial.
struct BenchLevel {
    mq::Scene scene;
    // Must stay declared below scene: members are initialised in declaration order, and this one
    // already uses the scene.
    mq::Node* root = scene.CreateNode("Level");

    // Callers name TSave explicitly because a braced list gives the compiler nothing to deduce it
    // from.
    template <class TSave>
    void Add(std::string identifier, int queue, TSave state) {
        // The child is named before the identifier is moved into the component on the next line;
        // swapping the two would name the node from a moved-from string.
        auto* c = root->CreateChild(identifier)->AddComponent<Saved<TSave>>();
        c->identifier = std::move(identifier);
        c->queue = queue;
        c->state = std::move(state);
    }

    BenchLevel() {
        // The inner braces build a map with a single entry, Cash, whose Amount is 123456789 and
        // whose Limit is 0.
        Add<BalancesSave>("__Resource_Manager", 1000, {{{"Cash", {123456789, 0}}}});
        Add<RoomSave>("__Boss_Room", 2000, {3, 2, 4, true});
        Add<RoomSave>("__HR_Room", 2000, {1, 5, 2, false});
        // Item types cycle through 0 to 5 while amounts run from 10 to 19, so Stack_7 holds type 1
        // and amount 17.
        for (int i = 0; i < 10; ++i)
            Add<StackSave>("Stack_" + std::to_string(i), 4000, {i % 6, 10 + i});
        for (int i = 0; i < 10; ++i)
            Add<BuildingSave>("Building_" + std::to_string(i), 4001, {i % 4, i % 2 == 0});
        for (int i = 0; i < 4; ++i)
            Add<ReceiverSave>("Receiver_" + std::to_string(i), 4002, {static_cast<uint64_t>(250 * i)});
        HallSave hall;
        for (int i = 0; i < 24; ++i)
            hall.CustomerSaves.push_back(Customer(i));
        hall.ReachedTutorialStage = true;
        Add<HallSave>("__Cinema", 7000, hall);
        LevelRootSave game;
        game.PlayerSave = WalkerSave{Placement(1), {2, 7}};
        // Workers take placements 2 to 7, since the player already has placement 1.
        for (int i = 0; i < 6; ++i)
            game.AISaves.push_back({Placement(i + 2), {i % 6, i}});
        Add<LevelRootSave>("__Game", 7000, game);
        Add<CountSave>("__Tutorial", 8000, {20});
    }
};

// The store is passed by reference because the caller decides where it lives and when it closes;
// it has to outlive the save manager built on it here.
void SaveLevel(benchmark::State& state, mq::PrefStore& store) {
    BenchLevel level;
    mq::SaveManager saves(store);
    saves.AddSearchParent(*level.root);
    // Turned off ahead of the loop so that log output does not count towards the measured time.
    mq::Log::SetEnabled(false);
    for (auto _ : state)
        if (!saves.SaveAll(0)) state.SkipWithError("save failed");
    // Both counters are read after the loop and describe the last save: how many results it gave
    // and how long the text under slot 0's key is.
    state.counters["components"] = static_cast<double>(saves.GetResults().size());
    state.counters["document_bytes"] =
        static_cast<double>(store.GetString(mq::SaveManager::GetKey(0)).size());
}

void BM_SaveAll_File(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "marquee_bench_XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        // The enclosing braces end the store's life before the directory is removed below.
        mq::PrefStore store = mq::PrefStore::Open(dir);
        SaveLevel(state, store);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveAll_File)->Unit(benchmark::kMicrosecond);

void BM_SaveAll_Memory(benchmark::State& state) {
    mq::PrefStore store = mq::PrefStore::OpenInMemory();
    SaveLevel(state, store);
}
BENCHMARK(BM_SaveAll_Memory)->Unit(benchmark::kMicrosecond);

void BM_LoadAll(benchmark::State& state) {
    BenchLevel level;
    mq::PrefStore store = mq::PrefStore::OpenInMemory();
    mq::SaveManager saves(store);
    saves.AddSearchParent(*level.root);
    mq::Log::SetEnabled(false);
    // Fills slot 0 from the level's own state, so every timed load reads a full document that
    // matches the components.
    saves.SaveAll(0);
    for (auto _ : state)
        saves.LoadAll(0);
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMicrosecond);

// LoadAll and SaveAll of the level when its document also holds range(0) records that no
// component claims (a newer game's, kept through the run): the cost grows with the count, not
// with its square.
void BM_LoadAll_ExtraRecords(benchmark::State& state) {
    BenchLevel level;
    mq::PrefStore store = mq::PrefStore::OpenInMemory();
    mq::SaveManager saves(store);
    saves.AddSearchParent(*level.root);
    mq::Log::SetEnabled(false);
    saves.SaveAll(0);
    mq::SaveDataReading reading = mq::ReadSaveData(store.GetString(mq::SaveManager::GetKey(0)));
    // The names Extra_0, Extra_1 and so on differ from each other and from every identifier in
    // BenchLevel, so none of these records belongs to a component.
    for (int64_t i = 0; i < state.range(0); ++i)
        reading.save->Data.emplace_back("Extra_" + std::to_string(i), R"({"ItemType":1,"Amount":3})");
    // Goes back under the same key, so the loop's first load already meets the enlarged document.
    store.SetString(mq::SaveManager::GetKey(0), mq::WriteSaveData(*reading.save));
    for (auto _ : state) {
        saves.LoadAll(0);
        saves.SaveAll(0);
    }
    state.counters["document_bytes"] =
        static_cast<double>(store.GetString(mq::SaveManager::GetKey(0)).size());
}
// The second count is ten times the first: linear work shows as roughly ten times the time,
// quadratic work as roughly a hundred.
BENCHMARK(BM_LoadAll_ExtraRecords)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
