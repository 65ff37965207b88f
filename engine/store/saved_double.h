#pragma once
#include <string>
#include <string_view>

namespace mq {

class PrefStore;

// Doubles kept as text in the preference store, exactly: the text is the shortest one that
// reads back as the same double ("0.1", "-0", "1e+300", "inf", "nan").
std::string DoubleToString(double value);
// 0 for an empty text. Text that is not a number gives 0 and an error in the log.
double StringToDouble(std::string_view text);

void SaveDouble(PrefStore& store, std::string_view key, double value);
// The double under `key`; `defaultValue` when the key is absent or its text is not a number
// (the latter with an error naming the key); 0 for an empty text.
double GetSavedDouble(const PrefStore& store, std::string_view key, double defaultValue);

} // namespace mq
