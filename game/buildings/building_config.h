#pragma once
#include <string>
#include <string_view>

#include "engine/data/fields.h"
#include "game/economy/leveled_value.h"
#include "game/economy/resource_type.h"
#include "game/economy/value_curve.h"

namespace mq {

// What a station is called on its pads and what it costs: Price at level 0 is the price of
// building it, at level L the price of the step from L to L + 1; its maxLevel is the station's.
struct BuildingConfig {
    static constexpr std::string_view TYPE_NAME = "BuildingConfig";
    virtual ~BuildingConfig() = default;

    std::string BuildingName = "Building";
    std::string Description = "Building To Build";
    ValueCurve Price;
    mq::ResourceType ResourceType = mq::ResourceType::Cash;

    template <class Self>
    static void DescribeBuildingConfig(Fields<Self>& f) {
        f.Add("BuildingName", &BuildingConfig::BuildingName)
            .Add("Description", &BuildingConfig::Description)
            .Add("Price", &BuildingConfig::Price)
            .Add("ResourceType", &BuildingConfig::ResourceType);
    }
    static void Describe(Fields<BuildingConfig>& f) { DescribeBuildingConfig(f); }
};

// A station that is staffed from level 2: InteractionDelay is the staff's time per interaction.
struct WorkerBuildingConfig : BuildingConfig {
    static constexpr std::string_view TYPE_NAME = "WorkerBuildingConfig";
    LeveledFloat InteractionDelay;

    template <class Self>
    static void DescribeWorkerBuildingConfig(Fields<Self>& f) {
        DescribeBuildingConfig(f);
        f.Add("InteractionDelay", &WorkerBuildingConfig::InteractionDelay);
    }
    static void Describe(Fields<WorkerBuildingConfig>& f) { DescribeWorkerBuildingConfig(f); }
};

} // namespace mq
