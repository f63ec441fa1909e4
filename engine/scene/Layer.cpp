/*
 * Sizes a node to the window and gives it a touch listener that forwards four call-backs to
 * virtual methods. The listener exists only while touch is enabled: switching on creates and
 * registers it, switching off or destroying the layer takes it out of the dispatcher. The swallow
 * flag lives on the layer, so it can be set before or after enabling.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

namespace engine {

Layer* Layer::create() { return makeRef<Layer>(); }

bool Layer::init() {
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    if (touchListener_) {
        // Asks for an existing director only, so destroying a layer late does not create one.
        if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->removeEventListener(touchListener_.get());
    }
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(touchListener_.get());
        touchListener_.reset();
        return;
    }
    touchListener_ = TouchListener::create();
    touchListener_->setSwallowTouches(swallowTouches_);
    // The lambdas hold a bare pointer to the layer, hence the removal in the destructor.
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void Layer::setSwallowsTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

}  // namespace engine
