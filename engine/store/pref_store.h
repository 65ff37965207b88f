#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace mq {

namespace detail {
struct PrefDatabase;
}

// The game's key-value preference store: text values under text keys, kept in one SQLite file,
// prefs.sqlite3 in the data directory (table prefs(key, value)).
//
// The store holds every value in memory; HasKey and GetString never touch the disk. SetString,
// DeleteKey and DeleteAll change the memory copy, and Flush writes every change since the last
// flush in one transaction. A process killed at any moment therefore leaves each key with the
// value of the last completed flush. Closing the store flushes what is pending.
//
// Failures never throw: they are logged, and Flush reports them. A store whose database cannot
// be opened keeps working in memory for the run (HasDatabase() is false). Main thread only.
//
// The file is read and checked before anything writes to it. A damaged file is kept as it was
// found under CORRUPT_SUFFIX and a fresh store starts; so is a file that reads but refuses to be
// written, whose values then go to the fresh store. A file that another program holds is read
// if it can be and written as soon as it is let go: no save waits more than a few milliseconds
// for it. One that cannot even be read is left alone, and the run's values stay in memory.
// Whenever progress cannot be saved, or saved progress was set aside, Problem() says so in one
// line and the player is told at once by a notice; a failing save's problem ends with the next
// successful flush.
class PrefStore {
public:
    static constexpr std::string_view FILE_NAME = "prefs.sqlite3";
    // A damaged file is moved to this name (next to it) and a fresh store is started.
    static constexpr std::string_view CORRUPT_SUFFIX = ".corrupt";

    // Opens or creates the store in `dataDir`, creating the directory when missing.
    static PrefStore Open(const std::filesystem::path& dataDir);
    // A store in an SQLite memory database: the same code as on disk, gone when closed.
    static PrefStore OpenInMemory();
    // A store without a database (what Open falls back to): values live for the run only.
    PrefStore();

    PrefStore(PrefStore&&) noexcept;
    PrefStore& operator=(PrefStore&&) noexcept;
    ~PrefStore();

    bool HasDatabase() const { return m_Db != nullptr; }

    bool HasKey(std::string_view key) const;
    // The value under `key`, or `fallback` when there is none.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // The stored text without a copy; null when the key is absent. Valid until the key changes.
    const std::string* Find(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the pending changes to disk in one transaction. True when every value is stored
    // (also when nothing was pending); false, with an error in the log, when the write failed
    // (the changes stay pending, so a later flush may still store them) or there is no database.
    bool Flush();
    bool HasPendingChanges() const { return m_ClearAll || !m_Dirty.empty(); }

    // Why progress cannot be saved just now, or what happened to the saved progress, for the
    // player; empty when all is well.
    const std::string& Problem() const { return m_Problem; }

private:
    // Logs `problem` and, when it is new, tells the player `notice` (none when empty). A problem
    // that a successful flush ends, or a note that stays for the run.
    void Report(std::string problem, std::string_view notice, bool clearsOnWrite = true);

    std::unique_ptr<detail::PrefDatabase> m_Db;
    std::map<std::string, std::string, std::less<>> m_Values;
    std::set<std::string, std::less<>> m_Dirty; // keys written or deleted since the last flush
    bool m_ClearAll = false;                    // DeleteAll since the last flush
    std::string m_Problem;
    bool m_ProblemClearsOnWrite = true;
};

} // namespace mq
