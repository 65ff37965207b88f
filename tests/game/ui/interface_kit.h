/*
 * Builds a small world for interface tests and drives it as a player would. The constructor sets
 * the step and screen size, then creates the resource manager with its starting cash and the sound
 * manager, and instantiates the interface last, when both are there. Tests then send input with
 * Click and PressKey, which run two frames each.
 */
#pragma once
// The level's interface from the game's data, over a cash balance, on a screen of a chosen size.
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/economy/resource_manager.h"
#include "game/economy/upgrade_info.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/presentation/ui/upgrade_window.h"

namespace mq::test {

inline constexpr float UI_STEP = 1.0f / 100.0f;

// Prices 30, 48, 77, ... (×1.6 a level), value 4 rising by 0.3 a level, ten levels.
inline UpgradeInfo BossLikeUpgrade() {
    UpgradeInfo u;
    // Each price is the one before times 1.6, rounded: 48 × 1.6 = 76.8 gives 77, and 77 × 1.6 =
    // 123.2 gives 123.
    u.priceCurve = Curve({{0, 30, 0, 0}, {1, 48, 0, 0}, {2, 77, 0, 0}, {3, 123, 0, 0}, {10, 2064, 0, 0}});
    // Ten levels of 0.3 on top of 4 make 7, so the slopes match a straight line.
    u.valueCurve = Curve({{0, 4, 0.3f, 0.3f}, {10, 7, 0.3f, 0.3f}});
    u.maxLevel = 10;
    // Set last, once the curves and the maximum are in place.
    u.SetLevel(0);
    return u;
}

struct InterfaceWorld {
    DataLibrary data{DataLibrary::DefaultRoot()};
    Scene scene;
    InputState& input = scene.Service<InputState>();
    ResourceManager* cash = nullptr;
    SoundManager* sound = nullptr;
    UIManager* ui = nullptr;

    explicit InterfaceWorld(glm::vec2 screen = {1280, 720}, uint64_t startingCash = 0) {
        scene.SetFixedStep(UI_STEP);
        scene.Service<UiSystem>().SetScreenSize(screen);
        Node* managers = scene.CreateNode("Managers");
        cash = managers->CreateChild("Resources")->AddComponent<ResourceManager>();
        cash->startingResources = {{ResourceType::Cash, startingCash}};
        cash->LoadDefault();
        sound = managers->CreateChild("Sound")->AddComponent<SoundManager>();
        ui = scene.Instantiate(data.Template("$ui/Interface"))->GetComponent<UIManager>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.StepFrame(UI_STEP);
    }
    // Gives (-1, -1) when the component has no screen rectangle.
    static glm::vec2 CentreOf(const Component& c) {
        auto rect = c.GetNode().GetComponent<UiRect>()->ScreenRect();
        return rect ? rect->Centre() : glm::vec2(-1);
    }
    void Click(glm::vec2 at) {
        input.PointerDown(MOUSE_POINTER, at);
        Frames(1);
        input.PointerUp(MOUSE_POINTER, at);
        Frames(1);
    }
    void PressKey(Key key) {
        input.SetKey(key, true);
        Frames(1);
        input.SetKey(key, false);
        Frames(1);
    }
};

} // namespace mq::test
