#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/reflect/fields.h"

namespace mq {

enum class ParticleShape : uint8_t {
    SoftDisc, // a round puff that fades towards its edge (dust, smoke)
    Disc,     // a hard-edged dot (confetti, sparks)
    Square,
    Star,
};

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::string_view NAMES[] = {"SoftDisc", "Disc", "Square", "Star"};
};

// The look of a particle effect, shared by every emitter that shows it: the colour multiplies
// each particle's own colour. Copies of a template share the template's material.
struct ParticleMaterial {
    glm::vec4 colour{1, 1, 1, 1};
    ParticleShape shape = ParticleShape::SoftDisc;
    bool additive = false; // adds light instead of covering (glows)

    static void Describe(Fields<ParticleMaterial>& f) {
        f.Add("colour", &ParticleMaterial::colour);
        f.Add("shape", &ParticleMaterial::shape);
        f.Add("additive", &ParticleMaterial::additive);
    }
};

// Written inline in data, as an object of the fields above.
template <>
struct FieldCodec<std::shared_ptr<ParticleMaterial>> {
    static void Load(const nlohmann::json& v, std::shared_ptr<ParticleMaterial>& out, LoadContext& ctx) {
        if (detail::IsNull(v)) {
            out = nullptr;
            return;
        }
        if (!detail::IsObject(v)) ctx.Fail("a particle material object");
        auto m = std::make_shared<ParticleMaterial>();
        FieldCodec<ParticleMaterial>::Load(v, *m, ctx);
        out = std::move(m);
    }
    static void Copy(const std::shared_ptr<ParticleMaterial>& s, std::shared_ptr<ParticleMaterial>& t,
                     const CopyContext&) {
        t = s;
    }
};

} // namespace mq
