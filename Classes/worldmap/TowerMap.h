#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine
class ScrollViewQM;
class TowerMapDelegate;
class WorldObject;
class WorldObjectUI;

// The painted world map: a horizontally scrolling view over the map picture with one button per
// landmark of the campaign on it. Every touch of the map posts "TOWER_MAP_SCROLL_CONTENT_TOUCH" with
// the tower map as user data. Built disabled; the world map enables it.
class TowerMap : public engine::Layer {
public:
    static constexpr const char* kEventContentTouch = "TOWER_MAP_SCROLL_CONTENT_TOUCH";
    static constexpr int kBannerZ = 10;

    static TowerMap* create(TowerMapDelegate* delegate);
    bool init(TowerMapDelegate* delegate);
    using engine::Layer::init;

    // The landmark buttons and the layer's touch.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    std::shared_ptr<engine::ui::Widget> getScrollContent() const { return content_; }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    engine::ui::Widget* getLandmarks() const { return landmarks_; }
    // Empty when the landmark has no button.
    std::shared_ptr<WorldObjectUI> getWorldObjectUI(const WorldObject* landmark) const;
    const std::vector<std::shared_ptr<WorldObjectUI>>& getWorldObjectUIs() const { return buttons_; }
    TowerMapDelegate* getDelegate() const { return delegate_; }

    void glimmerColorChange();
    // The banner of the landmark's newest zone, replacing the one it had.
    void showArrowForWO(WorldObjectUI* button, bool withPointer);
    // Null when the landmark shows none.
    engine::Node* getBannerHolder(const WorldObjectUI* button) const;

private:
    void addBannerShadow(WorldObjectUI* button);

    std::vector<std::shared_ptr<WorldObjectUI>> buttons_;
    engine::ui::Widget* landmarks_ = nullptr;  // in the content
    TowerMapDelegate* delegate_ = nullptr;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<engine::ui::Widget> content_;
    std::map<const WorldObjectUI*, std::shared_ptr<engine::Node>> holders_;
    bool enabled_ = false;
};
