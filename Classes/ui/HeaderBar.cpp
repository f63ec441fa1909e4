/*
 * Draws the strip along the top of the window with hearts, a life countdown, and gem and bean
 * counters, and keeps it in step with the player record. init builds the nodes, with the bar
 * sprite first because the other parts hang on it or are placed by it. While the scene runs, two
 * things drive the refresh: events of the record, registered in onEnter and dropped when the exit
 * transition starts, and a one-second timer that runs while lives are missing. Both end in the
 * update methods, which read the record afresh instead of keeping a copy of its numbers.
 */
#include "ui/HeaderBar.h"

#include <cstdio>

#include "PlayerInfo.h"
#include "TimeCounter.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "ui/UiKit.h"
#include "utils/LangDict.h"

namespace {

constexpr const char* kTimeLeftKey = TimeCounter::kTimeLeftKey;
constexpr const char* kHeartFull = "heartsingle.png";
constexpr const char* kHeartEmpty = "heartempty.png";
constexpr const char* kCounterFont = "font_title.fnt";
constexpr float kCounterWidth = 37;
// Distance between the centres of neighbouring hearts.
constexpr float kHeartStep = 19;

// Also asked at teardown, when the director may be gone.
using UiKit::dispatcherIfAny;

// A centred "%d" counter inside its icon.
engine::Label* makeCounter(engine::Sprite* icon, unsigned value) {
    engine::Label* label = engine::Label::createWithBMFont(GFFONT(kCounterFont), std::to_string(value));
    if (label == nullptr)
        return nullptr;
    // The fixed width with centred text keeps the number in the middle of its field when the digit
    // count changes. The height stays that of the first text.
    label->setDimensions(kCounterWidth, label->getContentSize().height);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(38, icon->getContentSize().height * 0.5f);
    icon->addChild(label);
    return label;
}

}  // namespace

HeaderBar* HeaderBar::create() {
    return engine::makeRef<HeaderBar>();
}

HeaderBar::~HeaderBar() {
    // Covers a bar destroyed while listeners are still registered, since their callbacks hold a
    // raw pointer to it. After a normal exit the list is already empty.
    if (engine::EventDispatcher* events = dispatcherIfAny()) {
        for (const auto& listener : listeners_)
            events->removeEventListener(listener.get());
    }
}

bool HeaderBar::init() {
    if (!engine::Node::init())
        return false;
    // Must come before initMailIcon, which prints the count on the badge.
    initVars();
    // The builders below look up sprites by frame name, so the sheet has to be loaded first.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");

    initHeartsBar();
    // The later builders use bar_ without a check, so init must stop here without it. If only the
    // hearts panel failed, bar_ is set and the bar goes on without hearts and life label.
    if (bar_ == nullptr)
        return false;
    initGemsBar();
    initBeansBar();
    initMailIcon();
    checkLifeTimer();

    setName("headerBar");
    setCascadeOpacityEnabled(true);
    return true;
}

void HeaderBar::onEnter() {
    engine::Node::onEnter();
    // Entering again without an exit in between must not register the handlers twice, or each
    // event would refresh twice.
    if (listeners_.empty()) {
        addListener(PlayerInfo::kEventGems, &HeaderBar::updateGems);
        addListener(PlayerInfo::kEventBeans, &HeaderBar::updateBeans);
        addListener(PlayerInfo::kEventLives, &HeaderBar::updateLife);
    }
    // The record may have changed while another scene covered this one.
    updateGems();
    updateBeans();
    updateLife();
    // Comes after updateLife, which unschedules the timer at full lives. Below that number the
    // timer may have been left stopped, so it is asked for again.
    if (PlayerInfo::getInstance()->getNumOfLives() < static_cast<unsigned>(TimeCounter::kFullLives))
        startLifeCounter();
}

void HeaderBar::initVars() {
    notificationCount_ = 4;
}

void HeaderBar::addListener(const char* event, void (HeaderBar::*handler)()) {
    engine::EventDispatcher* events = dispatcherIfAny();
    if (events == nullptr)
        return;
    // Passing this as the target is what lets onExitTransitionDidStart remove the listeners in one
    // call. The handles are kept as well, for the destructor.
    listeners_.push_back(events->addCustomEventListener(
        event, [this, handler](engine::CustomEvent*) { (this->*handler)(); }, 1, this));
}

void HeaderBar::initHeartsBar() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    bar_ = engine::Sprite::createWithSpriteFrameName("bottombar_base.png");
    if (bar_ == nullptr) {
        engine::logLine("HeaderBar::initHeartsBar Error: no bottombar_base.png");
        return;
    }
    bar_->setFlippedY(true);
    bar_->setAnchorPoint(engine::Vec2(0, 1));
    bar_->setPosition(0, win.height);
    addChild(bar_);

    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("topbar_hearts.png");
    if (panel == nullptr) {
        engine::logLine("HeaderBar::initHeartsBar Error: no topbar_hearts.png");
        return;
    }
    panel->setPosition(panel->getContentSize().width * 0.5f + 5, bar_->getContentSize().height * 0.5f);
    panel->setCascadeOpacityEnabled(true);
    bar_->addChild(panel);

    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned lives = player->getNumOfLives();
    const unsigned hearts = player->getNumOfHearts();
    float x = 0;
    // One sprite for each heart slot, full up to the number of lives: with 5 slots and 3 lives,
    // hearts 0 to 2 are full and 3 and 4 empty. A missing frame ends the row early, and x then
    // stays at the end of the hearts that were made.
    for (unsigned i = 0; i < hearts; ++i) {
        engine::Sprite* heart =
            engine::Sprite::createWithSpriteFrameName(i < lives ? kHeartFull : kHeartEmpty);
        if (heart == nullptr)
            break;
        heart->setName("heart" + std::to_string(i));
        heart->setPosition(x + 20, heart->getContentSize().height * 0.5f + 7);
        panel->addChild(heart);
        hearts_.push_back(heart);
        x += kHeartStep;
    }

    lifeLabel_ = engine::Label::createWithBMFont(GFFONT(kCounterFont), lifeText());
    if (lifeLabel_ == nullptr)
        return;
    lifeLabel_->setName("counterText");
    lifeLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = lifeLabel_->getContentSize();
    // x has moved one step past the last heart, and the label's left edge goes to x + 15. After 5
    // hearts x is 95, so the text starts at 110. Half the width is added because the anchor is the
    // centre.
    lifeLabel_->setPosition(x - 5 + 20 + size.width * 0.5f, size.height * 0.5f + 5);
    panel->addChild(lifeLabel_);
}

void HeaderBar::initGemsBar() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    gemIcon_ = engine::Sprite::createWithSpriteFrameName("topbar_gems.png");
    if (gemIcon_ == nullptr)
        return;
    // Leaves 5 units between the icon's right edge and the window's.
    gemIcon_->setPosition(win.width - 5 - gemIcon_->getContentSize().width * 0.5f,
                          bar_->getContentSize().height * 0.5f);
    gemIcon_->setCascadeOpacityEnabled(true);
    bar_->addChild(gemIcon_);
    gemsLabel_ = makeCounter(gemIcon_, PlayerInfo::getInstance()->getNumOfGems());
}

void HeaderBar::initBeansBar() {
    beanIcon_ = engine::Sprite::createWithSpriteFrameName("topbar_bean.png");
    if (beanIcon_ == nullptr)
        return;
    // Needs initGemsBar to have run, as the bean icon is placed from the gem icon. The centres lie
    // one bean icon width plus 4 apart, which leaves a gap of 4 when both icons are equally wide.
    const float gemX = gemIcon_ != nullptr ? gemIcon_->getPositionX() : 0;
    beanIcon_->setPosition(gemX - beanIcon_->getContentSize().width - 4,
                           bar_->getContentSize().height * 0.5f);
    beanIcon_->setCascadeOpacityEnabled(true);
    bar_->addChild(beanIcon_);
    beansLabel_ = makeCounter(beanIcon_, PlayerInfo::getInstance()->getNumOfBeans());
}

void HeaderBar::initMailIcon() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("friendsbubble.png");
    if (icon == nullptr)
        return;
    const engine::Size size = icon->getContentSize();
    icon->setName("iconMail");
    icon->setPosition(win.width - 89.3f - size.width * 0.5f, win.height - 10 + 3 - size.height * 0.5f);
    // The icon, its badge and the count each get opacity 0, so this part is built but not seen.
    icon->setOpacity(0);
    addChild(icon);
    initNotification(icon);
}

void HeaderBar::initNotification(engine::Sprite* mailIcon) {
    engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("icon_mailnoti.png");
    if (badge == nullptr)
        return;
    const engine::Size size = badge->getContentSize();
    badge->setPosition(mailIcon->getContentSize().width, size.height);
    badge->setOpacity(0);
    mailIcon->addChild(badge);
    if (engine::Label* count = engine::Label::createWithBMFont(GFFONT("font_mailcounter.fnt"),
                                                               std::to_string(notificationCount_))) {
        count->setPosition(size.width * 0.5f, size.height * 0.5f + 0.5f);
        count->setOpacity(0);
        badge->addChild(count);
    }
}

void HeaderBar::checkLifeTimer() {
    timeCounter_ = TimeCounter::create();
    if (timeCounter_ != nullptr) {
        timeCounter_->setPosition(0, 0);
        bar_->addChild(timeCounter_);
    }
    // Starts the refresh during init; the same request in onEnter then finds it scheduled and
    // leaves it alone.
    if (PlayerInfo::getInstance()->getNumOfLives() <= TimeCounter::kFullLives - 1)
        startLifeCounter();
}

std::string HeaderBar::countdownText(int seconds) {
    char text[16];
    // For 3725 seconds the minutes are 62 % 60 = 2 and the seconds 5, giving "02:05"; whole hours
    // are dropped.
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60 % 60, seconds % 60);
    return text;
}

std::string HeaderBar::lifeText() const {
    if (PlayerInfo::getInstance()->getNumOfLives() == static_cast<unsigned>(TimeCounter::kFullLives))
        return LangDict::Instance()->getLocalizedString(kFullLifeText);
    // Digits need no translation.
    return countdownText(engine::KeyValueStore::getInstance()->getIntegerForKey(kTimeLeftKey, 0));
}

void HeaderBar::updateGems() {
    if (gemsLabel_ != nullptr)
        gemsLabel_->setString(std::to_string(PlayerInfo::getInstance()->getNumOfGems()));
}

void HeaderBar::updateBeans() {
    if (beansLabel_ != nullptr)
        beansLabel_->setString(std::to_string(PlayerInfo::getInstance()->getNumOfBeans()));
}

void HeaderBar::updateLife() {
    updateLifeTimer(0);
}

void HeaderBar::updateLifeTimer(float) {
    const unsigned lives = PlayerInfo::getInstance()->getNumOfLives();
    // The sprites made in initHeartsBar are reused and only change their frame, so the number of
    // slots shown stays as it was at creation.
    for (size_t i = 0; i < hearts_.size(); ++i)
        hearts_[i]->setSpriteFrame(i < lives ? kHeartFull : kHeartEmpty);

    if (lifeLabel_ != nullptr) {
        // A longer text grows to the right.
        const float left = lifeLabel_->getPositionX() - lifeLabel_->getContentSize().width * 0.5f;
        // The centre is worked out again from the old left edge. A 40 wide text centred at 130
        // starts at 110; if the new text is 60 wide, its centre moves to 140 and it still starts
        // at 110.
        lifeLabel_->setString(lifeText());
        lifeLabel_->setPositionX(left + lifeLabel_->getContentSize().width * 0.5f);
    }
    // The timer ends itself here, also when an event rather than a tick brought the last life.
    // startLifeCounter can schedule it again later.
    if (lives == static_cast<unsigned>(TimeCounter::kFullLives))
        unschedule(kRefreshKey);
}

void HeaderBar::startLifeCounter() {
    // A timer already running is kept, so repeated calls don't restart its one-second interval.
    if (!isScheduled(kRefreshKey))
        schedule([this](float dt) { updateLifeTimer(dt); }, kRefreshSeconds, kRefreshKey);
}

void HeaderBar::fadeOut() {
    // Without cascading, the fade would change this node's opacity but not that of the sprites and
    // labels below it.
    setCascadeOpacityEnabled(true);
    runAction(engine::FadeOut::create(0.2f));
}

void HeaderBar::onExitTransitionDidStart() {
    if (engine::EventDispatcher* events = dispatcherIfAny())
        events->removeEventListenersForTarget(this);
    // The empty list is the sign for onEnter to register the handlers again.
    listeners_.clear();
    engine::Node::onExitTransitionDidStart();
}
