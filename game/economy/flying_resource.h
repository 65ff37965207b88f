#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"
#include "game/core/pool/pooled_object.h"
#include "game/economy/resource_type.h"
#include "game/items/item_config.h"

namespace mq {

class TweenSystem;

// How a paid bundle flies onto a pad, and which pool keeps the visuals of its resource.
struct FlyingResourceConfig {
    static constexpr std::string_view TYPE_NAME = "FlyingResourceConfig";
    JumpConfig Jumper;
    ResourceType Type = ResourceType::Cash;

    // "__Resource_" and the resource's name: "__Resource_Cash".
    std::string PoolName() const;

    static void Describe(Fields<FlyingResourceConfig>& f) {
        f.Add("Jumper", &FlyingResourceConfig::Jumper).Add("Type", &FlyingResourceConfig::Type);
    }
};

// The bundle that jumps from the player's back onto a pad with every payment step. It grows
// from nothing as it takes off, turns to the landing point's rotation and goes back to its pool
// when it lands; Amount stays readable after that for whoever counts the landing.
class FlyingResource : public PooledObject {
    MQ_COMPONENT(FlyingResource)
public:
    const FlyingResourceConfig* config = nullptr;
    static void Describe(Fields<FlyingResource>& f) { f.Add("config", &FlyingResource::config); }

    uint64_t Amount = 0;

    // Flies to `position` (local to the parent when `isLocal`) and returns the flight; null
    // outside a running scene. `type` is the config's to say; it is not read.
    Tween Send(glm::vec3 position, glm::quat rotation, ResourceType type, uint64_t amount, bool isLocal);
    // The same towards a target that may move: the visual follows the target's displacement
    // since the call for as long as the target exists.
    Tween Send(Node& target, ResourceType type, uint64_t amount);

    std::string PoolingName() const override;
    void OnPoolSpawn() override;
    void OnPoolReturn() override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    const FlyingResourceConfig& Config() const;

    TweenSystem* m_Tweens = nullptr;
};

} // namespace mq
