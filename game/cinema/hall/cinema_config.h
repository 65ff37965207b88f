#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "game/buildings/building_config.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/economy/upgrade_info.h"

namespace mq {

// The hall's customers: the templates they are drawn from, how fast they walk, and the pause
// before each attempt to let one in.
struct CinemaConfig {
    static constexpr std::string_view TYPE_NAME = "CinemaConfig";
    std::vector<Ref<CinemaCustomer>> customerTemplates;
    UpgradeInfo CustomerSpeed;
    glm::vec2 CustomerIntakeDelay{1, 2}; // seconds, min and max
    static void Describe(Fields<CinemaConfig>& f) {
        f.Add("customerTemplates", &CinemaConfig::customerTemplates)
            .Add("CustomerSpeed", &CinemaConfig::CustomerSpeed)
            .Add("CustomerIntakeDelay", &CinemaConfig::CustomerIntakeDelay);
    }
};

// A seat's price and how long the customer takes to slide onto and off it.
struct CinemaChairConfig : BuildingConfig {
    static constexpr std::string_view TYPE_NAME = "CinemaChairConfig";
    float GiveDelay = 0.2f; // kept with the record; the seat hands snacks over at the piles' pace
    float CustomerTweenTime = 0.3f;
    static void Describe(Fields<CinemaChairConfig>& f) {
        DescribeBuildingConfig(f);
        f.Add("GiveDelay", &CinemaChairConfig::GiveDelay)
            .Add("CustomerTweenTime", &CinemaChairConfig::CustomerTweenTime);
    }
};

} // namespace mq
