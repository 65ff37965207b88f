#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "game/buildings/building_config.h"

namespace mq {

// How long one disc plays and how the screen is tinted while dark and while playing.
struct CinemaProjectorConfig : BuildingConfig {
    static constexpr std::string_view TYPE_NAME = "CinemaProjectorConfig";
    float ItemLifetime = 10;
    glm::vec4 TurnOffColor{0, 0, 0, 1};
    glm::vec4 TurnOnColor{1, 1, 1, 1};

    static void Describe(Fields<CinemaProjectorConfig>& f) {
        DescribeBuildingConfig(f);
        f.Add("ItemLifetime", &CinemaProjectorConfig::ItemLifetime)
            .Add("TurnOffColor", &CinemaProjectorConfig::TurnOffColor)
            .Add("TurnOnColor", &CinemaProjectorConfig::TurnOnColor);
    }
};

} // namespace mq
