#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/reflect/fields.h"

namespace mq {

// An authored array that never changes after loading; copies share it.
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::vector<T> items) : m_Items(std::make_shared<const std::vector<T>>(std::move(items))) {}
    SharedArray(std::initializer_list<T> items) : SharedArray(std::vector<T>(items)) {}

    size_t size() const { return m_Items ? m_Items->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return (*m_Items)[i]; }
    const T& back() const { return m_Items->back(); }
    const T* begin() const { return m_Items ? m_Items->data() : nullptr; }
    const T* end() const { return m_Items ? m_Items->data() + m_Items->size() : nullptr; }
    // Whether two arrays are the same shared storage (not just equal items).
    bool SharesWith(const SharedArray& other) const { return m_Items == other.m_Items; }

private:
    std::shared_ptr<const std::vector<T>> m_Items;
};

// In data files a plain JSON array of the item type.
template <class T>
struct FieldCodec<SharedArray<T>> : PlainCodec<SharedArray<T>> {
    static void Load(const nlohmann::json& v, SharedArray<T>& out, LoadContext& ctx) {
        std::vector<T> items;
        FieldCodec<std::vector<T>>::Load(v, items, ctx);
        out = SharedArray<T>(std::move(items));
    }
};

} // namespace mq
