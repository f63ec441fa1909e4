/*
 * Builds the settings menu and carries out its buttons' actions. setupMsgBox() lays out the labels
 * and the buttons, which addItem() ties to member functions. The back button goes through close(),
 * and afterClose() then reports to the delegate; credits and logout leave by changing the scene
 * instead. Logout also wipes the player's local state through clearGameData(), which works on
 * shared objects and needs no menu instance.
 */
#include "ui/SettingMenu.h"

#include "BuildSettings.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "StartScreen.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "social/FBInfo.h"
#include "social/MessageBox.h"
#include "social/ParseHelper.h"
#include "ui/CreditScreen.h"
#include "ui/SceneChange.h"
#include "ui/SettingMenuDelegate.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace {
constexpr const char* kPressSound = "buttonpress.mp3";
constexpr const char* kBackSound = "buttonback.mp3";
constexpr const char* kVersion = "1.0.0";
constexpr float kLineFontSize = 12;
}  // namespace

SettingMenu* SettingMenu::create() {
    return engine::makeRef<SettingMenu>();
}

void SettingMenu::addSpriteFrameToCache() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("menuUI.plist");
}

std::string SettingMenu::getBackgroundSpriteFrameName() {
    return "settingsmenubase.png";
}

void SettingMenu::preloadSound() {
    GFAudio::preloadSound(kPressSound);
    GFAudio::preloadSound(kBackSound);
}

std::string SettingMenu::getHeaderText() {
    return "";
}

std::string SettingMenu::getContentText() {
    return "";
}

// The item is returned without a position or a parent, and the caller supplies both. The callback
// keeps a plain pointer to this menu, so the menu must be alive whenever the item fires. Null
// means that the item could not be made, and the caller then leaves that button out.
engine::MenuItem* SettingMenu::addItem(const char* frame, void (SettingMenu::*handler)(), const char* name) {
    auto* item = engine::SpriteMenuItem::createWithFrames(
        frame, "", "", [this, handler](engine::Ref*) { (this->*handler)(); });
    if (item == nullptr)
        return nullptr;
    item->setName(name);
    return item;
}

void SettingMenu::setupMsgBox() {
    const engine::Size size = getContentSize();
    menu_ = engine::Menu::create();
    // Without the menu node nothing can be pressed, so the layout stops here, before the title and
    // the text lines.
    if (menu_ == nullptr)
        return;
    menu_->setPosition(0, 0);
    addChild(menu_);

    if (engine::Label* title = engine::Label::createWithBMFont(
            GFFONT("font_simplebrownmed.fnt"), LangDict::Instance()->getLocalizedString("Settings"))) {
        title->setPosition(size.width * 0.5f, size.height / 1.07f);
        addChild(title);
    }
    // Positions run down from here, and each depends on the one above. With a height of 400 and a
    // support button 40 high, credits sit at 300, support at 300 - 52 = 248 and the account line
    // at 248 - 62 = 186.
    float creditsY = size.height * 0.75f;
    if (engine::MenuItem* credits =
            addItem("butt_credits.png", &SettingMenu::onCreditBtnPressed, "creditBtn")) {
        credits->setPosition(size.width * 0.5f, creditsY);
        menu_->addChild(credits);
    }
    // These defaults hold when the support button cannot be made: the account line then lands at
    // the height of the credits button.
    float supportY = creditsY;
    float supportHeight = 0;
    if (engine::MenuItem* support =
            addItem("butt_support.png", &SettingMenu::onSupportBtnPressed, "supportBtn")) {
        supportHeight = support->getContentSize().height;
        supportY = creditsY - supportHeight * 1.3f;
        support->setPosition(size.width * 0.5f, supportY);
        menu_->addChild(support);
    }
    if (engine::MenuItem* back = addItem("butt_back2.png", &SettingMenu::onBackBtnPressed, "backBtn")) {
        const engine::Size item = back->getContentSize();
        // Right of the centre and near the bottom: in a menu 300 wide, a 44 by 33 button goes to x
        // = 150 + 40 = 190 and y = 30.
        back->setPosition(size.width * 0.5f + item.width / 1.1f, item.height / 1.1f);
        menu_->addChild(back);
    }

    // Read once for both the account text and the choice of login or logout button, so the two
    // agree. They are not updated later by this class: a change of connection shows when the menu
    // is built again.
    const bool connected = Settings::getInstance()->isFBConnected();
    const std::string font = LangDict::Instance()->getLocalizedFontsTT();
    const std::string account = connected ? FBInfo::Instance()->getEmail() : std::string("Not Connected");
    if (engine::Label* line =
            engine::Label::createWithTTF(account, font, kLineFontSize, engine::Size(size.width / 1.4f, 22))) {
        line->setTextColor(engine::Color4B::BLACK);
        line->setAnchorPoint(engine::Vec2(0, 0.5f));
        line->setPosition(30, supportY - supportHeight * 1.55f);
        line->setName("accountLabel");
        addChild(line, 2);
    }
    engine::MenuItem* login = connected
                                  ? addItem("butt_logout.png", &SettingMenu::onLogoutBtnPressed, "logoutBtn")
                                  : addItem("butt_login.png", &SettingMenu::onLoginBtnPressed, "loginBtn");
    if (login != nullptr) {
        const engine::Size item = login->getContentSize();
        // Measured from the right edge and in button heights from the bottom: in a menu 320 wide,
        // a 60 by 25 button goes to x = 320 - 50 = 270 and y = 82.
        login->setPosition(size.width - item.width / 1.2f, item.height * 3.28f);
        menu_->addChild(login, 4);
    }

    // The whole string "v.1.0.0" is the lookup key, so changing kVersion changes the key as well.
    const std::string version = LangDict::Instance()->getLocalizedString(std::string("v.") + kVersion);
    if (engine::Label* line = engine::Label::createWithTTF(version, font, kLineFontSize)) {
        line->setTextColor(engine::Color4B(71, 46, 18, 255));
        line->setAnchorPoint(engine::Vec2(0, 0.5f));
        line->setPosition(size.width / 10, size.height / 10);
        line->setName("versionLabel");
        addChild(line);
    }
}

void SettingMenu::afterClose() {
    if (delegate_ != nullptr)
        delegate_->onSettingMenuClosed();
    // Kept last because the base call removes the menu; the delegate is told while this object is
    // still in place.
    Popup::afterClose();
}

void SettingMenu::onBackBtnPressed() {
    GFAudio::playSound(kBackSound);
    close(true, nullptr);
}

void SettingMenu::onCreditBtnPressed() {
    GFAudio::preloadSound(kPressSound);
    replaceSceneWithFade(CreditScreen::createScene());
}

void SettingMenu::onSupportBtnPressed() {
    engine::Device::openURL(BuildSettings::kSupportUrl);
}

void SettingMenu::onLoginBtnPressed() {
    FBInfo::goBackLoginPage();
    GFAudio::playSound(kPressSound);
}

void SettingMenu::onLogoutBtnPressed() {
    GFAudio::playSound(kPressSound);
    GFAudio::preloadSound(kPressSound);
    // Stored and flushed before anything is cleared, so the logout mark is already written if the
    // steps below are cut short.
    engine::KeyValueStore::getInstance()->setBoolForKey(WorldMap::kJustLogoutKey, true);
    engine::KeyValueStore::getInstance()->flush();
    clearGameData();
    ParseHelper::logoutFacebook();
    TrackingManager::logEvent("Social Action Facebook Logout");
    // Set before the title scene is created, so code that runs during its creation sees the new
    // state.
    menuState = MenuState::kWorldMap;
    // The menu may be open above pushed scenes, so the stack is emptied down to its root rather
    // than just the top scene replaced.
    replaceRootWithFade(StartScreen::createScene());
}

// The stored last place and the world map's kept position are separate records of where the player
// was, so both are dropped.
void SettingMenu::clearGameData() {
    engine::FileUtils::getInstance()->purgeCachedEntries();
    Settings::getInstance()->disconnectFB();
    PlayerInfo::getInstance()->reset();
    LevelZoneContainer::Instance()->resetAllProgress();
    PetBox::getInstance()->reset();
    MessageBox::forgetAccountMail();
    engine::KeyValueStore::getInstance()->setStringForKey(WorldMap::kLastVisitedKey, "");
    WorldMap::forgetKeptPosition();
}
