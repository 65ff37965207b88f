#pragma once
#include <string>
#include <typeinfo>

#include "engine/effects/particle_emitter.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/characters/character_animator.h"
#include "game/characters/character_config.h"
#include "game/characters/character_save.h"
#include "game/core/pool/pooled_object.h"
#include "game/core/save/saved_object.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/inventory/carrier.h"

namespace mq {

class MovementController;
struct UpgradeInfo;

// The common base of every walking figure (the player, workers, customers): its tuning record,
// its animation driver, what it carries, how it moves, and the small position record its owner
// saves for it. Characters are pooled: spawned from templates, returned instead of destroyed.
//
// A character is never saved on its own (queue -1, no identifier): the level root saves the
// player and the workers inside its record, the hall its customers.
class Character : public PooledObject, public ISavedObject, public ICarrier {
public:
    Ref<CharacterAnimator> Animator; // on a child object
    Ref<Node> ResourcePoint;         // where things flying at this character land
    Ref<BaseInventory> Inventory;
    Ref<ParticleEmitter> UpgradeParticleSystem;

    template <class Self>
    static void DescribeCharacter(Fields<Self>& f) {
        f.Add("Animator", &Character::Animator)
            .Add("ResourcePoint", &Character::ResourcePoint)
            .Add("Inventory", &Character::Inventory)
            .Add("UpgradeParticleSystem", &Character::UpgradeParticleSystem);
    }

    // The MovementController on the character's own object, found on creation.
    MovementController* Controller() const { return m_Controller.Get(); }
    // Raised with the character when it goes back to its pool.
    Event<Character&> onKilled;

    // The tuning record of the template; the defaults when the template has none.
    virtual const CharacterConfig& Settings() const = 0;
    // Walking speed in units per second, and how many items it carries, as upgrade values whose
    // `value` is in force; null when the manager that owns them is missing.
    virtual UpgradeInfo* Speed() const = 0;
    UpgradeInfo* Capacity() const override = 0;
    bool IsPlayer() const override { return false; }
    // The inventories switch the carry pose when a pile starts and when it empties.
    void ToggleCarry(bool carrying, Node* left, Node* right) override;

    void PlayUpgradeParticles();

    void OnPoolSpawn() override;
    // Switches the character off, raises onKilled once and drops every subscriber.
    void OnPoolReturn() override;

    // Saving, by the owner. Fixed for every character: queue -1 and no identifier.
    int Queue() const final { return SaveFileQueue::Skip; }
    std::string SaveFileIdentifier() const final { return {}; }
    const std::type_info& FileType() const override { return typeid(CharacterSave); }
    // The inventory's defaults.
    void LoadDefault() override;
    // Puts the character where the record says; an incomplete record leaves it where it is.
    void LoadFromMemory(const CharacterSave& save);
    CharacterSave GetSaveFile() const;
    bool LoadFromText(std::string_view text, std::string& error) override;
    std::string SaveToText() override { return WriteSaveRecord(GetSaveFile()); }

    // Creation: finds the controller and keeps the navigation agent off until the first frame.
    void OnCreate() override;
    // The first frame: the agent on, and the controller given the character's turn and speed.
    void OnStart() override;

private:
    Ref<MovementController> m_Controller;
};

} // namespace mq
