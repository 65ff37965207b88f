#pragma once
#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "game/characters/character.h"
#include "game/characters/player/interaction_display.h"
#include "game/characters/player/player_save.h"
#include "game/presentation/indicators/canvas_connection.h"

namespace mq {

class BossRoom;
class Joystick;

// The character the user steers. It walks by the joystick's events, tells stations whether it
// has stopped (most of them serve only a player standing still), shows the inventory-full
// marker while its pile has no room left, and owns the progress display stations fill while
// they serve it. Its speed and capacity are the boss room's.
//
// The marker and the display are screen elements on its template. While the player is out of
// its pool they sit under the interface's marker layer (UIManager.VisualParent), where they
// float over the player; the marker is the interface's PlayerMaxVisual meanwhile.
class Player : public Character, public ICanvasConnection {
    MQ_COMPONENT(Player)
public:
    const PlayerConfig* Config = nullptr;
    Ref<Node> maxPoint;          // where the inventory-full marker floats
    Ref<Node> InteractionTarget; // where the progress display floats
    Ref<mq::InteractionDisplay> InteractionDisplay;
    Ref<CanvasConnection> maxVisual; // the inventory-full marker, shown while the pile is full
    static void Describe(Fields<Player>& f) {
        DescribeCharacter(f);
        f.Add("Config", &Player::Config)
            .Add("maxPoint", &Player::maxPoint)
            .Add("InteractionTarget", &Player::InteractionTarget)
            .Add("InteractionDisplay", &Player::InteractionDisplay)
            .Add("maxVisual", &Player::maxVisual);
    }

    static constexpr const char* POOLING_NAME = "__Player";
    std::string PoolingName() const override { return POOLING_NAME; }

    const CharacterConfig& Settings() const override;
    float StoppingTime() const;
    UpgradeInfo* Speed() const override;
    UpgradeInfo* Capacity() const override;
    bool IsPlayer() const override { return true; }

    // While walking to a target, and for StoppingTime seconds after the last steering event.
    bool IsMoving() const;
    double LastMoveTime() const { return m_LastMoveTime; }
    // The stick held (its dead zone included): steer, and count as moving.
    void OnJoystick(glm::vec3 direction, float size);
    // The stick let go: slow down facing the last way; the stopping window is not renewed.
    void OnJoystickUp(glm::vec3 direction);
    // The inventory-full marker shows exactly while the inventory has no space left.
    void OnInventoryChanged();
    bool IsMaxVisualShown() const;
    // Where the inventory-full marker floats: maxPoint (the player itself without one).
    glm::vec3 ConnectedPoint() const override;

    const std::type_info& FileType() const override { return typeid(PlayerSave); }
    // The place, then the carried inventory.
    void LoadFromMemory(const PlayerSave& save);
    PlayerSave GetPlayerSave() const;
    bool LoadFromText(std::string_view text, std::string& error) override;
    std::string SaveToText() override { return WriteSaveRecord(GetPlayerSave()); }

    void OnCreate() override;
    void OnPoolSpawn() override;
    void OnPoolReturn() override;

private:
    // Off the stick and the carried pile: a pooled player hears neither.
    void StopListening();
    // The marker and the display go under the interface's marker layer, or back home.
    void AttachScreenElements();
    void DetachScreenElements();

    Ref<BossRoom> m_BossRoom;
    double m_LastMoveTime = -100;
    Subscription m_JoystickMoved, m_JoystickReleased;
    Subscription m_InventoryChanged;
};

} // namespace mq
