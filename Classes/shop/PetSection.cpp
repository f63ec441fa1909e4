/*
 * Builds the block of daily pet offers: a banner, a countdown line and one tile per offer taken
 * from ShopPet. Positions run downwards from y = 0, each part placed from the one above, and
 * smallestPosY_ records how far down the content reaches. After init, update rewrites only the
 * countdown text, while a tile press passes through onPetItemPressed to the delegate, which has to
 * be set for presses to have an effect.
 */
#include "shop/PetSection.h"

#include <cinttypes>
#include <cstdio>

#include "data/ShopPet.h"
#include "data/ShopPetInfo.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/ProductMenuItem.h"
#include "shop/ShopLook.h"
#include "utils/GFAudio.h"
#include "utils/QMtm.h"

namespace {
constexpr int64_t kDaySeconds = 86400;
const engine::Color3B kCountdownRed(255, 70, 70);
constexpr float kSectionWidth = 320;
}  // namespace

PetSection* PetSection::create() {
    return engine::makeRef<PetSection>();
}

std::string PetSection::timeToNextDay(int64_t nowUnixSeconds, int32_t utcOffsetSeconds) {
    const int64_t local = nowUnixSeconds + utcOffsetSeconds;
    // The double remainder keeps the time of day in 0 to 86399 even when local is negative. For
    // now = 1000 and offset = -3600, local is -2600, the time of day 83800 and the rest 2600 s,
    // shown as 00:43:20.
    const int64_t seconds = kDaySeconds - ((local % kDaySeconds) + kDaySeconds) % kDaySeconds;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", static_cast<long>(seconds / 3600),
                  static_cast<long>(seconds % 3600 / 60), static_cast<long>(seconds % 60));
    return text;
}

std::string PetSection::currentTimeText() {
    return timeToNextDay(getNowTimeStamp64(), engine::Clock::get().utcOffsetSeconds());
}

bool PetSection::init() {
    if (!Layout::init())
        return false;
    setName("petSection");
    GFAudio::preloadSound("buttonpress.mp3");
    const float centreX = kSectionWidth / 2;
    banner_ = ShopLook::addBanner(this, centreX, "Daily Raduzevs");
    // Without a banner the countdown moves up to the top; with one 40 high it sits at -40 - 14 =
    // -54.
    const float bannerBottom = banner_ != nullptr ? -banner_->getContentSize().height : 0;

    const std::string text = currentTimeText();
    engine::log("time remaining for new Raduzevs pet : %s", text.c_str());
    const float countdownY = bannerBottom - 14;
    if (engine::Label* label = ShopLook::headerLabel("New Raduzevs will appear in")) {
        label->setScale(0.7f);
        // This text ends at centreX + 45 and the time starts at centreX + 50, so the gap stays 5
        // points whatever the length of either.
        label->setAnchorPoint(engine::Vec2(1, 0.5f));
        label->setPosition(centreX + 45, countdownY);
        label->setName("countdownText");
        addChild(label);
    }
    countdownLabel_ = ShopLook::plainHeaderLabel(text);
    if (countdownLabel_ != nullptr) {
        countdownLabel_->setScale(0.7f);
        countdownLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
        countdownLabel_->setColor(kCountdownRed);
        countdownLabel_->setPosition(centreX + 50, countdownY);
        countdownLabel_->setName("countdownLabel");
        addChild(countdownLabel_);
    }

    // Holds if no tile gets made.
    smallestPosY_ = countdownY;
    ShopPet* shopPet = ShopPet::getInstance();
    if (shopPet != nullptr) {
        const engine::Vector<ShopPetInfo*> offers = shopPet->getShopPets();
        for (size_t i = 0; i < offers.size(); ++i) {
            ProductMenuItem* tile = ProductMenuItem::create(offers.at(i));
            if (tile == nullptr)
                continue;
            const engine::Size size = tile->getContentSize();
            // Counts the tiles made so far, not i, so a skipped offer leaves no gap.
            tile->setPosition(ShopLook::tilePosition(items_.size(), size, countdownY - size.height / 1.8f));
            tile->addClickEventListener([this, tile](engine::Ref*) { onPetItemPressed(tile); });
            addChild(tile);
            items_.pushBack(tile);
            smallestPosY_ = tile->getPositionY() - 0.3f * size.height;
        }
    }
    scheduleUpdate();
    return true;
}

void PetSection::update(float) {
    // Worked out from the clock each time instead of adding up frame times, so it can't drift.
    if (countdownLabel_ != nullptr)
        countdownLabel_->setString(currentTimeText());
}

void PetSection::setEnabled(bool enabled) {
    Layout::setEnabled(enabled);
    for (ProductMenuItem* tile : items_)
        tile->setEnabled(enabled);
}

void PetSection::onPetItemPressed(ProductMenuItem* tile) {
    ShopPetInfo* offer = tile != nullptr ? tile->getShopPet() : nullptr;
    // Sold-out is read at the press, so an offer that sold out after its tile was built is refused
    // too.
    if (offer == nullptr || offer->isSoldOut() || delegate_ == nullptr)
        return;
    delegate_->onPetItemPressed(offer);
}
