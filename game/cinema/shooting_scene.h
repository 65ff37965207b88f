#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "game/cinema/factory_building.h"
#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"

namespace mq {

struct ShootingSceneSave {};
MQ_EMPTY_SAVE_RECORD(ShootingSceneSave)

template <class T>
using TargetDelegate = std::function<glm::vec3(const T&)>;

// The film set: every producing station of the level, and which of them is nearest.
class ShootingScene : public Singleton<ShootingScene>, public SavedObject<ShootingSceneSave> {
    MQ_COMPONENT(ShootingScene)
public:
    std::vector<Ref<FactoryBuilding>> Factories;
    static void Describe(Fields<ShootingScene>& f) { f.Add("Factories", &ShootingScene::Factories); }

    // Among the producers that pass `condition`, the one whose `exec` point is nearest to
    // `from`; the earliest wins a tie. Null when none passes.
    FactoryBuilding* GetClosest(glm::vec3 from, const TargetDelegate<FactoryBuilding>& exec,
                                const std::function<bool(const FactoryBuilding&)>& condition) const;
    bool allFactoriesAreEmpty() const;

    int Queue() const override { return SaveFileQueue::Late; }
    std::string SaveFileIdentifier() const override { return "__Shooting_Scene"; }
    void LoadDefault() override {}
    void LoadFromMemory(const ShootingSceneSave&) override {}
    ShootingSceneSave GetSaveFile() override { return {}; }
};

} // namespace mq
