#pragma once
// The interface's marker layer for tests of what floats over characters: a screen canvas with
// the interface manager and its marker layer, and a fixed main camera the markers follow.
#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/presentation/indicators/screen_followers.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq::test {

struct MarkerLayerKit {
    Scene& scene;
    Node* interface = scene.CreateNode("Interface");
    Canvas* canvas = interface->AddComponent<Canvas>();
    UIManager* ui = interface->AddComponent<UIManager>();
    Node* layer = interface->CreateChild("Markers");
    Camera* camera = scene.CreateNode("MainCamera")->AddComponent<Camera>();

    // Looking down on the origin from behind, as the level's rig does.
    explicit MarkerLayerKit(Scene& s) : scene(s) {
        layer->AddComponent<UiRect>();
        ui->VisualParent = layer;
        camera->GetTransform().SetPositionAndRotation({0, 9, -11}, LookRotation(glm::vec3(0, -9, 11)));
        scene.Service<ScreenFollowers>().SetCamera(camera);
    }
    // Where the canvas shows a point of the level, in its screen's pixels.
    glm::vec2 Expected(glm::vec3 world) const {
        const glm::vec3 pixels = camera->WorldToScreen(world);
        return glm::vec2(pixels) / camera->PixelSize() * canvas->ScreenSize();
    }
    // Where an element of the layer is shown, in the same pixels.
    static glm::vec2 Shown(const Node& element) {
        return element.GetComponent<UiRect>()->ScreenRect()->Centre();
    }
};

} // namespace mq::test
