/*
 * Converts between a list of identifier and text pairs and a JSON document whose "Data" object
 * holds each text as a string. Writing appends straight into one buffer, escaping as it goes.
 * Reading lets the JSON parser report tokens to a handler that tracks its depth, the current key
 * and whether it is inside "Data". String members are kept and the identifiers of other members
 * are listed as skipped; the collected entries are handed over only after the whole document has
 * parsed.
 */
#include "game/core/save/save_data.h"

#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "game/core/save/save_record.h"

namespace mq {

using nlohmann::ordered_json;

// Returns the first match, the same entry the writer keeps when an identifier occurs twice. The
// pointer leads into Data, so changing the list can leave it dangling.
const std::string* SaveData::Find(std::string_view identifier) const {
    for (const auto& [id, text] : Data)
        if (id == identifier) return &text;
    return nullptr;
}

namespace {

// Appends `text` as a JSON string, escaped exactly as the JSON library escapes it. Record texts
// are nearly always plain ASCII, which is copied in runs; anything else goes through the library.
void AppendString(std::string& out, std::string_view text) {
    // This check finishes before anything is appended, so the library can take over the whole
    // text. Its replace handler substitutes invalid UTF-8 instead of throwing.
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
        // Ordinary characters only lengthen the current run, which is copied in one go at the next
        // escape or at the end.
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
            // Only control characters below 0x20 get here, so two hex digits are enough: 0x1f ends
            // in 1f.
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
    // An estimate, not a limit: it allows a quarter more for escapes and 8 bytes an entry for
    // punctuation, and the string still grows if that falls short.
    size_t size = 16;
    for (const auto& [identifier, text] : save.Data)
        size += identifier.size() + text.size() * 5 / 4 + 8;
    std::string out;
    out.reserve(size);
    out += "{\"Data\":{";
    std::unordered_set<std::string_view> written;
    written.reserve(save.Data.size());
    for (const auto& [identifier, text] : save.Data) {
        if (!written.insert(identifier).second) continue; // an identifier is written once, the first time
        // The insertion above has already counted this entry, so the size is 1 for the first one
        // written and the comma precedes each later one.
        if (written.size() > 1) out.push_back(',');
        AppendString(out, identifier);
        out.push_back(':');
        AppendString(out, text);
    }
    out += "}}";
    return out;
}

namespace {

// Reads the document in one pass without building it: only the members of "Data" are kept,
// so a document of any size is read in time proportional to its length, and nesting is
// counted rather than followed.
class DocumentReader : public nlohmann::json_sax<nlohmann::json> {
public:
    SaveDataReading reading;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& text) override {
        if (m_Depth == 2 && m_InData) {
            Keep(std::move(text));
            return true;
        }
        return Value();
    }
    bool start_object(std::size_t) override {
        if (m_Depth == 0) m_RootIsObject = true;
        // A repeated "Data" object starts afresh, so nothing from the earlier one remains.
        if (m_Depth == 1 && m_Key == "Data") {
            m_InData = true;
            m_DataNotObject = false;
            m_Save.Data.clear();
            m_Index.clear();
            m_Skipped.clear();
        } else if (m_Depth == 2 && m_InData) {
            Skip();
        }
        return Enter();
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override {
        if (m_Depth == 2 && m_InData) Skip();
        if (m_Depth == 1 && m_Key == "Data") m_DataNotObject = true;
        return Enter();
    }
    bool end_array() override { return Leave(); }
    bool key(string_t& key) override {
        // Only keys at depth 1 are stored here, so the name stays put while the parser is inside
        // that member's value.
        if (m_Depth == 1) m_Key = key;
        if (m_Depth == 2 && m_InData) m_Identifier = std::move(key);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        m_Error = e.what();
        return false;
    }

    SaveDataReading Finish(bool parsed) {
        // A failed parse is tested first because it may have stopped with the other flags half
        // set. On each error path the collected entries stay out of the result.
        if (!parsed) {
            reading.error = m_Error.empty() ? "unreadable" : m_Error;
        } else if (!m_RootIsObject) {
            reading.error = "not a JSON object";
        } else if (!m_SawData || m_DataNotObject) {
            reading.error = "no \"Data\" object";
        } else {
            reading.save = std::move(m_Save);
            reading.skipped = std::move(m_Skipped);
        }
        return std::move(reading);
    }

private:
    bool Value() {
        if (m_Depth == 1 && m_Key == "Data") {
            m_DataNotObject = true;
            m_SawData = true;
        }
        if (m_Depth == 2 && m_InData) Skip();
        return true;
    }
    bool Enter() {
        // A depth of exactly MAX_SAVE_DEPTH still passes. Returning false stops the parser without
        // a call to parse_error, so the message has to be set here.
        if (++m_Depth > MAX_SAVE_DEPTH) {
            m_Error = "nested deeper than " + std::to_string(MAX_SAVE_DEPTH) + " levels";
            return false;
        }
        return true;
    }
    bool Leave() {
        // Reaching depth 1 with m_InData set means "Data" itself has closed; a container nested in
        // it only brings the depth back to 2 or more.
        if (--m_Depth == 1 && m_InData) {
            m_InData = false;
            m_SawData = true;
            m_DataNotObject = false;
        }
        return true;
    }
    // A later member under the same identifier replaces the earlier one's text, in its place.
    void Keep(std::string text) {
        // The current size is the position a new entry will take. That stays true because entries
        // are only appended, and the list and index are cleared together.
        auto [it, added] = m_Index.try_emplace(m_Identifier, m_Save.Data.size());
        if (added)
            m_Save.Data.emplace_back(m_Identifier, std::move(text));
        else
            m_Save.Data[it->second].second = std::move(text);
    }
    void Skip() { m_Skipped.push_back(m_Identifier); }

    // Containers open at the moment: 0 before the root, 1 among the root's members, 2 among the
    // members of "Data".
    int m_Depth = 0;
    bool m_RootIsObject = false;
    bool m_InData = false;
    bool m_SawData = false;
    bool m_DataNotObject = false;
    std::string m_Key;
    std::string m_Identifier;
    std::string m_Error;
    SaveData m_Save;
    std::unordered_map<std::string, size_t> m_Index;
    std::vector<std::string> m_Skipped;
};

} // namespace

SaveDataReading ReadSaveData(std::string_view text) {
    DocumentReader reader;
    // False means either malformed text or a handler that refused to go on. Text after the root
    // value also fails, since the parser expects the input to end there by default.
    const bool parsed = nlohmann::json::sax_parse(text, &reader);
    return reader.Finish(parsed);
}

} // namespace mq
