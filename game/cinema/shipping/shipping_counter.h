#pragma once
#include "engine/library/ref_codec.h"
#include "game/buildings/worker_building.h"
#include "game/characters/customer/mood_controller.h"
#include "game/cinema/shipping/shipping_box.h"
#include "game/cinema/shipping/shipping_counter_config.h"
#include "game/economy/value_incremental.h"
#include "game/items/stack/factory_stack.h"
#include "game/items/stack/resource_stack.h"
#include "game/items/stack/storage_stack.h"
#include "game/tasks/task_submitter.h"

namespace mq {

// The packing counter: discs dropped on its input pile go one at a time into the open box;
// a full box closes and comes out as a box item on the output pile, and a fresh box pops up a
// moment later. A player packs by standing still in its zone at level 1; from level 2 its
// packer works alone. The delivery trucks pay onto its cash pile.
class ShippingCounter : public WorkerBuilding {
    MQ_COMPONENT(ShippingCounter)
public:
    // A full box waits this long (real time) before it closes.
    static constexpr float BOX_CLOSE_DELAY = 0.4f;
    static constexpr float DISC_SHRINK_TIME = 0.3f;

    const ShippingCounterConfig* config = nullptr;
    Ref<ResourceStack> CashStack;
    float inBoxScale = 0.6f;
    Ref<StorageStack> InputStack;
    Ref<FactoryStack> OutputStack;
    Ref<MoodController> moodController; // says "no discs" while the input pile is empty
    Ref<Node> packagingPosition;
    Ref<ShippingBox> shippingBox;
    Ref<TaskSubmitter> submitter; // the workers' disc run from the film set
    static void Describe(Fields<ShippingCounter>& f) {
        f.Add("Config", &ShippingCounter::config);
        DescribeWorkerBuilding(f);
        f.Add("CashStack", &ShippingCounter::CashStack)
            .Add("inBoxScale", &ShippingCounter::inBoxScale)
            .Add("InputStack", &ShippingCounter::InputStack)
            .Add("OutputStack", &ShippingCounter::OutputStack)
            .Add("moodController", &ShippingCounter::moodController)
            .Add("packagingPosition", &ShippingCounter::packagingPosition)
            .Add("shippingBox", &ShippingCounter::shippingBox)
            .Add("submitter", &ShippingCounter::submitter);
    }

    const BuildingConfig& Config() const override;
    const ShippingCounterConfig* CounterConfig() const { return config; }

    // Seconds per packed disc at the current level.
    float PackagingTime() const { return static_cast<float>(m_PackagingTime.value); }

    // One disc from the input pile into the box; false when the box is not ready or full,
    // there is no disc, or the output pile has no room for another box. `player` is null
    // when the packer works.
    bool PackageProduct(Player* player);
    // True while the box has room; a full box is closed and shipped, and false returned.
    bool SendProduct(Player* player);
    // A fresh box at the packing position (a box already open only moves there).
    void ResetBox();
    // The bubble says "no discs" exactly while the input pile is empty.
    void OnInputChange();

    float NormalizedProgress() const override;
    bool IsInteracting() const override { return m_IsInteracting; }
    void SetInteracting(bool interacting) override { m_IsInteracting = interacting; }

    // The first frame the counter stands: its disc run is offered to the workers.
    void OnStart() override;

    // A box saved full is closed and shipped.
    void LoadFromMemory(const BuildingSave& save) override;

protected:
    void LoadValues() override;
    void SetValues() override;
    void OnBuild() override;
    Routine InteractionLoop() override;
    Routine PlayerLoop() override;

private:
    static constexpr float PLAYER_LOOP_TIME = 0.1f;

    bool HasDiscs() const { return InputStack && !InputStack->IsEmpty(); }
    bool OutputHasRoom() const { return !OutputStack || OutputStack->HasSpace(); }
    bool CanPack() const;
    void OnBoxClosed();
    Player* StandingPlayer() const;

    ValueIncremental m_PackagingTime;
    bool m_IsInteracting = false;
    bool m_Closing = false; // a full box is on its way to the output pile
    Subscription m_BoxClosed, m_InputChanged;
    DelayedCall m_Respawn;
};

} // namespace mq
