#pragma once
#include "game/characters/player/player.h"
#include "game/core/triggers/trigger.h"

namespace mq {

// A zone only the player counts in: payment pads, bins, work spots, the staff rooms.
class PlayerTrigger : public Trigger<Player> {
    MQ_COMPONENT(PlayerTrigger)
public:
    static void Describe(Fields<PlayerTrigger>& f) { DescribeTrigger(f); }
};

} // namespace mq
