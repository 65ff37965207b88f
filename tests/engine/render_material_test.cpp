/*
 * Checks how a Material is changed by property name, shared between MeshRenderers, copied when one
 * of them wants its own, and read from JSON. TestLoad supplies the context that field loading
 * needs and tracks the path, so that an error says where it happened. Templates are nodes built
 * outside a scene and then instantiated, which shows what a copy shares and what gets repaired.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

// Just enough of a loader to read one component's fields.
class TestLoad : public LoadContext {
public:
    // Must not return, as the base declares it; throwing also keeps the path as it stood at the
    // bad field, ready for the message.
    [[noreturn]] void Fail(std::string_view expected) override {
        throw LoadError(path + ": expected " + std::string(expected));
    }
    void PushPath(std::string_view part) override { path.append("/").append(part); }
    // Cuts from the last slash, so "/material/colour" becomes "/material". It needs a matching
    // PushPath before it: with no slash left, erase would throw out_of_range.
    void PopPath() override { path.erase(path.rfind('/')); }
    // The data in these tests names no nodes, templates or records, so the resolvers have nothing
    // to find.
    Node* ResolveNode(std::string_view) override { return nullptr; }
    Node* ResolveTemplate(std::string_view) override { return nullptr; }
    const void* ResolveRecord(std::string_view, const RecordType&) override { return nullptr; }
    std::string path;
};

// Each call starts with an empty path, so a top-level field is reported as "/shape". Text that is
// not valid JSON throws the parser's own exception, not LoadError.
void Load(MeshRenderer& r, const char* json) {
    TestLoad ctx;
    detail::LoadDescribed(nlohmann::json::parse(json), &r, FieldsOf<MeshRenderer>(), ctx);
}

} // namespace

TEST(RenderMaterial, NamedPropertiesReachTheirFields) {
    Material m;
    auto albedo = Material::FindProperty("_Albedo");
    auto rim = Material::FindProperty("_RimColor");
    auto tex = Material::FindProperty("_MainTex");
    // Stops the test here if a name is missing, because the results are dereferenced below.
    ASSERT_TRUE(albedo && rim && tex);
    EXPECT_FALSE(Material::FindProperty("_Colour"));

    EXPECT_TRUE(m.SetColour(*albedo, {1, 0, 0, 1}));
    EXPECT_TRUE(m.SetColour(*rim, {0, 1, 0, 0.5f}));
    EXPECT_EQ(m.colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.rimColour, glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(m.GetColour(*rim), glm::vec4(0, 1, 0, 0.5f));
    EXPECT_FALSE(m.SetColour(*tex, {1, 1, 1, 1})); // a texture is not a colour
    EXPECT_FALSE(m.GetColour(*tex));

    auto film = RenderTexture::Create(630, 300);
    EXPECT_TRUE(m.SetTexture(*tex, film));
    EXPECT_EQ(m.texture, film);
    // The refusal depends on the kind of property, not on the value, and must leave the texture
    // that was set before in place.
    EXPECT_FALSE(m.SetTexture(*albedo, nullptr));
    EXPECT_EQ(m.texture, film);
}

TEST(RenderMaterial, OwnMaterialCopiesOnceAndLeavesOthersAlone) {
    Scene scene;
    auto shared = std::make_shared<Material>();
    shared->colour = {0, 0, 1, 1};
    auto* a = scene.CreateNode("A")->AddComponent<MeshRenderer>();
    auto* b = scene.CreateNode("B")->AddComponent<MeshRenderer>();
    a->material = b->material = shared;

    Material& own = a->OwnMaterial();
    own.rimColour = {1, 1, 0, 1};
    EXPECT_EQ(own.colour, glm::vec4(0, 0, 1, 1)); // starts as a copy
    // OwnMaterial points this renderer at the copy; the shared material and its other user stay as
    // they were.
    EXPECT_NE(a->material, shared);
    EXPECT_EQ(b->material, shared);
    EXPECT_EQ(shared->rimColour, glm::vec4(1));
    // Copying again would lose earlier changes and break references such as own.
    EXPECT_EQ(&a->OwnMaterial(), &own); // the same copy again

    // A material assigned afterwards is shared again, so owning copies anew.
    a->material = shared;
    EXPECT_NE(&a->OwnMaterial(), shared.get());
    EXPECT_EQ(b->material, shared);

    auto* none = scene.CreateNode("C")->AddComponent<MeshRenderer>();
    EXPECT_EQ(&none->ShownMaterial(), &MeshRenderer::DefaultMaterial());
    // With no material set, the copy is made from the default. Writing to the default itself would
    // recolour all renderers that have no material.
    none->OwnMaterial().colour = {1, 0, 0, 1};
    EXPECT_EQ(MeshRenderer::DefaultMaterial().colour, glm::vec4(1)); // the default stays white
}

TEST(RenderMaterial, RenderersLoadFromDataAndCopiesShareTheMaterial) {
    Node templ("Crate");
    auto* r = templ.AddComponent<MeshRenderer>();
    Load(*r, R"({"shape": "Sphere", "castsShadow": true, "size": [2, 3, 4],
                 "material": {"colour": "#ff800080", "rimStrength": 2, "unlit": true}})");
    EXPECT_EQ(r->shape, PrimitiveShape::Sphere);
    EXPECT_TRUE(r->castsShadow);
    EXPECT_EQ(r->size, glm::vec3(2, 3, 4));
    ASSERT_TRUE(r->material);
    // The colour text is read as red, green, blue, alpha: "80" is 128, so green is 128/255, and
    // the same value as alpha makes the material transparent.
    EXPECT_NEAR(r->material->colour.y, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(r->material->IsTransparent());
    EXPECT_TRUE(r->material->unlit);

    Scene scene;
    Node* copy = scene.Instantiate(templ);
    auto* rc = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->shape, PrimitiveShape::Sphere);
    // Same pointer, not an equal copy: a change to the template's material shows on its instances
    // until they call OwnMaterial.
    EXPECT_EQ(rc->material, r->material);
}

TEST(RenderMaterial, BadRendererDataIsRefusedWithWhereAndWhat) {
    struct Case {
        const char* json;
        const char* says;
    };
    // The path names the innermost field at fault, so a bad colour is reported under
    // "/material/colour" and not just "/material".
    const Case cases[] = {
        {R"({"shape": "Teapot"})", "/shape: expected one of Box, Cylinder"},
        {R"({"material": 5})", "/material: expected a material object"},
        {R"({"material": {"colour": "red"}})", "/material/colour: expected a colour"},
        {R"({"material": {"shine": 1}})", "/material/shine: expected a known field name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Node n("N");
        auto* r = n.AddComponent<MeshRenderer>();
        try {
            Load(*r, c.json);
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            // Looks for a part of the message, so the list of shapes may go on after Cylinder.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(RenderMaterial, AnUnknownShapeNumberFallsBackToABoxWithAnError) {
    Node templ("Odd");
    auto* r = templ.AddComponent<MeshRenderer>();
    // Authored data cannot name it: loading fails at the field.
    try {
        Load(*r, R"({"shape": 42})");
        ADD_FAILURE() << "shape 42 loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("/shape: expected a value of the enumeration"),
                  std::string::npos)
            << e.what();
    }
    r->shape = static_cast<PrimitiveShape>(42); // as code might set it
    // Has to exist before Instantiate, which is where the error is logged.
    LogCapture log;
    Scene scene;
    auto* live = scene.Instantiate(templ)->GetComponent<MeshRenderer>();
    EXPECT_EQ(live->shape, PrimitiveShape::Box);
    EXPECT_TRUE(log.Contains("no shape number 42")) << log.Text();
}
