// The cash balance among the game's figures.
#include "engine/scene/scene.h"
#include "game/core/game_figures.h"
#include "game/economy/resource_manager.h"

namespace mq {
namespace {
void CashFigures(Scene& scene, GameFigures& figures) {
    if (const ResourceManager* resources = scene.FindObjectOfType<ResourceManager>())
        figures.Count("cash", "cash", resources->Amount(ResourceType::Cash));
}
const FigureSourceRegistration CASH_FIGURES{100, CashFigures};
} // namespace
} // namespace mq
