#pragma once
#include <cstdint>
#include <string_view>

#include "engine/reflect/fields.h"
#include "game/economy/shared_array.h"

namespace mq {

// How a leveled value grows past its authored table.
enum class LevelingFunctionType { Percent = 0, Add = 1 };

template <>
struct EnumNames<LevelingFunctionType> {
    static constexpr std::string_view NAMES[] = {"Percent", "Add"};
};

namespace detail {
void ReportBadLevel(int level, size_t count);
void ReportBadLevelingFunction(LevelingFunctionType function);
} // namespace detail

// A tuning value by level: an authored table for the first levels, and a rule that extends
// it beyond its end. Arithmetic is in double; integer results are truncated toward zero
// (saturating at the type's range), float results rounded to the nearest float.
//
// Copies share the authored table; each has its own current value. A negative level logs an
// error and reads level 0; an empty table logs an error and leaves the value as it was.
template <class T>
class LeveledValue {
public:
    SharedArray<T> values;
    LevelingFunctionType levelingFunction = LevelingFunctionType::Percent;
    // A fraction per level for Percent (0.3 = +30 % per level), an amount per level for Add.
    double increase = 0.3;

    // The number of authored levels; levels from here on are derived.
    int MaxLevel() const { return static_cast<int>(values.size()); }
    // The value for the level last set; zero before the first SetLevel.
    T Value() const { return m_Value; }

    void SetLevel(int level);

    // `val` compounded by `increase` once per step, one multiplication per step.
    T Percent(T val, int steps) const;
    // `val` plus `increase` per step.
    T Add(T val, int steps) const;

protected:
    template <class Self>
    static void DescribeFields(Fields<Self>& f) {
        f.Add("values", &LeveledValue::values);
        f.Add("levelingFunction", &LeveledValue::levelingFunction);
        f.Add("increase", &LeveledValue::increase);
    }

private:
    static T FromDouble(double v);

    T m_Value{};
};

struct LeveledInt : LeveledValue<int32_t> {
    LeveledInt Clone() const { return *this; }
    static void Describe(Fields<LeveledInt>& f) { DescribeFields(f); }
};
struct LeveledFloat : LeveledValue<float> {
    LeveledFloat Clone() const { return *this; }
    static void Describe(Fields<LeveledFloat>& f) { DescribeFields(f); }
};
struct LeveledDouble : LeveledValue<double> {
    LeveledDouble Clone() const { return *this; }
    static void Describe(Fields<LeveledDouble>& f) { DescribeFields(f); }
};
struct LeveledULong : LeveledValue<uint64_t> {
    LeveledULong Clone() const { return *this; }
    static void Describe(Fields<LeveledULong>& f) { DescribeFields(f); }
};

extern template class LeveledValue<int32_t>;
extern template class LeveledValue<float>;
extern template class LeveledValue<double>;
extern template class LeveledValue<uint64_t>;

} // namespace mq
