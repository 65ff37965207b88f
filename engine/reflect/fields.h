#pragma once
// Authored fields. Every component header includes this one, so it stays light: it and the
// codecs it pulls in name nlohmann::json only through <nlohmann/json_fwd.hpp>. A codec written
// inline in a header reads values through the detail:: readers of field_codecs.h; a .cpp that
// looks inside JSON itself (an out-of-line codec's Load, the loader, a save record's reader)
// includes <nlohmann/json.hpp>.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace mq {

class Object;
class LoadContext;

// Remapping while a tree is copied: objects of the source tree map to their copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The copy of `source` if it lies inside the copied tree, else `source` itself.
    virtual Object* Remap(Object* source) const = 0;
};

// One authored field of a component or configuration record. The same declaration serves
// loading from data files, copying a template, and remapping references in the copy.
struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> load;
    std::function<void(const void* source, void* target, const CopyContext& ctx)> copy;
};

// The authored fields of a type, in declaration order. A type declares them once:
//     static void Describe(mq::Fields<ItemStack>& f) {
//         f.Add("loopTime", &ItemStack::loopTime);
//         f.Add("config", &ItemStack::config);
//     }
// The loader and the copier hand the field functions a pointer to the described type itself
// (for a component: its most derived object), never to a base.
class FieldList {
public:
    void Push(FieldInfo info) { m_Fields.push_back(std::move(info)); }
    const std::vector<FieldInfo>& Fields() const { return m_Fields; }
    const FieldInfo* Find(std::string_view name) const {
        for (auto& f : m_Fields)
            if (f.name == name) return &f;
        return nullptr;
    }

private:
    std::vector<FieldInfo> m_Fields;
};

// How one field type is read from data and copied. Specialised in field_codecs.h for
// references, records, templates, enums, vectors and nested described structs.
template <class M, class = void>
struct FieldCodec;

// Declares the fields of T; members of T's bases may be declared too.
template <class T>
class Fields {
public:
    explicit Fields(FieldList& list) : m_List(list) {}

    template <class U, class M>
    requires std::is_base_of_v<U, T> || std::is_same_v<U, T> Fields& Add(std::string name, M U::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.load = [member](void* owner, const nlohmann::json& value, LoadContext& ctx) {
            FieldCodec<M>::Load(value, static_cast<T*>(owner)->*member, ctx);
        };
        info.copy = [member](const void* source, void* target, const CopyContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member,
                                ctx);
        };
        m_List.Push(std::move(info));
        return *this;
    }

private:
    FieldList& m_List;
};

// The field list of a described type, built once.
template <class T>
const FieldList& FieldsOf() {
    static const FieldList list = [] {
        FieldList l;
        Fields<T> f(l);
        T::Describe(f);
        return l;
    }();
    return list;
}

} // namespace mq

#include "engine/reflect/field_codecs.h"
