#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/event.h"
#include "game/buildings/building.h"
#include "game/buildings/upgrade_object.h"
#include "game/characters/customer/mood_controller.h"
#include "game/cinema/projector/cinema_projector_config.h"
#include "game/cinema/projector/cinema_projector_save.h"
#include "game/items/movie_disc.h"
#include "game/items/stack/storage_stack.h"

namespace mq {

// Plays the films: each disc brought to its storage plays for ItemLifetime seconds, one after
// another without a gap. While it plays the beam is on, the screen shows the live picture of the
// film-set camera that shot the playing disc and the seated customers watch; when the storage
// runs dry the screen goes dark, the cameras stop filming and its bubble asks for discs.
class CinemaProjector : public Building {
    MQ_COMPONENT(CinemaProjector)
public:
    const CinemaProjectorConfig* config = nullptr;
    Ref<StorageStack> Storage;
    Ref<UpgradeObject> upgradeObject;
    std::shared_ptr<Material> screenMaterial; // the template of the screen's own copy
    Ref<MeshRenderer> screenRenderer;
    Ref<MoodController> moodController; // says so when the discs have run out
    Ref<Node> beam;
    static void Describe(Fields<CinemaProjector>& f) {
        f.Add("Config", &CinemaProjector::config);
        DescribeBuilding(f);
        f.Add("Storage", &CinemaProjector::Storage)
            .Add("upgradeObject", &CinemaProjector::upgradeObject)
            .Add("screenMaterial", &CinemaProjector::screenMaterial)
            .Add("screenRenderer", &CinemaProjector::screenRenderer)
            .Add("moodController", &CinemaProjector::moodController)
            .Add("beam", &CinemaProjector::beam);
    }

    Event<> onActivate;
    Event<> onDeactivate;

    const BuildingConfig& Config() const override;
    bool StartBuilt() const override { return true; }
    float ItemLifetime() const;

    // Seconds of the current disc still to play; negative once it has run out.
    float TimeLeft() const;
    bool IsActive() const { return TimeLeft() >= 0; }
    bool IsPlaying() const { return m_State; }
    // The screen's own material; null until the projector is built.
    const Material* ScreenMaterial() const { return m_ScreenMaterial.get(); }

    // The screen shows the picture of the level's camera at index `camera`, tinted `colour`.
    void SetScreenColor(glm::vec4 colour, int camera);
    // Switches on the camera that shot the disc's film (a blank disc counts as the first film)
    // and shows its picture; every other camera is switched off.
    void ChangeSceneForProjector(MovieDisc* disc);
    void OnActivate();
    void OnDeactivate();

    void OnTick(float dt) override;
    void OnDestroy() override;

    // After the piles and the buildings, so the storage is filled when the projector loads.
    int Queue() const override { return SaveFileQueue::Run + 2; }
    const std::type_info& FileType() const override { return typeid(CinemaProjectorSave); }
    bool LoadFromText(std::string_view text, std::string& error) override;
    std::string SaveToText() override { return WriteSaveRecord(GetProjectorSave()); }
    // The building's load, then the disc that was playing goes on for the seconds it had left
    // (on a camera chosen at random: the record does not keep the film).
    using Building::LoadFromMemory;
    void LoadFromMemory(const CinemaProjectorSave& save);
    CinemaProjectorSave GetProjectorSave();

protected:
    void SetValues() override;
    void OnBuild() override;

private:
    double Now() const;
    // Takes the top disc off the storage, shows its film and lets it go back to its pool.
    void PlayNextDisc();
    void TurnAllCameras(bool isActive);
    // Every built seat of the hall; unbuilt ones hold nobody.
    template <class F>
    void EachBuiltChair(F&& action) const;
    void SetMood(MoodType mood);
    // Aims the interface's no-more-discs pointer; null switches it off.
    void PointNoDiscsAt(Node* target);

    double m_ConsumptionTime = -100; // when the current disc started, as if it had played on
    bool m_State = false;
    std::shared_ptr<Material> m_ScreenMaterial;
};

} // namespace mq
