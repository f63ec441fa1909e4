/*
 * Creates and clones the container widget: a clone starts from create(), then
 * copySpecialProperties() takes over the background and clipping settings.
 */
#include "engine/ui/Layout.h"

namespace engine::ui {

Layout* Layout::create() {
    return makeRef<Layout>();
}

bool Layout::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

Widget* Layout::createCloneInstance() const {
    return Layout::create();
}

void Layout::copySpecialProperties(const Widget* model) {
    const auto* layout = dynamic_cast<const Layout*>(model);
    if (!layout)
        return;
    backGroundColorType_ = layout->backGroundColorType_;
    backGroundColor_ = layout->backGroundColor_;
    backGroundColorOpacity_ = layout->backGroundColorOpacity_;
    // Goes through the virtual setter, unlike the background values, so an override sees the
    // change.
    setClippingEnabled(layout->clippingEnabled_);
}

}  // namespace engine::ui
