/*
 * Converts doubles to text and back and keeps them in a PrefStore as strings. Writing uses the
 * shortest text that reads back as the same value, and both readers share Parse, which ignores the
 * locale. They differ on bad text: StringToDouble gives 0, GetSavedDouble the caller's default.
 */
#include "engine/store/saved_double.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"

namespace mq {
namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n";
    size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

// The whole text as a number (surrounding spaces and a leading '+' allowed), or nothing.
std::optional<double> Parse(std::string_view text) {
    text = Trim(text);
    // from_chars rejects a leading '+', so "+5" is cut to "5"; "+-5" keeps its plus and fails.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses trailing characters, as in "1.5x", and values out of range, as in "1e999".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string DoubleToString(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

double StringToDouble(std::string_view text) {
    if (text.empty()) return 0;
    if (std::optional<double> value = Parse(text)) return *value;
    Log::Error("Not a number: \"{}\"", text);
    return 0;
}

void SaveDouble(PrefStore& store, std::string_view key, double value) {
    store.SetString(key, DoubleToString(value));
}

double GetSavedDouble(const PrefStore& store, std::string_view key, double defaultValue) {
    const std::string* text = store.Find(key);
    if (!text) return defaultValue;
    // A stored empty text reads as 0; the default is for absent or unreadable values.
    if (text->empty()) return 0;
    if (std::optional<double> value = Parse(*text)) return *value;
    Log::Error("Saved double under {} is not a number: \"{}\"", key, *text);
    return defaultValue;
}

} // namespace mq
