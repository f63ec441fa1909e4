/*
 * Turns touches into selection and activation of menu items. A claimed touch sets tracking_,
 * trackedTouch_ and selectedItem_ together; moves change only the selected item, and an end, a
 * cancel or leaving the scene clears all three. One touch is tracked at a time, and events with
 * another id are ignored. The listener is created in init() and removed in the destructor, as its
 * lambdas hold a bare pointer to the menu.
 */
#include "engine/scene/Menu.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine {

Menu* Menu::create() {
    return makeRef<Menu>();
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return makeRef<Menu>(items);
}

Menu::Menu() {
    cascadeOpacity_ = true;
    cascadeColor_ = true;
}

Menu::~Menu() {
    if (!listener_)
        return;
    if (Director* d = Director::getInstanceIfExists())
        d->getEventDispatcher()->removeEventListener(listener_.get());
}

bool Menu::init() {
    return init({});
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    setContentSize(Director::getInstance()->getWinSize());
    for (MenuItem* item : items) {
        if (item)
            addChild(item);
    }
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                          this);
    return true;
}

void Menu::onExit() {
    // A touch in progress never ends here once the menu stops running.
    if (tracking_) {
        // The local reference keeps the item alive after the member lets go. State is cleared
        // before unselected(), so code run from there sees no tracked touch.
        RefPtr<MenuItem> item = selectedItem_;
        selectedItem_.reset();
        tracking_ = false;
        trackedTouch_ = -1;
        if (item)
            item->unselected();
    }
    Node::onExit();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const auto& children = getChildren();
    // getChildren() is sorted back to front, so walking it in reverse meets the front item first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        if (item->rect().containsPoint(item->convertTouchToNodeSpace(touch)))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (tracking_ || !isRunning() || !enabled_ || !isVisibleInTree())
        return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    // selected() is virtual and may drop the last outside reference to the menu; this one holds it
    // until the method returns.
    RefPtr<Menu> keep(this);
    tracking_ = true;
    trackedTouch_ = touch->getId();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouch_)
        return;
    RefPtr<Menu> keep(this);
    MenuItem* item = itemForTouch(touch);
    // Also true when both are null, while the finger moves over empty space.
    if (item == selectedItem_.get())
        return;
    RefPtr<MenuItem> old = selectedItem_;
    selectedItem_ = item;
    if (old)
        old->unselected();
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouch_)
        return;
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    // Tracking ends before any item code runs: if activate() removes the menu, onExit() finds
    // tracking_ false and does not unselect the item again.
    selectedItem_.reset();
    tracking_ = false;
    trackedTouch_ = -1;
    if (!item)
        return;
    item->unselected();
    if (enabled_ && item->isEnabled())
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouch_)
        return;
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_.reset();
    tracking_ = false;
    trackedTouch_ = -1;
    if (item)
        item->unselected();
}

}  // namespace engine
