#pragma once
#include <memory>

#include "engine/base/Ref.h"

// Deleters of the shared pointers that hold engine objects.

// Releases one reference; nothing for null. The deleter of every such shared pointer unless stated.
void RefReleaser(engine::Ref* obj);
// Hands the reference to the end-of-frame release instead; nothing for null.
void RefAutoreleaser(engine::Ref* obj);

// Retains the object and wraps it; a null object gives an empty pointer.
template <class T>
std::shared_ptr<T> WrapRetained(T* obj, bool autorelease) {
    if (obj == nullptr)
        return std::shared_ptr<T>();
    obj->retain();
    if (autorelease)
        return std::shared_ptr<T>(obj, RefAutoreleaser);
    return std::shared_ptr<T>(obj, RefReleaser);
}
