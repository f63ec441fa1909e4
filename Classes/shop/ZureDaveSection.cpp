/*
 * Lays out two panels of draw buttons below a banner and reports presses to a delegate. init works
 * from top to bottom, each panel placed from the one above it, and stops with false when a panel
 * cannot be made. Every button goes through addDrawButton, which wires the press and adds it to
 * drawButtons_, the list that setEnabled walks. setupFreeDraw works out once, while the section is
 * built, whether the free draw is due; setEnabled relies on that result later.
 */
#include "shop/ZureDaveSection.h"

#include <cmath>

#include "PlayerInfo.h"
#include "RequestSent.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "shop/DrawMenuItem.h"
#include "shop/ShopLook.h"
#include "utils/GFAudio.h"
#include "utils/QMtm.h"

namespace {
constexpr const char* kPressSound = "buttonpress.mp3";
constexpr int64_t kDaySeconds = 86400;
const engine::Color3B kTimeRed(211, 6, 6);
}  // namespace

ZureDaveSection* ZureDaveSection::create() {
    return engine::makeRef<ZureDaveSection>();
}

// Shows whole hours, else minutes: 9800 s gives "2h", 1500 s gives "25m" and 30 s gives "1m".
std::string ZureDaveSection::freeDrawTimeText(int64_t remainingSeconds) {
    // The remainder is taken twice because % keeps the sign of a negative number in C++: -60
    // becomes 86340, inside the range 0 to 86399.
    const int64_t r = ((remainingSeconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
    const int64_t hours = r / 3600;
    if (hours >= 1)
        return std::to_string(hours) + "h";
    const int64_t minutes = (r / 60) % 60;
    return std::to_string(minutes == 0 ? 1 : minutes) + "m";
}

bool ZureDaveSection::init() {
    if (!Layout::init())
        return false;
    setName("zureDaveSection");
    GFAudio::preloadSound(kPressSound);
    const float centreX = engine::Director::getInstance()->getWinSize().width / 2;
    banner_ = ShopLook::addBanner(this, centreX, "Zure Dave Summon");
    // The layout runs downwards from y = 0, so a banner 80 high ends at -80. Without a banner the
    // panels start at the top.
    const float bannerBottom = banner_ != nullptr ? -banner_->getContentSize().height : 0;

    gemBase_ = addBase(bannerBottom - 5, "icokb_luckydraw.png", "Lucky Draw");
    if (gemBase_ == nullptr)
        return false;
    // Positions are panel centres, so half the height down is the gem panel's lower edge. With a
    // banner of 80 and panels of 200, the gem panel is centred at -185 and the bean panel starts
    // at -285.
    beanBase_ = addBase(gemBase_->getPositionY() - gemBase_->getContentSize().height / 2,
                        "icokb_beandraw.png", "Bean Draw");
    if (beanBase_ == nullptr)
        return false;
    // Both panels use the same picture, so one width serves for all four buttons. They sit a
    // quarter in from each side, moved 12 towards the middle: a width of 280 gives x = 82 and 198.
    const float w = gemBase_->getContentSize().width;
    addDrawButton(gemBase_, DrawMenuItem::createGemTypeDrawMenuItem(DrawItem::KingTypeLuckyDraw, 5),
                  w / 4 + 12, "Single Draw");
    addDrawButton(gemBase_, DrawMenuItem::createGemTypeDrawMenuItem(DrawItem::KingTypeTenLuckyDraw, 50),
                  w * 3 / 4 - 12, "Draw x10");
    DrawMenuItem* beanDraw =
        addDrawButton(beanBase_, DrawMenuItem::createBeanTypeDrawMenuItem(DrawItem::KingTypeSmallDip, 50),
                      w / 4 + 12, "Single Draw");
    // The bean draw is created with 50, so 49 beans or fewer colour it red. It stays enabled and a
    // press still reaches the delegate.
    if (beanDraw != nullptr && PlayerInfo::getInstance()->getNumOfBeans() <= 49)
        beanDraw->setColor(ShopLook::kShortRed);
    setupFreeDraw(beanBase_, w * 3 / 4 - 12);
    // Lies 0.3 of the height below the centre, above the panel's real edge: a panel 200 high
    // centred at -385 gives -445, not -485.
    smallestPosY_ = beanBase_->getPositionY() - 0.3f * beanBase_->getContentSize().height;
    return true;
}

// Takes the panel's upper edge and converts it to a centre. Only a missing panel picture gives
// null, which makes init fail; a missing icon or label is left out.
engine::ui::ImageView* ZureDaveSection::addBase(float top, const std::string& picture,
                                                const std::string& title) {
    engine::ui::ImageView* base = engine::ui::ImageView::create("popup_kbdraw.png", TextureType::FRAME);
    if (base == nullptr)
        return nullptr;
    const engine::Size size = base->getContentSize();
    base->setPosition(
        engine::Vec2(engine::Director::getInstance()->getWinSize().width / 2, top - size.height / 2));
    // Lets a fade of the panel carry over to its icon, texts and buttons.
    base->setCascadeOpacityEnabled(true);
    addChild(base);
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(picture)) {
        icon->setPosition(size.width / 2, size.height - 60);
        base->addChild(icon);
    }
    if (engine::Label* label = ShopLook::bitmapLabel("font_simplebrownmed.fnt", title)) {
        label->setPosition(size.width / 2, size.height - 115);
        label->setName("title");
        base->addChild(label);
    }
    const char* lines[] = {"Try your luck with", "the Zure Dave!"};
    for (int i = 0; i < 2; ++i) {
        if (engine::Label* line = ShopLook::ttfLabel(lines[i], 12)) {
            line->setColor(ShopLook::kBrown);
            line->setPosition(size.width / 2, size.height - 138 - 16.0f * static_cast<float>(i));
            base->addChild(line);
        }
    }
    return base;
}

DrawMenuItem* ZureDaveSection::addDrawButton(engine::ui::ImageView* base, DrawMenuItem* button, float x,
                                             const std::string& text) {
    if (button == nullptr)
        return nullptr;
    button->setPosition(
        engine::Vec2(x, base->getContentSize().height * 0.3f + button->getContentSize().height));
    if (!text.empty())
        button->addTextLabel(text);
    // The listener holds plain pointers: an owning one to the button, kept inside the button
    // itself, would be a cycle that never frees it.
    button->addClickEventListener([this, button](engine::Ref*) { onZureDaveItemPressed(button); });
    base->addChild(button);
    drawButtons_.pushBack(button);
    return button;
}

void ZureDaveSection::setupFreeDraw(engine::ui::ImageView* base, float x) {
    freeDrawButton_ =
        addDrawButton(base, DrawMenuItem::createBeanTypeDrawMenuItem(DrawItem::KingTypeFreeDraw, 0), x, "");
    const double last = RequestSent::getLastFreeDrawTime();
    const int64_t now = getNowTimeStamp64();
    // Due from exactly eight hours on: with a last draw at 1000, it is due at 29800 but not at
    // 29799. Written as a negation, the test also counts a NaN time as due.
    freeDrawDue_ = !(last > static_cast<double>(now) - kFreeDrawSeconds);
    std::string timeText;
    if (!freeDrawDue_) {
        // Above zero before rounding down, so less than a second left becomes 0, which the text
        // shows as "1m".
        const auto remaining =
            static_cast<int64_t>(std::floor(last + kFreeDrawSeconds - static_cast<double>(now)));
        engine::log("Time to next free draw: %llds", static_cast<long long>(remaining));
        timeText = freeDrawTimeText(remaining);
    }
    engine::log("Allow Free draw: %d", freeDrawDue_ ? 1 : 0);
    // freeDrawDue_ is already set here, so isFreeDrawDue answers correctly even when the button
    // could not be made.
    if (freeDrawDue_ || freeDrawButton_ == nullptr)
        return;
    freeDrawButton_->setHighlighted(true);
    freeDrawButton_->setEnabled(false);
    freeDrawButton_->setOpacity(127);
    const engine::Size size = freeDrawButton_->getContentSize();
    if (engine::Label* in = ShopLook::ttfLabel("Free Draw in", 11)) {
        in->setColor(ShopLook::kBrown);
        in->setPosition(size.width / 2, size.height * 0.68f);
        in->setName("freeDrawIn");
        freeDrawButton_->addChild(in);
    }
    if (engine::Label* time = ShopLook::plainTtfLabel(timeText, 11)) {
        time->setColor(kTimeRed);
        time->setPosition(size.width / 2, size.height * 0.3f);
        time->setName("freeDrawTime");
        freeDrawButton_->addChild(time);
    }
}

void ZureDaveSection::setEnabled(bool enabled) {
    Layout::setEnabled(enabled);
    // Enabling the section must not unlock a free draw that is still waiting; the other buttons
    // simply follow the argument.
    for (DrawMenuItem* button : drawButtons_)
        button->setEnabled(button == freeDrawButton_ && !freeDrawDue_ ? false : enabled);
}

void ZureDaveSection::onZureDaveItemPressed(DrawMenuItem* button) {
    GFAudio::playSound(kPressSound);
    // delegate_ is not owned, so whoever set it must clear it before the delegate is destroyed.
    // Without one, a press only plays the sound.
    if (delegate_ != nullptr && button != nullptr)
        delegate_->onKingItemPressed(button->getDrawItem());
}
