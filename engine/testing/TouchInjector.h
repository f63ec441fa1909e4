#pragma once
#include <map>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"

namespace engine::testing {

class Stepper;

// Touches in design points, handed to the director's event dispatcher at once, between steps, as
// device input would be.
class TouchInjector {
public:
    // drag() steps through the given stepper, or a default one at 1/60 s.
    explicit TouchInjector(Stepper* stepper = nullptr) : stepper_(stepper) {}

    // A began for an id already down cancels the old touch first; moves and ends of an id that is
    // not down are refused with a log line.
    void began(int id, const Vec2& p);
    void moved(int id, const Vec2& p);
    void ended(int id, const Vec2& p);
    void cancelled(int id);
    void cancelled(int id, const Vec2& p);

    // Began and ended at p, with no step in between.
    void tap(const Vec2& p, int id = 0);
    // Began at from; then `moves` moves evenly to `to`, and the end at `to`. The director is stepped
    // for secondsBetween before every move and before the end.
    void drag(const Vec2& from, const Vec2& to, int moves, float secondsBetween, int id = 0);

    bool isDown(int id) const { return touches_.count(id) != 0; }

private:
    Touch* find(int id, const char* op);
    void wait(float seconds);

    Stepper* stepper_;
    std::map<int, RefPtr<Touch>> touches_;
};

}  // namespace engine::testing
