#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/ui/player_notice.h"
#include "tests/engine/store_temp_dir.h"

namespace mq {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the store's file through a separate connection, as another program would.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(PrefStore, ValuesSurviveReopen) {
    test::TempDir dir;
    const std::string big(1 << 20, 'x');
    const std::string withNul("a\0b\"c\\", 6);
    {
        PrefStore store = PrefStore::Open(dir.Path());
        ASSERT_TRUE(store.HasDatabase());
        store.SetString("__Level_Save_0", R"({"Data":{}})");
        store.SetString("empty", "");
        store.SetString("nul", withNul);
        store.SetString("big", big);
        store.SetString("überschrift", "ü");
        store.SetString("rewritten", "first");
        store.SetString("rewritten", "second");
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasPendingChanges());
        store.SetString("closed", "written when the store closes");
    }
    EXPECT_TRUE(fs::exists(dir.Path() / PrefStore::FILE_NAME));

    PrefStore store = PrefStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("__Level_Save_0"), R"({"Data":{}})");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "fallback"), "");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetString("big"), big);
    EXPECT_EQ(store.GetString("überschrift"), "ü");
    EXPECT_EQ(store.GetString("rewritten"), "second");
    EXPECT_EQ(store.GetString("closed"), "written when the store closes");
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(store.Find("missing"), nullptr);
}

TEST(PrefStore, DeletesReachTheDisk) {
    test::TempDir dir;
    {
        PrefStore store = PrefStore::Open(dir.Path());
        store.SetString("a", "1");
        store.SetString("b", "2");
        store.SetString("c", "3");
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("b");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Flush());
    }
    {
        PrefStore store = PrefStore::Open(dir.Path());
        EXPECT_EQ(store.GetString("a"), "1");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetString("c"), "3");
        // Everything goes, then one key is written again in the same flush.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        store.SetString("after", "kept");
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store = PrefStore::Open(dir.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetString("after"), "kept");
}

TEST(PrefStore, MemoryStoreWorksLikeTheFile) {
    PrefStore store = PrefStore::OpenInMemory();
    ASSERT_TRUE(store.HasDatabase());
    EXPECT_TRUE(store.Flush()); // nothing pending
    store.SetString("k", "v");
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_TRUE(store.Flush());
    store.DeleteAll();
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasKey("k"));
}

TEST(PrefStore, UnusableDirectoryKeepsValuesForTheRun) {
    test::TempDir dir;
    WriteFile(dir.Path() / "plain_file", "not a directory");
    LogCapture log;
    PrefStore store = PrefStore::Open(dir.Path() / "plain_file" / "data");
    EXPECT_FALSE(store.HasDatabase());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("plain_file"));

    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Each way the file can be damaged: the store says so, keeps the old file aside and starts afresh.
TEST(PrefStore, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"text instead of a database", [](const fs::path& f) { WriteFile(f, "{\"Data\":{}} not sqlite"); }},
        {"empty header page", [](const fs::path& f) { WriteFile(f, std::string(4096, '\0') + "tail"); }},
        {"table of another shape", [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs(name TEXT)"); }},
        {"table without its key",
         [](const fs::path& f) {
             RunSql(f, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('key1', 'v')");
         }},
        {"a view in its place",
         [](const fs::path& f) {
             RunSql(f, "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x AS key, x AS value FROM t");
         }},
        {"an index in its place",
         [](const fs::path& f) { RunSql(f, "CREATE TABLE t(x); CREATE INDEX prefs ON t(x)"); }},
        {"torn in the middle",
         [](const fs::path& f) {
             RunSql(f, "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                       "INSERT INTO prefs SELECT 'key' || i, printf('%.500c', 'v') FROM n;");
             std::string bytes = ReadFile(f);
             for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i)
                 bytes[i] = '\x5a';
             WriteFile(f, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / PrefStore::FILE_NAME;
        c.damage(file);
        const std::string damaged = ReadFile(file);
        {
            LogCapture log;
            PrefStore store = PrefStore::Open(dir.Path());
            ASSERT_TRUE(store.HasDatabase());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains("damaged"));
            EXPECT_FALSE(store.HasKey("key1"));
            store.SetString("k", "fresh");
            EXPECT_TRUE(store.Flush());
        }
        fs::path kept = file;
        kept += PrefStore::CORRUPT_SUFFIX;
        EXPECT_TRUE(ReadFile(kept) == damaged) << "the damaged file was not kept as it was";
        LogCapture log;
        PrefStore store = PrefStore::Open(dir.Path());
        EXPECT_EQ(store.GetString("k"), "fresh");
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST(PrefStore, FailedFlushKeepsChangesForTheNextOne) {
    test::TempDir dir;
    const fs::path file = dir.Path() / PrefStore::FILE_NAME;
    PrefStore store = PrefStore::Open(dir.Path());
    store.SetString("k", "old");
    ASSERT_TRUE(store.Flush());

    // Another program holds the write lock: the flush gives up and reports it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetString("k", "new");
    {
        LogCapture log;
        ClearNotices();
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // The player hears of it too, with the log off.
        std::vector<PlayerNotice> notices = PostedNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, "Progress can't be saved: writing " + file.string() + " failed");
        ClearNotices();
    }
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetString("k"), "new");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store.Flush());
    store = PrefStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("k"), "new");
}

// Marks the file as written by a newer format that this one may read but not write.
void ForbidWriting(const fs::path& file) {
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 100u);
    bytes[18] = 3;
    WriteFile(file, bytes);
}

TEST(PrefStore, FileThatCannotBeWrittenIsKeptAndItsValuesGoToAFreshStore) {
    test::TempDir dir;
    const fs::path file = dir.Path() / PrefStore::FILE_NAME;
    {
        PrefStore store = PrefStore::Open(dir.Path());
        store.SetString("__Level_Save_0", "progress");
        ASSERT_TRUE(store.Flush());
    }
    ForbidWriting(file);
    const std::string found = ReadFile(file);
    {
        ClearNotices();
        LogCapture log;
        PrefStore store = PrefStore::Open(dir.Path());
        EXPECT_EQ(store.GetString("__Level_Save_0"), "progress");
        EXPECT_NE(store.Problem().find("cannot be written"), std::string::npos) << store.Problem();
        // The player is told at once.
        std::vector<PlayerNotice> told = PostedNotices();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].text.find("kept as " + file.string() + ".corrupt"), std::string::npos)
            << told[0].text;
        store.SetString("__Level_Save_0", "more progress");
        EXPECT_TRUE(store.Flush());
    }
    fs::path kept = file;
    kept += PrefStore::CORRUPT_SUFFIX;
    EXPECT_TRUE(ReadFile(kept) == found) << "the file was not kept as it was";
    LogCapture log;
    PrefStore store = PrefStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("__Level_Save_0"), "more progress");
    EXPECT_TRUE(store.Problem().empty()) << store.Problem();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(PrefStore, FileHeldByAnotherProgramIsReadAndWrittenOnceLetGo) {
    struct Case {
        const char* name;
        const char* journal; // the file's journal mode as the other program left it
        const char* lock;
    };
    const Case cases[] = {
        {"rollback journal, writer waiting to commit", "DELETE", "BEGIN IMMEDIATE"},
        {"write-ahead log, writer in a transaction", "WAL", "BEGIN IMMEDIATE"},
        {"write-ahead log, exclusive transaction", "WAL", "BEGIN EXCLUSIVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / PrefStore::FILE_NAME;
        RunSql(file, (std::string("PRAGMA journal_mode=") + c.journal +
                      "; CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "INSERT INTO prefs VALUES('__Level_Save_0', 'progress')")
                         .c_str());
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);

        PrefStore store = PrefStore::Open(dir.Path());
        ASSERT_TRUE(store.HasDatabase());
        EXPECT_EQ(store.GetString("__Level_Save_0"), "progress");
        store.SetString("__Level_Save_0", "more progress");
        EXPECT_FALSE(store.Flush()); // still held: tried again at the next save
        EXPECT_FALSE(store.Problem().empty());
        EXPECT_TRUE(store.HasPendingChanges());

        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(store.Flush());
        EXPECT_TRUE(store.Problem().empty()) << store.Problem();
        store = PrefStore::Open(dir.Path());
        EXPECT_EQ(store.GetString("__Level_Save_0"), "more progress");
    }
}

TEST(PrefStore, FileThatCannotEvenBeReadIsLeftAlone) {
    test::TempDir dir;
    const fs::path file = dir.Path() / PrefStore::FILE_NAME;
    RunSql(file, "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                 "INSERT INTO prefs VALUES('__Level_Save_0', 'progress')");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE prefs SET value = 'x'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        PrefStore store = PrefStore::Open(dir.Path());
        EXPECT_FALSE(store.HasDatabase());
        EXPECT_FALSE(store.Problem().empty());
        store.SetString("__Level_Save_0", "defaults");
        EXPECT_FALSE(store.Flush());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PrefStore store = PrefStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("__Level_Save_0"), "progress");
}

TEST(PrefStore, TheLogIsEmptiedAfterEverySave) {
    test::TempDir dir;
    fs::path log = dir.Path() / PrefStore::FILE_NAME;
    log += "-wal";
    PrefStore store = PrefStore::Open(dir.Path());
    for (int i = 0; i < 3; ++i) {
        store.SetString("__Level_Save_0", std::string(200000, static_cast<char>('a' + i)));
        ASSERT_TRUE(store.Flush());
        std::error_code ec;
        EXPECT_EQ(fs::exists(log, ec) ? fs::file_size(log, ec) : 0u, 0u);
    }
}

} // namespace
} // namespace mq
