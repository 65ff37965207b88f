/*
 * Looks up the scene's resource manager on each call, so callers need not hold a pointer to its
 * balances.
 */
#include "game/economy/scene_balances.h"

#include "engine/core/log.h"
#include "game/economy/resource_manager.h"

namespace mq {

ResourceBalances* SceneBalances(const char* what) {
    if (ResourceManager* manager = ResourceManager::Instance()) return &manager->Balances();
    Log::Error("No resource manager in the scene to pay for {}", what);
    return nullptr;
}

} // namespace mq
