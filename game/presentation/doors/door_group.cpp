/*
 * Opens and closes all leaves below the group together as characters enter and leave the trigger
 * zone. OnStart collects and poses the leaves before subscribing, so zone events find them ready.
 * The shared open flag makes repeated entries harmless.
 */
#include "game/presentation/doors/door_group.h"

#include "engine/core/log.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(DoorGroup);

void DoorGroup::OnStart() {
    m_IsOpen = defaultStateIsOpen;
    GetNode().GetComponentsInChildren(m_Doors, false);
    for (Door* door : m_Doors)
        door->SetToDefault(m_IsOpen);
    // An open doorway is never barred, whatever the obstacle was left as.
    if (!isLocked && entranceObstacle) entranceObstacle->SetActive(false);
    if (!trigger) {
        Log::Warning("DoorGroup {}: there is no zone to open for", GetNode().Name());
        return;
    }
    m_ZoneEnter = trigger->onEnter.Subscribe([this](Character& c) { OnEnter(c); });
    m_ZoneExit = trigger->onExit.Subscribe([this](Character& c) { OnExit(c); });
}

// Unlocking moves no leaf: the doors open at the next enter event, even if a character already
// stands in the zone.
void DoorGroup::UnlockDoors() {
    isLocked = false;
    if (entranceObstacle) entranceObstacle->SetActive(false);
}

void DoorGroup::OnEnter(Character& character) {
    // Later arrivals neither restart the swing nor repeat the sound while the group is open.
    if (m_IsOpen || isLocked) return;
    m_IsOpen = true;
    const glm::vec3 at = GetTransform().Position();
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(isAutomaticDoor ? SoundType::AutomaticDoor : SoundType::Door, at);
    const glm::vec3 from = character.GetTransform().Position();
    for (Door* door : m_Doors)
        door->Open(from, doorMotionTime, doorEase);
}

void DoorGroup::OnExit(Character&) {
    // The leaving character must already be out of Objects when onExit fires, or the last one out
    // would not close the doors. The lock is not checked here, so a locked group that starts open
    // still shuts, and then stays shut.
    if (!m_IsOpen || !trigger->Objects.empty()) return;
    m_IsOpen = false;
    for (Door* door : m_Doors)
        door->Close(doorMotionTime, doorEase);
}

} // namespace mq
