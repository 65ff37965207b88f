/*
 * Turns property names into ids, then reads and writes the matching material fields by id,
 * refusing an id of the wrong kind without changing anything.
 */
#include "engine/render/material.h"

namespace mq {

std::optional<Material::Property> Material::FindProperty(std::string_view name) {
    if (name == "_Albedo") return Property::Albedo;
    if (name == "_RimColor") return Property::RimColour;
    if (name == "_MainTex") return Property::MainTexture;
    // The match is exact, case included, so "_albedo" finds nothing.
    return std::nullopt;
}

bool Material::SetColour(Property property, glm::vec4 value) {
    switch (property) {
    case Property::Albedo:
        colour = value;
        return true;
    case Property::RimColour:
        rimColour = value;
        return true;
    case Property::MainTexture:
        return false;
    }
    return false;
}

std::optional<glm::vec4> Material::GetColour(Property property) const {
    switch (property) {
    case Property::Albedo:
        return colour;
    case Property::RimColour:
        return rimColour;
    case Property::MainTexture:
        return std::nullopt;
    }
    return std::nullopt;
}

bool Material::SetTexture(Property property, std::shared_ptr<RenderTexture> value) {
    if (property != Property::MainTexture) return false;
    // A null pointer is stored like any other value and still returns true, leaving the material
    // without a texture.
    texture = std::move(value);
    return true;
}

} // namespace mq
