/*
 * Packs discs from the input pile into the box and turns each full box into an item on the output
 * pile. PlayerLoop and InteractionLoop both go through PackageProduct, which ends in SendProduct;
 * once the box is full, that sets m_Closing and schedules CompleteBox. The box then raises
 * onBoxClosed, and OnBoxClosed clears m_Closing, spawns the item and times the next ResetBox.
 * m_Closing therefore bars packing from the moment the box fills until it has been emptied.
 */
#include "game/cinema/shipping/shipping_counter.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/core/pool/object_pool.h"
#include "game/presentation/sound/haptic_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShippingCounter);

const BuildingConfig& ShippingCounter::Config() const {
    // The fallback is static because a reference to it is returned.
    static const ShippingCounterConfig none{};
    return config ? static_cast<const BuildingConfig&>(*config) : none;
}

float ShippingCounter::NormalizedProgress() const {
    if (!shippingBox) return 0;
    const int limit = shippingBox->StackLimit.Value();
    return limit > 0 ? static_cast<float>(shippingBox->ItemCount()) / static_cast<float>(limit) : 0.0f;
}

bool ShippingCounter::CanPack() const {
    // A box can only be packed while there is room for it on the output pile.
    return shippingBox && shippingBox->ReadyToStack() && shippingBox->HasSpace() && HasDiscs() &&
           OutputHasRoom() && !m_Closing;
}

// The result is SendProduct's, so the disc that fills the box is packed and still gives false:
// with a limit of 4, discs one to three return true and the fourth returns false.
bool ShippingCounter::PackageProduct(Player* player) {
    if (!CanPack()) return false;
    Item* disc = InputStack->PopItem();
    if (!disc) return false;
    shippingBox->PushItem(*disc);
    GetScene()
        ->Service<TweenSystem>()
        .Scale(disc->GetNode(), inBoxScale, DISC_SHRINK_TIME)
        .SetEase(Ease::Linear);
    if (player)
        if (HapticManager* haptics = HapticManager::Instance()) haptics->CallHaptic(false);
    return SendProduct(player);
}

Player* ShippingCounter::StandingPlayer() const {
    if (!trigger) return nullptr;
    for (Player* p : trigger->Objects)
        if (!p->IsMoving()) return p;
    return nullptr;
}

bool ShippingCounter::SendProduct(Player* player) {
    if (!shippingBox || shippingBox->HasSpace()) return true;
    if (m_Closing) return false;
    // Set before the delay starts, so another call while the box waits or closes cannot schedule a
    // second closing.
    m_Closing = true;
    if (StandingPlayer())
        for (Player* p : trigger->Objects)
            if (mq::InteractionDisplay* display = p->InteractionDisplay.Get())
                display->Turn(false, 0, 1, p->InteractionTarget.Get());
    Ref<ShippingCounter> self = this;
    Ref<Player> by = player;
    GetScene()->Invoke(
        BOX_CLOSE_DELAY,
        [self, by] {
            ShippingCounter* counter = self.Get();
            if (!counter || !counter->shippingBox) return;
            counter->shippingBox->CompleteBox().OnComplete([self] {
                // Cleared only after the flaps have shut, which lets PlayerLoop turn the display
                // on afresh for the next box.
                if (ShippingCounter* done = self.Get()) done->m_IsInteracting = false;
            });
            if (Worker* staff = counter->Staff(); staff && staff->IsOn())
                staff->Interact();
            else if (Player* p = by.Get(); p && p->Animator)
                p->Animator->DoInteractionAnim();
        },
        true);
    return false;
}

// Moving the box after Set is early enough, because OpenBox reads its position only when the pop
// has finished.
void ShippingCounter::ResetBox() {
    if (!shippingBox) return;
    shippingBox->Set();
    if (packagingPosition)
        shippingBox->GetTransform().SetPosition(packagingPosition->GetTransform().Position());
}

void ShippingCounter::OnInputChange() {
    if (moodController) moodController->SetMood(HasDiscs() ? MoodType::None : MoodType::NoMoreDiscs);
}

void ShippingCounter::OnBoxClosed() {
    m_Closing = false;
    Ref<ShippingCounter> self = this;
    const float pause = config ? config->BoxRespawnTime : 1.0f;
    // At most one respawn stays pending. It is scheduled before the template check, so a missing
    // template costs the packed box but the counter still gets a fresh one.
    m_Respawn.Kill();
    m_Respawn = GetScene()->Invoke(pause, [self] {
        if (ShippingCounter* counter = self.Get()) counter->ResetBox();
    });
    const Item* box = config ? config->boxTemplate.Get() : nullptr;
    if (!box) {
        Log::Error("ShippingCounter {} has no box template; the packed box is lost", saveFileIdentifier);
        return;
    }
    const Transform& at = shippingBox->GetTransform();
    Item* made = ObjectPool::SpawnObject<Item>(*box, at.Position(), at.Rotation(), &GetNode());
    if (made && OutputStack) OutputStack->PushItem(*made);
}

void ShippingCounter::LoadValues() {
    WorkerBuilding::LoadValues();
    // A copy of its own, since SetValues changes its level and the config is shared and const.
    if (config) m_PackagingTime = config->PackagingTime.Clone();
    // Discs already in the box never go through the shrinking tween in PackageProduct, so they get
    // their final size here.
    if (shippingBox) shippingBox->Each([this](Item& disc) { disc.GetTransform().SetLocalScale(inBoxScale); });
}

void ShippingCounter::SetValues() {
    WorkerBuilding::SetValues();
    if (InputStack) InputStack->StackLimit.SetLevel(m_Level);
    if (CashStack) CashStack->StackLimit.SetLevel(m_Level);
    m_PackagingTime.SetLevel(m_Level);
}

void ShippingCounter::OnBuild() {
    WorkerBuilding::OnBuild();
    ResetBox();
    if (shippingBox && !m_BoxClosed)
        m_BoxClosed = shippingBox->onBoxClosed.Subscribe([this] { OnBoxClosed(); });
    if (InputStack && !m_InputChanged)
        m_InputChanged = InputStack->onStackChange.Subscribe([this] { OnInputChange(); });
    if (moodController) moodController->Load();
    // Sets the bubble for the pile as it stands now, without waiting for its first change.
    OnInputChange();
}

void ShippingCounter::OnStart() {
    if (submitter) submitter->ActivateTask();
}

void ShippingCounter::LoadFromMemory(const BuildingSave& save) {
    WorkerBuilding::LoadFromMemory(save);
    // CanPack refuses a box without space, so one restored full would never reach SendProduct
    // through packing and the counter would stall.
    SendProduct(nullptr);
}

Routine ShippingCounter::PlayerLoop() {
    while (true) {
        if (m_Level >= 2) co_return;
        Player* standing = StandingPlayer();
        if (!standing || !HasDiscs() || !shippingBox || !shippingBox->ReadyToStack()) {
            co_await WaitSeconds{PLAYER_LOOP_TIME};
            continue;
        }
        // Turns the display on once per box, with one segment per disc it can hold; the flag keeps
        // later discs from restarting it.
        if (!m_IsInteracting) {
            const int segments = shippingBox->StackLimit.Value();
            for (Player* p : trigger->Objects)
                if (mq::InteractionDisplay* display = p->InteractionDisplay.Get())
                    display->Turn(true, 0, segments, p->InteractionTarget.Get());
            m_IsInteracting = true;
        }
        PackageProduct(trigger->Objects.front());
        co_await WaitSeconds{PackagingTime()};
        co_await WaitSeconds{PLAYER_LOOP_TIME};
    }
}

Routine ShippingCounter::InteractionLoop() {
    while (true) {
        // A disc that leaves room costs PackagingTime plus InteractionDelay; after a false result
        // only InteractionDelay passes before the next try.
        if (PackageProduct(nullptr)) co_await WaitSeconds{PackagingTime()};
        co_await WaitSeconds{InteractionDelay()};
    }
}

} // namespace mq
