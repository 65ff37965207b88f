/*
 * Checks what CollectDrawList makes of a Scene: the opaque and transparent items, the cameras, the
 * light and the blob shadows it writes into a DrawList. The fixture keeps one scene and one list,
 * with helpers to add renderers and count what came out. Table-driven tests build a local scene
 * per row instead, so that rows cannot affect one another. Collecting into a list that was used
 * before must replace its contents, which several tests depend on.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

class RenderDrawList : public ::testing::Test {
protected:
    // Gives the renderer a material of its own, so a colour set here cannot leak to another
    // renderer. With the default alpha of 1 the item goes to the opaque list.
    MeshRenderer* Renderer(const char* name, Node* parent = nullptr, glm::vec4 colour = {1, 1, 1, 1}) {
        Node* n = scene.CreateNode(name, parent);
        auto* r = n->AddComponent<MeshRenderer>();
        r->material = std::make_shared<Material>();
        r->material->colour = colour;
        return r;
    }
    // Collects afresh before counting, so the result follows the scene as it is now. Shadows,
    // cameras and the light are not counted.
    size_t Drawn() {
        CollectDrawList(scene, list);
        return list.opaque.size() + list.transparent.size();
    }
    Scene scene;
    DrawList list;
};

} // namespace

TEST_F(RenderDrawList, OnlyActiveNodesWithEnabledRenderersAreDrawn) {
    struct Case {
        const char* name;
        bool parentActive, selfActive, rendererEnabled, drawn;
    };
    // Activity is inherited: in "parent off" the child itself stays active and still must not be
    // drawn.
    const Case cases[] = {
        {"all on", true, true, true, true},
        {"node off", true, false, true, false},
        {"parent off", false, true, true, false},
        {"renderer off", true, true, false, false},
        {"everything off", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Node* parent = s.CreateNode("Parent");
        Node* child = s.CreateNode("Child", parent);
        auto* r = child->AddComponent<MeshRenderer>();
        // Renderers cast nothing by default, so without this the shadow count would be 0 in the
        // first row too. That row also shows that a shadow needs no Light in the scene.
        r->castsShadow = true;
        parent->SetActive(c.parentActive);
        child->SetActive(c.selfActive);
        r->SetEnabled(c.rendererEnabled);
        DrawList l;
        CollectDrawList(s, l);
        EXPECT_EQ(l.opaque.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(l.shadows.size(), c.drawn ? 1u : 0u); // a hidden caster casts nothing
    }
}

TEST_F(RenderDrawList, ReactivatedNodesAreDrawnAgain) {
    MeshRenderer* r = Renderer("Crate");
    Renderer("Floor");
    EXPECT_EQ(Drawn(), 2u);
    r->GetNode().SetActive(false);
    // The list still held two items from the previous call, so a collector that appended would
    // give 3 here.
    EXPECT_EQ(Drawn(), 1u);
    r->GetNode().SetActive(true);
    EXPECT_EQ(Drawn(), 2u);
}

TEST_F(RenderDrawList, ItemsCarryTheirPlacementShapeAndMaterial) {
    Node* holder = scene.CreateNode("Holder");
    holder->GetTransform().SetPosition({10, 0, 0});
    MeshRenderer* r = Renderer("Box", holder, {0.2f, 0.4f, 0.6f, 1});
    r->shape = PrimitiveShape::Cylinder;
    r->size = {2, 4, 2};
    r->offset = {0, 2, 0};
    CollectDrawList(scene, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    const DrawItem& item = list.opaque[0];
    EXPECT_EQ(item.shape, PrimitiveShape::Cylinder);
    // The item points at the renderer's material instead of copying it, so it is usable only as
    // long as that material lives.
    EXPECT_EQ(item.material, r->material.get());
    // The mesh's top (local y 0.5) ends up at the offset plus half the size.
    glm::vec3 top = glm::vec3(item.meshToWorld * glm::vec4(0, 0.5f, 0, 1));
    // Half the height of 4 plus the offset of 2 gives y 4. The x of 10 comes from the holder, as
    // the box's own node was never moved.
    EXPECT_NEAR(glm::distance(top, glm::vec3(10, 4, 0)), 0.0f, 1e-5f);
}

TEST_F(RenderDrawList, SeeThroughMaterialsAreDrawnApart) {
    Renderer("Solid");
    Renderer("Glass", nullptr, {1, 1, 1, 0.5f});
    MeshRenderer* plain = Renderer("Plain");
    plain->material = nullptr; // shows the white default
    CollectDrawList(scene, list);
    EXPECT_EQ(list.opaque.size(), 2u);
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(list.transparent[0].material->colour.w, 0.5f);
    // Index 1 relies on opaque items keeping creation order: Solid first, then Plain.
    EXPECT_EQ(list.opaque[1].material, &MeshRenderer::DefaultMaterial());
}

TEST_F(RenderDrawList, CamerasDrawTextureCamerasFirstThenByDepth) {
    // Cameras without a target draw to the screen. The pointer is returned so that a caller can
    // change the camera further.
    auto add = [&](const char* name, int depth, bool toTexture) {
        auto* c = scene.CreateNode(name)->AddComponent<Camera>();
        c->depth = depth;
        if (toTexture) c->SetTarget(RenderTexture::Create(64, 32));
        return c;
    };
    add("Main", 0, false);
    add("Overlay", -1, false);
    add("Studio", 5, true);
    Camera* off = add("Off", -10, false);
    off->SetEnabled(false);
    CollectDrawList(scene, list);
    // Studio has the highest depth, 5, yet comes first because it draws to a texture. The others
    // follow by rising depth, -1 then 0. Off, at -10, would come before Overlay if disabled
    // cameras were collected.
    ASSERT_EQ(list.cameras.size(), 3u);
    EXPECT_NE(list.cameras[0].target, nullptr);
    // The viewport takes the size of the target texture.
    EXPECT_EQ(list.cameras[0].view.viewport, glm::vec2(64, 32));
    EXPECT_EQ(list.cameras[1].depth, -1);
    EXPECT_EQ(list.cameras[2].depth, 0);
}

TEST_F(RenderDrawList, TheFirstEnabledLightLightsTheScene) {
    // Collected while the scene has no Light, to see the fallback.
    CollectDrawList(scene, list);
    EXPECT_NEAR(glm::length(list.light.direction), 1.0f, 1e-5f); // a default sun
    EXPECT_LT(list.light.direction.y, 0.0f);

    // Created before Sun, so taking the first light without checking that it is enabled would pick
    // this one.
    Node* a = scene.CreateNode("Off");
    a->AddComponent<Light>()->SetEnabled(false);
    Node* b = scene.CreateNode("Sun");
    b->GetTransform().SetEulerAngles({90, 0, 0}); // straight down
    Light* sun = b->AddComponent<Light>();
    sun->colour = {1, 0.5f, 0.25f};
    sun->intensity = 2;
    sun->ambient = {0.1f, 0.2f, 0.3f};
    scene.CreateNode("Second")->AddComponent<Light>()->colour = {0, 0, 1};
    CollectDrawList(scene, list);
    EXPECT_NEAR(list.light.direction.y, -1.0f, 1e-5f);
    // The colour arrives already multiplied by the intensity: (1, 0.5, 0.25) times 2. The ambient
    // colour below is not scaled, and the blue of the second light adds nothing.
    EXPECT_EQ(list.light.colour, glm::vec3(2, 1, 0.5f));
    EXPECT_EQ(list.light.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(RenderDrawList, BlobShadowsLieOnTheGroundUnderCastersAndFadeWithHeight) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 size;
        float strength; // expected; below 0 means no shadow
    };
    // The ground is at 1, so a caster of height 1 centred at 1.5 just stands on it and gets the
    // full 0.5. Raised by half the fade height it gets 0.5 * (1 - 0.5) = 0.25, and at the full
    // fade height the blob is dropped. A caster centred at 1 reaches from 0.5 to 1.5: it still
    // shows above the ground and keeps full strength, while one centred at -1 is wholly below.
    const Case cases[] = {
        {"standing on the ground", {2, 1.5f, 3}, {1, 1, 1}, 0.5f},
        {"half way to fading out", {2, 1.5f + SHADOW_FADE_HEIGHT / 2, 3}, {2, 1, 4}, 0.25f},
        {"too high to shade", {0, 1.5f + SHADOW_FADE_HEIGHT, 0}, {1, 1, 1}, -1},
        {"sunk below the ground", {0, -1, 0}, {1, 1, 1}, -1},
        {"partly sunk", {0, 1, 0}, {1, 1, 1}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Light* l = s.CreateNode("Sun")->AddComponent<Light>();
        l->groundHeight = 1;
        l->shadowStrength = 0.5f;
        Node* n = s.CreateNode("Caster");
        n->GetTransform().SetPosition(c.position);
        auto* r = n->AddComponent<MeshRenderer>();
        r->size = c.size;
        r->castsShadow = true;
        s.CreateNode("NoShadow")->AddComponent<MeshRenderer>(); // casts nothing
        DrawList l2;
        CollectDrawList(s, l2);
        if (c.strength < 0) {
            EXPECT_TRUE(l2.shadows.empty());
            continue;
        }
        ASSERT_EQ(l2.shadows.size(), 1u);
        const ShadowBlob& b = l2.shadows[0];
        EXPECT_NEAR(glm::distance(b.centre, glm::vec3(c.position.x, 1, c.position.z)), 0.0f, 1e-5f);
        EXPECT_NEAR(b.strength, c.strength, 1e-4f);
        // The larger horizontal side decides: a size of {2, 1, 4} allows a radius from 2 to 3.
        EXPECT_GE(b.radius, 0.5f * std::max(c.size.x, c.size.z)); // at least the footprint
        EXPECT_LE(b.radius, 0.75f * std::max(c.size.x, c.size.z));
    }
}

TEST_F(RenderDrawList, ARendererWithAnUnknownShapeIsNotDrawn) {
    MeshRenderer* r = Renderer("Odd");
    r->shape = static_cast<PrimitiveShape>(42); // as a damaged data file could give
    // The collector leaves the item out instead of drawing another shape. The fallback to Box
    // belongs to Scene::Instantiate, which is not involved here.
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(RenderDrawList, ASteadySceneIsCollectedTheSameEveryFrame) {
    for (int i = 0; i < 20; ++i)
        Renderer("Box")->castsShadow = true;
    scene.CreateNode("Eye")->AddComponent<Camera>();
    CollectDrawList(scene, list);
    DrawList again;
    // The second list is filled twice, so leftovers from the first pass would show as 40 items
    // instead of 20.
    CollectDrawList(scene, again);
    CollectDrawList(scene, again);
    // Renderer gives each box its own material, so comparing material pointers index by index also
    // proves that the order is the same.
    ASSERT_EQ(again.opaque.size(), list.opaque.size());
    for (size_t i = 0; i < list.opaque.size(); ++i)
        EXPECT_EQ(again.opaque[i].material, list.opaque[i].material);
    EXPECT_EQ(again.shadows.size(), 20u);
    EXPECT_EQ(again.cameras.size(), 1u);
}
