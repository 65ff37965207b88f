#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "engine/tween/ease.h"
#include "game/buildings/building_config.h"

namespace mq {

// How a bin swallows items, and how its lid and rim show that it is in use.
struct TrashCanConfig : BuildingConfig {
    static constexpr std::string_view TYPE_NAME = "TrashCanConfig";
    float TakeDelay = 0.2f;       // seconds between two items
    float ScaleDownAmount = 0.7f; // the size an item shrinks to on its way in
    Ease ScaleEase = Ease::InExpo;
    float lidOpenAngle = 75;    // degrees about the hinge's x axis
    float lidMotionTime = 0.2f; // seconds to open or close
    float lidCloseDelay = 0.6f; // the lid stays open this long after the last item
    glm::vec4 rimColour{1, 0.85f, 0.3f, 1};
    float rimStrength = 1.5f; // while a player carrying something stands in the zone

    static void Describe(Fields<TrashCanConfig>& f) {
        DescribeBuildingConfig(f);
        f.Add("TakeDelay", &TrashCanConfig::TakeDelay)
            .Add("ScaleDownAmount", &TrashCanConfig::ScaleDownAmount)
            .Add("ScaleEase", &TrashCanConfig::ScaleEase)
            .Add("lidOpenAngle", &TrashCanConfig::lidOpenAngle)
            .Add("lidMotionTime", &TrashCanConfig::lidMotionTime)
            .Add("lidCloseDelay", &TrashCanConfig::lidCloseDelay)
            .Add("rimColour", &TrashCanConfig::rimColour)
            .Add("rimStrength", &TrashCanConfig::rimStrength);
    }
};

} // namespace mq
