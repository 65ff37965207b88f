/*
 * Builds, evaluates and loads keyframed curves. The constructor sorts the keys once and puts them
 * in a shared constant vector, and Evaluate relies on that order for its binary search. Load
 * checks the JSON strictly, then goes through the same constructor, so curves from data files are
 * sorted too.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace mq {

Curve::Curve(std::vector<CurveKey> keys) {
    // Stability keeps keys of equal time in the order given, which decides the two sides of a
    // jump. Times must not be NaN, or the comparison gives no valid order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    m_Keys = std::make_shared<const std::vector<CurveKey>>(std::move(keys));
}

const std::vector<CurveKey>& Curve::Keys() const {
    static const std::vector<CurveKey> NO_KEYS;
    return m_Keys ? *m_Keys : NO_KEYS;
}

float Curve::Evaluate(float time) const {
    if (Empty()) return 0.0f;
    const std::vector<CurveKey>& keys = *m_Keys;
    // Written so that a NaN time holds at the first key.
    if (!(time > keys.front().time)) return keys.front().value;
    // With both ends handled, the search below finds a key on each side, and a single-key curve
    // never reaches it.
    if (time >= keys.back().time) return keys.back().value;

    // The last key at or before `time` and the first one after it; their times differ.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    // With keys at 0, 1, 1 and 2, time 1 takes the second key at 1, so a jump shows its new value
    // at once.
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;

    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the 0..1 span. From value 0 at
    // time 0 to 10 at time 2 with flat tangents, time 0.5 gives s = 0.25 and 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void FieldCodec<Curve>::Load(const nlohmann::json& v, Curve& out, LoadContext& ctx) {
    const char* shape = "a curve like {\"keys\": [[time, value, inTangent, outTangent], ...]}";
    if (!v.is_object()) ctx.Fail(shape);
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "keys") {
            ctx.PushPath(it.key());
            ctx.Fail("no member other than \"keys\" in a curve");
        }
    auto found = v.find("keys");
    if (found == v.end() || !found->is_array()) ctx.Fail(shape);

    ctx.PushPath("keys");
    std::vector<CurveKey> keys;
    keys.reserve(found->size());
    for (size_t i = 0; i < found->size(); ++i) {
        const nlohmann::json& k = (*found)[i];
        // The index joins the path so that a failure names the key at fault; it is popped only
        // once the key is accepted.
        ctx.PushPath(std::to_string(i));
        if (!k.is_array() || k.size() != 4) ctx.Fail("a key as [time, value, inTangent, outTangent]");
        float parts[4];
        for (size_t j = 0; j < 4; ++j) {
            if (!k[j].is_number()) ctx.Fail("a key as [time, value, inTangent, outTangent]");
            parts[j] = k[j].get<float>();
            if (!std::isfinite(parts[j])) ctx.Fail("finite numbers in the key");
        }
        keys.push_back({parts[0], parts[1], parts[2], parts[3]});
        ctx.PopPath();
    }
    ctx.PopPath();
    out = Curve(std::move(keys));
}

} // namespace mq
