#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/tween/ease.h"
#include "game/characters/character_trigger.h"
#include "game/presentation/doors/door.h"

namespace mq {

// The leaves of one doorway and the zone in front of it: the doors open for the first
// character that walks in and close after the last one has left. A locked group stays shut
// and its entrance obstacle bars the way until UnlockDoors (a staff room bought).
class DoorGroup : public Component {
    MQ_COMPONENT(DoorGroup)
public:
    Ref<CharacterTrigger> trigger;
    bool defaultStateIsOpen = false;
    float doorMotionTime = 0.5f;
    Ease doorEase = Ease::Linear;
    Ref<Node> entranceObstacle;   // bars the doorway while the group is locked
    bool isAutomaticDoor = false; // sounds as a sliding automatic door rather than a plain one
    bool isLocked = true;
    static void Describe(Fields<DoorGroup>& f) {
        f.Add("trigger", &DoorGroup::trigger)
            .Add("defaultStateIsOpen", &DoorGroup::defaultStateIsOpen)
            .Add("doorMotionTime", &DoorGroup::doorMotionTime)
            .Add("doorEase", &DoorGroup::doorEase)
            .Add("entranceObstacle", &DoorGroup::entranceObstacle)
            .Add("isAutomaticDoor", &DoorGroup::isAutomaticDoor)
            .Add("isLocked", &DoorGroup::isLocked);
    }

    bool IsOpen() const { return m_IsOpen; }
    const std::vector<Door*>& Doors() const { return m_Doors; }
    void UnlockDoors();

    void OnStart() override;

private:
    void OnEnter(Character& character);
    void OnExit(Character& character);

    std::vector<Door*> m_Doors; // leaves below the group, which go with it
    bool m_IsOpen = false;
    Subscription m_ZoneEnter, m_ZoneExit;
};

} // namespace mq
