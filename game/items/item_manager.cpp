/*
 * Looks item templates up by kind and runs an endless alpha tween on the rim colour of one shared
 * material. OnStart chooses the material, then the enable, disable and destroy callbacks start and
 * stop the glow. m_Glow doubles as the running flag, so a second start makes no second tween.
 */
#include "game/items/item_manager.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(ItemManager);

namespace {
constexpr glm::vec4 OPAQUE_WHITE{1, 1, 1, 1};

Material::Property RimProperty() {
    static const Material::Property rim = *Material::FindProperty("_RimColor");
    return rim;
}
} // namespace

Item* ItemManager::GetItemTemplate(mq::ItemVersion version) const {
    const auto index = static_cast<size_t>(version);
    // The cast turns a negative number into a huge index, so the size test covers both ends of the
    // range.
    if (version != mq::ItemVersion::None && index < items.size())
        if (Item* found = items[index].Get()) return found;
    Log::Error("There is no item template for item kind {} ({})", EnumName(version),
               static_cast<int>(version));
    return nullptr;
}

void ItemManager::SetTrashRimMaterial(std::shared_ptr<Material> material) {
    // The old material gets its opaque rim back before it is let go, and a call while the glow is
    // off starts nothing.
    const bool glowing = static_cast<bool>(m_Glow);
    StopGlow();
    m_TrashRimMaterial = std::move(material);
    if (glowing) StartGlow();
}

std::shared_ptr<Material> ItemManager::FindTrashMaterial() const {
    const auto index = static_cast<size_t>(mq::ItemVersion::Trash);
    Item* trash = index < items.size() ? items[index].Get() : nullptr;
    if (trash) {
        std::vector<MeshRenderer*> renderers;
        trash->GetNode().GetComponentsInChildren(renderers, true);
        for (MeshRenderer* r : renderers)
            if (r->material && r->material->rimStrength > 0) return r->material;
    }
    Log::Warning("The trash template has no renderer with a rim glow; trash will not pulse");
    return nullptr;
}

void ItemManager::OnStart() {
    if (!m_TrashRimMaterial) m_TrashRimMaterial = FindTrashMaterial();
    StartGlow();
}

void ItemManager::OnEnable() {
    if (HasStarted()) StartGlow(); // switched on again after a pause
}

void ItemManager::OnDisable() {
    StopGlow();
}

void ItemManager::OnDestroy() {
    StopGlow();
}

void ItemManager::StartGlow() {
    Material* material = m_TrashRimMaterial.get();
    if (!material || m_Glow) return;
    material->SetColour(RimProperty(), OPAQUE_WHITE);
    // The callbacks hold a bare pointer that m_TrashRimMaterial keeps alive, so the tween must be
    // killed before that member changes.
    m_Glow = GetScene()->Service<TweenSystem>().Alpha(
        material, [material] { return *material->GetColour(RimProperty()); },
        [material](glm::vec4 c) { material->SetColour(RimProperty(), c); }, 0.0f, RIM_FADE_TIME);
    m_Glow.SetLoops(-1, LoopMode::Yoyo);
}

void ItemManager::StopGlow() {
    m_Glow.Kill();
    m_Glow = Tween();
    // The tween can be stopped at any alpha, so the rim is made opaque by hand.
    if (m_TrashRimMaterial) m_TrashRimMaterial->SetColour(RimProperty(), OPAQUE_WHITE);
}

} // namespace mq
