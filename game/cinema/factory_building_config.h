#pragma once
#include <string_view>

#include "game/buildings/building_config.h"

namespace mq {

// A producing station. PlayerInteractionDelay is a rate: a player standing at the station
// makes one product every 1 / PlayerInteractionDelay seconds.
struct FactoryBuildingConfig : WorkerBuildingConfig {
    static constexpr std::string_view TYPE_NAME = "FactoryBuildingConfig";
    float PlayerInteractionDelay = 0;

    template <class Self>
    static void DescribeFactoryBuildingConfig(Fields<Self>& f) {
        DescribeWorkerBuildingConfig(f);
        f.Add("PlayerInteractionDelay", &FactoryBuildingConfig::PlayerInteractionDelay);
    }
    static void Describe(Fields<FactoryBuildingConfig>& f) { DescribeFactoryBuildingConfig(f); }
};

struct ShootingCameraConfig : FactoryBuildingConfig {
    static constexpr std::string_view TYPE_NAME = "ShootingCameraConfig";
    float FanSpeed = 10;

    static void Describe(Fields<ShootingCameraConfig>& f) {
        DescribeFactoryBuildingConfig(f);
        f.Add("FanSpeed", &ShootingCameraConfig::FanSpeed);
    }
};

} // namespace mq
