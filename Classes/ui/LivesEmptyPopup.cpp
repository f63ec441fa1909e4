/*
 * Fills a popup for a player without lives with a row of empty hearts, a text and buttons to go
 * back, buy lives or ask friends. Each button first disables the menu, so a second press can't
 * follow while the first is being handled, and then tells the delegate, if one is set. Only the
 * back button also closes the popup here. After the other two the popup stays, and the event that
 * the friend selector has closed enables the menu again.
 */
#include "ui/LivesEmptyPopup.h"

#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "social/MultiFriendSelectorUI.h"
#include "ui/LivesEmptyPopupDelegate.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

namespace {
constexpr const char* kBackSound = "buttonback.mp3";
constexpr const char* kPressSound = "buttonpress.mp3";
}  // namespace

LivesEmptyPopup* LivesEmptyPopup::create() {
    return engine::makeRef<LivesEmptyPopup>();
}

bool LivesEmptyPopup::init() {
    if (!Popup::init())
        return false;
    delegate_ = nullptr;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The event may arrive before setupPopupContent has made the menu, hence the null check in the
    // callback. The handle is kept because the callback holds a raw pointer to this popup and has
    // to be removed with it.
    listeners_.push_back(dispatcher->addCustomEventListener(
        MultiFriendSelectorUI::kEventClosed,
        [this](engine::CustomEvent*) {
            if (menu_ != nullptr)
                menu_->setEnabled(true);
        },
        1));
    setName("livesMsgBox");
    return true;
}

LivesEmptyPopup::~LivesEmptyPopup() {
    // Asks only for a director that already exists, so destroying a popup at shutdown doesn't
    // bring up a new one.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        for (const auto& listener : listeners_)
            director->getEventDispatcher()->removeEventListener(listener.get());
    }
}

void LivesEmptyPopup::preloadSound() {
    GFAudio::preloadSound(kBackSound);
}

std::string LivesEmptyPopup::getHeaderText() {
    return LangDict::Instance()->getLocalizedString("No more lives!");
}

std::string LivesEmptyPopup::getContentText() {
    return LangDict::Instance()->getLocalizedString("Wait a while or buy some lives");
}

engine::Label* LivesEmptyPopup::setupPopupContent() {
    engine::Label* label = Popup::setupPopupContent();
    const engine::Size size = getContentSize();
    const unsigned hearts = PlayerInfo::getInstance()->getNumOfHearts();
    for (unsigned i = 0; i < hearts; ++i) {
        engine::Sprite* heart = engine::Sprite::createWithSpriteFrameName("heartempty.png");
        if (heart == nullptr)
            break;
        // Hearts stand 20 apart, starting 40 left of the middle. Five of them get the offsets -40,
        // -20, 0, 20 and 40 and so are centred.
        heart->setPosition(size.width * 0.5f + 20.0f * static_cast<float>(i) - 40.0f, size.height / 1.5f);
        addChild(heart);
    }
    // Must run before the label is placed, as the label's height is measured from the buy button.
    addButtons();
    if (label != nullptr) {
        auto* buy = menu_ != nullptr ? menu_->getChildByName("addBtn") : nullptr;
        // Without a buy button the base is 0 and the text sits two of its own heights above the
        // popup's bottom.
        const float buyY = buy != nullptr ? buy->getPositionY() : 0.0f;
        label->setPosition(size.width * 0.5f, buyY + 2.0f * label->getContentSize().height);
    }
    return label;
}

void LivesEmptyPopup::addButtons() {
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return;
    // With the menu at the origin, the items can be placed in the popup's own coordinates.
    menu_->setPosition(0, 0);
    addChild(menu_);
    const engine::Size size = getContentSize();

    if (auto* back = engine::SpriteMenuItem::createWithFrames("butt_x.png", "", "",
                                                              [this](engine::Ref*) { onBackBtnPressed(); })) {
        const engine::Size item = back->getContentSize();
        back->setPosition(size.width - item.width / 1.5f, size.height - item.height / 1.5f);
        back->setName("backBtn");
        menu_->addChild(back);
    }
    // Carries the buy button's y over to the ask button so both stand on one line; it stays 0 if
    // the buy button can't be made.
    float buyHeight = 0;
    if (auto* add = engine::SpriteMenuItem::createWithFrames("butt_buylives.png", "", "",
                                                             [this](engine::Ref*) { onAddBtnPressed(); })) {
        const engine::Size item = add->getContentSize();
        // To the right of the middle by the width / 2.4, so a 120 wide button is centred 50 to the
        // right. The ask button goes left by its width / 1.5, which for 120 is 80.
        add->setPosition(size.width * 0.5f + item.width / 2.4f, item.height);
        add->setName("addBtn");
        menu_->addChild(add);
        buyHeight = item.height;
    }
    if (auto* ask = engine::SpriteMenuItem::createWithFrames(
            "butt_askfriends.png", "", "", [this](engine::Ref*) { onAskFriendBtnPressed(); })) {
        const engine::Size item = ask->getContentSize();
        ask->setPosition(size.width * 0.5f - item.width / 1.5f, buyHeight);
        ask->setName("askFriendBtn");
        menu_->addChild(ask);
    }
}

void LivesEmptyPopup::onBackBtnPressed() {
    // The delegate may close and drop this popup.
    engine::RefPtr<LivesEmptyPopup> keep(this);
    menu_->setEnabled(false);
    GFAudio::playSound(kBackSound);
    if (delegate_ != nullptr)
        delegate_->onLivesEmptyPopupBackBtnClicked();
    // Runs after the delegate call, and keep makes sure the popup still exists then, even if the
    // delegate let go of it.
    close(true, nullptr);
}

void LivesEmptyPopup::onAddBtnPressed() {
    // As in onBackBtnPressed, the popup must outlive the delegate call.
    engine::RefPtr<LivesEmptyPopup> keep(this);
    menu_->setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onLivesEmptyPopupAddBtnClicked();
}

void LivesEmptyPopup::onAskFriendBtnPressed() {
    engine::RefPtr<LivesEmptyPopup> keep(this);
    // The menu stays disabled while the friends are being chosen; the listener set up in init
    // enables it once the selector reports that it has closed.
    menu_->setEnabled(false);
    GFAudio::playSound(kPressSound);
    if (delegate_ != nullptr)
        delegate_->onLivesEmptyAskFriendBtnClicked();
}
