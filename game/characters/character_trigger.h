#pragma once
#include "game/characters/character.h"
#include "game/core/triggers/trigger.h"

namespace mq {

// A zone every character counts in, the player, workers and customers alike: the doors.
class CharacterTrigger : public Trigger<Character> {
    MQ_COMPONENT(CharacterTrigger)
public:
    static void Describe(Fields<CharacterTrigger>& f) { DescribeTrigger(f); }
};

} // namespace mq
