/*
 * Checks that repeating a notice neither prints nor stores it again, and that notices keep the
 * order in which they were posted.
 */
#include <gtest/gtest.h>

#include "engine/ui/player_notice.h"

using namespace mq;

TEST(PlayerNotice, EachTextIsPrintedAndKeptOnce) {
    // Notices are kept outside any object, so leftovers from other tests would upset the count
    // below.
    ClearNotices();
    testing::internal::CaptureStderr();
    PostNotice("Progress can't be saved: /x is read-only");
    PostNotice("Progress can't be saved: /x is read-only");
    PostNotice("The saved game was damaged");
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "marquee: Progress can't be saved: /x is read-only\nmarquee: The saved game was damaged\n");
    std::vector<PlayerNotice> notices = PostedNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].text, "Progress can't be saved: /x is read-only");
    EXPECT_LE(notices[0].posted, notices[1].posted);
    ClearNotices();
    EXPECT_TRUE(PostedNotices().empty());
}
