#include "engine/core/rotation.h"
#include "engine/reflect/fields.h"

namespace mq {

void FieldCodec<glm::quat>::Load(const nlohmann::json& v, glm::quat& out, LoadContext& ctx) {
    glm::vec3 euler{0};
    FieldCodec<glm::vec3>::Load(v, euler, ctx);
    out = EulerToQuat(euler);
}

void detail::LoadDescribed(const nlohmann::json& value, void* owner, const FieldList& fields,
                           LoadContext& ctx) {
    if (!value.is_object()) ctx.Fail("an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* field = fields.Find(it.key());
        ctx.PushPath(it.key());
        if (!field) ctx.Fail("a known field name");
        field->load(owner, it.value(), ctx);
        ctx.PopPath();
    }
}

void detail::CopyDescribed(const void* source, void* target, const FieldList& fields,
                           const CopyContext& ctx) {
    for (const FieldInfo& f : fields.Fields())
        f.copy(source, target, ctx);
}

} // namespace mq
