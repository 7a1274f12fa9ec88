// The two types that cross from the loop detection engine to the application: the record sent with each
// found loop and the holder of the loop-found event.
#pragma once

#include <vector>

#include "ofEvent.h"

class kelvoraThread;

// Sent with each found loop, after the loop has been appended to the application's six per-loop lists.
// Built and delivered on the worker thread; listeners only learn that a loop was appended.
struct loopFoundEventArgs {
    // The worker that found the loop.
    kelvoraThread* thread = nullptr;
    // Two elements: the loop's first and last frame, absolute frame numbers, both inclusive.
    // Empty in a default-constructed record.
    std::vector<int> loop;
};

// Holder of the loop-found event. The worker owns one as findEvents; listeners are added on the main
// thread and are called on the worker thread, one after another, while the run is still active.
class kelvoraEvents {
public:
    ofEvent<loopFoundEventArgs> foundLoopEvent;
};
