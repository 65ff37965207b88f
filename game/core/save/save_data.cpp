#include "game/core/save/save_data.h"

#include <nlohmann/json.hpp>

namespace mq {

using nlohmann::ordered_json;

const std::string* SaveData::Find(std::string_view identifier) const {
    for (const auto& [id, text] : Data)
        if (id == identifier) return &text;
    return nullptr;
}

namespace {

// Appends `text` as a JSON string, escaped exactly as the JSON library escapes it. Record texts
// are nearly always plain ASCII, which is copied in runs; anything else goes through the library.
void AppendString(std::string& out, std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out +=
                ordered_json(std::string(text)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
            return;
        }
    }
    static constexpr char HEX[] = "0123456789abcdef";
    out.push_back('"');
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    out.append(text, run, text.size() - run);
    out.push_back('"');
}

} // namespace

std::string WriteSaveData(const SaveData& save) {
    size_t size = 16;
    for (const auto& [identifier, text] : save.Data)
        size += identifier.size() + text.size() * 5 / 4 + 8;
    std::string out;
    out.reserve(size);
    out += "{\"Data\":{";
    bool first = true;
    for (size_t i = 0; i < save.Data.size(); ++i) {
        const auto& [identifier, text] = save.Data[i];
        if (save.Find(identifier) != &text) continue; // an identifier is written once, the first time
        if (!first) out.push_back(',');
        first = false;
        AppendString(out, identifier);
        out.push_back(':');
        AppendString(out, text);
    }
    out += "}}";
    return out;
}

SaveDataReading ReadSaveData(std::string_view text) {
    SaveDataReading reading;
    ordered_json document;
    try {
        document = ordered_json::parse(text);
    } catch (const ordered_json::exception& e) {
        reading.error = e.what();
        return reading;
    }
    if (!document.is_object()) {
        reading.error = "not a JSON object";
        return reading;
    }
    auto data = document.find("Data");
    if (data == document.end() || !data->is_object()) {
        reading.error = "no \"Data\" object";
        return reading;
    }
    SaveData save;
    for (auto& [identifier, record] : data->items()) {
        if (record.is_string())
            save.Data.emplace_back(identifier, std::move(record.get_ref<std::string&>()));
        else
            reading.skipped.push_back(identifier);
    }
    reading.save = std::move(save);
    return reading;
}

} // namespace mq
