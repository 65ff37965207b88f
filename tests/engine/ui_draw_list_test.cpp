/*
 * Checks how a scene's canvases are flattened into a draw list: CollectUiDrawList fills one array
 * of items, and each canvas entry marks a range of it. The tests build canvases and elements,
 * collect, and look at order, placement, opacity and pressed state. Screen canvases place their
 * items in pixels, world canvases in their own units. The list is a snapshot, so it has to be
 * collected again after a change.
 */
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

using namespace mq;

namespace {
struct UiDrawListTest : ::testing::Test {
    Scene scene;
    // Both references are taken from scene, which therefore has to be declared first.
    UiSystem& ui = scene.Service<UiSystem>();
    InputState& input = scene.Service<InputState>();
    UiDrawList list;

    Canvas* MakeCanvas(const std::string& name, int sortOrder, CanvasMode mode = CanvasMode::Screen) {
        Canvas* c = scene.CreateNode(name)->AddComponent<Canvas>();
        c->referenceResolution = {1080, 1920};
        c->sortOrder = sortOrder;
        c->mode = mode;
        return c;
    }
    // Position and size are in canvas units; with the rect's default anchors the position counts
    // from the parent's centre.
    static Node* Element(Node* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        Node* n = parent->CreateChild(name);
        UiRect* r = n->AddComponent<UiRect>();
        r->SetSize(size);
        r->SetAnchoredPosition(at);
        return n;
    }
    // Collects afresh and spells out the result, as in "Hud: Panel Icon | Top: Toast", so that
    // wrong order and missing or extra items all show in one comparison.
    std::string Names() {
        CollectUiDrawList(ui, list);
        std::string s;
        for (auto& b : list.canvases) {
            s += (s.empty() ? "" : " | ") + b.canvas->GetNode().Name() + ":";
            for (size_t i = b.first; i < b.first + b.count; ++i) {
                const UiDrawItem& item = list.items[i];
                // An item without an image is taken to be a text.
                const Component* c = item.image ? static_cast<const Component*>(item.image) : item.text;
                s += " " + c->GetNode().Name();
            }
        }
        return s;
    }
};
} // namespace

TEST_F(UiDrawListTest, CanvasesBySortOrderAndElementsParentsFirst) {
    ui.SetScreenSize({1080, 1920});
    // Made first but listed last: sortOrder decides, not the order of creation.
    Canvas* top = MakeCanvas("Top", 10);
    Canvas* hud = MakeCanvas("Hud", 0);
    Node* panel = Element(&hud->GetNode(), "Panel", {0, 0}, {400, 400});
    panel->AddComponent<UiImage>();
    Node* icon = Element(panel, "Icon", {0, 0}, {50, 50});
    icon->AddComponent<UiImage>();
    Element(panel, "Label", {0, -100}, {300, 50})->AddComponent<UiText>()->text = "1.5K";
    Element(panel, "Empty", {0, 0}, {10, 10})->AddComponent<UiText>(); // nothing to draw
    Element(&top->GetNode(), "Toast", {0, 0}, {10, 10})->AddComponent<UiImage>();
    Element(&hud->GetNode(), "Hidden", {0, 0}, {10, 10})->AddComponent<UiImage>()->GetNode().SetActive(false);
    Element(&hud->GetNode(), "Off", {0, 0}, {10, 10})->AddComponent<UiImage>()->SetEnabled(false);
    EXPECT_EQ(Names(), "Hud: Panel Icon Label | Top: Toast");

    top->sortOrder = -1;
    EXPECT_EQ(Names(), "Top: Toast | Hud: Panel Icon Label");
    // An inactive canvas goes altogether, rather than staying as an entry with an empty range.
    hud->GetNode().SetActive(false);
    EXPECT_EQ(Names(), "Top: Toast");
}

TEST_F(UiDrawListTest, ItemsCarryTheirPlacementOpacityAndPressedLook) {
    ui.SetScreenSize({540, 960}); // scale 0.5
    Canvas* hud = MakeCanvas("Hud", 0);
    Node* window = Element(&hud->GetNode(), "Window", {100, 0}, {400, 400});
    window->AddComponent<UiGroup>()->SetAlpha(0.5f);
    Node* fade = Element(window, "Fade", {0, 0}, {300, 300});
    fade->AddComponent<UiGroup>()->SetAlpha(0.5f);
    UiButton* button = Element(fade, "Button", {0, 0}, {200, 100})->AddComponent<UiButton>();
    button->GetNode().AddComponent<UiImage>();
    Element(&button->GetNode(), "Caption", {0, 0}, {200, 100})->AddComponent<UiText>()->text = "Buy";

    // The centre of the button: 270 is the middle of the screen, and 100 units at scale 0.5 add
    // 50. The press shows in the list only after the scene has stepped a frame.
    input.PointerDown(0, {270 + 50, 480});
    scene.StepFrame(1.0f / 120);
    CollectUiDrawList(ui, list);
    ASSERT_EQ(list.items.size(), 2u);
    for (const UiDrawItem& item : list.items) {
        // The opacities of nested groups multiply: 0.5 * 0.5.
        EXPECT_FLOAT_EQ(item.alpha, 0.25f);
        // The caption is a child of the button, yet it has to carry the pressed look as well.
        EXPECT_TRUE(item.pressed);
        EXPECT_EQ(item.rect, (UiBox{{-100, -50}, {200, 100}}));
        // The pivot sits 100 canvas units right of the screen centre: 50 pixels.
        glm::vec4 origin = item.toCanvasSpace * glm::vec4(0, 0, 0, 1);
        EXPECT_FLOAT_EQ(origin.x, 320);
        EXPECT_FLOAT_EQ(origin.y, 480);
        // The corner (100, 50) shrinks to (50, 25) and is added to (320, 480).
        glm::vec4 corner = item.toCanvasSpace * glm::vec4(item.rect.Max(), 0, 1);
        EXPECT_FLOAT_EQ(corner.x, 370);
        EXPECT_FLOAT_EQ(corner.y, 505);
    }

    // At zero opacity the items are left out, not listed with an alpha of 0.
    window->GetComponent<UiGroup>()->SetAlpha(0);
    CollectUiDrawList(ui, list);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(UiDrawListTest, WorldCanvasItemsStayInTheCanvasSpace) {
    Canvas* label = MakeCanvas("PadLabel", 0, CanvasMode::World);
    label->worldSize = {300, 100};
    label->GetNode().GetTransform().SetPosition({4, 0.1f, -2});
    Element(&label->GetNode(), "Price", {50, 10}, {100, 40})->AddComponent<UiText>()->text = "25";
    CollectUiDrawList(ui, list);
    ASSERT_EQ(list.items.size(), 1u);
    glm::vec4 origin = list.items[0].toCanvasSpace * glm::vec4(0, 0, 0, 1);
    // Just the offset within the canvas: the node's place in the world does not enter into it.
    EXPECT_EQ(glm::vec2(origin), glm::vec2(50, 10));
}
