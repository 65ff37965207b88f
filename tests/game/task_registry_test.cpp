/*
 * Checks how the task registry orders chores, hands them to workers and takes them back.
 * FixtureTask lets a test set the priority, validity and end of a chore directly and counts its
 * starts, ends, resets and activations. An activated chore is listed by priority, leaves the list
 * when a worker receives it, and returns one second after it ends. Workers make their first
 * decision after one second and then ask every tenth of a second, so the waits in the tests sit
 * just before or just after those moments.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "task_test_kit.h"

namespace mq {
namespace {

using test::FixtureTask;
using test::TaskWorld;

struct TaskRegistryTest : ::testing::Test {
    TaskWorld world;

    // Returns the task unactivated, so a test can set its validity before it calls ActivateTask
    // and the registry lists it.
    FixtureTask* Task(int priority, const char* name = "Task") {
        FixtureTask* task = world.MakeTask<FixtureTask>(name);
        task->priority = priority;
        return task;
    }
    std::vector<int> ListedPriorities() const {
        std::vector<int> out;
        for (const Ref<TaskSubmitter>& t : world.tasks->Submitters())
            out.push_back(t->Priority());
        return out;
    }
};

TEST_F(TaskRegistryTest, TasksAreKeptMostUrgentFirstAndFollowTheirPrioritiesFrameByFrame) {
    FixtureTask* low = Task(3);
    FixtureTask* high = Task(7);
    FixtureTask* middle = Task(5);
    // Activated in the order 3, 7, 5, so the expected 7, 5, 3 can't come from insertion order.
    for (FixtureTask* t : {low, high, middle})
        t->ActivateTask();
    EXPECT_EQ(ListedPriorities(), (std::vector<int>{7, 5, 3}));
    low->priority = 9;
    middle->priority = -4;
    // Changing a priority does not reorder the list by itself; the test gives the registry one
    // frame. A negative priority sinks to the end but stays listed.
    world.Frames(1);
    EXPECT_EQ(ListedPriorities(), (std::vector<int>{9, 7, -4}));
    EXPECT_EQ(world.tasks->Submitters().front().Get(), low);
}

TEST_F(TaskRegistryTest, TiedTasksAreBothOfferedOneToEachWorker) {
    FixtureTask* a = Task(4, "A");
    FixtureTask* b = Task(4, "B");
    a->ActivateTask();
    b->ActivateTask();
    AICharacter* first = world.MakeWorker({1, 0, 0});
    AICharacter* second = world.MakeWorker({-1, 0, 0});
    // Long enough for both workers' first decision. The first one served takes its chore off the
    // list, which leaves the other chore for the second.
    world.Seconds(1.2f);
    ASSERT_TRUE(first->CurrentTask() && second->CurrentTask());
    EXPECT_NE(first->CurrentTask(), second->CurrentTask());
    EXPECT_TRUE(world.tasks->Submitters().empty());
    EXPECT_FALSE(first->IsAsleep());
}

// Which task a worker with this inventory gets from the registry, case by case.
TEST_F(TaskRegistryTest, AWorkerGetsTheMostUrgentTaskOrNothing) {
    struct Case {
        const char* what;
        int topPriority;
        bool topValid, topActive;
        ItemVersion carried;
        const char* expected; // "top", "disc", "none"
    };
    const Case cases[] = {
        {"the most urgent valid task", 9, true, true, ItemVersion::None, "top"},
        {"an invalid most urgent task blocks the rest", 9, false, true, ItemVersion::None, "none"},
        {"a most urgent task that is not wanted", 0, true, true, ItemVersion::None, "none"},
        {"discs in hand lead back to the disc task, valid or not", 9, true, true, ItemVersion::MovieDisc,
         "disc"},
        {"cola in hand has no task of its own", 9, true, true, ItemVersion::Cola, "top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own world, because a task that has been handed out is no longer in
        // the list.
        TaskWorld w;
        FixtureTask* top = w.MakeTask<FixtureTask>("Top");
        // A kind other than discs, so that a carrier of discs matches the disc task and not this
        // one.
        top->kind = ItemVersion::Box;
        top->priority = c.topPriority;
        top->valid = c.topValid;
        FixtureTask* disc = w.MakeTask<FixtureTask>("Disc");
        disc->priority = 2;
        // Invalid and less urgent, 2 against 9, so this task can win only through the discs
        // already in hand.
        disc->valid = false;
        top->ActivateTask();
        disc->ActivateTask();
        InventoryController* hands = w.MakeCarrier(5, glm::vec3(0), false);
        if (c.carried != ItemVersion::None) w.Fill(*hands, c.carried, 2);
        TaskSubmitter* got = w.tasks->GetSubmitter(*hands);
        const char* name = got == top ? "top" : got == disc ? "disc" : "none";
        // Compares the text, since comparing the two char pointers would test their addresses.
        EXPECT_STREQ(name, c.expected);
        if (got) {
            EXPECT_FALSE(w.tasks->IsListed(*got)) << "a task handed out leaves the list";
        }
    }
}

TEST_F(TaskRegistryTest, ANewWorkerDecidesOneSecondAfterItsFirstFrameThenEveryTenthOfASecond) {
    FixtureTask* task = Task(5);
    task->valid = false;
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    world.Seconds(0.95f);
    EXPECT_FALSE(worker->IsAsleep()) << "no decision yet";
    // Brings the time to 1.05 seconds, just past the first decision. The task is still invalid, so
    // the worker gets nothing and falls asleep.
    world.Seconds(0.1f);
    EXPECT_TRUE(worker->IsAsleep()) << "asked and got nothing";
    task->valid = true;
    // Slightly longer than the tenth of a second between decisions, so the sleeping worker asks at
    // least once more and finds the task valid.
    world.Seconds(0.12f);
    EXPECT_EQ(worker->CurrentTask(), task);
    EXPECT_FALSE(worker->IsAsleep());
    EXPECT_EQ(task->started, 1);
}

TEST_F(TaskRegistryTest, AnEndedTaskIsBackOneSecondLaterWithFreshTargets) {
    FixtureTask* task = Task(5);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    world.Seconds(1.05f);
    ASSERT_EQ(worker->CurrentTask(), task);
    const int activations = task->activated, resets = task->resets;
    task->finished = true;
    world.Seconds(0.1f);
    EXPECT_EQ(task->terminated, 1);
    EXPECT_EQ(worker->CurrentTask(), nullptr);
    EXPECT_FALSE(task->TaskIsActive());
    EXPECT_FALSE(world.tasks->IsListed(*task));
    // Cleared so that the chore does not come back already finished.
    task->finished = false;
    task->valid = false; // stays listed once back, so the worker leaves it there
    // Together with the 0.1 above this makes 0.95 seconds since the flag was set, so the
    // one-second return can't be due yet, whichever frame ended the task.
    world.Seconds(0.85f);
    EXPECT_FALSE(world.tasks->IsListed(*task)) << "not before a second";
    world.Seconds(0.1f);
    EXPECT_TRUE(world.tasks->IsListed(*task));
    EXPECT_EQ(task->activated, activations + 1);
    EXPECT_GT(task->resets, resets);
}

TEST_F(TaskRegistryTest, DisablingCancelsAPendingReturnAndActivatingTwiceChangesNothing) {
    FixtureTask* task = Task(5);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    world.Seconds(1.05f);
    ASSERT_EQ(worker->CurrentTask(), task);
    const int resets = task->resets;
    task->ActivateTask();
    EXPECT_EQ(task->resets, resets) << "a task being performed is not reset";
    EXPECT_EQ(worker->CurrentTask(), task);

    task->finished = true;
    world.Seconds(0.1f);
    ASSERT_TRUE(task->ResubmitIsPending());
    task->DisableTask(); // inactive already: still cancels the return
    // Twice the usual delay, so a return that was still pending would have shown up by now.
    world.Seconds(2);
    EXPECT_FALSE(task->TaskIsActive());
    EXPECT_FALSE(world.tasks->IsListed(*task));
}

TEST_F(TaskRegistryTest, TwoWorkersNeverPerformTheSameChore) {
    std::vector<FixtureTask*> chores;
    for (int i = 0; i < 3; ++i)
        chores.push_back(Task(3 + i));
    for (FixtureTask* t : chores)
        t->ActivateTask();
    std::vector<AICharacter*> workers;
    // Four workers for three chores, so at least one of them is always without a chore and keeps
    // asking.
    for (int i = 0; i < 4; ++i)
        workers.push_back(world.MakeWorker({static_cast<float>(i), 0, 0}));
    // Chores end now and then and come back a second later; workers keep asking.
    for (int frame = 0; frame < 120 * 20; ++frame) {
        // Flips the flag every 97 frames, starting at frame 0. While it is true, held chores end
        // and go back to the list; while it is false, workers can keep them.
        if (frame % 97 == 0)
            for (FixtureTask* t : chores)
                t->finished = !t->finished;
        world.Frames(1);
        for (size_t i = 0; i < workers.size(); ++i)
            for (size_t j = i + 1; j < workers.size(); ++j)
                if (workers[i]->CurrentTask()) {
                    ASSERT_NE(workers[i]->CurrentTask(), workers[j]->CurrentTask()) << "frame " << frame;
                }
        for (FixtureTask* t : chores) {
            const bool held = std::any_of(workers.begin(), workers.end(),
                                          [&](AICharacter* w) { return w->CurrentTask() == t; });
            // A chore may be neither held nor listed, as in the second before it returns, but it
            // must not be both.
            ASSERT_FALSE(held && world.tasks->IsListed(*t)) << "a chore being performed is not offered";
        }
    }
    int performed = 0;
    for (FixtureTask* t : chores)
        performed += t->started;
    // More than 6 starts over 3 chores means that chores came back and were taken again, so the
    // checks above did not merely watch idle workers.
    EXPECT_GT(performed, 6);
}

TEST_F(TaskRegistryTest, AWorkerSwitchedOffHandsItsTaskBack) {
    FixtureTask* task = Task(5);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    world.Seconds(1.05f);
    ASSERT_EQ(worker->CurrentTask(), task);
    worker->GetNode().SetActive(false);
    // No frame runs in between: switching the node off has to end the task at once.
    EXPECT_EQ(task->terminated, 1);
    world.Seconds(1.05f);
    EXPECT_TRUE(world.tasks->IsListed(*task));
}

TEST_F(TaskRegistryTest, ATaskWhoseStationIsSwitchedOffLeavesTheListUntilItIsBack) {
    FixtureTask* task = Task(5);
    task->ActivateTask();
    task->GetNode().SetActive(false);
    EXPECT_FALSE(world.tasks->IsListed(*task));
    world.Seconds(2);
    EXPECT_FALSE(world.tasks->IsListed(*task));
    task->GetNode().SetActive(true);
    // Switching the station on lists the task again immediately, with no second's wait and no new
    // call to ActivateTask.
    EXPECT_TRUE(world.tasks->IsListed(*task));
}

} // namespace
} // namespace mq
