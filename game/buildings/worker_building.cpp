/*
 * Runs a station in two modes. OnBuild starts the player's routine and arms the upgrade pad; from
 * level 2 on, SetValues turns the work zone off, shows the staff figure and starts the staffed
 * routine. SetValues may run many times, and m_InteractionRunning makes that switch happen once.
 */
#include "game/buildings/worker_building.h"

#include <vector>

#include "engine/core/log.h"
#include "game/buildings/upgrade_object.h"
#include "game/core/game.h"

namespace mq {

const WorkerBuildingConfig& WorkerBuilding::WorkerConfig() const {
    // Static because a reference to it is returned; a config of any other type falls back to these
    // default values.
    static const WorkerBuildingConfig none{};
    const auto* config = dynamic_cast<const WorkerBuildingConfig*>(&Config());
    return config ? *config : none;
}

void WorkerBuilding::OnPlayerEnter(Player&) {}

void WorkerBuilding::OnPlayerExit(Player& player) {
    if (mq::InteractionDisplay* display = player.InteractionDisplay.Get())
        display->Turn(false, 0, 1, player.InteractionTarget.Get());
    SetInteracting(false);
}

void WorkerBuilding::LoadValues() {
    Building::LoadValues();
    m_InteractionDelay = WorkerConfig().InteractionDelay.Clone();
}

void WorkerBuilding::SetValues() {
    Building::SetValues();
    // Set ahead of the early returns, so a station that is already staffed still gets its new
    // delay when it goes from level 2 to 3.
    m_InteractionDelay.SetLevel(m_Level);
    if (m_Level < 2) {
        if (worker) worker->Turn(false);
        return;
    }
    if (m_InteractionRunning) return;
    // The routine needs the building's object active; a building loaded staffed starts it from
    // Build, which runs this again once the object is shown.
    if (!GetNode().IsActiveInHierarchy()) return;
    // Copied before the zone is switched off, so the loop below does not depend on what that does
    // to the zone's own list.
    std::vector<Player*> inside;
    if (trigger) inside = trigger->Objects;
    if (trigger) trigger->GetNode().SetActive(false);
    if (worker) worker->Turn(true);
    StartRoutine(InteractionLoop());
    m_InteractionRunning = true;
    // Whoever stood in the zone at the switch goes through the normal exit, which hides the
    // display and ends the interaction.
    for (Player* player : inside)
        OnPlayerExit(*player);
    if (trigger) trigger->Objects.clear();
}

void WorkerBuilding::OnBuild() {
    if (upgradeObject) upgradeObject->Load(*this, false);
    if (Game* game = Game::Instance()) game->ScaleUpgradeObjectsByStages();
    StartRoutine(PlayerLoop());
    if (trigger && !m_Subscribed) {
        m_Subscribed = trigger;
        m_EnterToken = trigger->onEnter.Subscribe([this](Player& p) { OnPlayerEnter(p); });
        m_ExitToken = trigger->onExit.Subscribe([this](Player& p) { OnPlayerExit(p); });
    }
}

void WorkerBuilding::OnTick(float) {
    if (m_Level > 2 || !IsInteracting() || !trigger) return;
    const auto& inside = trigger->Objects;
    // One player standing still is enough to refresh the display of everyone inside; while all of
    // them move, no display is updated.
    bool someoneStill = false;
    for (Player* p : inside)
        someoneStill |= !p->IsMoving();
    if (!someoneStill) return;
    const float progress = NormalizedProgress();
    for (Player* p : inside)
        if (mq::InteractionDisplay* display = p->InteractionDisplay.Get()) display->SetProgress(progress);
}

void WorkerBuilding::OnDestroy() {
    if (PlayerTrigger* zone = m_Subscribed.Get()) {
        zone->onEnter.Unsubscribe(m_EnterToken);
        zone->onExit.Unsubscribe(m_ExitToken);
    }
}

} // namespace mq
