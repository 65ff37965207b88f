#pragma once
#include <memory>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "game/buildings/builder.h"
#include "game/cinema/factory_building.h"
#include "game/items/item_version.h"

namespace mq {

// A film-set camera: it shoots movie discs of its own movie onto its disc pile, with a
// clapperboard that claps at every take, and films its set into a small picture that the
// projector's screen shows while its movie plays. Building it opens the next camera's site.
class ShootingCamera : public FactoryBuilding {
    MQ_COMPONENT(ShootingCamera)
public:
    static constexpr int TEXTURE_WIDTH = 630;
    static constexpr int TEXTURE_HEIGHT = 300;

    const ShootingCameraConfig* config = nullptr;
    Ref<Camera> shootingCamera; // films the set into RenderTex
    Ref<Animator> clapperboard; // "Speed" and "Clap"
    Ref<Node> cameraObject;     // the rig, shown while the projector plays this movie
    Ref<Animator> fan;          // optional; "Speed"
    Ref<Builder> nextBuildingBuilder;
    MovieType movieType = MovieType::InferiorMan;
    static void Describe(Fields<ShootingCamera>& f) {
        f.Add("Config", &ShootingCamera::config);
        DescribeFactoryBuilding(f);
        f.Add("shootingCamera", &ShootingCamera::shootingCamera)
            .Add("clapperboard", &ShootingCamera::clapperboard)
            .Add("cameraObject", &ShootingCamera::cameraObject)
            .Add("fan", &ShootingCamera::fan)
            .Add("nextBuildingBuilder", &ShootingCamera::nextBuildingBuilder)
            .Add("movieType", &ShootingCamera::movieType);
    }

    const BuildingConfig& Config() const override;
    const std::shared_ptr<RenderTexture>& RenderTex() const { return m_RenderTex; }

    // Shows or hides the rig and wipes the picture; the set is filmed only while shown, so a
    // camera whose movie is not playing costs nothing to draw.
    void TurnCamera(bool isActive);
    void ClearTexture();
    void SetDiscMovieType(Item* item);
    void SetDiscMovieTypeForStack();
    // Unlocks the next camera and opens its site.
    void UnlockNextBuilding();

    void OnStart() override;
    void OnDestroy() override;

protected:
    void LoadValues() override;
    void SetValues() override;
    void OnInteractionStart() override;
    void OnInteractionFinish() override {}
    void OnPlayerIn() override;
    void OnPlayerInteract() override;
    void OnPlayerInteractFinish() override {}
    void OnPlayerOut() override;

private:
    void ShowClapperboard(bool show);
    void Clap();

    std::shared_ptr<RenderTexture> m_RenderTex;
    Subscription m_StampSubscription;
};

} // namespace mq
