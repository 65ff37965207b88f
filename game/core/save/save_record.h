#pragma once
#include <optional>
#include <string>
#include <string_view>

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
// gets its defaults). Unsigned 64-bit fields are read and written exactly. Enumerations are written
// as their integer values. A std::optional field is written as null when empty.
#define MQ_SAVE_RECORD(Type, ...)                                                                            \
    template <class BasicJsonType, ::nlohmann::detail::enable_if_t<                                          \
                                       ::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>    \
    void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    template <class BasicJsonType, ::nlohmann::detail::enable_if_t<                                          \
                                       ::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>    \
    void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                            \
        const Type nlohmann_json_default_obj{};                                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))              \
    }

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

// A record as compact JSON text in its declared key order. Text that is not valid UTF-8 is
// written with replacement characters rather than failing.
template <class T>
std::string WriteSaveRecord(const T& record) {
    nlohmann::ordered_json json = record;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Reads `text` as a record of type T into `out`. On failure `out` is left as it was, the reason
// is put in `error` and the result is false; nothing is thrown.
template <class T>
bool ReadSaveRecord(std::string_view text, T& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text).template get<T>();
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace mq
