#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work to the main thread. post() is the one thread-safe entry point of the engine.
class TaskQueue {
public:
    static void post(std::function<void()> task);
    // Runs the tasks posted before the call, in posting order; tasks posted meanwhile wait for the
    // next drain.
    static void drain();
    static size_t size();
    static void clear();
};

}  // namespace engine
