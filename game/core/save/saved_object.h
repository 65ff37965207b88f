#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

#include "game/core/save/save_record.h"

namespace mq {

// The customary load queues. Components are loaded and saved in ascending queue order; any int
// may be used, and a negative one keeps the component out of the save system (its owner saves
// it inside its own record).
namespace SaveFileQueue {
inline constexpr int Skip = -1;
inline constexpr int PreLoad = 0;
inline constexpr int Load = 1000;
inline constexpr int PostLoad = 2000;
inline constexpr int PreRun = 3000;
inline constexpr int Run = 4000;
inline constexpr int PostRun = 5000;
inline constexpr int PreLate = 6000;
inline constexpr int Late = 7000;
inline constexpr int PostLate = 8000;
} // namespace SaveFileQueue

// A component whose state survives a restart. The save manager finds these under its search
// roots and keeps each one's record, as JSON text, under its identifier in the level document.
// Most components derive from SavedObject<Record> below rather than from this directly.
class ISavedObject {
public:
    virtual ~ISavedObject() = default;

    // The record type this component's text is read into.
    virtual const std::type_info& FileType() const = 0;
    virtual int Queue() const = 0;
    // The key of this component's record in the level document; unique among saved components.
    virtual std::string SaveFileIdentifier() const = 0;

    // The fresh-game state, when there is no record.
    virtual void LoadDefault() = 0;
    // Reads `text` as a FileType record and, only if that succeeds, restores the component from
    // it. Otherwise the component is left untouched, `error` says why, and the result is false.
    virtual bool LoadFromText(std::string_view text, std::string& error) = 0;
    // The record of the current state as compact JSON.
    virtual std::string SaveToText() = 0;
};

// ISavedObject for a component with one record type. A subclass with a larger record overrides
// FileType, LoadFromText and SaveToText using ReadSaveRecord and WriteSaveRecord. `Base` is
// ISavedObject or an interface built on it (the inventories' common base).
template <class TSave, class Base = ISavedObject>
class SavedObject : public Base {
public:
    using SaveType = TSave;

    virtual void LoadFromMemory(const TSave& save) = 0;
    virtual TSave GetSaveFile() = 0;

    const std::type_info& FileType() const override { return typeid(TSave); }

    bool LoadFromText(std::string_view text, std::string& error) override {
        TSave save{};
        if (!ReadSaveRecord(text, save, error)) return false;
        LoadFromMemory(save);
        return true;
    }

    std::string SaveToText() override { return WriteSaveRecord(GetSaveFile()); }
};

} // namespace mq
