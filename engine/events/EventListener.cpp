/*
 * Builds listeners through makeRef; a custom listener's init() only stores the event name and
 * callback, and nothing here registers with a dispatcher.
 */
#include "engine/events/EventListener.h"

namespace engine {

CustomListener* CustomListener::create(const std::string& name, Callback fn) {
    return makeRef<CustomListener>(name, std::move(fn));
}

bool CustomListener::init(const std::string& name, Callback fn) {
    name_ = name;
    callback_ = std::move(fn);
    return true;
}

TouchListener* TouchListener::create() { return makeRef<TouchListener>(); }

}  // namespace engine
