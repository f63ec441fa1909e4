#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;
class TouchListener;

// Holds menu items and routes touches to them through its own swallowing one-by-one listener at
// scene-graph priority. Position (0, 0), anchor (0, 0), window-sized, cascading on.
//
// began: claims only when the menu runs, is enabled and is visible with all its ancestors, and a
// visible, enabled item (tested front to back) contains the point; that item is selected.
// moved: selection follows the finger (none over no item). ended: the selected item is unselected,
// then activated when the menu and the item are still enabled. cancelled: unselected only.
// Input works while the director or the menu is paused.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    Menu();
    ~Menu() override;
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item under a touch being tracked; null when none.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void onExit() override;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    MenuItem* itemForTouch(const Touch* touch) const;

    bool enabled_ = true;
    bool tracking_ = false;
    int trackedTouch_ = -1;
    RefPtr<MenuItem> selectedItem_;
    RefPtr<TouchListener> listener_;
};

}  // namespace engine
