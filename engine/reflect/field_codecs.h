#pragma once
// The codecs of the common field types. Light like fields.h: they look inside JSON values only
// through the detail:: readers, defined in field_codecs.cpp.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

namespace mq {

class Node;
class Object;
class FieldList;

// A data file that cannot be used. The message names the file, the path inside it and
// what was expected; the program stops with exit code 2 rather than run a half-loaded level.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A configuration record type (…Config): made once per name, shared read-only.
struct RecordType {
    std::string_view name;
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    const FieldList* fields = nullptr;
};

// What a field needs from the loader while it reads a value.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    [[noreturn]] virtual void Fail(std::string_view expected) = 0;
    // Nested field names, so errors can say where in the file they are.
    virtual void PushPath(std::string_view part) = 0;
    virtual void PopPath() = 0;
    // "@A/B" (from the file's root) to a node of the tree being loaded.
    virtual Node* ResolveNode(std::string_view path) = 0;
    // "$folder/Name" to the root node of a loaded template.
    virtual Node* ResolveTemplate(std::string_view name) = 0;
    // "$configs/Name" to a configuration record of the given type, loaded once.
    virtual const void* ResolveRecord(std::string_view name, const RecordType& type) = 0;
};

// Names of an enum's values for data files: specialise with a `static constexpr
// std::string_view NAMES[]` listing the values from 0 in order.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::NAMES;
};

template <class E>
std::string_view EnumName(E value) {
    auto i = static_cast<size_t>(value);
    return i < std::size(EnumNames<E>::NAMES) ? EnumNames<E>::NAMES[i] : std::string_view("?");
}
template <class E>
bool EnumFromName(std::string_view name, E& out) {
    for (size_t i = 0; i < std::size(EnumNames<E>::NAMES); ++i)
        if (EnumNames<E>::NAMES[i] == name) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

template <class T>
class Fields;
template <class T>
concept Described = requires(Fields<T>& f) {
    T::Describe(f);
};
template <class T>
const FieldList& FieldsOf();

namespace detail {
void LoadDescribed(const nlohmann::json& value, void* owner, const FieldList& fields, LoadContext& ctx);
void CopyDescribed(const void* source, void* target, const FieldList& fields, const class CopyContext& ctx);
bool IsNull(const nlohmann::json& v);
bool IsObject(const nlohmann::json& v);
bool IsString(const nlohmann::json& v);
bool IsWholeNumber(const nlohmann::json& v);
void LoadBool(const nlohmann::json& v, bool& out, LoadContext& ctx);
// Whole numbers are read as integers so 64-bit amounts stay exact.
void LoadWhole(const nlohmann::json& v, uint64_t largest, uint64_t& out, LoadContext& ctx);
void LoadWhole(const nlohmann::json& v, int64_t smallest, int64_t largest, int64_t& out, LoadContext& ctx);
// A number no larger than `largest` either way; anything larger is no authored value.
double LoadNumber(const nlohmann::json& v, double largest, LoadContext& ctx);
void LoadString(const nlohmann::json& v, std::string& out, LoadContext& ctx);
// `count` numbers; with `colour` also "#rrggbb" or "#rrggbbaa".
void LoadFloats(const nlohmann::json& v, float* out, int count, bool colour, LoadContext& ctx);
// The index of `names` that a JSON string names.
size_t LoadEnumName(const nlohmann::json& v, const std::string_view* names, size_t count, LoadContext& ctx);
// The length of a JSON array, and its items.
size_t ArrayLength(const nlohmann::json& v, LoadContext& ctx);
const nlohmann::json& ArrayItem(const nlohmann::json& v, size_t index);
// A record name like "$configs/Name"; null reads as none.
const void* LoadRecord(const nlohmann::json& v, const RecordType& type, LoadContext& ctx);
} // namespace detail

template <class M, class>
struct FieldCodec {
    static_assert(sizeof(M) == 0, "no FieldCodec for this field type");
};

// Plain values: copied by assignment.
template <class M>
struct PlainCodec {
    static void Copy(const M& s, M& t, const CopyContext&) { t = s; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static void Load(const nlohmann::json& v, bool& out, LoadContext& ctx) { detail::LoadBool(v, out, ctx); }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> : PlainCodec<M> {
    static void Load(const nlohmann::json& v, M& out, LoadContext& ctx) {
        if constexpr (std::is_integral_v<M> && std::is_unsigned_v<M>) {
            uint64_t whole = 0;
            detail::LoadWhole(v, std::numeric_limits<M>::max(), whole, ctx);
            out = static_cast<M>(whole);
        } else if constexpr (std::is_integral_v<M>) {
            int64_t whole = 0;
            detail::LoadWhole(v, std::numeric_limits<M>::min(), std::numeric_limits<M>::max(), whole, ctx);
            out = static_cast<M>(whole);
        } else {
            out = static_cast<M>(detail::LoadNumber(v, std::numeric_limits<M>::max(), ctx));
        }
    }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static void Load(const nlohmann::json& v, std::string& out, LoadContext& ctx) {
        detail::LoadString(v, out, ctx);
    }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> : PlainCodec<glm::vec<N, float, glm::defaultp>> {
    static void Load(const nlohmann::json& v, glm::vec<N, float, glm::defaultp>& out, LoadContext& ctx) {
        // Colours may also be written "#rrggbb" or "#rrggbbaa".
        detail::LoadFloats(v, &out[0], N, N >= 3, ctx);
    }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> : PlainCodec<glm::quat> {
    static void Load(const nlohmann::json& v, glm::quat& out, LoadContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
    static void Load(const nlohmann::json& v, E& out, LoadContext& ctx) {
        if constexpr (NamedEnum<E>) {
            if (detail::IsString(v)) {
                out = static_cast<E>(
                    detail::LoadEnumName(v, EnumNames<E>::NAMES, std::size(EnumNames<E>::NAMES), ctx));
                return;
            }
        }
        if (!detail::IsWholeNumber(v)) ctx.Fail("a name or number of the enumeration");
        using U = std::underlying_type_t<E>;
        U number{};
        FieldCodec<U>::Load(v, number, ctx);
        if constexpr (NamedEnum<E>) {
            // Numbers stand for the named values only: anything else is no value of the enumeration.
            if (static_cast<int64_t>(number) < 0 ||
                static_cast<uint64_t>(number) >= std::size(EnumNames<E>::NAMES))
                ctx.Fail("a value of the enumeration from 0 to " +
                         std::to_string(std::size(EnumNames<E>::NAMES) - 1) + " (or its name)");
        }
        out = static_cast<E>(number);
    }
};

template <class M>
struct FieldCodec<std::vector<M>> {
    static void Load(const nlohmann::json& v, std::vector<M>& out, LoadContext& ctx) {
        const size_t count = detail::ArrayLength(v, ctx);
        out.clear();
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            ctx.PushPath(std::to_string(i));
            FieldCodec<M>::Load(detail::ArrayItem(v, i), out[i], ctx);
            ctx.PopPath();
        }
    }
    static void Copy(const std::vector<M>& s, std::vector<M>& t, const CopyContext& ctx) {
        t.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldCodec<M>::Copy(s[i], t[i], ctx);
    }
};

// Nested structs that describe their own fields (JumpConfig inside ItemConfig).
template <class M>
struct FieldCodec<M, std::enable_if_t<Described<M> && !std::is_pointer_v<M>>> {
    static const FieldList& Fields() { return FieldsOf<M>(); }
    // A struct may check its loaded fields together: `void CheckLoaded(LoadContext&) const`,
    // failing through the context with the field it names.
    static void Load(const nlohmann::json& v, M& out, LoadContext& ctx) {
        detail::LoadDescribed(v, &out, Fields(), ctx);
        if constexpr (requires(const M& m) { m.CheckLoaded(ctx); }) out.CheckLoaded(ctx);
    }
    static void Copy(const M& s, M& t, const CopyContext& ctx) {
        if constexpr (std::is_copy_assignable_v<M>) t = s;
        detail::CopyDescribed(&s, &t, Fields(), ctx);
    }
};

// Configuration records, by name: "$configs/CinemaCounter". Shared and read-only.
template <class R>
struct FieldCodec<const R*, std::enable_if_t<Described<R>>> : PlainCodec<const R*> {
    static const RecordType& Type() {
        static const RecordType type{R::TYPE_NAME, []() -> void* { return new R(); },
                                     [](void* p) { delete static_cast<R*>(p); }, &FieldCodec<R>::Fields()};
        return type;
    }
    static void Load(const nlohmann::json& v, const R*& out, LoadContext& ctx) {
        out = static_cast<const R*>(detail::LoadRecord(v, Type(), ctx));
    }
};

} // namespace mq
