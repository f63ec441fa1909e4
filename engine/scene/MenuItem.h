#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// Something a Menu can hit; anchor (0.5, 0.5), cascading on. An empty item works as a container.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create();
    static MenuItem* create(Callback callback);
    MenuItem();
    bool init() override;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void selected();
    virtual void unselected();
    virtual bool isSelected() const { return selected_; }
    // Runs the call-back when enabled; the item stays alive during it, so the call-back may remove
    // the menu or the whole scene.
    virtual void activate();

    // The item's area in its own space: (0, 0, content size).
    Rect rect() const;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
