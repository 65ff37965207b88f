#pragma once
#include <memory>
#include <vector>

#include "engine/reflect/fields.h"

namespace mq {

// One key of a curve. Tangents are slopes (value per unit of time).
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

// A keyframed curve: cubic Hermite between neighbouring keys, held at the first key's value
// before it and at the last key's value after it. A curve without keys is 0 everywhere.
//
// Keys are fixed at construction and shared by copies, so copying is cheap and a curve can be
// evaluated from any number of threads at once.
class Curve {
public:
    Curve() = default;
    // Keys are ordered by time; keys with equal times keep their order (a jump).
    explicit Curve(std::vector<CurveKey> keys);

    float Evaluate(float time) const;

    const std::vector<CurveKey>& Keys() const;
    bool Empty() const { return !m_Keys || m_Keys->empty(); }

private:
    std::shared_ptr<const std::vector<CurveKey>> m_Keys;
};

// In data files a curve is {"keys": [[time, value, inTangent, outTangent], ...]}.
template <>
struct FieldCodec<Curve> : PlainCodec<Curve> {
    static void Load(const nlohmann::json& v, Curve& out, LoadContext& ctx);
};

} // namespace mq
