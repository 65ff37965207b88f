/*
 * Keeps preference values in a map and writes the changed ones to an SQLite table in one
 * transaction. Opening goes through OpenDatabase to Setup, which checks the file, loads the rows
 * and prepares the write statements; a damaged file is renamed and the open is tried once more.
 * Setters change the map and record the key in m_Dirty, or set m_ClearAll, and Flush turns those
 * marks into SQL. The marks are dropped only after a commit, so a later Flush can repeat a failed
 * write.
 */
#include "engine/store/pref_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/ui/player_notice.h"

namespace mq {
namespace fs = std::filesystem;

namespace detail {
// Owns the connection and its prepared statements. Statements are finalized before the connection
// closes, and SQLite accepts null ones, so a half-opened database is released the same way.
struct PrefDatabase {
    sqlite3* handle = nullptr;
    std::string name; // the file, for messages
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;

    ~PrefDatabase() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(clear);
        sqlite3_close_v2(handle);
    }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    // SQLite leaves the handle null when it cannot allocate the connection, and then there is
    // nothing to ask for a message.
    const char* Message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    // Runs a prepared statement with up to two text parameters, then makes it reusable.
    int Run(sqlite3_stmt* stmt, std::string_view a = {}, std::string_view b = {}) {
        int params = sqlite3_bind_parameter_count(stmt);
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying; they must live until
        // the bindings are cleared below.
        if (params >= 1) sqlite3_bind_text(stmt, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
        if (params >= 2) sqlite3_bind_text(stmt, 2, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};
} // namespace detail

namespace {
using Db = detail::PrefDatabase;

enum class OpenStatus { Ok, Damaged, Failed };

struct Opened {
    OpenStatus status = OpenStatus::Failed;
    std::string message;
};

// A file that is not a database, fails its check, or holds a table of another shape.
bool IsDamage(int rc) {
    // The low byte of an extended code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives
    // 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    // SQLITE_ERROR counts because preparing a statement against a table without the expected
    // columns reports it.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

Opened Failure(Db& db, int rc) {
    // The message is copied into a string here, before OpenDatabase closes the connection that
    // owns the text.
    return {IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Failed, db.Message()};
}

// The one-column answer of a pragma, or the error code.
int Pragma(Db& db, const char* sql, std::string& answer) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.handle, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            answer = text ? text : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            // No row counts as success and leaves `answer` untouched.
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int Prepare(Db& db) {
    const char* upsert =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    for (auto [sql, stmt] :
         {std::pair{upsert, &db.upsert}, std::pair{"DELETE FROM prefs WHERE key = ?1", &db.remove},
          std::pair{"DELETE FROM prefs", &db.clear}}) {
        if (int rc = sqlite3_prepare_v3(db.handle, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int LoadRows(Db& db, std::map<std::string, std::string, std::less<>>& values) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db.handle, "SELECT key, value FROM prefs", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto text = [&](int column) {
            // The text is fetched before its byte count, as the fetch may convert the value; the
            // count keeps embedded zero bytes.
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(select, column)));
        };
        values.insert_or_assign(text(0), text(1));
        // Back to SQLITE_OK so that the loop condition steps again; the loop ends on SQLITE_DONE
        // or an error.
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    values.clear();
    return rc;
}

Opened Setup(Db& db, std::map<std::string, std::string, std::less<>>& values) {
    sqlite3_busy_timeout(db.handle, 250);
    // Everything is read and checked before anything is written, so a damaged file is kept
    // exactly as it was found.
    std::string answer;
    if (int rc = Pragma(db, "PRAGMA quick_check(1)", answer); rc != SQLITE_OK) return Failure(db, rc);
    if (answer != "ok") return {OpenStatus::Damaged, answer};
    // Without this, a query with no row would leave "ok" from the check above, and `exists` would
    // be true for a file without the table.
    answer.clear();
    if (int rc = Pragma(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", answer);
        rc != SQLITE_OK)
        return Failure(db, rc);
    const bool exists = !answer.empty();
    if (exists) {
        if (int rc = LoadRows(db, values); rc != SQLITE_OK) return Failure(db, rc);
        // Preparing also tests the table's shape while nothing has been written: the upsert needs
        // both columns and a unique key.
        if (int rc = Prepare(db); rc != SQLITE_OK) return Failure(db, rc);
    }
    // A write-ahead log keeps the last committed values readable whatever happens mid-write.
    // NORMAL syncs at checkpoints only: a power cut may lose the latest flush but never tears one.
    if (int rc = Pragma(db, "PRAGMA journal_mode=WAL", answer); rc != SQLITE_OK) return Failure(db, rc);
    if (int rc = db.Exec("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return Failure(db, rc);
    if (!exists) {
        if (int rc = db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
            rc != SQLITE_OK)
            return Failure(db, rc);
        if (int rc = Prepare(db); rc != SQLITE_OK) return Failure(db, rc);
    }
    return {OpenStatus::Ok, {}};
}

Opened OpenDatabase(const std::string& name, std::unique_ptr<Db>& db,
                    std::map<std::string, std::string, std::less<>>& values) {
    db = std::make_unique<Db>();
    db->name = name;
    // NOMUTEX drops the connection's own lock, so only one thread at a time may use it.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int rc = sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr); rc != SQLITE_OK)
        return {OpenStatus::Failed, db->Message()};
    Opened result = Setup(*db, values);
    // Closes the connection, so MoveAside renames a file this store no longer holds open.
    if (result.status != OpenStatus::Ok) db.reset();
    return result;
}

// Keeps a damaged file (and its log) for inspection under another name, out of the way of a fresh store.
bool MoveAside(const fs::path& file) {
    std::error_code ec;
    fs::path kept = file;
    kept += PrefStore::CORRUPT_SUFFIX;
    fs::rename(file, kept, ec);
    if (ec) return false;
    // SQLite finds these files by database name plus suffix, so prefs.sqlite3-wal becomes
    // prefs.sqlite3.corrupt-wal and still belongs to the kept file.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        fs::path sideKept = kept;
        sideKept += suffix;
        std::error_code ignored;
        if (fs::exists(side, ignored)) fs::rename(side, sideKept, ignored);
    }
    return true;
}

} // namespace

// Defined here, where PrefDatabase is complete, because unique_ptr needs its destructor.
PrefStore::PrefStore() = default;
PrefStore::PrefStore(PrefStore&&) noexcept = default;

PrefStore& PrefStore::operator=(PrefStore&& other) noexcept {
    if (this != &other) {
        // The old database is about to close, so its changes are written while the map and marks
        // still belong to it.
        if (m_Db && HasPendingChanges()) Flush();
        m_Db = std::move(other.m_Db);
        m_Values = std::move(other.m_Values);
        m_Dirty = std::move(other.m_Dirty);
        m_ClearAll = other.m_ClearAll;
        other.m_ClearAll = false;
    }
    return *this;
}

PrefStore::~PrefStore() {
    // The m_Db test skips moved-from stores and those without a database, whose changes have
    // nowhere to go.
    if (m_Db && HasPendingChanges()) Flush();
}

PrefStore PrefStore::Open(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("Preference store: cannot create the data directory {}: {}", dataDir.string(),
                   ec.message());
        return PrefStore();
    }
    fs::path file = dataDir / FILE_NAME;
    PrefStore store;
    Opened opened = OpenDatabase(file.string(), store.m_Db, store.m_Values);
    if (opened.status == OpenStatus::Damaged) {
        if (!MoveAside(file)) {
            Log::Error("Preference store: {} is damaged ({}) and cannot be moved aside", file.string(),
                       opened.message);
            PostNotice("Progress can't be saved: " + file.string() + " is damaged and cannot be moved aside");
            return PrefStore();
        }
        Log::Error("Preference store: {} is damaged ({}); kept as {}{} and starting empty", file.string(),
                   opened.message, file.string(), CORRUPT_SUFFIX);
        PostNotice("The saved game was damaged: it is kept as " + file.string() +
                   std::string(CORRUPT_SUFFIX) + " and a new game starts");
        // The old name is free now, so this creates a new file; if that fails, the check below
        // handles it.
        opened = OpenDatabase(file.string(), store.m_Db, store.m_Values);
    }
    if (opened.status != OpenStatus::Ok) {
        Log::Error("Preference store: cannot open {}: {}; values are kept for this run only", file.string(),
                   opened.message);
        return PrefStore();
    }
    return store;
}

PrefStore PrefStore::OpenInMemory() {
    PrefStore store;
    Opened opened = OpenDatabase(":memory:", store.m_Db, store.m_Values);
    if (opened.status != OpenStatus::Ok) {
        Log::Error("Preference store: cannot open a memory database: {}", opened.message);
        return PrefStore();
    }
    return store;
}

bool PrefStore::HasKey(std::string_view key) const {
    return m_Values.find(key) != m_Values.end();
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Find(key);
    return value ? *value : std::string(fallback);
}

const std::string* PrefStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        m_Values.emplace(std::string(key), std::string(value));
    else
        it->second.assign(value);
    // The key is marked even when the value is unchanged, and once however often it is set; Flush
    // takes the latest value from the map.
    if (m_Dirty.find(key) == m_Dirty.end()) m_Dirty.emplace(key);
}

void PrefStore::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    // An absent key was never stored or is already deleted, so there is nothing to mark.
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    if (m_Dirty.find(key) == m_Dirty.end()) m_Dirty.emplace(key);
}

void PrefStore::DeleteAll() {
    m_Values.clear();
    // The clear covers the earlier marks; keys marked from now on are changes made after it.
    m_Dirty.clear();
    m_ClearAll = true;
}

bool PrefStore::Flush() {
    if (!m_Db) {
        Log::Error("Preference store: no database; values are kept for this run only");
        return false;
    }
    if (!HasPendingChanges()) return true;

    detail::PrefDatabase& db = *m_Db;
    // IMMEDIATE takes the write lock at the start, so a busy file fails before any row is touched.
    int rc = db.Exec("BEGIN IMMEDIATE");
    // The clear goes first: after SetString(a), DeleteAll, SetString(b), only b is marked, so the
    // table is emptied and then b is inserted. The other order would lose b.
    if (rc == SQLITE_OK && m_ClearAll) rc = db.Run(db.clear);
    for (auto it = m_Dirty.begin(); rc == SQLITE_OK && it != m_Dirty.end(); ++it) {
        auto value = m_Values.find(*it);
        rc = value != m_Values.end() ? db.Run(db.upsert, *it, value->second) : db.Run(db.remove, *it);
    }
    if (rc == SQLITE_OK) rc = db.Exec("COMMIT");
    if (rc != SQLITE_OK) {
        // The message is read before ROLLBACK, which would replace it.
        Log::Error("Preference store: writing {} failed: {}", db.name, db.Message());
        PostNotice("Progress can't be saved: writing " + db.name + " failed");
        // Some errors make SQLite roll back by itself; autocommit is then on again and no
        // transaction is left to end.
        if (!sqlite3_get_autocommit(db.handle)) db.Exec("ROLLBACK");
        return false;
    }
    m_Dirty.clear();
    m_ClearAll = false;
    return true;
}

} // namespace mq
