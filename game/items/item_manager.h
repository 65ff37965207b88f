#pragma once
#include <memory>
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "game/core/singleton.h"
#include "game/items/item.h"

namespace mq {

// The level's registry from item kind to item template, and the pulsing rim glow that makes
// trash stand out. The glow lives on the material all trash items share: while the manager
// is on, the rim colour's alpha swings between 1 and 0; when it is switched off or destroyed
// the rim is left opaque white.
class ItemManager : public Singleton<ItemManager> {
    MQ_COMPONENT(ItemManager)
public:
    static constexpr float RIM_FADE_TIME = 0.4f;

    std::vector<Ref<Item>> items; // by the number of ItemVersion; element 0 (None) unused

    static void Describe(Fields<ItemManager>& f) { f.Add("items", &ItemManager::items); }

    // The template of a kind: items[version]. Null, with an error, when none is registered.
    Item* GetItemTemplate(mq::ItemVersion version) const;

    // The shared trash material. Unless set in code, it is the rim-glowing material of the
    // Trash template's renderer, found on the first frame.
    const std::shared_ptr<Material>& TrashRimMaterial() const { return m_TrashRimMaterial; }
    void SetTrashRimMaterial(std::shared_ptr<Material> material);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Material> FindTrashMaterial() const;
    void StartGlow();
    void StopGlow();

    std::shared_ptr<Material> m_TrashRimMaterial;
    Tween m_Glow;
};

} // namespace mq
