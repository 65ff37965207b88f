/*
 * Keeps a building's level, price and built state in step. Loading corrects the saved level,
 * copies the config's price and sets it to that level, then hides the building or builds it. Build
 * and Upgrade refresh the levelled values before their events fire, so listeners see the price of
 * the next step.
 */
#include "game/buildings/building.h"

#include "engine/core/log.h"

namespace mq {

void Building::Build(bool increment) {
    if (m_IsBuilt) return;
    // Set first, so a call to Build from OnBuild or a listener returns at once.
    m_IsBuilt = true;
    GetNode().SetActive(true);
    if (increment) ++m_Level;
    SetValues();
    OnBuild();
    onBuild(*this);
}

void Building::PlayBuildingUpgradeParticles() {
    if (buildingUpgradeParticles) buildingUpgradeParticles->Play();
}

void Building::Upgrade() {
    ++m_Level;
    SetValues();
    onUpgrade(m_Level);
}

void Building::LoadValues() {
    m_Price = Config().Price.Clone();
}

void Building::SetValues() {
    m_Price.SetLevel(m_Level);
}

void Building::LoadDefault() {
    // This also lifts a saved level 0 to 1 for a building that starts built.
    if (StartBuilt() && m_Level == 0) m_Level = 1;
    LoadValues();
    SetValues();
    if (m_Level <= 0)
        GetNode().SetActive(false);
    else
        Build(false);
}

void Building::LoadFromMemory(const BuildingSave& save) {
    m_Level = save.Level;
    // Read from the config because m_Price is copied from it only later, in LoadDefault.
    const int maxLevel = Config().Price.maxLevel;
    if (m_Level < 0) {
        Log::Error("Building {}: saved level {} is below 0; it loads as in a new game", saveFileIdentifier,
                   save.Level);
        m_Level = 0;
    } else if (m_Level > maxLevel) {
        Log::Error("Building {}: saved level {} is above its maximum {}; it loads at {}", saveFileIdentifier,
                   save.Level, maxLevel, maxLevel);
        m_Level = maxLevel;
    }
    prerequisiteIsBuilt = save.PrerequisiteIsBuilt;
    LoadDefault();
}

} // namespace mq
