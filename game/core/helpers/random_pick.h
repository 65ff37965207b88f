#pragma once
#include <iterator>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace mq {
namespace AddOns {

// Uniform in [r.x, r.y], both ends included.
inline float Random(mq::Random& rng, glm::vec2 r) {
    return rng.Range(r.x, r.y);
}
// Uniform in [r.x, r.y), the upper end excluded: (1, 3) gives 1 or 2.
inline int Random(mq::Random& rng, glm::ivec2 r) {
    return rng.Range(r.x, r.y);
}

// A uniformly chosen element. An empty list logs an error and gives T's default value.
template <class T, class A>
T Random(mq::Random& rng, const std::vector<T, A>& ls) {
    if (ls.empty()) {
        Log::Error("Can't pick at random from an empty list");
        return T{};
    }
    return ls[static_cast<size_t>(rng.Range(0, static_cast<int>(ls.size())))];
}

// The element at a uniformly chosen position in the set's iteration order.
template <class T, class H, class E, class A>
T Random(mq::Random& rng, const std::unordered_set<T, H, E, A>& hs) {
    if (hs.empty()) {
        Log::Error("Can't pick at random from an empty set");
        return T{};
    }
    return *std::next(hs.begin(), rng.Range(0, static_cast<int>(hs.size())));
}

} // namespace AddOns
} // namespace mq
