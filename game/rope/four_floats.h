#pragma once
// Four floats worked on at once; the rope solver steps four ropes side by side with it. Each
// operation is the plain float operation on every lane, so a lane gives exactly what scalar code
// gives.
#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <cmath>
#include <cstring>
#endif

namespace mq {

#if defined(__SSE2__)

struct FourFloats {
    __m128 v;

    static FourFloats Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static FourFloats All(float f) { return {_mm_set1_ps(f)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
};

inline FourFloats operator+(FourFloats a, FourFloats b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline FourFloats operator-(FourFloats a, FourFloats b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline FourFloats operator*(FourFloats a, FourFloats b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline FourFloats operator/(FourFloats a, FourFloats b) {
    return {_mm_div_ps(a.v, b.v)};
}
inline FourFloats Sqrt(FourFloats a) {
    return {_mm_sqrt_ps(a.v)};
}
// a where a > b, else b (so b where a is NaN).
inline FourFloats Max(FourFloats a, FourFloats b) {
    return {_mm_max_ps(a.v, b.v)};
}
// Lanes where a > 0 (false for NaN), as an all-bits mask.
inline FourFloats IsPositive(FourFloats a) {
    return {_mm_cmpgt_ps(a.v, _mm_setzero_ps())};
}
// `a` where the mask is set, `b` elsewhere.
inline FourFloats Select(FourFloats mask, FourFloats a, FourFloats b) {
    return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
}
inline bool AllSet(FourFloats mask) {
    return _mm_movemask_ps(mask.v) == 0xF;
}

#else

struct FourFloats {
    float v[4];

    static FourFloats Load(const float* p) {
        FourFloats r;
        std::memcpy(r.v, p, sizeof r.v);
        return r;
    }
    static FourFloats All(float f) { return {{f, f, f, f}}; }
    void Store(float* p) const { std::memcpy(p, v, sizeof v); }
};

#define MQ_FOUR_FLOATS_LANEWISE(expr)                                                                        \
    FourFloats r;                                                                                            \
    for (int i = 0; i < 4; ++i)                                                                              \
        r.v[i] = (expr);                                                                                     \
    return r

inline FourFloats operator+(FourFloats a, FourFloats b) {
    MQ_FOUR_FLOATS_LANEWISE(a.v[i] + b.v[i]);
}
inline FourFloats operator-(FourFloats a, FourFloats b) {
    MQ_FOUR_FLOATS_LANEWISE(a.v[i] - b.v[i]);
}
inline FourFloats operator*(FourFloats a, FourFloats b) {
    MQ_FOUR_FLOATS_LANEWISE(a.v[i] * b.v[i]);
}
inline FourFloats operator/(FourFloats a, FourFloats b) {
    MQ_FOUR_FLOATS_LANEWISE(a.v[i] / b.v[i]);
}
inline FourFloats Sqrt(FourFloats a) {
    MQ_FOUR_FLOATS_LANEWISE(std::sqrt(a.v[i]));
}
inline FourFloats Max(FourFloats a, FourFloats b) {
    MQ_FOUR_FLOATS_LANEWISE(a.v[i] > b.v[i] ? a.v[i] : b.v[i]);
}
// Here a mask lane is 1 or 0 rather than all bits.
inline FourFloats IsPositive(FourFloats a) {
    MQ_FOUR_FLOATS_LANEWISE(a.v[i] > 0 ? 1.0f : 0.0f);
}
inline FourFloats Select(FourFloats mask, FourFloats a, FourFloats b) {
    MQ_FOUR_FLOATS_LANEWISE(mask.v[i] != 0 ? a.v[i] : b.v[i]);
}
inline bool AllSet(FourFloats mask) {
    return mask.v[0] != 0 && mask.v[1] != 0 && mask.v[2] != 0 && mask.v[3] != 0;
}

#undef MQ_FOUR_FLOATS_LANEWISE

#endif

} // namespace mq
