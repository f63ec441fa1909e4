/*
 * Wraps a std::vector of pointers so that each stored slot owns one reference. Additions retain
 * and removals release, with a pointer stored twice retained twice. Moves and swaps pass the slots
 * along without touching the counts. Null is refused on entry, which is why the loops here call
 * through elements unchecked.
 */
#pragma once
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A vector of Ref-derived pointers that retains every element it holds.
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> items) {
        for (T p : items) pushBack(p);
    }
    // Copies the pointers first, then takes a reference for each, since the source keeps its own.
    Vector(const Vector& o) : data_(o.data_) { retainAll(); }
    Vector(Vector&& o) noexcept : data_(std::move(o.data_)) { o.data_.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            Vector copy(o);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            // The old elements must be released before their slots are overwritten.
            clear();
            data_ = std::move(o.data_);
            o.data_.clear();
        }
        return *this;
    }
    void swap(Vector& o) noexcept { data_.swap(o.data_); }

    void reserve(size_t n) { data_.reserve(n); }
    void pushBack(T obj) {
        if (!obj) return;
        obj->retain();
        data_.push_back(obj);
    }
    void insert(size_t index, T obj) {
        // An index equal to the size appends; a larger one is ignored.
        if (!obj || index > data_.size()) return;
        obj->retain();
        data_.insert(data_.begin() + static_cast<long>(index), obj);
    }
    // Releases only after the slot is gone, so a destructor triggered by it no longer finds the
    // object in this slot.
    iterator erase(iterator it) {
        T obj = *it;
        auto next = data_.erase(it);
        obj->release();
        return next;
    }
    void erase(size_t index) {
        if (index < data_.size()) erase(data_.begin() + static_cast<long>(index));
    }
    void eraseObject(T obj, bool all = false) {
        for (auto it = data_.begin(); it != data_.end();) {
            if (*it == obj) {
                // erase() already returns the following element, so the iterator advances only on
                // a mismatch. Without all, [a, b, a] minus a leaves [b, a].
                it = erase(it);
                if (!all) return;
            } else {
                ++it;
            }
        }
    }
    // Empties the member before releasing, because a destructor may call back into this vector; it
    // then sees an empty one and cannot disturb the loop.
    void clear() {
        std::vector<T> old;
        old.swap(data_);
        for (T p : old) p->release();
    }

    T at(size_t i) const { return data_.at(i); }
    T front() const { return data_.front(); }
    T back() const { return data_.back(); }
    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    bool contains(T obj) const { return std::find(data_.begin(), data_.end(), obj) != data_.end(); }
    // -1 when absent.
    long getIndex(T obj) const {
        auto it = std::find(data_.begin(), data_.end(), obj);
        return it == data_.end() ? -1 : static_cast<long>(it - data_.begin());
    }

    iterator begin() { return data_.begin(); }
    iterator end() { return data_.end(); }
    const_iterator begin() const { return data_.begin(); }
    const_iterator end() const { return data_.end(); }
    const std::vector<T>& raw() const { return data_; }

private:
    void retainAll() {
        for (T p : data_) p->retain();
    }
    std::vector<T> data_;
};

}  // namespace engine
