#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "tests/engine/store_temp_dir.h"

namespace mq {
namespace {

constexpr size_t DOCUMENT_SIZE = 256 * 1024;

// Document number i: its number, then letters whose phase depends on i, so a mix of two is caught.
std::string Document(int i) {
    static const std::string alphabet = [] {
        std::string letters(DOCUMENT_SIZE + 26, ' ');
        for (size_t k = 0; k < letters.size(); ++k)
            letters[k] = static_cast<char>('a' + k % 26);
        return letters;
    }();
    std::string text = std::to_string(i) + ":";
    text.append(alphabet, (static_cast<size_t>(i) * 7 + text.size()) % 26, DOCUMENT_SIZE - text.size());
    return text;
}

// Never returns: writes documents first, first + 1, ... each with its number under a second key,
// one flush per document, and reports on `ready` after the first flush.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int first, int ready) {
    Log::SetEnabled(false);
    PrefStore store = PrefStore::Open(dir);
    for (int i = first;; ++i) {
        store.SetString("doc", Document(i));
        store.SetString("number", std::to_string(i));
        if (!store.Flush()) _exit(3);
        if (i == first) {
            char byte = 1;
            if (write(ready, &byte, 1) != 1) _exit(4);
        }
    }
}

// A writer killed at any moment leaves the last document it completed, whole, and the key written
// with it in the same flush agrees.
TEST(PrefStoreCrash, KilledWriterLeavesOneWholeDocument) {
    test::TempDir dir;
    {
        PrefStore store = PrefStore::Open(dir.Path());
        store.SetString("doc", Document(0));
        store.SetString("number", "0");
        ASSERT_TRUE(store.Flush());
    }
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int last = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriteUntilKilled(dir.Path(), last + 1, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        char byte = 0;
        bool started = read(pipeEnds[0], &byte, 1) == 1;
        close(pipeEnds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with " << WEXITSTATUS(status);

        LogCapture log;
        PrefStore store = PrefStore::Open(dir.Path());
        ASSERT_TRUE(store.HasDatabase());
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
        const std::string doc = store.GetString("doc");
        const int number = std::stoi(doc.substr(0, doc.find(':')));
        EXPECT_GT(number, last); // the first flush of this round was reported, so it is on disk
        EXPECT_EQ(store.GetString("number"), std::to_string(number));
        EXPECT_TRUE(doc == Document(number)) << "document " << number << " is torn";
        last = number;
    }
}

} // namespace
} // namespace mq
