/*
 * Checks how an event delivers to its listeners: in which order, with which sender, on which
 * thread, and what a removal does before or during a notification. Listeners are either member
 * functions, which write to a log shared through a pointer, or lambdas, which are removed by the
 * id they were given.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ofEvent.h"

namespace {
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    const void* lastSender = nullptr;
    void onInt(int& v) { log->push_back(name + ":" + std::to_string(v)); }
    void onIntSender(const void* s, int& v) {
        lastSender = s;
        log->push_back(name + "@" + std::to_string(v));
    }
};
}  // namespace

TEST(Events, ListenersRunInPriorityThenInsertionOrder) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    ofEvent<int> ev;
    ofAddListener(ev, &a, &Recorder::onInt, 200);
    ofAddListener(ev, &b, &Recorder::onInt, 100);
    ofAddListener(ev, &c, &Recorder::onInt, 200);
    ofAddListener(ev, &c, &Recorder::onInt, 200);  // a duplicate is not added twice
    int v = 7;
    // b has the lowest number and runs first; a and c share 200 and keep the order in which they
    // were added.
    ofNotifyEvent(ev, v);
    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7", "c:7"}));
}

TEST(Events, SenderFormReceivesTheSenderAndRemovalWorks) {
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    ofEvent<int> ev;
    ofAddListener(ev, &a, &Recorder::onIntSender, 200);
    int v = 3, sender = 0;
    ofNotifyEvent(ev, v, &sender);
    EXPECT_EQ(a.lastSender, &sender);
    ofRemoveListener(ev, &a, &Recorder::onIntSender, 200);
    ofNotifyEvent(ev, v);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Events, ListenerRemovedDuringNotificationIsNotCalledAfterwards) {
    ofEvent<int> ev;
    std::vector<int> calls;
    // Declared ahead of the first listener, which captures it by reference; its real value arrives
    // only when the second listener is added.
    uint64_t second = 0;
    ev.addFunction([&](int&) {
        calls.push_back(1);
        ev.removeFunction(second);
    }, 100);
    second = ev.addFunction([&](int&) { calls.push_back(2); }, 200);
    int v = 0;
    ofNotifyEvent(ev, v);
    // The first listener now removes an id that is already gone, which must do no harm to its own
    // call.
    ofNotifyEvent(ev, v);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST(Events, RaisedFromAnotherThreadRunsThere) {
    ofEvent<int> ev;
    std::thread::id seen;
    ev.addFunction([&](int&) { seen = std::this_thread::get_id(); });
    std::thread t([&] {
        int v = 1;
        ofNotifyEvent(ev, v);
    });
    // The id is taken before the join, because a joined thread no longer reports one. The join
    // then makes it valid to read the value written by the thread.
    auto id = t.get_id();
    t.join();
    EXPECT_EQ(seen, id);
}
