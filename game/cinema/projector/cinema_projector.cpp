/*
 * Plays discs from Storage one after another and keeps screen, cameras, sound, beam and seated
 * customers in step with them. OnTick drives it: an idle projector starts as soon as Storage holds
 * a disc, and a running one takes the next disc or shuts down when the current one's time is up.
 * Progress is kept as the start time m_ConsumptionTime, from which TimeLeft is worked out. OnBuild
 * prepares the screen material that SetScreenColor needs, and loading rebuilds the start time from
 * the saved remainder.
 */
#include "game/cinema/projector/cinema_projector.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/cinema/counter/cinema_counter.h" // the hall refers to its counter
#include "game/cinema/hall/cinema.h"
#include "game/core/pool/object_pool.h"
#include "game/level/game.h"
#include "game/presentation/indicators/target_pointer.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(CinemaProjector);

namespace {
constexpr int CAMERA_COUNT = 3;
constexpr float WATCHING_PACE = 3;

Material::Property AlbedoId() {
    // Looked up on the first call and kept for the later ones.
    static const Material::Property id = *Material::FindProperty("_Albedo");
    return id;
}
Material::Property MainTexId() {
    static const Material::Property id = *Material::FindProperty("_MainTex");
    return id;
}

const std::vector<Ref<ShootingCamera>>* LevelCameras() {
    const Game* game = Game::Instance();
    return game ? &game->ShootingCameras : nullptr;
}
} // namespace

const BuildingConfig& CinemaProjector::Config() const {
    static const CinemaProjectorConfig none{};
    return config ? static_cast<const BuildingConfig&>(*config) : none;
}

float CinemaProjector::ItemLifetime() const {
    return static_cast<const CinemaProjectorConfig&>(Config()).ItemLifetime;
}

double CinemaProjector::Now() const {
    const Scene* scene = GetScene();
    return scene ? scene->Time() : 0.0;
}

float CinemaProjector::TimeLeft() const {
    // Drops below zero once the film has overrun: with a lifetime of 30, a start at 100 and the
    // clock at 130.02, it gives -0.02. OnTick relies on that sign and amount.
    return static_cast<float>(ItemLifetime() - (Now() - m_ConsumptionTime));
}

void CinemaProjector::SetScreenColor(glm::vec4 colour, int camera) {
    // Until OnBuild has made the material there is nothing to tint, and the call does nothing.
    if (!m_ScreenMaterial) return;
    const auto* cameras = LevelCameras();
    const ShootingCamera* shown = cameras && camera >= 0 && camera < static_cast<int>(cameras->size())
                                      ? (*cameras)[camera].Get()
                                      : nullptr;
    if (!shown) Log::Error("Projector {} has no camera {} to show", saveFileIdentifier, camera);
    // An index without a camera is logged and clears the texture, but the colour is still applied.
    m_ScreenMaterial->SetTexture(MainTexId(), shown ? shown->RenderTex() : nullptr);
    m_ScreenMaterial->SetColour(AlbedoId(), colour);
}

void CinemaProjector::ChangeSceneForProjector(MovieDisc* disc) {
    // A disc without a film is given InferiorMan before its type is read; an item that is no
    // MovieDisc arrives as null and shows the same film.
    if (disc && disc->type == MovieType::None) disc->CaptureMovie(MovieType::InferiorMan);
    const MovieType film = disc ? disc->type : MovieType::InferiorMan;
    const auto* cameras = LevelCameras();
    if (!cameras) return;
    for (const Ref<ShootingCamera>& ref : *cameras) {
        ShootingCamera* camera = ref.Get();
        if (!camera) continue;
        const bool shows = camera->movieType == film;
        camera->TurnCamera(shows);
        // The screen's camera index comes from the film's number, not from this camera's place in
        // the list, so the level's cameras must stand in the order of MovieType: film number 2
        // shows the camera at index 1.
        if (shows) SetScreenColor(config ? config->TurnOnColor : glm::vec4(1), static_cast<int>(film) - 1);
    }
}

void CinemaProjector::TurnAllCameras(bool isActive) {
    if (const auto* cameras = LevelCameras())
        for (const Ref<ShootingCamera>& ref : *cameras)
            if (ShootingCamera* camera = ref.Get()) camera->TurnCamera(isActive);
}

template <class F>
void CinemaProjector::EachBuiltChair(F&& action) const {
    // Seats not yet built are passed over, and without a hall the action never runs.
    const Cinema* hall = Cinema::Instance();
    if (!hall) return;
    for (const Ref<CinemaChair>& ref : hall->Chairs)
        if (CinemaChair* chair = ref.Get(); chair && chair->IsBuilt()) action(*chair);
}

void CinemaProjector::SetMood(MoodType mood) {
    if (moodController) moodController->SetMood(mood);
}

void CinemaProjector::PointNoDiscsAt(Node* target) {
    const UIManager* ui = UIManager::Instance();
    if (TargetPointer* pointer = ui ? AsTargetPointer(ui->noMoreDiskPointer) : nullptr)
        pointer->SetTarget(target);
}

// Reached both from OnTick and from loading, so it handles only what every start shares; the
// callers choose the picture and set m_ConsumptionTime. m_State is already true when onActivate
// fires.
void CinemaProjector::OnActivate() {
    EachBuiltChair([](CinemaChair& chair) { chair.OnProjector(true); });
    m_State = true;
    if (beam) beam->SetActive(true);
    onActivate();
    SetMood(MoodType::None);
    PointNoDiscsAt(nullptr);
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(SoundType::projector, GetTransform().Position());
}

void CinemaProjector::OnDeactivate() {
    EachBuiltChair([](CinemaChair& chair) { chair.OnProjector(false); });
    // Black by default, but still bound to camera 0, because SetScreenColor wants a valid index
    // even for a dark screen.
    SetScreenColor(config ? config->TurnOffColor : glm::vec4(0, 0, 0, 1), 0);
    TurnAllCameras(false);
    if (beam) beam->SetActive(false);
    onDeactivate();
    m_State = false;
    SetMood(MoodType::NoMoreDiscs);
    PointNoDiscsAt(&GetNode());
    if (SoundManager* sound = SoundManager::Instance()) sound->RemoveLoop(SoundType::projector);
}

// The disc is read before it goes back to the pool, where it may be reused. The start time is left
// to the caller, since a first disc and a following one count from different moments.
void CinemaProjector::PlayNextDisc() {
    Item* item = Storage->PopItem();
    if (!item) return;
    ChangeSceneForProjector(dynamic_cast<MovieDisc*>(item));
    ObjectPool::ReturnInPool(*item);
}

void CinemaProjector::OnTick(float dt) {
    if (!IsBuilt() || !Storage) return;
    if (m_State) {
        // A seated customer watches three times as fast as the film runs.
        EachBuiltChair([dt](CinemaChair& chair) { chair.AdvanceCustomer(WATCHING_PACE * dt); });
        const float left = TimeLeft();
        // At exactly zero the film still runs; it ends on the first frame past its lifetime.
        if (left >= 0) return;
        if (Storage->IsEmpty()) {
            OnDeactivate();
            return;
        }
        PlayNextDisc();
        // The next disc starts where the last one ended, not at this frame.
        m_ConsumptionTime = Now() + left;
    } else if (!Storage->IsEmpty()) {
        PlayNextDisc();
        m_ConsumptionTime = Now();
        OnActivate();
    }
}

void CinemaProjector::SetValues() {
    Building::SetValues();
    // An upgrade raises how many discs fit, as the storage limit follows the projector's level.
    if (Storage) Storage->StackLimit.SetLevel(m_Level);
}

void CinemaProjector::OnBuild() {
    if (upgradeObject) upgradeObject->Load(*this, false);
    if (Game* game = Game::Instance()) game->ScaleUpgradeObjectsByStages();
    if (!m_ScreenMaterial) {
        const Material* source = screenMaterial.get();
        if (!source && screenRenderer) source = &screenRenderer->ShownMaterial();
        // The screen gets its own copy, so changing its texture and colour leaves the source
        // material alone. The guard keeps that copy if OnBuild runs again.
        m_ScreenMaterial = std::make_shared<Material>(source ? *source : Material{});
        if (screenRenderer) screenRenderer->material = m_ScreenMaterial;
    }
    SetScreenColor(config ? config->TurnOffColor : glm::vec4(0, 0, 0, 1), 0);
    // The building can be completed while a film is running, so mood, beam and sound follow the
    // current state instead of assuming idle.
    const bool playing = IsActive();
    if (moodController) {
        moodController->Load();
        moodController->SetMood(playing ? MoodType::None : MoodType::NoMoreDiscs);
    }
    if (!playing) PointNoDiscsAt(Storage ? &Storage->GetNode() : &GetNode());
    if (beam) beam->SetActive(playing);
    if (playing)
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play(SoundType::projector, GetTransform().Position());
}

bool CinemaProjector::LoadFromText(std::string_view text, std::string& error) {
    CinemaProjectorSave save;
    if (!ReadSaveRecord(text, save, error)) return false;
    LoadFromMemory(save);
    return true;
}

void CinemaProjector::LoadFromMemory(const CinemaProjectorSave& save) {
    Building::LoadFromMemory(save);
    const float lifetime = ItemLifetime();
    float left = save.TimeLeft;
    // A remainder outside the film's length is pulled to the nearest end and reported: with a
    // lifetime of 30, a saved 45 loads as 30, while -2 becomes 0 and leaves the projector idle.
    if (left < 0 || left > lifetime) {
        left = std::clamp(left, 0.0f, lifetime);
        Log::Error("Projector {}: saved time left {} is outside 0 to {}; it loads with {}",
                   saveFileIdentifier, save.TimeLeft, lifetime, left);
    }
    if (left <= 0) return; // idle, as in a new game
    // Inverts TimeLeft: with lifetime 30, 12 left and the clock at 5, the start becomes -13, and
    // 30 - (5 + 13) gives 12 again. A negative start is therefore normal.
    m_ConsumptionTime = Now() - lifetime + left;
    // Only the remaining time is restored here, not the film, so the picture comes from a camera
    // drawn at random.
    const int camera = GetScene() ? GetScene()->GetRandom().Range(0, CAMERA_COUNT) : 0;
    if (const auto* cameras = LevelCameras(); cameras && camera < static_cast<int>(cameras->size()))
        if (ShootingCamera* shown = (*cameras)[camera].Get()) shown->TurnCamera(true);
    SetScreenColor(config ? config->TurnOnColor : glm::vec4(1), camera);
    OnActivate();
}

CinemaProjectorSave CinemaProjector::GetProjectorSave() {
    CinemaProjectorSave save;
    static_cast<BuildingSave&>(save) = GetSaveFile();
    // After the last disc TimeLeft keeps falling below zero; the floor stores 0, which loads as
    // idle.
    save.TimeLeft = std::max(TimeLeft(), 0.0f);
    return save;
}

void CinemaProjector::OnDestroy() {
    if (moodController) moodController->Release();
    // Takes the material off the renderer only if it is still this projector's copy, so one set by
    // other code stays.
    if (screenRenderer && screenRenderer->material == m_ScreenMaterial) screenRenderer->material = nullptr;
    m_ScreenMaterial.reset();
}

} // namespace mq
