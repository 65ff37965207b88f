#pragma once
#include <string_view>

#include "engine/reflect/fields.h"

namespace mq {

// How a character turns and gathers speed, authored per template.
struct CharacterConfig {
    static constexpr std::string_view TYPE_NAME = "CharacterConfig";

    float TurnSpeed = 720;   // degrees per second; also the navigation agent's angular speed
    float Acceleration = 15; // per second: how fast the stick's speed fraction rises; also the agent's
    float Deceleration = 22; // per second: how fast it falls

    template <class Self>
    static void DescribeCharacter(Fields<Self>& f) {
        f.Add("TurnSpeed", &CharacterConfig::TurnSpeed)
            .Add("Acceleration", &CharacterConfig::Acceleration)
            .Add("Deceleration", &CharacterConfig::Deceleration);
    }
    static void Describe(Fields<CharacterConfig>& f) { DescribeCharacter(f); }
};

// The player's: how long after the last steering it still counts as moving.
struct PlayerConfig : CharacterConfig {
    static constexpr std::string_view TYPE_NAME = "PlayerConfig";

    float StoppingTime = 0.2f; // seconds

    static void Describe(Fields<PlayerConfig>& f) {
        DescribeCharacter(f);
        f.Add("StoppingTime", &PlayerConfig::StoppingTime);
    }
};

} // namespace mq
