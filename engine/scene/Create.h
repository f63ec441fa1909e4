#pragma once
#include <new>

namespace engine::detail {

// The creation rule for factories whose initialiser is not a plain init(): allocate without throwing,
// run the initialiser, return the object autoreleased, or delete it and return null.
template <class T, class Init>
T* createWith(Init&& init) {
    T* obj = new (std::nothrow) T();
    if (obj == nullptr)
        return nullptr;
    if (!init(*obj)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

}  // namespace engine::detail
