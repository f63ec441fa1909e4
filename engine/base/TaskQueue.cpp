/*
 * Collects callbacks under a mutex and runs them in batches on the thread that calls drain().
 */
#include "engine/base/TaskQueue.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_tasks;
}  // namespace

void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tasks.push_back(std::move(task));
}

void TaskQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Taking the whole batch and unlocking before it runs lets a task call post() without
        // deadlocking on the non-recursive mutex.
        batch.swap(g_tasks);
    }
    for (auto& task : batch) {
        if (task) task();
    }
}

size_t TaskQueue::size() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_tasks.size();
}

void TaskQueue::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tasks.clear();
}

}  // namespace engine
