/*
 * Base event with a kind and a stop flag, plus a named variant that carries an untyped pointer for
 * custom listeners.
 */
#pragma once
#include <string>

namespace engine {

class Event {
public:
    enum class Type { TOUCH, CUSTOM };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

// A named event carrying its object as user data.
class CustomEvent : public Event {
public:
    CustomEvent(std::string name, void* userData) : Event(Type::CUSTOM), name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    // Untyped and not owned: the sender keeps the object alive for the dispatch, and listeners
    // must cast to the type it sent.
    void* userData_;
};

}  // namespace engine
