// The level's buildings and their levels among the game's figures.
#include "engine/scene/scene.h"
#include "game/buildings/building.h"
#include "game/core/game_figures.h"

namespace mq {
namespace {
// Goes through the scene's buildings once, counting the built ones and listing each one found,
// built or not, with its name, id and level.
void BuildingFigures(Scene& scene, GameFigures& figures) {
    std::vector<Building*> buildings;
    scene.FindObjectsOfType(buildings);
    // Without buildings nothing is added, not even a zero count or an empty list.
    if (buildings.empty()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    uint64_t built = 0;
    for (const Building* b : buildings) {
        built += b->IsBuilt() ? 1 : 0;
        list.push_back({{"name", b->DisplayName()}, {"id", b->SaveFileIdentifier()}, {"level", b->Level()}});
    }
    figures.Count("built", "built", built);
    figures.Detail("buildings", std::move(list));
}
const FigureSourceRegistration BUILDING_FIGURES{600, BuildingFigures};
} // namespace
} // namespace mq
