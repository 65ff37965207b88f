/*
 * Carries the walking figures through their life. Creation finds the movement controller and holds
 * its navigation agent off, and the first frame switches the agent on and passes on the tuning.
 * The pool switches the object on and off between lives, while the saving methods turn position
 * and rotation into a record for the owner and back.
 */
#include "game/characters/character.h"

#include "engine/core/log.h"
#include "engine/effects/particle_emitter.h"
#include "engine/nav/nav_agent.h"
#include "game/characters/character_animator.h"
#include "game/characters/movement/movement_controller.h"
#include "game/items/inventory/base_inventory.h"

namespace mq {

void Character::OnCreate() {
    m_Controller = GetComponent<MovementController>();
    if (!m_Controller) {
        Log::Error("Character {} has no MovementController on its object", GetNode().Name());
        return;
    }
    if (NavAgent* agent = m_Controller->GetAgent()) agent->SetEnabled(false);
}

void Character::OnStart() {
    MovementController* controller = m_Controller.Get();
    // OnCreate has already logged the missing controller; such a character gets no tuning.
    if (!controller) return;
    if (NavAgent* agent = controller->GetAgent()) agent->SetEnabled(true);
    const CharacterConfig& config = Settings();
    controller->SetStats(*this, config.TurnSpeed, config.Acceleration, config.Deceleration);
}

void Character::ToggleCarry(bool carrying, Node* left, Node* right) {
    if (CharacterAnimator* animator = Animator.Get()) animator->ToggleCarry(carrying, left, right);
}

void Character::PlayUpgradeParticles() {
    if (ParticleEmitter* particles = UpgradeParticleSystem.Get()) particles->Play();
}

void Character::OnPoolSpawn() {
    GetNode().SetActive(true);
}

void Character::OnPoolReturn() {
    GetNode().SetActive(false);
    // Subscribers are told once the character is already inactive, and dropped only afterwards, so
    // its next life from the pool does not notify listeners of this one.
    onKilled.Raise(*this);
    onKilled.Clear();
}

void Character::LoadDefault() {
    if (BaseInventory* inventory = Inventory.Get()) inventory->LoadDefault();
}

void Character::LoadFromMemory(const CharacterSave& save) {
    // A record short of its six numbers is refused whole, so a position is not applied without its
    // rotation.
    if (!save.IsComplete()) {
        Log::Error("The saved place of {} has {} numbers instead of 6; it stays where it is",
                   GetNode().Name(), save.Data.size());
        return;
    }
    GetTransform().SetPositionAndRotation(save.Position(), EulerToQuat(save.Euler()));
}

CharacterSave Character::GetSaveFile() const {
    CharacterSave save;
    save.SetData(GetTransform().Position(), GetTransform().EulerAngles());
    return save;
}

bool Character::LoadFromText(std::string_view text, std::string& error) {
    CharacterSave save;
    if (!ReadSaveRecord(text, save, error)) return false;
    // The result says whether the text could be read: a readable but incomplete record leaves the
    // character in place and still returns true.
    LoadFromMemory(save);
    return true;
}

} // namespace mq
