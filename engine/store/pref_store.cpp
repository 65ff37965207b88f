#include "engine/store/pref_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/ui/player_notice.h"

namespace mq {
namespace fs = std::filesystem;

namespace detail {
struct PrefDatabase {
    sqlite3* handle = nullptr;
    std::string name; // the file, for messages
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    bool ready = false; // set up for writing; not yet while another program holds the file

    ~PrefDatabase() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(clear);
        sqlite3_close_v2(handle);
    }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    const char* Message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    // Runs a prepared statement with up to two text parameters, then makes it reusable.
    int Run(sqlite3_stmt* stmt, std::string_view a = {}, std::string_view b = {}) {
        int params = sqlite3_bind_parameter_count(stmt);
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
using Values = std::map<std::string, std::string, std::less<>>;

// How long start-up waits for another program to let go of the file, once.
constexpr int OPEN_WAIT_MS = 3000;
// How long a save waits for the file: a save runs between frames and must not hold one up.
constexpr int SAVE_WAIT_MS = 5;

enum class OpenStatus { Ok, Damaged, Failed, Locked, Unwritable };

struct Opened {
    OpenStatus status = OpenStatus::Failed;
    std::string message;
};

// A file that is not a database, fails its check, or holds a table of another shape.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}
bool IsLock(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Opened Failure(sqlite3* handle, int rc) {
    const char* message = handle ? sqlite3_errmsg(handle) : "out of memory";
    if (IsLock(rc)) return {OpenStatus::Locked, message};
    if ((rc & 0xff) == SQLITE_READONLY) return {OpenStatus::Unwritable, message};
    return {IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Failed, message};
}

// The one-column answer of a statement, or the error code.
int Pragma(sqlite3* handle, const char* sql, std::string& answer) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            answer = text ? text : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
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

int LoadRows(sqlite3* handle, Values& values) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT key, value FROM prefs", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto text = [&](int column) {
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(select, column)));
        };
        values.insert_or_assign(text(0), text(1));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    values.clear();
    return rc;
}

// Reads and checks the file through a connection that cannot write, so nothing about the file
// changes here: a damaged one is kept exactly as it was found. A missing file reads as empty.
Opened ReadFile(const std::string& name, Values& values) {
    std::error_code ec;
    if (!fs::exists(name, ec)) return {OpenStatus::Ok, {}};
    sqlite3* handle = nullptr;
    struct Close {
        sqlite3*& handle;
        ~Close() { sqlite3_close_v2(handle); }
    } close{handle};
    if (int rc = sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK)
        return Failure(handle, rc);
    sqlite3_busy_timeout(handle, OPEN_WAIT_MS);
    std::string answer;
    if (int rc = Pragma(handle, "PRAGMA quick_check(1)", answer); rc != SQLITE_OK) return Failure(handle, rc);
    if (answer != "ok") return {OpenStatus::Damaged, answer};
    answer.clear();
    if (int rc = Pragma(handle, "SELECT type FROM sqlite_master WHERE name = 'prefs'", answer);
        rc != SQLITE_OK)
        return Failure(handle, rc);
    if (answer.empty()) return {OpenStatus::Ok, {}};
    if (answer != "table") return {OpenStatus::Damaged, "prefs is " + answer + ", not a table"};
    if (int rc = LoadRows(handle, values); rc != SQLITE_OK) return Failure(handle, rc);
    // The statements a flush runs must fit the table, or it is of another shape.
    Db check;
    check.handle = handle;
    int rc = Prepare(check);
    check.handle = nullptr; // closed by `close`
    if (rc != SQLITE_OK) return Failure(handle, rc);
    return {OpenStatus::Ok, {}};
}

// Makes an open database ready to be written: the table, the log mode and the statements.
// Locked (to be tried again at the next flush) while another program holds the file.
Opened PrepareForWriting(Db& db) {
    std::string answer;
    if (int rc = Pragma(db.handle, "SELECT type FROM sqlite_master WHERE name = 'prefs'", answer);
        rc != SQLITE_OK)
        return Failure(db.handle, rc);
    // A file whose header forbids writing opens, reads, and then refuses every write.
    if (sqlite3_db_readonly(db.handle, "main") == 1)
        return {OpenStatus::Unwritable, "the file can be read but not written"};
    if (answer.empty()) {
        if (int rc = db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
            rc != SQLITE_OK)
            return Failure(db.handle, rc);
    } else if (answer != "table") {
        return {OpenStatus::Damaged, "prefs is " + answer + ", not a table"};
    }
    if (!db.upsert)
        if (int rc = Prepare(db); rc != SQLITE_OK) return Failure(db.handle, rc);
    // A write-ahead log keeps the last committed values readable whatever happens mid-write.
    // NORMAL syncs at checkpoints only: a power cut may lose the latest flush but never tears one.
    if (int rc = Pragma(db.handle, "PRAGMA journal_mode=WAL", answer); rc != SQLITE_OK)
        return Failure(db.handle, rc);
    if (int rc = db.Exec("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return Failure(db.handle, rc);
    db.ready = true;
    return {OpenStatus::Ok, {}};
}

// Opens `name` for writing. A lock is not a failure: the database is kept and made ready at a
// later flush.
Opened OpenForWriting(const std::string& name, std::unique_ptr<Db>& db) {
    db = std::make_unique<Db>();
    db->name = name;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int rc = sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr); rc != SQLITE_OK) {
        Opened failed = Failure(db->handle, rc);
        db.reset();
        return failed;
    }
    sqlite3_busy_timeout(db->handle, SAVE_WAIT_MS);
    Opened result = PrepareForWriting(*db);
    if (result.status != OpenStatus::Ok && result.status != OpenStatus::Locked) db.reset();
    return result;
}

// Keeps a damaged file (and its log) for inspection under another name, out of the way of a fresh store.
bool MoveAside(const fs::path& file) {
    std::error_code ec;
    fs::path kept = file;
    kept += PrefStore::CORRUPT_SUFFIX;
    fs::rename(file, kept, ec);
    if (ec) return false;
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

// Gives the log's space back: after every write the log is emptied into the file and cut to
// nothing, so a nearly full disk is not left full by it.
void ShrinkLog(Db& db) {
    sqlite3_wal_checkpoint_v2(db.handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

} // namespace

PrefStore::PrefStore() = default;
PrefStore::PrefStore(PrefStore&&) noexcept = default;

PrefStore& PrefStore::operator=(PrefStore&& other) noexcept {
    if (this != &other) {
        if (m_Db && HasPendingChanges()) Flush();
        m_Db = std::move(other.m_Db);
        m_Values = std::move(other.m_Values);
        m_Dirty = std::move(other.m_Dirty);
        m_ClearAll = other.m_ClearAll;
        other.m_ClearAll = false;
        m_Problem = std::move(other.m_Problem);
        m_ProblemClearsOnWrite = other.m_ProblemClearsOnWrite;
    }
    return *this;
}

PrefStore::~PrefStore() {
    if (m_Db && HasPendingChanges()) Flush();
}

PrefStore PrefStore::Open(const fs::path& dataDir) {
    PrefStore store;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        store.Report(
            fmt::format("cannot create the data directory {}: {}; progress is kept for this run only",
                        dataDir.string(), ec.message()),
            {});
        return store;
    }
    const fs::path file = dataDir / FILE_NAME;
    const std::string name = file.string();

    Opened read = ReadFile(name, store.m_Values);
    if (read.status == OpenStatus::Locked) {
        // Writing over a file whose progress could not be read would lose it.
        store.Report(
            fmt::format("{} is held by another program and cannot be read ({}); progress is kept for "
                        "this run only and the file is left alone",
                        name, read.message),
            "Progress can't be saved: " + name + " is held by another program and cannot be read");
        return store;
    }
    if (read.status == OpenStatus::Damaged) {
        if (!MoveAside(file)) {
            store.Report(
                fmt::format("{} is damaged ({}) and cannot be moved aside; progress is kept for this run "
                            "only",
                            name, read.message),
                "Progress can't be saved: " + name + " is damaged and cannot be moved aside");
            return store;
        }
        store.m_Values.clear();
        store.Report(fmt::format("{} is damaged ({}); kept as {}{} and starting empty", name, read.message,
                                 name, CORRUPT_SUFFIX),
                     "The saved game was damaged: it is kept as " + name + std::string(CORRUPT_SUFFIX) +
                         " and a new game starts",
                     false);
    } else if (read.status != OpenStatus::Ok) {
        store.Report(
            fmt::format("cannot open {}: {}; progress is kept for this run only", name, read.message), {});
        return store;
    }

    Opened opened = OpenForWriting(name, store.m_Db);
    if (opened.status == OpenStatus::Unwritable) {
        // Its values are read: keep the file as it is and save them, and what follows, to a fresh one.
        store.m_Db.reset();
        if (!MoveAside(file)) {
            store.Report(
                fmt::format("{} cannot be written ({}) nor moved aside; progress is kept for this run only",
                            name, opened.message),
                "Progress can't be saved: " + name + " cannot be written");
            return store;
        }
        store.Report(
            fmt::format("{} cannot be written ({}); kept as {}{}, and its progress is saved to a fresh "
                        "store",
                        name, opened.message, name, CORRUPT_SUFFIX),
            "The saved game cannot be written where it is: it is kept as " + name +
                std::string(CORRUPT_SUFFIX) + " and saving goes on in a new file",
            false);
        for (const auto& [key, value] : store.m_Values)
            store.m_Dirty.insert(key);
        opened = OpenForWriting(name, store.m_Db);
        if (opened.status == OpenStatus::Ok) store.Flush();
    }
    if (opened.status == OpenStatus::Locked) {
        store.Report(fmt::format("{} is held by another program ({}); saves are tried again until it lets go",
                                 name, opened.message),
                     "Progress can't be saved while another program holds " + name + "; it is tried again");
    } else if (opened.status != OpenStatus::Ok) {
        store.Report(
            fmt::format("cannot write {}: {}; progress is kept for this run only", name, opened.message),
            "Progress can't be saved: " + name + " cannot be written");
    }
    return store;
}

PrefStore PrefStore::OpenInMemory() {
    PrefStore store;
    Opened opened = OpenForWriting(":memory:", store.m_Db);
    if (opened.status != OpenStatus::Ok) {
        store.m_Db.reset();
        store.Report(fmt::format("cannot open a memory database: {}", opened.message), {});
    }
    return store;
}

void PrefStore::Report(std::string problem, std::string_view notice, bool clearsOnWrite) {
    Log::Error("Preference store: {}", problem);
    if (problem == m_Problem) return;
    m_Problem = std::move(problem);
    m_ProblemClearsOnWrite = clearsOnWrite;
    if (!notice.empty()) PostNotice(notice);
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
    if (m_Dirty.find(key) == m_Dirty.end()) m_Dirty.emplace(key);
}

void PrefStore::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    if (m_Dirty.find(key) == m_Dirty.end()) m_Dirty.emplace(key);
}

void PrefStore::DeleteAll() {
    m_Values.clear();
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
    if (!db.ready) {
        Opened ready = PrepareForWriting(db);
        if (ready.status != OpenStatus::Ok) {
            Log::Error(
                "Preference store: {} is still held by another program ({}); the save is tried again next "
                "time",
                db.name, ready.message);
            return false;
        }
    }
    int rc = db.Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && m_ClearAll) rc = db.Run(db.clear);
    for (auto it = m_Dirty.begin(); rc == SQLITE_OK && it != m_Dirty.end(); ++it) {
        auto value = m_Values.find(*it);
        rc = value != m_Values.end() ? db.Run(db.upsert, *it, value->second) : db.Run(db.remove, *it);
    }
    if (rc == SQLITE_OK) rc = db.Exec("COMMIT");
    if (rc != SQLITE_OK) {
        std::string message = db.Message();
        if (!sqlite3_get_autocommit(db.handle)) db.Exec("ROLLBACK");
        ShrinkLog(db);
        Report(fmt::format("writing {} failed: {}; the save is tried again next time", db.name, message),
               "Progress can't be saved: writing " + db.name + " failed");
        return false;
    }
    ShrinkLog(db);
    m_Dirty.clear();
    m_ClearAll = false;
    if (!m_Problem.empty() && m_ProblemClearsOnWrite) {
        Log::Info("Preference store: {} is written again", db.name);
        m_Problem.clear();
    }
    return true;
}

} // namespace mq
