/*
 * Checks a key-value store that answers from memory and writes its changes to an SQLite file on
 * Flush or on closing. Several tests write through one store, let it go and open another on the
 * same temporary directory, so what they read must have come from the disk. Others damage the
 * file, block its directory or lock it, and check what is logged, what is kept and what can be
 * written afterwards. A log capture counts the errors from a chosen stretch of a test, so where it
 * is created matters.
 */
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

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream closes on return, so the bytes are in the file before
// the next open.
void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the store's file through a separate connection, as another program would.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // Opening creates the file if it is missing, which the damage cases below rely on. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(PrefStore, ValuesSurviveReopen) {
    test::TempDir dir;
    const std::string big(1 << 20, 'x');
    // The explicit length of 6 matters: built from the literal alone, the string would end at the
    // NUL after "a".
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
        // No Flush follows, so only closing the store can bring this value to the disk.
        store.SetString("closed", "written when the store closes");
    }
    EXPECT_TRUE(fs::exists(dir.Path() / PrefStore::FILE_NAME));

    PrefStore store = PrefStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("__Level_Save_0"), R"({"Data":{}})");
    EXPECT_TRUE(store.HasKey("empty"));
    // An empty value still counts as present and must not be replaced by the fallback.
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
        // Deleting an absent key must not make the next flush fail.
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
        // The clearing has to reach the database before this write does, or the flush would wipe
        // the new key as well.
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
    // Clearing counts as a change of its own, and flushing it must work without a file too.
    store.DeleteAll();
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasKey("k"));
}

TEST(PrefStore, UnusableDirectoryKeepsValuesForTheRun) {
    test::TempDir dir;
    // A plain file stands where a directory is needed, so nothing can be created beneath it.
    WriteFile(dir.Path() / "plain_file", "not a directory");
    LogCapture log;
    PrefStore store = PrefStore::Open(dir.Path() / "plain_file" / "data");
    EXPECT_FALSE(store.HasDatabase());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("plain_file"));

    // Without a database the store still serves values from memory. Flush returns false and logs a
    // second error, after the one from opening.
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
        {"torn in the middle",
         [](const fs::path& f) {
             // Builds a valid table first: 2000 rows with values of 500 characters, about a
             // megabyte. The default-style rollback journal keeps the finished data in the main
             // file, which is the one damaged next.
             RunSql(f, "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                       "INSERT INTO prefs SELECT 'key' || i, printf('%.500c', 'v') FROM n;");
             std::string bytes = ReadFile(f);
             // Overwrites the middle third and leaves the header intact, so the start of the file
             // still looks like a database. With 1,200,000 bytes this would cover 400,000 up to
             // 799,999.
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
        // Taken before the store opens the file, to compare with the copy set aside.
        const std::string damaged = ReadFile(file);
        {
            LogCapture log;
            PrefStore store = PrefStore::Open(dir.Path());
            ASSERT_TRUE(store.HasDatabase());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains("damaged"));
            // The torn table held key1; the fresh store must start empty and not with rescued
            // rows.
            EXPECT_FALSE(store.HasKey("key1"));
            store.SetString("k", "fresh");
            EXPECT_TRUE(store.Flush());
        }
        fs::path kept = file;
        // += appends the suffix to the file name itself, where /= would add a path component.
        kept += PrefStore::CORRUPT_SUFFIX;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(ReadFile(kept) == damaged) << "the damaged file was not kept as it was";
        LogCapture log;
        PrefStore store = PrefStore::Open(dir.Path());
        EXPECT_EQ(store.GetString("k"), "fresh");
        // The second opening finds a healthy file, so the damage is reported only once.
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
    // EXCLUSIVE takes the lock at once and not at the first write, so the store's flush is sure to
    // meet it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetString("k", "new");
    {
        LogCapture log;
        // Notices outlive a single store, so older ones are cleared to make the count below belong
        // to this flush alone.
        ClearNotices();
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // The player hears of it too, with the log off.
        std::vector<PlayerNotice> notices = PostedNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, "Progress can't be saved: writing " + file.string() + " failed");
        ClearNotices();
    }
    // A failed flush must neither forget the change nor fall back to the old value in memory.
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetString("k"), "new");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The lock is gone, and the retry succeeds without setting the value again.
    EXPECT_TRUE(store.Flush());
    // The new store is opened before the old one is replaced, so "new" must already be on the disk
    // from the flush above.
    store = PrefStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("k"), "new");
}

} // namespace
} // namespace mq
