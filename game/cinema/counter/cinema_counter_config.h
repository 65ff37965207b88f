#pragma once
#include <cstdint>
#include <string_view>

#include "engine/library/ref_codec.h"
#include "game/buildings/building_config.h"
#include "game/items/resource_item.h"

namespace mq {

// What the ticket counter charges, from which of its levels it sells snacks, how fast the
// player's standing ring fills, and the ticket it hands over.
struct CinemaCounterConfig : WorkerBuildingConfig {
    static constexpr std::string_view TYPE_NAME = "CinemaCounterConfig";

    uint64_t TicketPrice = 2;
    uint64_t ColaPrice = 15;   // per cola the customer holds
    uint64_t PopcornPrice = 5; // per popcorn
    int PopcornUnlockLevel = 5;
    int ColaUnlockLevel = 10;
    float PlayerInteractionDelay = 0.5f; // ring progress per second: 0.5 fills it in 2 s
    Ref<ResourceItem> ticketTemplate;

    static void Describe(Fields<CinemaCounterConfig>& f) {
        DescribeWorkerBuildingConfig(f);
        f.Add("TicketPrice", &CinemaCounterConfig::TicketPrice)
            .Add("ColaPrice", &CinemaCounterConfig::ColaPrice)
            .Add("PopcornPrice", &CinemaCounterConfig::PopcornPrice)
            .Add("PopcornUnlockLevel", &CinemaCounterConfig::PopcornUnlockLevel)
            .Add("ColaUnlockLevel", &CinemaCounterConfig::ColaUnlockLevel)
            .Add("PlayerInteractionDelay", &CinemaCounterConfig::PlayerInteractionDelay)
            .Add("ticketTemplate", &CinemaCounterConfig::ticketTemplate);
    }
};

} // namespace mq
