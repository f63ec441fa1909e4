#include "social/MultiFriendSelectorUI.h"

#include <new>

#include "data/LevelZone.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "social/MultiFriendSelectorUIDelegate.h"
#include "ui/RefReleaser.h"

std::shared_ptr<MultiFriendSelectorUI> MultiFriendSelectorUI::Create(std::shared_ptr<LevelZone> zone,
                                                                     short mode) {
    auto* picker = new (std::nothrow) MultiFriendSelectorUI();
    if (picker == nullptr)
        return nullptr;
    // The shared pointer takes over the creation reference.
    std::shared_ptr<MultiFriendSelectorUI> held(picker, RefReleaser);
    if (!picker->init())
        return nullptr;
    picker->setMode(mode);
    if (!picker->setUp(std::move(zone)))
        return nullptr;
    return held;
}

bool MultiFriendSelectorUI::setUp(std::shared_ptr<LevelZone> zone) {
    zone_ = std::move(zone);
    setName("MultiFriendSelectorUI");
    return true;
}

void MultiFriendSelectorUI::setMode(short mode) {
    engine::log("MultiFriendSelectorUI::setMode %d", mode);
    mode_ = mode;
}

void MultiFriendSelectorUI::onBackBtnPressed() {
    if (delegate_ != nullptr)
        delegate_->onMultiFriendSelectorUIBackBtnClicked();
}

void MultiFriendSelectorUI::onStartBtnPressed() {
    if (delegate_ != nullptr)
        delegate_->onMultiFriendSelectorUIStartBtnClicked();
}

void MultiFriendSelectorUI::close() {
    engine::RefPtr<MultiFriendSelectorUI> keep(this);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventClosed, this);
    removeFromParentAndCleanup(true);
}
