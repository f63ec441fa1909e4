#pragma once
#include <new>
#include <utility>

namespace engine {

// Intrusive reference-counted base of every engine object.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches 0.
    void release();
    // Puts the object in the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

    // Live Ref objects in the process; tests use it to find leaks.
    static long liveObjectCount();

protected:
    Ref();

private:
    unsigned referenceCount_ = 1;
};

// The creation rule: allocate without throwing, run init(args...), return autoreleased or nullptr.
template <class T, class... A>
T* makeRef(A&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj == nullptr) {
        return nullptr;
    }
    if (!obj->init(std::forward<A>(args)...)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

}  // namespace engine
