#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/reflect/fields.h"
#include "engine/render/render_texture.h"

namespace mq {

// How a surface looks. Several renderers may show one material; a renderer that needs its own
// look takes a private copy (MeshRenderer::OwnMaterial).
struct Material {
    glm::vec4 colour{1, 1, 1, 1};           // alpha below 1 draws the surface see-through
    glm::vec3 emission{0, 0, 0};            // light of its own, added after shading
    glm::vec4 rimColour{1, 1, 1, 1};        // glow along the silhouette; its alpha fades the glow
    float rimStrength = 0;                  // 0 switches the glow off
    bool unlit = false;                     // colour as it is, without the light (screens, signs)
    std::shared_ptr<RenderTexture> texture; // multiplies the colour; runtime only

    static void Describe(Fields<Material>& f) {
        f.Add("colour", &Material::colour);
        f.Add("emission", &Material::emission);
        f.Add("rimColour", &Material::rimColour);
        f.Add("rimStrength", &Material::rimStrength);
        f.Add("unlit", &Material::unlit);
    }

    bool IsTransparent() const { return colour.w < 1.0f; }

    // The named properties the game's code sets: "_Albedo" (the colour), "_RimColor" (the rim
    // colour) and "_MainTex" (the texture). Look the id up once and keep it.
    enum class Property { Albedo, RimColour, MainTexture };
    static std::optional<Property> FindProperty(std::string_view name);
    // False when the property is not a colour.
    bool SetColour(Property property, glm::vec4 value);
    std::optional<glm::vec4> GetColour(Property property) const;
    // False when the property is not a texture.
    bool SetTexture(Property property, std::shared_ptr<RenderTexture> value);
};

// A renderer's material field is written inline in data, as an object of the fields above.
// Copies of a template share the template's material, as the template's renderers did.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Load(const nlohmann::json& v, std::shared_ptr<Material>& out, LoadContext& ctx) {
        if (detail::IsNull(v)) {
            out = nullptr;
            return;
        }
        if (!detail::IsObject(v)) ctx.Fail("a material object");
        auto m = std::make_shared<Material>();
        FieldCodec<Material>::Load(v, *m, ctx);
        out = std::move(m);
    }
    static void Copy(const std::shared_ptr<Material>& s, std::shared_ptr<Material>& t, const CopyContext&) {
        t = s;
    }
};

} // namespace mq
