#pragma once
#include "engine/library/ref_codec.h"
#include "game/buildings/building.h"
#include "game/buildings/upgrade_object.h"
#include "game/characters/player/player_trigger.h"
#include "game/tasks/staff/worker.h"

namespace mq {

// A station the player works by standing in its zone while it is at level 1, and that its
// staff works by itself from level 2 on: the zone switches off, the staff figure appears and
// the staffed routine runs for good.
class WorkerBuilding : public Building {
public:
    Ref<PlayerTrigger> trigger;       // the work zone, on its own child object
    Ref<UpgradeObject> upgradeObject; // the station's upgrade pad
    template <class Self>
    static void DescribeWorkerBuilding(Fields<Self>& f) {
        DescribeBuilding(f);
        f.Add("trigger", &WorkerBuilding::trigger)
            .Add("upgradeObject", &WorkerBuilding::upgradeObject)
            .Add("worker", &WorkerBuilding::worker);
    }

    bool StartBuilt() const override { return false; }
    // The staff's time per interaction at the current level.
    float InteractionDelay() const { return m_InteractionDelay.Value(); }
    bool IsStaffed() const { return m_InteractionRunning; }
    Worker* Staff() const { return worker.Get(); }

    // Progress of the player's current interaction, 0 to 1, for the player's display.
    virtual float NormalizedProgress() const = 0;
    virtual bool IsInteracting() const = 0;
    virtual void SetInteracting(bool interacting) = 0;
    virtual void OnPlayerEnter(Player& player);
    // Hides the player's display and ends the interaction.
    virtual void OnPlayerExit(Player& player);

    void OnTick(float dt) override;

protected:
    Ref<mq::Worker> worker;

    const WorkerBuildingConfig& WorkerConfig() const;
    // The staffed routine, started once at level 2.
    virtual Routine InteractionLoop() = 0;
    // The player routine, started when the building is built; it ends itself from level 2.
    virtual Routine PlayerLoop() = 0;

    void LoadValues() override;
    void SetValues() override;
    void OnBuild() override;

private:
    LeveledFloat m_InteractionDelay;
    bool m_InteractionRunning = false;
    Ref<PlayerTrigger> m_Subscribed; // the zone heard, once built
    Subscription m_ZoneEnter, m_ZoneExit;
};

} // namespace mq
