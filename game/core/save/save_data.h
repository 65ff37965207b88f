#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mq {

// The level document: each saved component's record, as JSON text, under its identifier (each
// identifier once), in save order. Stored as {"Data":{"<identifier>":"<record text>",...}}, compact, so every
// record appears as an escaped JSON string.
struct SaveData {
    std::vector<std::pair<std::string, std::string>> Data;

    // The record text under `identifier`, or null.
    const std::string* Find(std::string_view identifier) const;
};

std::string WriteSaveData(const SaveData& save);

// What reading a stored document found.
struct SaveDataReading {
    std::optional<SaveData> save;     // empty when the text is not a level document
    std::string error;                // why, when `save` is empty
    std::vector<std::string> skipped; // identifiers whose record was not text and was left out
};

// A level document is a JSON object with an object member "Data"; other members are ignored.
SaveDataReading ReadSaveData(std::string_view text);

} // namespace mq
