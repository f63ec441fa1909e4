/*
 * Switches a colour gem's picture between its normal, highlighted, jailed and burnt frames. No
 * state is stored, so the latest call decides what shows; highlighting a jailed gem replaces the
 * jailed frame. Freeing goes through an action that ends in afterUnjail() or afterUnburnt(), which
 * subclasses can override.
 */
#include "board/ColorGem.h"

#include "board/StageAnimationCache.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

bool ColorGem::init() {
    if (!GridItem::init())
        return false;
    normalFrame_ = getSpriteFrame();
    highlightedFrame_ =
        SpriteFrameCache::getInstance()->getSpriteFrameByName(getHighlightedSpriteFrameName());
    return true;
}

// After this, setHighlighted() still works, because showFrame() falls back to looking the frame up
// by name.
void ColorGem::onExitTransitionDidStart() {
    highlightedFrame_.reset();
    normalFrame_.reset();
    Gem::onExitTransitionDidStart();
}

void ColorGem::showFrame(SpriteFrame* kept, const std::string& name) {
    if (kept)
        setSpriteFrame(kept);
    else
        setSpriteFrame(name);
}

void ColorGem::setHighlighted(bool highlighted) {
    if (highlighted)
        showFrame(highlightedFrame_.get(), getHighlightedSpriteFrameName());
    else
        showFrame(normalFrame_.get(), getSpriteFrameName());
}

void ColorGem::setJailed(bool jailed) {
    if (jailed) {
        setSpriteFrame(getJailedSpriteFrameName());
        return;
    }
    CallFunc* after = CallFunc::create([this] { afterUnjail(); });
    // Without an animation the call-back still runs as an action, so the jailed frame is replaced
    // either way.
    if (Animate* unjail = getUnjailAnimate())
        runAction(Sequence::create(unjail, after));
    else
        runAction(Sequence::create(after));
}

void ColorGem::setBurnt(bool burnt) {
    if (burnt) {
        setSpriteFrame(getBurntSpriteFrameName());
        return;
    }
    runAction(Sequence::create(CallFunc::create([this] { afterUnburnt(); })));
}

void ColorGem::afterUnjail() {
    setSpriteFrame(getSpriteFrameName());
}

void ColorGem::afterUnburnt() {
    setSpriteFrame(getSpriteFrameName());
}

Animate* ColorGem::unjailAnimateOf(PetType type) {
    Animation* animation = StageAnimationCache::getInstance()->getUnjailAnimation(type);
    return animation ? Animate::create(animation) : nullptr;
}
