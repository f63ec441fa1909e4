/*
 * Slides a stage name across the screen over a dark strip that fades in and out. init() places
 * both nodes unseen, show() starts one action sequence on each, and the end of the strip's
 * sequence calls done(), which clears up and tells the delegate. The two sequences have the same
 * total length, so done() copes with the label being gone already or still attached.
 */
#include "stage/LevelNamePopup.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "stage/LevelNamePopupDelegate.h"
#include "stage/StageKit.h"

LevelNamePopup* LevelNamePopup::create(const std::string& name) {
    return engine::makeRef<LevelNamePopup>(name);
}

bool LevelNamePopup::init(const std::string& name) {
    if (!engine::Node::init())
        return false;
    setName("LevelNamePopup");
    const engine::Size win = stagekit::winSize();
    const float y = win.height / 1.6f;
    label_ = stagekit::fontLabel("font_maintopheader.fnt", stagekit::localized(name));
    label_->setName("levelName");
    label_->setScale(0.8f);
    const engine::Size labelSize = label_->getContentSize();
    // Just past the right edge: a 200 wide label at scale 0.8 is centred 80 beyond it, so its left
    // side touches the edge.
    label_->setPosition(win.width + labelSize.width * 0.8f / 2, y);
    addChild(label_.get(), 2);
    strip_ = stagekit::colourSprite(engine::Color3B::BLACK, engine::Size(win.width, labelSize.height * 1.2f));
    strip_->setName("levelNameStrip");
    strip_->setPosition(win.width / 2, y);
    strip_->setOpacity(0);
    addChild(strip_.get(), 1);
    return true;
}

// Does nothing after done(), which has dropped both nodes.
void LevelNamePopup::show() {
    if (!strip_ || !label_)
        return;
    const engine::Size win = stagekit::winSize();
    const float y = win.height / 1.6f;
    // Stopping the old sequence also drops its pending done() call.
    strip_->stopAllActions();
    label_->stopAllActions();
    // 0.3 + 1.2 + 0.3 s, matching the label's 0.5 + 0.8 + 0.5 s; 153 of 255 is 60 % opacity.
    strip_->runAction(engine::Sequence::create(
        engine::FadeTo::create(0.3f, 153), engine::DelayTime::create(1.2f), engine::FadeTo::create(0.3f, 0),
        engine::CallFunc::create([this] { done(); })));
    const float halfWidth = label_->getContentSize().width * label_->getScale() / 2;
    label_->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(0.5f, engine::Vec2(win.width / 2, y))),
        engine::DelayTime::create(0.8f),
        engine::EaseBackOut::create(engine::MoveTo::create(0.5f, engine::Vec2(-halfWidth, y))),
        engine::RemoveSelf::create()));
}

void LevelNamePopup::done() {
    // The delegate may replace the scene; the banner stays alive until the end of this call.
    engine::RefPtr<LevelNamePopup> keep(this);
    strip_->removeFromParent();
    strip_.reset();
    // RemoveSelf may already have detached the label.
    if (label_->getParent() == this)
        label_->removeFromParent();
    label_.reset();
    if (delegate_ != nullptr)
        delegate_->onLevelNamePopupDone();
    removeFromParent();
}
