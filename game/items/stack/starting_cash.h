#pragma once
#include <cstdint>

#include "game/core/save/saved_object.h"
#include "game/items/stack/resource_stack.h"

namespace mq {

// Whether a level's starting cash has been put out.
struct StartingCashSave {
    bool Placed = false;
};
MQ_SAVE_RECORD(StartingCashSave, Placed)

// A new game's first cash: shortly after the level starts fresh, bundles worth `amount` hop
// onto the starting cash pile from `spawnPoint`, one, two, four... a step. Once placed they
// are the pile's own, saved with it; a restored game places nothing.
class StartingCash : public Component, public SavedObject<StartingCashSave> {
    MQ_COMPONENT(StartingCash)
public:
    static constexpr float SPAWN_DELAY = 0.1f;

    Ref<ResourceStack> pile;
    Ref<Node> spawnPoint;
    uint64_t amount = 50;
    static void Describe(Fields<StartingCash>& f) {
        f.Add("pile", &StartingCash::pile)
            .Add("spawnPoint", &StartingCash::spawnPoint)
            .Add("amount", &StartingCash::amount);
    }

    bool IsPlaced() const { return m_Placed; }

    // After the piles, so the bundles land on a loaded pile.
    int Queue() const override { return SaveFileQueue::Late; }
    std::string SaveFileIdentifier() const override { return "__Starting_Cash"; }
    void LoadDefault() override { m_Pending = true; }
    void LoadFromMemory(const StartingCashSave& save) override;
    StartingCashSave GetSaveFile() override { return {m_Placed}; }

    void OnStart() override;

private:
    Routine Place();

    bool m_Placed = false;
    bool m_Pending = false;
};

} // namespace mq
