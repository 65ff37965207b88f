// Plays the demo level in a real window under Xvfb and looks at the picture it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "run_marquee.h"

// The platform demo level, wherever the bootstrap scene lists it (its file was Level0 before it
// was Demo).
static std::string DemoLevel() {
    int level = mq::test::LevelIndexOf("Demo");
    return " --level " + std::to_string(level >= 0 ? level : mq::test::LevelIndexOf("Level0"));
}

TEST(WindowRun, ScreenshotShowsTheLitFloorAndTheInterface) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    mq::test::TempDir dir;
    std::string shot = (dir.Path() / "shot.png").string();
    // The software GL driver is unloaded before a leak check could name what it keeps, so leak
    // checking is off for this child: it is a picture test (the frontend tests check leaks).
    std::string cmd = "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
                      "1280x720x24' " MARQUEE_BIN_DIR
                      "/app/marquee --seconds 1 --window 640x360 --screenshot " +
                      shot + DemoLevel() + " --data-dir " + dir.Path().string() + " > " +
                      (dir.Path() / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_EQ(status, 0) << "the window run failed; see " << cmd;

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no picture at " << shot;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    // The floor fills the bottom middle of the picture: a warm sand colour, lit.
    const unsigned char* p = pixels + ((h * 9 / 10) * w + w / 2) * 3;
    EXPECT_GT(p[0], p[2] + 40) << "expected the sand floor, got " << int(p[0]) << "," << int(p[1]) << ","
                               << int(p[2]);
    EXPECT_GT(p[0], 120);
    // The demo's interface panel is drawn over the sky in the top right corner.
    const unsigned char* q = pixels + (70 * w + (w - 150)) * 3;
    EXPECT_LT(q[0], 100) << "expected the dark panel, got " << int(q[0]) << "," << int(q[1]) << ","
                         << int(q[2]);
    EXPECT_LT(q[2], 130);
    // Not blank: the picture holds many different colours.
    int changes = 0;
    for (int i = 3; i < w * h * 3; i += 3 * 97)
        changes += pixels[i] != pixels[i - 3];
    EXPECT_GT(changes, 20);
    stbi_image_free(pixels);
}

// A save folder that cannot hold the game is shown on the screen, not only said on the terminal;
// the audio libraries' own complaints about a missing sound card stay off the terminal.
TEST(WindowRun, UnsavableFolderIsShownOnScreenAndAudioLibrariesStayQuiet) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    mq::test::TempDir dir;
    std::string shot = (dir.Path() / "shot.png").string();
    std::string out = (dir.Path() / "out.txt").string();
    std::string cmd = "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
                      "1280x720x24' " MARQUEE_BIN_DIR
                      "/app/marquee --seconds 1 --window 640x360 --screenshot " +
                      shot + DemoLevel() + " --data-dir /dev/null > " + out + " 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << "progress that was not saved is not a success";

    std::string text;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(text.find("marquee: Progress can't be saved: /dev/null is not a folder\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_EQ(text.find("AL lib"), std::string::npos) << text;

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no picture at " << shot << "\n" << text;
    // The notice is a red banner across the top middle of the picture.
    int red = 0, looked = 0;
    for (int x = w / 2 - 120; x < w / 2 + 120; x += 4, ++looked) {
        const unsigned char* p = pixels + (20 * w + x) * 3;
        red += p[0] > p[1] + 60 && p[0] > p[2] + 60;
    }
    EXPECT_GT(red, looked / 2) << "no notice banner at the top of the picture";
    stbi_image_free(pixels);
}
