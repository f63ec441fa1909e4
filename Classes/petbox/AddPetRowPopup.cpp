/*
 * Shows the offer or the reason there is none, and passes one choice to the delegate. The gem
 * check made in init() steers the header, the picture and the buttons, so they agree with each
 * other. Both buttons and a touch outside end in the two click handlers, which share chosen_: the
 * first choice wins and later ones are ignored. The delegate has to be set after init(), which
 * clears it.
 */
#include "petbox/AddPetRowPopup.h"

#include "PlayerInfo.h"
#include "engine/events/Touch.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "petbox/AddPetRowPopupDelegate.h"
#include "ui/NodeUtils.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

namespace {
constexpr const char* kPressSound = "buttonpress.mp3";
constexpr const char* kConfirmSound = "confirm.mp3";
}  // namespace

AddPetRowPopup* AddPetRowPopup::create() {
    return engine::makeRef<AddPetRowPopup>();
}

bool AddPetRowPopup::init() {
    delegate_ = nullptr;
    // Settled before Popup::init(), so that any override called from there already sees the right
    // value.
    hasGems_ = PlayerInfo::getInstance()->getNumOfGems() != 0;
    return Popup::init();
}

void AddPetRowPopup::preloadSound() {
    GFAudio::preloadSound(kPressSound);
    GFAudio::preloadSound(kConfirmSound);
}

std::string AddPetRowPopup::getHeaderText() {
    // Lack of gems is tested first: a player with no gems and 100 rows reads about the gems, not
    // the limit.
    const char* key = !hasGems_ ? "You don't have enough gems!"
                      : PlayerInfo::getInstance()->getNumOfPetBoxRows() == kMaxRows
                          ? "Reached grass patch limit"
                          : "Add 5 grass patches for 1 gem";
    return LangDict::Instance()->getLocalizedString(key);
}

std::string AddPetRowPopup::getContentText() {
    return "";
}

engine::Label* AddPetRowPopup::setupPopupContent() {
    engine::Label* label = Popup::setupPopupContent();
    const engine::Size size = getContentSize();
    // The label sits one and a half label heights below the top edge: in a popup 300 high, a label
    // 20 high is placed at y = 270.
    if (label != nullptr)
        label->setPosition(size.width / 2, size.height - label->getContentSize().height * 1.5f);
    if (!hasGems_)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("popup.plist");
    if (engine::Sprite* picture =
            engine::Sprite::createWithSpriteFrameName(hasGems_ ? "icon_getgrass.png" : "gemonly.png")) {
        picture->setName("picture");
        picture->setPosition(size.width / 2, size.height / 2 + 10);
        addChild(picture);
    }
    // The buttons are drawn even when the base class gave no label, so the popup can still be
    // closed.
    drawBtn();
    return label;
}

// The back button starts in the centre and stays there when nothing can be bought; addBtn_ then
// remains null.
void AddPetRowPopup::drawBtn() {
    const engine::Size size = getContentSize();
    menu_ = engine::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_);
    backBtn_ = engine::SpriteMenuItem::createWithFrames("butt_back2.png", "", "",
                                                        [this](engine::Ref*) { onBackBtnClicked(); });
    if (backBtn_ != nullptr) {
        backBtn_->setName("backBtn");
        backBtn_->setPosition(size.width / 2, backBtn_->getContentSize().height);
        menu_->addChild(backBtn_);
    }
    // The purchase is offered only while a row can be bought.
    if (PlayerInfo::getInstance()->getNumOfPetBoxRows() > kMaxRows - 1 || !hasGems_)
        return;
    // Makes room for the second button: a back button 110 wide moves 100 to the left of the
    // centre, and a buy button 140 wide goes 50 to the right.
    if (backBtn_ != nullptr)
        backBtn_->setPositionX(size.width / 2 - backBtn_->getContentSize().width / 1.1f);
    addBtn_ = engine::SpriteMenuItem::createWithFrames("butt_buyslots.png", "", "",
                                                       [this](engine::Ref*) { onAddBtnClicked(); });
    if (addBtn_ != nullptr) {
        addBtn_->setName("addBtn");
        addBtn_->setPosition(size.width / 2 + addBtn_->getContentSize().width / 2.8f,
                             addBtn_->getContentSize().height);
        menu_->addChild(addBtn_);
    }
}

void AddPetRowPopup::onAddBtnClicked() {
    if (chosen_)
        return;
    // The flag is set before the delegate is told, so a second click or an outside touch cannot
    // report another choice. Keep the delegate call last: the delegate may remove the popup, and
    // no member is used after it.
    chosen_ = true;
    menu_->setEnabled(false);
    GFAudio::playSound(kConfirmSound);
    if (delegate_ != nullptr)
        delegate_->onAddPetRowPopupAddBtnClicked();
}

void AddPetRowPopup::onBackBtnClicked() {
    // After a choice the popup is on its way out; a touch outside it then changes nothing.
    if (chosen_)
        return;
    chosen_ = true;
    addBlockingLayoutTop(this);
    menu_->setEnabled(false);
    GFAudio::playSound(kPressSound);
    if (delegate_ != nullptr)
        delegate_->onAddPetRowPopupBackBtnClicked();
}

bool AddPetRowPopup::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 world = touch->getLocation();
    // The bounding box is in the parent's coordinates, so the touch is converted to that space
    // first. Without a parent the world position is used as it is.
    const engine::Vec2 point = getParent() != nullptr ? getParent()->convertToNodeSpace(world) : world;
    if (!getBoundingBox().containsPoint(point))
        onBackBtnClicked();
    return true;
}
