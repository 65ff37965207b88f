#pragma once
#include <string>

#include "engine/effects/particle_emitter.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "game/buildings/building_config.h"
#include "game/buildings/building_save.h"
#include "game/buildings/upgradable.h"
#include "game/core/save/saved_object.h"

namespace mq {

// A station of the cinema with a level: 0 is not built (its object hidden while a
// construction site stands in its place), 1 is built, and each upgrade adds one. Its price for
// the next step, its name and its maximum level come from its config. Each kind of building
// declares its own typed config and reports it through Config().
class Building : public Component, public IUpgradable, public SavedObject<BuildingSave> {
public:
    bool requiresPrerequisite = false; // its site opens only once another building unlocks it
    bool prerequisiteIsBuilt = false;  // that has happened; saved
    Ref<ParticleEmitter> buildingUpgradeParticles;
    std::string saveFileIdentifier = "Building";

    template <class Self>
    static void DescribeBuilding(Fields<Self>& f) {
        f.Add("requiresPrerequisite", &Building::requiresPrerequisite)
            .Add("prerequisiteIsBuilt", &Building::prerequisiteIsBuilt)
            .Add("buildingUpgradeParticles", &Building::buildingUpgradeParticles)
            .Add("SaveFileIdentifier", &Building::saveFileIdentifier);
    }

    Event<Building&> onBuild;
    Event<int> onUpgrade;

    virtual const BuildingConfig& Config() const = 0;
    // Whether a new game starts with it built.
    virtual bool StartBuilt() const = 0;

    bool IsBuilt() const { return m_IsBuilt; }
    const ValueCurve& PriceCurve() const { return m_Price; }

    // Level 0 to 1 with `increment`; shows the building. Ignored once built.
    void Build(bool increment);
    void CallOnUpgrade() { onUpgrade(m_Level); }
    void PlayBuildingUpgradeParticles();

    // IUpgradable
    int Level() const override { return m_Level; }
    int MaxLevel() const override { return m_Price.maxLevel; }
    std::string DisplayName() const override { return Config().BuildingName; }
    std::string Description() const override { return Config().Description; }
    uint64_t Price() const override { return m_Price.value.TruncateToUInt64(); }
    ResourceType UpgradeResource() const override { return Config().ResourceType; }
    // One level up, without a check against the maximum (the pads stop there).
    void Upgrade() override;

    int Queue() const override { return SaveFileQueue::Run + 1; }
    std::string SaveFileIdentifier() const override { return saveFileIdentifier; }
    void LoadDefault() override;
    // A level above the maximum loads the maximum; a negative one loads the fresh game's.
    void LoadFromMemory(const BuildingSave& save) override;
    BuildingSave GetSaveFile() override { return {m_Level, prerequisiteIsBuilt}; }

protected:
    // Copies of the config's levelled values; subclasses add theirs after the base.
    virtual void LoadValues();
    // Every levelled value set to Level; subclasses add theirs after the base.
    virtual void SetValues();
    virtual void OnBuild() = 0;

    int m_Level = 0;

private:
    ValueCurve m_Price;
    bool m_IsBuilt = false;
};

} // namespace mq
