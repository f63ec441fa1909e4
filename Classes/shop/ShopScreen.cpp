#include "shop/ShopScreen.h"

#include "engine/base/Log.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

engine::Scene* ShopScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("ShopScreen scene");
    if (ShopScreen* layer = create())
        scene->addChild(layer);
    return scene;
}

ShopScreen* ShopScreen::create() {
    return engine::makeRef<ShopScreen>();
}

bool ShopScreen::init() {
    if (!engine::Layer::init())
        return false;
    setName("ShopScreen layer");
    return true;
}

void ShopScreen::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void ShopScreen::pushPopup(engine::ui::Widget* popup) {
    if (popup == nullptr)
        return;
    std::lock_guard<std::mutex> lock(popupListMutex_);
    popupList_.emplace_back(popup);
}

size_t ShopScreen::getPopupCount() {
    std::lock_guard<std::mutex> lock(popupListMutex_);
    return popupList_.size();
}

engine::ui::Widget* ShopScreen::popFirstPopup() {
    std::lock_guard<std::mutex> lock(popupListMutex_);
    // A close the list never heard of leaves it as it is.
    if (!popupList_.empty())
        popupList_.erase(popupList_.begin());
    return popupList_.empty() ? nullptr : popupList_.front().get();
}

void ShopScreen::checkPopupList() {
    if (getPopupCount() != 0)
        return;
    engine::logLine("ShopScreen::checkPopupList - all popup closed, enable screen");
    setEnabled(true);
}

void ShopScreen::onNoGemsPopupClosed() {
    engine::RefPtr<engine::ui::Widget> next = popFirstPopup();
    checkPopupList();
    if (next)
        next->setEnabled(true);
}

void ShopScreen::onNoBeansPopupClosed() {
    popFirstPopup();
    checkPopupList();
}

void ShopScreen::onPetBoxFullPopupClosed() {
    popFirstPopup();
    checkPopupList();
}
