/*
 * Creates gems by board id and gives them their fall, removal and hint flash. For a fall, target
 * positions are queued first; fall() then waits out any delay and schedules onFalling(), which
 * moves the gem frame by frame through the queue. After the last target comes a short bounce, and
 * afterFalling() reports to GemsFallController. The flash runs tagged actions on the gem and on a
 * mask child.
 */
#include "board/Gem.h"

#include <algorithm>

#include "board/ColorGem.h"
#include "board/GemsFallController.h"
#include "board/CollectibleGems.h"
#include "board/StagePet.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "ui/SpriteMask.h"
#include "utils/GFAudio.h"

using namespace engine;

namespace {

const char* const kFallKey = "Gem::onFalling";

// Three pulses, then a pause, for ever.
Action* pulsing(FiniteTimeAction* out, FiniteTimeAction* back) {
    // With setFlash()'s 0.4 s halves, three pulses take 2.4 s and the pause 1 s, so the cycle
    // repeats every 3.4 s.
    return RepeatForever::create(
        Sequence::create(Repeat::create(Sequence::create(out, back), 3), DelayTime::create(1.0f)));
}

}  // namespace

Gem* Gem::createWithGemId(uint16_t gemId) {
    switch (gemId) {
        case 1:
            return EarthGem::create();
        case 2:
            return FireGem::create();
        case 3:
            return GrassGem::create();
        case 4:
            return LightGem::create();
        case 5:
            return MagicGem::create();
        case 6:
            return WaterGem::create();
        case 10:
            return GemGem::create();
        case 11:
            return EggGem::create();
        case 12:
            return HeartGem::create();
        case 115:
            return GoldCoinGem::create();
        case 116:
            return SilverCoinGem::create();
        default:
            return nullptr;
    }
}

Vec2 Gem::getItemPositionOffset() {
    const Size& size = getContentSize();
    // An 80 by 80 gem gets (39, 47).
    return Vec2(size.width / 2 - 1, size.height / 2 + 7);
}

void Gem::remove() {
    runAction(Sequence::create(ScaleTo::create(0.3f, 0), RemoveSelf::create()));
}

void Gem::setNextPet(StagePet* pet) {
    nextPet_ = pet;
}

StagePet* Gem::getNextPet() const {
    // The cast relies on setNextPet(), which accepts nothing but a StagePet.
    return static_cast<StagePet*>(nextPet_.get());
}

void Gem::addTargetPosition(const Vec2& boardPosition) {
    targets_.push_back(boardPosition);
}

// ------------------------------------------------------------------ falling

void Gem::fall() {
    engine::log("Gem::fall() delay before fall: %f", static_cast<double>(delayBeforeFall_));
    if (delayBeforeFall_ > 0) {
        runAction(Sequence::create(DelayTime::create(delayBeforeFall_),
                                   CallFunc::create([this] { startFalling(); })));
        return;
    }
    startFalling();
}

void Gem::startFalling() {
    // A gem with no target still goes through afterFalling(), so the controller stops counting it
    // as falling.
    if (targets_.empty()) {
        afterFalling();
        return;
    }
    fallStep_ = 0;
    schedule([this](float dt) { onFalling(dt); }, kFallKey);
}

void Gem::onFalling(float dt) {
    if (targets_.empty())
        return;
    const Vec2 target = targets_.front();
    const Vec2 at = getPosition();
    const bool right = target.x >= at.x;
    float x = at.x == target.x ? at.x : (right ? at.x + fallStep_ : at.x - fallStep_);
    float y = at.y - fallStep_;
    // The speed used in a frame is the one reached in the frame before: 0 in the first.
    fallStep_ = std::min(fallStep_ + 250 * dt, 500 * dt);

    x = right ? std::min(x, target.x) : std::max(x, target.x);
    // Clamping lands exactly on the target, which is what makes the exact float comparison below
    // work. A target higher than the gem is taken over in y at once.
    y = std::max(y, target.y);
    setPosition(x, y);
    if (x != target.x || y != target.y)
        return;

    // One target at most is consumed per frame, and fallStep_ is kept, so the gem does not slow
    // down between targets.
    targets_.pop_front();
    if (!targets_.empty())
        return;
    unschedule(kFallKey);
    GFAudio::playSound("gemdrop.mp3");
    // An eighth of the height: an 80-high gem hops up 10 and back in 0.08 s before it counts as
    // landed.
    const float bounce = getContentSize().height * 0.125f;
    runAction(Sequence::create(MoveBy::create(0.04f, Vec2(0, bounce)),
                               MoveBy::create(0.04f, Vec2(0, -bounce)),
                               CallFunc::create([this] { afterFalling(); })));
}

void Gem::afterFalling() {
    falling_ = false;
    // Cleared so that the next fall does not inherit this delay; the controller is told last, when
    // the gem is already at rest.
    delayBeforeFall_ = 0;
    fallStep_ = 0;
    GemsFallController::getInstance()->removeFallingGem(this);
}

// ------------------------------------------------------------------ hint flash

void Gem::setFlash(bool on) {
    if (!on) {
        if (flashMask_) {
            // The mask is hidden, not removed, so the next flash can reuse it.
            flashMask_->setVisible(false);
            flashMask_->stopActionByTag(kFlashMaskTag);
        }
        stopActionByTag(kFlashTag);
        // Stopping a pulse midway leaves the gem at some scale between 1.0 and 1.2, so it is put
        // back by hand.
        setScale(1.0f);
        setOpacity(255);
        return;
    }
    const Size& size = getContentSize();
    if (!flashMask_) {
        flashMask_ = SpriteMask::spriteWithMasksWithColor(Color3B(255, 255, 255),
                                                          Sprite::createWithSpriteFrame(getSpriteFrame()));
        if (flashMask_) {
            flashMask_->setPosition(size.width / 2, size.height / 2);
            flashMask_->setScale(0.94f);
            addChild(flashMask_);
        }
    }
    // A second start replaces the running flash instead of stacking a second one on it.
    stopActionByTag(kFlashTag);
    Action* pulse = runAction(pulsing(ScaleTo::create(0.4f, 1.2f), ScaleTo::create(0.4f, 1.0f)));
    if (pulse)
        pulse->setTag(kFlashTag);
    // Without a mask the gem still pulses, just without the white glow.
    if (!flashMask_)
        return;
    flashMask_->stopActionByTag(kFlashMaskTag);
    // A reused mask may have stopped half lit; starting from 0 lets the glow rise to 178 of 255 in
    // step with the scale pulse.
    flashMask_->setOpacity(0);
    flashMask_->setVisible(true);
    Action* glow = flashMask_->runAction(pulsing(FadeTo::create(0.4f, 178), FadeTo::create(0.4f, 0)));
    if (glow)
        glow->setTag(kFlashMaskTag);
}
