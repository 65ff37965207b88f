#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/event.h"

namespace mq {
namespace {

TEST(Subscription, TakesItsHandlerOffWhenDestroyed) {
    Event<int> e;
    std::vector<int> heard;
    {
        Subscription s = e.Subscribe([&](int v) { heard.push_back(v); });
        e.Raise(1);
    }
    e.Raise(2);
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_TRUE(e.Empty());
}

TEST(Subscription, ADroppedLinkKeepsTheHandlerForTheEventsLife) {
    Event<> e;
    int heard = 0;
    e.Subscribe([&] { ++heard; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(heard, 2);
}

TEST(Subscription, OutlivingItsEventIsHarmless) {
    Subscription kept, reset;
    {
        Event<> e;
        kept = e.Subscribe([] {});
        reset = e.Subscribe([] {});
    }
    reset.Reset(); // the event is gone: nothing to take off
    reset.Reset();
    // `kept` is destroyed at the end of the test, long after its event.
}

TEST(Subscription, ResetIsEarlyAndOnce) {
    Event<> e;
    int first = 0, second = 0;
    Subscription a = e.Subscribe([&] { ++first; });
    Subscription b = e.Subscribe([&] { ++second; });
    a.Reset();
    a.Reset(); // a second reset must not take another handler off
    e.Raise();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Subscription, DestroyedDuringARaise) {
    Event<> e;
    std::vector<std::string> calls;
    auto later = std::make_unique<Subscription>();
    auto own = std::make_unique<Subscription>();
    *own = e.Subscribe([&, name = std::string("first")] {
        own.reset();   // its own subscription: the running handler must survive this
        later.reset(); // one further down the list: still called in this raise
        calls.push_back(name);
    });
    *later = e.Subscribe([&] { calls.push_back("later"); });
    Subscription last = e.Subscribe([&] { calls.push_back("last"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "later", "last"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"last"});
}

TEST(Subscription, EventDestroyedDuringItsOwnRaise) {
    auto e = std::make_unique<Event<>>();
    int after = 0;
    Subscription first = e->Subscribe([&] { e.reset(); });
    Subscription second = e->Subscribe([&] { ++after; });
    e->Raise();
    EXPECT_EQ(after, 1) << "the raise finishes on its own copy of the list";
    first.Reset();
}

TEST(Subscription, MovesCarryTheHandler) {
    Event<> e;
    int a = 0, b = 0;
    Subscription from = e.Subscribe([&] { ++a; });
    Subscription to(std::move(from));
    from.Reset(); // moved from: holds nothing
    e.Raise();
    EXPECT_EQ(a, 1);

    Subscription other = e.Subscribe([&] { ++b; });
    to = std::move(other); // the handler `to` held is taken off
    e.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(e.Count(), 1u);
    to.Reset();
    EXPECT_TRUE(e.Empty());
}

TEST(Subscription, SurvivesItsEventBeingCleared) {
    Event<> e;
    int heard = 0;
    Subscription s = e.Subscribe([&] { ++heard; });
    e.Clear();
    Subscription fresh = e.Subscribe([&] { ++heard; });
    s.Reset(); // cleared already: must not take the fresh handler off
    e.Raise();
    EXPECT_EQ(heard, 1);
}

TEST(Subscription, OnlyTouchesItsOwnEventAfterHandlersAreCopied) {
    // A record copy keeps the handlers its source had; each event's subscriptions stay its own.
    Event<> source, copy;
    int fromSource = 0, fromCopy = 0;
    Subscription onCopy = copy.Subscribe([&] { ++fromCopy; });
    Subscription onSource = source.Subscribe([&] { ++fromSource; });
    copy.CopyHandlersFrom(source);
    onCopy.Reset();   // its handler was replaced: the copied one stays
    onSource.Reset(); // off the source only
    source.Raise();
    copy.Raise();
    EXPECT_EQ(fromSource, 1);
    EXPECT_EQ(fromCopy, 0);
}

} // namespace
} // namespace mq
