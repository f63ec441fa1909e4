#pragma once
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Runs its function when reached. execute() may also be called directly, outside any node; it keeps
// the action alive while the function runs, so the function may drop the last reference to it.
class CallFunc : public ActionInstant {
public:
    // An empty function gives an action that does nothing.
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);

    void execute();
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    std::function<void()> fn_;
};

// Removes the target from its parent with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }

    void update(float t) override;
    RemoveSelf* clone() const override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Sets the target's position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);

    void update(float t) override;
    Place* clone() const override;

protected:
    Vec2 position_;
};

}  // namespace engine
