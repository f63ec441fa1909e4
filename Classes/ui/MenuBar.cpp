/*
 * Builds the bottom bar from sprite frames and turns button presses into scene changes. init()
 * makes the menu, its buttons, the settings popup and the mail badge, then hooks up a touch
 * listener and the mail-count event; without a menu it fails. A screen button disables the bar,
 * sets menuState and replaces the scene, unless a full pet box holds the mail back. A newly built
 * bar reads menuState to disable its own screen's button. The popups report back through the
 * delegate methods, which clear the raw pointers that mark them as open.
 */
#include "ui/MenuBar.h"

#include <cmath>
#include <string>

#include "Cheat.h"
#include "MenuState.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "petbox/PetBoxScreen.h"
#include "shop/ShopScreen.h"
#include "social/MessageBox.h"
#include "social/MessageBoxUI.h"
#include "ui/MenuBarDelegate.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "ui/SettingMenu.h"
#include "ui/SettingPopup.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr const char* kPressSound = "buttonpress.mp3";

// Also asked at teardown, when the director may be gone.
using UiKit::dispatcherIfAny;

// A missing message box counts as no new mail, which hides the badge.
int newMailCount() {
    const MessageBox* box = MessageBox::Instance();
    return box != nullptr ? box->getNewMessageCount() : 0;
}

// Whether the stage that opens the pet box and the shop has been finished.
bool isGateStageFinished() {
    // A null zone counts as unfinished, so the gated buttons stay hidden. The local shared_ptr
    // keeps the zone alive while its stage is asked.
    std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(MenuBar::kGateZone);
    return zone && zone->getStageAtLevel(MenuBar::kGateStage).isFinished();
}

}  // namespace

MenuBar* MenuBar::create() {
    return engine::makeRef<MenuBar>();
}

MenuBar::~MenuBar() {
    // The callbacks capture a raw this, so they must leave the dispatcher before the bar is gone.
    if (engine::EventDispatcher* events = dispatcherIfAny()) {
        for (const auto& listener : listeners_)
            events->removeEventListener(listener.get());
    }
}

bool MenuBar::init() {
    if (!engine::Sprite::init())
        return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    setTextureRect(engine::Rect(0, 0, win.width, kHeight));
    setPosition(origin.x + win.width * 0.5f, origin.y + kHeight * 0.5f);
    // Without cascading, the half-transparent opacity applies to the bar's own sprite only and the
    // buttons stay fully opaque; fadeOut() and fadeIn() switch cascading for the length of a fade.
    setCascadeOpacityEnabled(false);
    setOpacity(kOpacity);
    setName("menuBar");

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("bottombar_base.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        addChild(background);
    }
    initMenuItems();
    if (menu_ == nullptr)
        return false;
    initTouchListener();
    if (engine::EventDispatcher* events = dispatcherIfAny()) {
        // The listener is kept so that the destructor can remove it. It is registered after the
        // badge has been built, and updateMailBadge() copes with a badge that could not be made.
        listeners_.push_back(events->addCustomEventListener(
            kMailCountEvent, [this](engine::CustomEvent*) { updateMailBadge(); }, 1));
    }
    return true;
}

// The name picks the sprite frame ("map" gives "butt_map.png"), while itemName is what getButton()
// looks for ("mapBtn"). Needs menu_ to exist and the frames to be loaded. A missing frame costs
// only this button: callers get null and must check for it.
engine::MenuItem* MenuBar::addButton(const char* name, float x, const char* itemName) {
    auto* item = engine::SpriteMenuItem::createWithFrames(std::string("butt_") + name + ".png", "", "");
    if (item == nullptr) {
        engine::log("MenuBar::initMenuItems Error: no button %s", name);
        return nullptr;
    }
    item->setName(itemName);
    item->setPosition(x, item->getContentSize().height * 0.5f);
    menu_->addChild(item);
    return item;
}

void MenuBar::initMenuItems() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("menuUI.plist");
    frames->addSpriteFramesWithFile("gameui.plist");
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return;
    menu_->setPosition(0, 0);
    addChild(menu_);

    // Five slots share the window width, starting at 35 and cut to whole numbers at each step. A
    // width of 568 gives a step of 113.6 and the positions 35, 148, 261, 374 and 487.
    const float step = engine::Director::getInstance()->getWinSize().width / 5;
    float x = 35;
    auto next = [&x, step] {
        const float here = x;
        x = std::trunc(x + step);
        return here;
    };
    // Each next() call uses up a slot, so the order of these lines is the order on screen, and a
    // button that fails to load or is hidden leaves a gap instead of shifting the others.
    engine::MenuItem* map = addButton("map", next(), "mapBtn");
    engine::MenuItem* pet = addButton("pet", next(), "petBtn");
    engine::MenuItem* shop = addButton("shop", next(), "shopBtn");
    engine::MenuItem* friends = addButton("friends", next(), "friendsBtn");
    engine::MenuItem* gear = addButton("gearclosed", next(), "gearIcon");

    if (map != nullptr) {
        map->setCallback([this](engine::Ref*) { loadMap(); });
        if (menuState == MenuState::kWorldMap)
            map->setEnabled(false);
    }
    const Cheat::Switches& cheat = Cheat::Instance()->switches();
    // Both cheat switches are needed to open the gate early. The gate is read only while the bar
    // is built, so a bar already on screen does not gain the buttons when the stage is finished.
    if (!isGateStageFinished() && !(cheat.master && cheat.menuBar)) {
        for (engine::MenuItem* item : {pet, shop}) {
            if (item != nullptr)
                item->setVisible(false);
        }
    } else {
        if (pet != nullptr) {
            pet->setCallback([this](engine::Ref*) { loadPetBox(); });
            if (menuState == MenuState::kPetBox)
                pet->setEnabled(false);
        }
        if (shop != nullptr) {
            shop->setCallback([this](engine::Ref*) { loadShop(); });
            if (menuState == MenuState::kShop)
                shop->setEnabled(false);
        }
    }
    if (friends != nullptr) {
        friends->setCallback([this](engine::Ref*) { loadFriends(); });
        if (menuState == MenuState::kMail)
            friends->setEnabled(false);
    }
    if (gear != nullptr)
        gear->setCallback([this](engine::Ref*) { expandSettings(); });

    settingPopup_ = SettingPopup::create();
    if (settingPopup_ != nullptr) {
        const float gearX = gear != nullptr ? gear->getPositionX() : 0;
        // With a centred anchor the popup's lower edge rests on the top of the bar: a popup 100
        // high gets y = 50 + 32 = 82 and covers 32 to 132. The z-order of -1 draws it behind the
        // buttons.
        settingPopup_->setPosition(gearX, settingPopup_->getContentSize().height * 0.5f + kHeight);
        settingPopup_->setDelegate(this);
        addChild(settingPopup_, -1);
    }
    if (friends != nullptr)
        initMailBadge(friends);
}

void MenuBar::initMailBadge(engine::MenuItem* friends) {
    mailBadge_ = WrapRetained(engine::Sprite::createWithSpriteFrameName("icon_mailnoti.png"), false);
    if (!mailBadge_)
        return;
    const engine::Size button = friends->getContentSize();
    // The badge's top right corner sits on the button's top right corner. As a child of the button
    // it moves and hides with it.
    mailBadge_->setAnchorPoint(engine::Vec2(1, 1));
    mailBadge_->setPosition(button.width, button.height);
    mailBadge_->setCascadeOpacityEnabled(true);
    friends->addChild(mailBadge_.get());

    const int count = newMailCount();
    mailCounter_ = WrapRetained(
        engine::Label::createWithBMFont(GFFONT("font_mailcounter.fnt"), std::to_string(count)), false);
    if (mailCounter_) {
        const engine::Size badge = mailBadge_->getContentSize();
        mailCounter_->setPosition(badge.width * 0.5f, badge.height * 0.5f + 1);
        mailBadge_->addChild(mailCounter_.get());
    }
    mailBadge_->setVisible(count != 0);
}

// Runs on each mail-count event and asks for the count afresh instead of reading it from the
// event. At zero the counter keeps its old text, which is hidden along with the badge.
void MenuBar::updateMailBadge() {
    if (!mailBadge_)
        return;
    const int count = newMailCount();
    if (count >= 1) {
        if (mailCounter_)
            mailCounter_->setString(std::to_string(count));
        mailBadge_->setVisible(true);
    } else {
        mailBadge_->setVisible(false);
    }
}

void MenuBar::initTouchListener() {
    engine::RefPtr<engine::TouchListener> listener = engine::TouchListener::create();
    if (!listener)
        return;
    // Claims every touch without swallowing it; one anywhere closes a pet-box-full popup of the bar.
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // The pointer is not cleared here; that happens in onPetBoxFullPopupClosed(), which also
        // enables the bar again.
        if (petBoxFullPopup_ != nullptr) {
            petBoxFullPopup_->close(true, nullptr);
            return false;
        }
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener.get(), this);
    listeners_.push_back(listener);
}

// Null when there is no menu, no child of that name, or the child is not a menu item.
engine::MenuItem* MenuBar::getButton(const std::string& name) const {
    return menu_ != nullptr ? dynamic_cast<engine::MenuItem*>(menu_->getChildByName(name)) : nullptr;
}

// Not counted: a single setEnable() undoes any number of calls. The buttons' own enabled flags are
// separate, so the current screen's button stays disabled after setEnable().
void MenuBar::setDisable() {
    if (menu_ != nullptr)
        menu_->setEnabled(false);
    if (settingPopup_ != nullptr)
        settingPopup_->setEnabled(false);
}

void MenuBar::setEnable() {
    if (menu_ != nullptr)
        menu_->setEnabled(true);
    if (settingPopup_ != nullptr)
        settingPopup_->setEnabled(true);
}

void MenuBar::fadeOut(engine::CallFunc* callback) {
    // Cascading has to be on before the fade starts, or the buttons would stay visible while the
    // bar disappears. It stays on until fadeIn() has finished.
    setCascadeOpacityEnabled(true);
    engine::FiniteTimeAction* fade = engine::FadeOut::create(kFadeSeconds);
    runAction(callback != nullptr ? static_cast<engine::Action*>(engine::Sequence::create(fade, callback))
                                  : static_cast<engine::Action*>(fade));
}

void MenuBar::fadeIn(engine::CallFunc* callback) {
    std::vector<engine::FiniteTimeAction*> steps{
        engine::FadeTo::create(kFadeSeconds, kOpacity),
        engine::CallFunc::create([this] { setCascadeOpacityEnabled(false); })};
    if (callback != nullptr)
        steps.push_back(callback);
    runAction(engine::Sequence::create(steps));
}

void MenuBar::loadMap() {
    // Disabling comes first so that a second press during the fade cannot start another scene
    // change. Nothing here enables the bar again, as the scene it belongs to is being replaced.
    setDisable();
    GFAudio::playSound(kPressSound);
    if (delegate_ != nullptr)
        delegate_->onMenuBarEnableInteraction();
    // Set before createScene(), so that a bar built during that call already sees the new state
    // and disables the right button. The other load methods keep the same order.
    menuState = MenuState::kWorldMap;
    replaceSceneWithFade(WorldMap::createScene());
}

void MenuBar::loadPetBox() {
    setDisable();
    GFAudio::playSound(kPressSound);
    menuState = MenuState::kPetBox;
    replaceSceneWithFade(PetBoxScreen::createScene(PetTypeNone));
}

void MenuBar::loadShop() {
    setDisable();
    GFAudio::playSound(kPressSound);
    menuState = MenuState::kShop;
    replaceSceneWithFade(ShopScreen::createScene());
}

void MenuBar::loadFriends() {
    setDisable();
    // While the popup is open the bar stays disabled; onPetBoxFullPopupClosed() enables it again.
    if (petBoxFullPopup_ != nullptr)
        return;
    if (delegate_ != nullptr)
        delegate_->onMenuBarEnableInteraction();
    GFAudio::playSound(kPressSound);
    if (PetBox::getInstance()->isFull()) {
        petBoxFullPopup_ = PetBoxFullPopup::create();
        if (petBoxFullPopup_ == nullptr) {
            engine::logLine("MenuBar::loadFriends Error: no PetBoxFullPopup");
            // No popup means no close notice, so the bar must be enabled here or it would stay
            // dead.
            setEnable();
            return;
        }
        petBoxFullPopup_->setDelegate(this);
        addChild(petBoxFullPopup_);
        petBoxFullPopup_->popup(true, nullptr);
        // The popup branch takes back the interaction granted above and leaves menuState alone,
        // because the screen does not change.
        if (delegate_ != nullptr)
            delegate_->onMenuBarDisableInteraction();
        return;
    }
    menuState = MenuState::kMail;
    replaceSceneWithFade(MessageBoxUI::createScene());
}

// Works as a toggle and leaves the bar enabled, so the gear can also close the popup it opened.
void MenuBar::expandSettings() {
    GFAudio::playSound(kPressSound);
    if (settingPopup_ == nullptr)
        return;
    if (settingPopup_->isOpened())
        settingPopup_->close(true, nullptr);
    else
        settingPopup_->popup(true, nullptr);
}

void MenuBar::onEtcBtnPressed() {
    if (settingPopup_ != nullptr)
        settingPopup_->close(true, nullptr);
    // One settings menu at a time: a repeated call while it is open only closes the popup.
    if (settingMenu_ != nullptr)
        return;
    settingMenu_ = SettingMenu::create();
    if (settingMenu_ == nullptr) {
        engine::logLine("MenuBar::onEtcBtnPressed Error: no SettingMenu");
        return;
    }
    settingMenu_->setDelegate(this);
    addChild(settingMenu_);
    if (delegate_ != nullptr)
        delegate_->onMenuBarDisableInteraction();
    settingMenu_->popup(true, nullptr);
}

void MenuBar::onSettingMenuClosed() {
    // Clearing the pointer lets onEtcBtnPressed() build a new menu next time.
    settingMenu_ = nullptr;
    if (delegate_ != nullptr)
        delegate_->onMenuBarEnableInteraction();
}

void MenuBar::onPetBoxFullPopupClosed() {
    // Undoes the setDisable() of loadFriends(). With the pointer cleared, the touch listener stops
    // closing the popup and loadFriends() can go ahead again.
    setEnable();
    petBoxFullPopup_ = nullptr;
    if (delegate_ != nullptr)
        delegate_->onMenuBarEnableInteraction();
}
