/*
 * Ties the character to the stick, its inventory and two screen elements. Spawning from the pool
 * subscribes to the events and moves the elements to the marker layer, and returning to it undoes
 * both. Stick events go to the movement controller and stamp m_LastMoveTime, which IsMoving
 * compares with the scene time. Saving and loading combine the base character's record with that
 * of the carried pile.
 */
#include "game/characters/player/player.h"

#include "engine/core/log.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/characters/marker_layer.h"
#include "game/characters/movement/joystick.h"
#include "game/characters/movement/movement_controller.h"
#include "game/characters/player/interaction_display.h"
#include "game/items/inventory/base_inventory.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Player);

const CharacterConfig& Player::Settings() const {
    // Static, because the function returns a reference that has to outlive the call.
    static const PlayerConfig defaults;
    return Config ? *Config : defaults;
}

float Player::StoppingTime() const {
    static const PlayerConfig defaults;
    return (Config ? *Config : defaults).StoppingTime;
}

UpgradeInfo* Player::Speed() const {
    BossRoom* room = m_BossRoom.Get();
    return room ? &room->PlayerSpeed : nullptr;
}

UpgradeInfo* Player::Capacity() const {
    BossRoom* room = m_BossRoom.Get();
    return room ? &room->PlayerCapacity : nullptr;
}

void Player::OnCreate() {
    // Set before the base call, so that Speed and Capacity can already reach the room during it.
    m_BossRoom = BossRoom::Instance();
    if (!Config)
        Log::Error("Player {} has no Config; using the default turn and stopping times", GetNode().Name());
    Character::OnCreate();
}

bool Player::IsMoving() const {
    const MovementController* controller = Controller();
    if (controller && controller->MovingOnTarget()) return true;
    // With a StoppingTime of 0.5, a last event at 10.0 counts as moving up to and including 10.5.
    // The initial -100 lets a player that was never steered count as standing from the start.
    return GetScene()->Time() - m_LastMoveTime <= StoppingTime();
}

void Player::OnJoystick(glm::vec3 direction, float size) {
    if (MovementController* controller = Controller()) controller->Move(direction, size);
    // Stamped even without a controller and for a size of 0, since a held stick counts as moving
    // by itself.
    m_LastMoveTime = GetScene()->Time();
}

void Player::OnJoystickUp(glm::vec3 direction) {
    if (MovementController* controller = Controller()) controller->Move(direction, 0);
}

void Player::OnInventoryChanged() {
    const BaseInventory* inventory = Inventory.Get();
    // Without an inventory the marker is hidden.
    if (CanvasConnection* marker = maxVisual.Get())
        marker->GetNode().SetActive(inventory && !inventory->HasSpace());
}

bool Player::IsMaxVisualShown() const {
    const CanvasConnection* marker = maxVisual.Get();
    return marker && marker->GetNode().IsActiveSelf();
}

glm::vec3 Player::ConnectedPoint() const {
    const Node* point = maxPoint.Get();
    return point ? point->GetTransform().Position() : GetTransform().Position();
}

void Player::OnPoolSpawn() {
    Character::OnPoolSpawn();
    // Drops subscriptions left from an earlier spawn, so two spawns in a row do not handle each
    // event twice.
    StopListening();
    if (Joystick* joystick = Joystick::Instance()) {
        m_JoystickMoved = joystick->onJoystick.Subscribe(
            [this](glm::vec3 direction, float size) { OnJoystick(direction, size); });
        m_JoystickReleased =
            joystick->onJoystickUp.Subscribe([this](glm::vec3 direction) { OnJoystickUp(direction); });
    }
    if (BaseInventory* inventory = Inventory.Get())
        m_InventoryChanged = inventory->OnChange.Subscribe([this] { OnInventoryChanged(); });
    AttachScreenElements();
    // Starts hidden and empty. Turn returns early when hiding, so the split size 2 and the null
    // target are not used.
    if (mq::InteractionDisplay* display = InteractionDisplay.Get()) display->Turn(false, 0, 2, nullptr);
}

void Player::OnPoolReturn() {
    Character::OnPoolReturn();
    StopListening();
    DetachScreenElements();
}

void Player::AttachScreenElements() {
    UIManager* ui = UIManager::Instance();
    Node* layer = MarkerLayer();
    if (CanvasConnection* marker = maxVisual.Get()) {
        // Without a marker layer the marker stays under its current parent, neither connected nor
        // registered with the interface.
        if (layer) {
            marker->GetNode().SetParent(layer, false);
            marker->GetTransform().SetLocalScale(1);
            ui->PlayerMaxVisual = marker;
            marker->Connect(*this);
        }
    }
    if (mq::InteractionDisplay* display = InteractionDisplay.Get()) {
        if (layer) display->GetNode().SetParent(layer, false);
        display->GetTransform().SetLocalScale(1);
    }
}

void Player::DetachScreenElements() {
    if (CanvasConnection* marker = maxVisual.Get()) {
        // The connection is released before the marker goes back under the player, where it no
        // longer has to float.
        marker->Disconnect();
        marker->GetNode().SetParent(&GetNode(), false);
        marker->GetTransform().SetLocalScale(1);
        // Cleared only while it still points at this marker, so a marker registered later by
        // another player is kept.
        if (UIManager* ui = UIManager::Instance(); ui && ui->PlayerMaxVisual == marker)
            ui->PlayerMaxVisual = nullptr;
    }
    if (mq::InteractionDisplay* display = InteractionDisplay.Get()) {
        display->GetNode().SetParent(&GetNode(), false);
        display->GetTransform().SetLocalScale(1);
    }
}

void Player::StopListening() {
    m_JoystickMoved.Reset();
    m_JoystickReleased.Reset();
    m_InventoryChanged.Reset();
}

namespace {
// The player's pile keeps its record in the player's; any other kind of inventory has none.
SavedInventory<InventorySave>* CarriedPile(BaseInventory* inventory) {
    // Gives null for a null inventory as well as for another kind, so callers need just one check.
    return dynamic_cast<SavedInventory<InventorySave>*>(inventory);
}
} // namespace

void Player::LoadFromMemory(const PlayerSave& save) {
    Character::LoadFromMemory(save);
    // For another kind of inventory the saved contents are skipped, while the character's own part
    // is still loaded.
    if (SavedInventory<InventorySave>* pile = CarriedPile(Inventory.Get()))
        pile->LoadFromMemory(save.InventorySave);
}

PlayerSave Player::GetPlayerSave() const {
    PlayerSave save;
    // Assigning through the base reference fills just the inherited part. InventorySave keeps its
    // default unless a pile is found below.
    static_cast<CharacterSave&>(save) = GetSaveFile();
    if (SavedInventory<InventorySave>* pile = CarriedPile(Inventory.Get()))
        save.InventorySave = pile->GetSaveFile();
    return save;
}

bool Player::LoadFromText(std::string_view text, std::string& error) {
    PlayerSave save;
    // The text is read into a local record first, so a failed read leaves the player unchanged.
    if (!ReadSaveRecord(text, save, error)) return false;
    LoadFromMemory(save);
    return true;
}

} // namespace mq
