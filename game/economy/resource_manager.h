#pragma once
#include <vector>

#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"
#include "game/economy/resource_balances.h"
#include "game/economy/resource_data.h"

namespace mq {

// The scene's holder of the player's cash: the balances with their rules and events, the
// authored starting amounts and limits, how each resource is shown, and the saved record
// "__Resource_Manager", loaded first. Every amount given is multiplied by the boss room's
// income value.
class ResourceManager : public Singleton<ResourceManager>, public SavedObject<ResourceManagerSave> {
    MQ_COMPONENT(ResourceManager)
public:
    std::vector<ResourceData> icons;
    std::vector<CountedResource> startingResources;
    std::vector<CountedResource> limits;
    static void Describe(Fields<ResourceManager>& f) {
        f.Add("icons", &ResourceManager::icons)
            .Add("startingResources", &ResourceManager::startingResources)
            .Add("limits", &ResourceManager::limits);
    }

    // The first entry of `icons` for the resource; the empty record when there is none.
    ResourceData GetResourceData(ResourceType type) const;

    ResourceBalances& Balances() { return m_Balances; }
    Event<ResourceType, uint64_t>& onResourceTaken() { return m_Balances.onResourceTaken; }
    Event<ResourceType, uint64_t>& onResourceGiven() { return m_Balances.onResourceGiven; }

    uint64_t Amount(ResourceType type) const { return m_Balances.Amount(type); }
    bool HasEnough(ResourceType type, uint64_t price) const { return m_Balances.HasEnough(type, price); }
    bool HasLimit(ResourceType type) const { return m_Balances.HasLimit(type); }
    uint64_t LimitAmount(ResourceType type) const { return m_Balances.LimitAmount(type); }
    bool HasSpace(ResourceType type, uint64_t amount) const { return m_Balances.HasSpace(type, amount); }
    uint64_t Space(ResourceType type) const { return m_Balances.Space(type); }
    // int amounts of 0 or less are refused with the balance's messages.
    bool Take(ResourceType type, uint64_t amount) { return m_Balances.Take(type, amount); }
    bool Take(ResourceType type, uint32_t amount) { return m_Balances.Take(type, amount); }
    bool Take(ResourceType type, int amount) { return m_Balances.Take(type, amount); }
    bool Give(ResourceType type, uint64_t amount) { return m_Balances.Give(type, amount, IncomeValue()); }
    bool Give(ResourceType type, uint32_t amount) { return m_Balances.Give(type, amount, IncomeValue()); }
    bool Give(ResourceType type, int amount) { return m_Balances.Give(type, amount, IncomeValue()); }

    int Queue() const override { return SaveFileQueue::Load; }
    std::string SaveFileIdentifier() const override { return "__Resource_Manager"; }
    void LoadDefault() override { m_Balances.LoadDefault(startingResources, limits); }
    void LoadFromMemory(const ResourceManagerSave& save) override {
        m_Balances.LoadFromMemory(save, startingResources, limits);
    }
    ResourceManagerSave GetSaveFile() override { return m_Balances.GetSaveFile(); }

private:
    // The boss room's income value; 1 when the level has no boss room.
    static float IncomeValue();
    ResourceBalances m_Balances;
};

} // namespace mq
