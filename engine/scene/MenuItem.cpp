/*
 * Keeps the selected and enabled flags and the call-back of an item that a Menu drives.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create() {
    return makeRef<MenuItem>();
}

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = create();
    if (item)
        item->setCallback(std::move(callback));
    return item;
}

MenuItem::MenuItem() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
    cascadeOpacity_ = true;
    cascadeColor_ = true;
}

bool MenuItem::init() {
    return Node::init();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    RefPtr<MenuItem> keep(this);
    // A copy: the call-back may replace itself.
    Callback callback = callback_;
    callback(this);
}

// Lies in the item's own space, so position, scale and rotation do not show in it; a point must go
// through convertTouchToNodeSpace() first, as Menu does.
Rect MenuItem::rect() const {
    return Rect(0, 0, contentSize_.width, contentSize_.height);
}

}  // namespace engine
