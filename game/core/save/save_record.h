#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include <nlohmann/json.hpp>

// Save records are plain structs whose public fields are the JSON keys. Declare one next to the
// struct, in its namespace, listing the fields in the order they are written:
//
//     struct BuildingSave {
//         int Level = 0;
//         bool PrerequisiteIsBuilt = false;
//     };
//     MQ_SAVE_RECORD(BuildingSave, Level, PrerequisiteIsBuilt)
//
// Written with nlohmann::ordered_json the keys keep that order. When reading, key order does not
// matter, unknown keys are ignored and a missing key leaves the field at its value in a
// default-made record. A key of the wrong kind makes the whole record unreadable (its owner then
// gets its defaults). Enumerations are written as their integer values. A std::optional field is
// written as null when empty.
//
// Numbers are never trusted further than their field can hold: a whole-number field is read from
// a JSON integer (or a float with a whole value) and one outside the field's range is brought to
// the nearest end of it; a fraction is cut toward zero; a float beyond the float range is brought
// to its largest value; a float field holding null (what a writer makes of infinity) reads as 0.
// Each of these is noted (see ReadSaveRecord) and the rest of the record loads. Unsigned 64-bit
// fields are read and written exactly. A float that is not finite is written as the nearest
// finite value (0 for not-a-number), so a record always reads back what it wrote.
#define MQ_SAVE_RECORD(Type, ...)                                                                            \
    template <class BasicJsonType, ::nlohmann::detail::enable_if_t<                                          \
                                       ::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>    \
    void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                              \
        nlohmann_json_j = BasicJsonType::object();                                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(MQ_SAVE_FIELD_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    template <class BasicJsonType, ::nlohmann::detail::enable_if_t<                                          \
                                       ::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>    \
    void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                            \
        ::mq::save_detail::RequireObject(nlohmann_json_j);                                                   \
        const Type nlohmann_json_default_obj{};                                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(MQ_SAVE_FIELD_FROM, __VA_ARGS__))                           \
    }

#define MQ_SAVE_FIELD_TO(v1) ::mq::save_detail::WriteValue(nlohmann_json_j[#v1], nlohmann_json_t.v1);
#define MQ_SAVE_FIELD_FROM(v1)                                                                               \
    ::mq::save_detail::ReadField(nlohmann_json_j, #v1, nlohmann_json_t.v1, nlohmann_json_default_obj.v1);

// A record without fields: written as {}, and read from any object.
#define MQ_EMPTY_SAVE_RECORD(Type)                                                                           \
    template <class BasicJsonType, ::nlohmann::detail::enable_if_t<                                          \
                                       ::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>    \
    void to_json(BasicJsonType& j, const Type&) {                                                            \
        j = BasicJsonType::object();                                                                         \
    }                                                                                                        \
    template <class BasicJsonType, ::nlohmann::detail::enable_if_t<                                          \
                                       ::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>    \
    void from_json(const BasicJsonType& j, Type&) {                                                          \
        if (!j.is_object())                                                                                  \
            throw ::nlohmann::detail::type_error::create(302, "a record must be an object", &j);             \
    }

// An absent record (an empty std::optional) is written as null and read back from null.
template <class T>
struct nlohmann::adl_serializer<std::optional<T>> {
    template <class BasicJsonType>
    static void to_json(BasicJsonType& j, const std::optional<T>& value) {
        if (value)
            j = *value;
        else
            j = nullptr;
    }
    template <class BasicJsonType>
    static void from_json(const BasicJsonType& j, std::optional<T>& value) {
        if (j.is_null())
            value.reset();
        else
            value = j.template get<T>();
    }
};

namespace mq {

// Records are parsed no deeper than this: a document nested deeper is damaged or hostile, and
// converting it would take the stack with it.
inline constexpr int MAX_SAVE_DEPTH = 256;

namespace save_detail {

// The notes of the record being read on this thread, if anyone is listening.
inline thread_local std::vector<std::string>* t_Notes = nullptr;

inline void Note(std::string text) {
    if (t_Notes) t_Notes->push_back(std::move(text));
}

template <class J>
void RequireObject(const J& j) {
    if (!j.is_object()) throw ::nlohmann::detail::type_error::create(302, "a record must be an object", &j);
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
T Clamped(double d) {
    constexpr double low = static_cast<double>(std::numeric_limits<T>::lowest());
    constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
    if (d < low) return std::numeric_limits<T>::lowest();
    if (d >= high) return std::numeric_limits<T>::max(); // high may round up past the largest T
    return static_cast<T>(d);
}

template <class T, class J>
void ReadWhole(const J& j, T& out, std::string_view key) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto u = j.template get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) {
            out = Limits::max();
            Note(fmt::format("{} {} is above {}", key, u, out));
        } else {
            out = static_cast<T>(u);
        }
    } else if (j.is_number_integer()) {
        const auto i = j.template get<int64_t>();
        if (i < 0 && (std::is_unsigned_v<T> || i < static_cast<int64_t>(Limits::lowest()))) {
            out = Limits::lowest();
            Note(fmt::format("{} {} is below {}", key, i, out));
        } else if (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max())) {
            out = Limits::max();
            Note(fmt::format("{} {} is above {}", key, i, out));
        } else {
            out = static_cast<T>(i);
        }
    } else if (j.is_number_float()) {
        const double d = j.template get<double>();
        if (std::isnan(d))
            throw ::nlohmann::detail::type_error::create(302, std::string(key) + " is not a number", &j);
        out = Clamped<T>(std::trunc(d));
        if (static_cast<double>(out) != d) Note(fmt::format("{} {} is read as {}", key, d, out));
    } else {
        throw ::nlohmann::detail::type_error::create(302, std::string(key) + " must be a whole number", &j);
    }
}

template <class T, class J>
void ReadFloat(const J& j, T& out, std::string_view key) {
    if (j.is_null()) {
        out = 0;
        Note(fmt::format("{} is not a finite number and is read as 0", key));
        return;
    }
    if (!j.is_number())
        throw ::nlohmann::detail::type_error::create(302, std::string(key) + " must be a number", &j);
    const double d = j.template get<double>();
    if (std::isnan(d)) {
        out = 0;
        Note(fmt::format("{} is not a number and is read as 0", key));
    } else if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        out = d < 0 ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
        Note(fmt::format("{} {} is beyond the float range and is read as {}", key, d, out));
    } else {
        out = static_cast<T>(d);
    }
}

template <class J, class T>
void ReadValue(const J& j, T& out, std::string_view key) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean())
            throw ::nlohmann::detail::type_error::create(302, std::string(key) + " must be true or false",
                                                         &j);
        out = j.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        ReadWhole(j, out, key);
    } else if constexpr (std::is_floating_point_v<T>) {
        ReadFloat(j, out, key);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> value{};
        ReadWhole(j, value, key);
        out = static_cast<T>(value);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            ReadValue(j, value, key);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            throw ::nlohmann::detail::type_error::create(302, std::string(key) + " must be an array", &j);
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ReadValue(j[i], out[i], key);
    } else {
        out = j.template get<T>();
    }
}

template <class J, class T>
void ReadField(const J& j, const char* key, T& out, const T& fallback) {
    auto it = j.find(key);
    if (it == j.end())
        out = fallback;
    else
        ReadValue(*it, out, key);
}

template <class J, class T>
void WriteValue(J& j, const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value))
            j = T(0);
        else
            j = std::clamp(value, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            WriteValue(j, *value);
        else
            j = nullptr;
    } else if constexpr (IsVector<T>::value) {
        j = J::array();
        for (const auto& element : value)
            WriteValue(j.emplace_back(), element);
    } else {
        j = value;
    }
}

// Parses `text` no deeper than MAX_SAVE_DEPTH; throws a parse error when it goes deeper.
template <class J>
J ParseBounded(std::string_view text) {
    return J::parse(text, [](int depth, typename J::parse_event_t, J&) {
        if (depth > MAX_SAVE_DEPTH)
            throw ::nlohmann::detail::other_error::create(
                501, "nested deeper than " + std::to_string(MAX_SAVE_DEPTH) + " levels", nullptr);
        return true;
    });
}

} // namespace save_detail

// A record as compact JSON text in its declared key order. Text that is not valid UTF-8 is
// written with replacement characters rather than failing.
template <class T>
std::string WriteSaveRecord(const T& record) {
    nlohmann::ordered_json json = record;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Reads `text` as a record of type T into `out`. On failure `out` is left as it was, the reason
// is put in `error` and the result is false; nothing is thrown. On success `error` lists the
// values that were brought into their field's range ("; " between them), or is empty.
template <class T>
bool ReadSaveRecord(std::string_view text, T& out, std::string& error) {
    std::vector<std::string> notes;
    struct Listen {
        std::vector<std::string>* saved;
        ~Listen() { save_detail::t_Notes = saved; }
    } listen{std::exchange(save_detail::t_Notes, &notes)};
    error.clear();
    try {
        T read = save_detail::ParseBounded<nlohmann::json>(text).template get<T>();
        out = std::move(read);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    for (const std::string& note : notes)
        error += (error.empty() ? "" : "; ") + note;
    return true;
}

} // namespace mq
