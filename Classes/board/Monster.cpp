/*
 * Moves a piece between idle, hit and killed by running copies of three actions that the subclass
 * supplies once in init(). Each change first stops the running actions, which also drops the hook
 * queued behind them, then sets the state and plays the new action. A hook follows the hit and
 * killed actions: afterHit() goes back to idle, afterKilled() removes the piece. Spider fills in
 * the actions from sprite frames.
 */
#include "board/Monster.h"

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/Animate.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

namespace {

// The kept actions stay templates: each run gets its own copy, since an action runs on one target
// at a time.
FiniteTimeAction* copyOf(const RefPtr<FiniteTimeAction>& kept) {
    return kept ? static_cast<FiniteTimeAction*>(kept->clone()) : nullptr;
}

}  // namespace

bool Monster::init() {
    if (!GridItem::init())
        return false;
    // Must precede setIdle(), which reads state_ and repeatIdle_; the latter is false until set
    // here.
    initVar();
    idleAction_ = setupIdleAction();
    onHitAction_ = setupOnHitAction();
    killedAction_ = setupKilledAction();
    setIdle();
    return true;
}

// Later state changes still work but play nothing: a hit falls straight through to afterHit(), a
// kill to afterKilled().
void Monster::cleanup() {
    idleAction_.reset();
    onHitAction_.reset();
    killedAction_.reset();
    GridItem::cleanup();
}

void Monster::initVar() {
    state_ = StateNone;
    repeatIdle_ = true;
}

void Monster::setIdle() {
    // Killed is final, so a late call cannot revive the piece.
    if (state_ == StateKilled)
        return;
    stopAllActions();
    state_ = StateIdle;
    if (!idleAction_)
        return;
    if (repeatIdle_)
        runAction(RepeatForever::create(copyOf(idleAction_)));
    else
        runAction(Sequence::create(copyOf(idleAction_)));
}

void Monster::getHit() {
    if (state_ == StateKilled)
        return;
    stopAllActions();
    state_ = StateHit;
    if (onHitAction_)
        runAction(Sequence::create(copyOf(onHitAction_), CallFunc::create([this] { afterHit(); })));
    else
        afterHit();
}

void Monster::getKilled() {
    if (state_ == StateKilled)
        return;
    stopAllActions();
    // Set before the action runs, so a second call returns early and does not restart the death.
    state_ = StateKilled;
    if (killedAction_)
        runAction(Sequence::create(copyOf(killedAction_), CallFunc::create([this] { afterKilled(); })));
    else
        afterKilled();
}

void Monster::afterHit() {
    setIdle();
}

void Monster::afterKilled() {
    removeFromParentAndCleanup(true);
}

// ------------------------------------------------------------------ spider

namespace {

// The frames found, in order, played once.
FiniteTimeAction* frameAnimation(const std::vector<std::string>& names, float delay) {
    Vector<SpriteFrame*> frames;
    for (const std::string& name : names) {
        // A missing frame is skipped, which shortens the animation.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(name))
            frames.pushBack(frame);
    }
    return Animate::create(Animation::createWithSpriteFrames(frames, delay));
}

}  // namespace

Vec2 Spider::getItemPositionOffset() {
    const Size& size = getContentSize();
    // A 70 x 60 sprite gets x = 35 - 17.5 + 20 = 37.5 and y = 30 + 20 - 20 = 30.
    return Vec2(size.width / 2 - 17.5f + size.width / 3.5f, size.height / 2 + 20 - size.height / 3);
}

FiniteTimeAction* Spider::setupIdleAction() {
    std::vector<std::string> names;
    // Numbers have two digits, 01 to 10; ten frames at 0.08 s make a 0.8 s cycle.
    for (int i = 1; i <= 10; ++i)
        names.push_back((i < 10 ? "spider_idle0" : "spider_idle") + std::to_string(i) + ".png");
    return frameAnimation(names, kFrameDelay);
}

FiniteTimeAction* Spider::setupKilledAction() {
    return frameAnimation({"spider_hurt.png"}, kFrameDelay);
}

void Spider::afterKilled() {
    runAction(Sequence::create(FadeTo::create(0.2f, 0), RemoveSelf::create()));
}
