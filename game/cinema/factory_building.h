#pragma once
#include "game/buildings/worker_building.h"
#include "game/cinema/factory_building_config.h"
#include "game/items/stack/factory_stack.h"

namespace mq {

// A station that makes items onto its own output pile: at level 1 one item each time the
// progress ring of a player standing in its zone fills, from level 2 one every
// InteractionDelay seconds by its staff. A full pile makes nothing, but the cycle goes on.
class FactoryBuilding : public WorkerBuilding {
public:
    Ref<FactoryStack> Factory;
    template <class Self>
    static void DescribeFactoryBuilding(Fields<Self>& f) {
        DescribeWorkerBuilding(f);
        f.Add("Factory", &FactoryBuilding::Factory);
    }

    // Raised with every product, or with none when the pile was full.
    Event<Item*> OnCreateItem;

    // Products per second of a standing player.
    float PlayerInteractionDelay() const;
    // How far the current player interaction is: 1 or more when it is done.
    float Progress() const;
    float NormalizedProgress() const override;
    bool IsInteracting() const override { return m_IsInteracting; }
    void SetInteracting(bool interacting) override { m_IsInteracting = interacting; }

protected:
    // The staff's cycle.
    virtual void OnInteractionStart() = 0;
    virtual void OnInteractionFinish() = 0;
    // The player's cycle.
    virtual void OnPlayerIn() = 0;
    virtual void OnPlayerInteract() = 0;
    virtual void OnPlayerInteractFinish() = 0;
    virtual void OnPlayerOut() = 0;

    const FactoryBuildingConfig& FactoryConfig() const;
    void SetValues() override;
    Routine InteractionLoop() override;
    Routine PlayerLoop() override;

private:
    static constexpr float PLAYER_LOOP_TIME = 0.1f;
    void Produce();
    double Now() const;

    bool m_IsInteracting = false;
    double m_LastInteractionTime = -100;
};

} // namespace mq
