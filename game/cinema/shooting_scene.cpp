/*
 * Answers two questions by scanning the level's list of producers: which accepted one is nearest
 * to a point, and whether anything is left on their piles.
 */
#include "game/cinema/shooting_scene.h"

#include <limits>

namespace mq {

MQ_REGISTER_COMPONENT(ShootingScene);

FactoryBuilding*
ShootingScene::GetClosest(glm::vec3 from, const TargetDelegate<FactoryBuilding>& exec,
                          const std::function<bool(const FactoryBuilding&)>& condition) const {
    FactoryBuilding* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<FactoryBuilding>& ref : Factories) {
        FactoryBuilding* f = ref.Get();
        if (!f || !condition(*f)) continue;
        const glm::vec3 d = exec(*f) - from;
        // Squared lengths sort the same way as lengths, so no root is needed.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = f;
        }
    }
    return best;
}

// Dead references and producers without a pile count as empty, as does an empty list.
bool ShootingScene::allFactoriesAreEmpty() const {
    for (const Ref<FactoryBuilding>& ref : Factories)
        if (const FactoryBuilding* f = ref.Get(); f && f->Factory && !f->Factory->IsEmpty()) return false;
    return true;
}

} // namespace mq
