#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reflect/fields.h"
#include "engine/scene/node.h"

namespace mq {

// The authored data of the game under one root folder (data/). Templates and configuration
// records are named by their path without ".json": "$items/MovieDisc" is
// data/items/MovieDisc.json. Each is loaded once and kept; records are shared read-only.
//
// A node in a file:
//   { "name": "Counter", "position": [x,y,z], "rotation": [ex,ey,ez], "scale": s or [x,y,z],
//     "active": true, "instance": "$stations/Counter",
//     "components": [ { "type": "ItemStack", "enabled": true, "loopTime": 0.1,
//                       "config": "$configs/CounterStack", "target": "@Path/From/Root:Type" } ],
//     "children": [ ... ] }
// "instance" makes the node a copy of a template (name, placement and activity from this
// file; its components and children are added to the copy's).
class DataLibrary {
public:
    explicit DataLibrary(std::filesystem::path root);
    ~DataLibrary();
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }

    // The template tree named "$folder/Name" (or "folder/Name"). Throws LoadError.
    const Node& Template(std::string_view name);
    bool Exists(std::string_view name) const;

    // A configuration record by name, loaded once. Throws LoadError.
    template <class R>
    const R& Record(std::string_view name) {
        return *static_cast<const R*>(RecordOfType(name, FieldCodec<const R*>::Type()));
    }
    const void* RecordOfType(std::string_view name, const RecordType& type);

    // Reads any described value from a file (the sound table, a level list). Throws LoadError.
    template <class T>
    void ReadFile(std::string_view name, T& out) {
        ReadInto(name, &out, FieldsOf<T>());
    }

    // The folder a data root is in when none is given: $MARQUEE_DATA, else the source tree's.
    static std::filesystem::path DefaultRoot();

private:
    struct LoadedRecord {
        const RecordType* type;
        void* value;
    };
    class FileContext;

    std::filesystem::path PathOf(std::string_view name) const;
    nlohmann::json ReadJson(std::string_view name) const;
    void ReadInto(std::string_view name, void* out, const FieldList& fields);

    std::filesystem::path m_Root;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> m_Templates;
    std::map<std::string, LoadedRecord, std::less<>> m_Records;
    std::vector<std::string> m_Loading; // templates being loaded, to catch cycles
};

} // namespace mq
