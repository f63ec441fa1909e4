#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Objects waiting for their deferred release. The director drains the pool at the end of every frame.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The innermost pool; a process-wide one exists when none was pushed.
    static AutoreleasePool& current();

    void addObject(Ref* obj);
    // Releases each pending object once per autorelease() call, in call order. Objects
    // autoreleased during the drain are released in the same drain.
    void drain();
    bool contains(const Ref* obj) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    bool isProcessPool_ = false;
    explicit AutoreleasePool(bool processPool);
    static AutoreleasePool& processPool();
};

// A pool for tests without a director: drains when it goes out of scope.
class ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool() = default;
    ~ScopedAutoreleasePool() { pool_.drain(); }
    AutoreleasePool& pool() { return pool_; }

private:
    AutoreleasePool pool_;
};

}  // namespace engine
