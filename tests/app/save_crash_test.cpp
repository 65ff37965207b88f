// The real game process, killed at random moments while it saves, always leaves a level
// document that loads.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "../engine/store_temp_dir.h"
#include "engine/store/pref_store.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"

using namespace mq;

TEST(SaveCrash, KilledGameAlwaysLeavesALoadableDocument) {
    test::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string exe = std::string(MARQUEE_BIN_DIR) + "/app/marquee";
    const std::string key = SaveManager::GetKey(0);
    std::mt19937 rng(1234);
    bool everSaved = false; // from the first round on, a document must always be there

    for (int round = 0; round < 20; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // With --seconds headless game time runs far ahead of real time, so the 20 s autosave
            // comes many times a second.
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(exe.c_str(), exe.c_str(), "--headless", "--seconds", "1000000000", "--data-dir",
                  dir.Path().c_str(), (char*)nullptr);
            _exit(127);
        }
        // The first round gives start-up time to reach its first saves even on a slow, loaded
        // host with sanitizers, so the later rounds always have a document to tear.
        int wait = round == 0 ? 2000 : 20 + static_cast<int>(rng() % 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself in round " << round;

        PrefStore store = PrefStore::Open(dir.Path());
        ASSERT_TRUE(store.HasDatabase()) << "round " << round;
        const std::string* text = store.Find(key);
        if (!text) {
            EXPECT_FALSE(everSaved) << "a saved document vanished in round " << round;
            continue;
        }
        everSaved = true;
        SaveDataReading reading = ReadSaveData(*text);
        ASSERT_TRUE(reading.save.has_value()) << "round " << round << ": " << reading.error;
        EXPECT_NE(reading.save->Find("__Game"), nullptr);
        EXPECT_FALSE(store.HasKey(key + ".unreadable"));
    }
    EXPECT_TRUE(everSaved) << "the game never saved: the test proved nothing";
}
