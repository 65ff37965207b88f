/*
 * Adds filming, disc stamping and the clapperboard to a factory building. LoadValues creates the
 * picture and points the camera at it, and TurnCamera later switches rig and filming together.
 * OnStart stamps the discs already on the pile, then subscribes so that new ones are stamped as
 * they are created. The interaction hooks show the clapperboard and clap only while the pile has
 * space.
 */
#include "game/cinema/shooting_camera.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/items/movie_disc.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShootingCamera);

namespace {
constexpr float NEXT_SITE_APPEAR_TIME = 1.0f;
const glm::vec4 WHITE{1, 1, 1, 1};

int SpeedId() {
    static const int id = Animator::ParameterId("Speed");
    return id;
}
int ClapId() {
    static const int id = Animator::ParameterId("Clap");
    return id;
}
} // namespace

const BuildingConfig& ShootingCamera::Config() const {
    static const ShootingCameraConfig none{};
    return config ? static_cast<const BuildingConfig&>(*config) : none;
}

void ShootingCamera::TurnCamera(bool isActive) {
    if (cameraObject) cameraObject->SetActive(isActive);
    if (shootingCamera) shootingCamera->SetEnabled(isActive);
    ClearTexture();
}

void ShootingCamera::ClearTexture() {
    if (m_RenderTex) m_RenderTex->Clear(WHITE);
}

void ShootingCamera::SetDiscMovieType(Item* item) {
    // The cast gives null for a null item or one that is not a disc, so either is passed over.
    if (auto* disc = dynamic_cast<MovieDisc*>(item)) disc->CaptureMovie(movieType);
}

void ShootingCamera::SetDiscMovieTypeForStack() {
    if (!Factory) return;
    Factory->Each([this](Item& item) { SetDiscMovieType(&item); });
}

void ShootingCamera::UnlockNextBuilding() {
    Builder* site = nextBuildingBuilder.Get();
    if (!site) return;
    // The prerequisite is marked as met before the site is loaded below, so the load already finds
    // it set.
    if (Building* next = site->building.Get()) next->prerequisiteIsBuilt = true;
    if (site->GetNode().ChildCount() > 0 && GetScene())
        GetScene()->Service<TweenSystem>().Scale(*site->GetNode().Child(0), 1.0f, NEXT_SITE_APPEAR_TIME);
    site->Load(false);
}

void ShootingCamera::LoadValues() {
    FactoryBuilding::LoadValues();
    // Created once and kept when values are loaded again, so holders of RenderTex go on sharing
    // the same picture.
    if (!m_RenderTex) m_RenderTex = RenderTexture::Create(TEXTURE_WIDTH, TEXTURE_HEIGHT);
    if (shootingCamera) {
        shootingCamera->SetTarget(m_RenderTex);
        // Filming waits until the projector shows this camera's movie.
        shootingCamera->SetEnabled(cameraObject && cameraObject->IsActiveSelf());
    }
    ClearTexture();
}

void ShootingCamera::SetValues() {
    FactoryBuilding::SetValues();
    const float delay = m_Level < 2 ? PlayerInteractionDelay() : InteractionDelay();
    // Speed is the inverse of the delay, so 0.5 plays the clip at 2 and a delay of 2 plays it at
    // 0.5. A zero delay would divide by zero and leaves the speed alone.
    if (clapperboard && delay > 0) clapperboard->SetFloat(SpeedId(), 1.0f / delay);
}

void ShootingCamera::OnStart() {
    if (fan && config) fan->SetFloat(SpeedId(), config->FanSpeed);
    SetDiscMovieTypeForStack();
    if (!m_StampSubscription)
        m_StampSubscription = OnCreateItem.Subscribe([this](Item* item) { SetDiscMovieType(item); });
    // Covers a camera that is already built when the scene starts.
    if (IsBuilt()) UnlockNextBuilding();
}

void ShootingCamera::OnDestroy() {
    FactoryBuilding::OnDestroy();
    if (shootingCamera) shootingCamera->SetTarget(nullptr);
    m_RenderTex.reset();
}

void ShootingCamera::ShowClapperboard(bool show) {
    if (clapperboard) clapperboard->GetNode().SetActive(show);
}

void ShootingCamera::Clap() {
    if (clapperboard) clapperboard->SetTrigger(ClapId());
}

void ShootingCamera::OnInteractionStart() {
    const bool space = Factory && Factory->HasSpace();
    // A full pile hides the clapperboard here, whereas OnPlayerIn shows it whatever the space.
    ShowClapperboard(space);
    if (space) Clap();
    if (space && Staff()) Staff()->Interact();
}

void ShootingCamera::OnPlayerIn() {
    ShowClapperboard(true);
}

void ShootingCamera::OnPlayerInteract() {
    if (Factory && Factory->HasSpace()) Clap();
}

void ShootingCamera::OnPlayerOut() {
    ShowClapperboard(false);
}

} // namespace mq
