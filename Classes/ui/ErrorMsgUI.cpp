/*
 * Builds a message panel from a layout, drops it to the middle of the window and later slides it
 * back up and away. Create makes the node and hands it to setUp, which fills in the texts and
 * starts the drop. The back button's handler runs the same movement in reverse and then removes
 * the node. Touch on the panel is switched off for both slides and on again only when the drop has
 * ended.
 */
#include "ui/ErrorMsgUI.h"

#include <new>

#include "engine/actions/actions.h"
#include "engine/director/Director.h"
#include "ui/MsgPanel.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"

namespace {
constexpr const char* kLayout = "csb/ErrorMsgUI.csb";
constexpr const char* kFont = "font_simplebrownmed.fnt";
constexpr float kTextWidth = 135;
}  // namespace

std::shared_ptr<ErrorMsgUI> ErrorMsgUI::Create(const std::string& title, const std::string& text) {
    ErrorMsgUI* node = new (std::nothrow) ErrorMsgUI();
    if (node == nullptr)
        return nullptr;
    // The pointer takes over the node before init and setUp run, so each early return below also
    // releases it.
    std::shared_ptr<ErrorMsgUI> held(node, RefReleaser);
    if (!node->init() || !node->setUp(title, text))
        return nullptr;
    return held;
}

bool ErrorMsgUI::setUp(const std::string& title, const std::string& text) {
    if (!MsgPanel::load(kLayout, root_, base_))
        return false;
    addChild(root_.get(), kLayoutZ);
    MsgPanel::addLabel(root_.get(), "headLabelSlot", kFont, title);
    // The anchor is the label's top left corner, so a longer text grows downward from its slot.
    if (engine::Node* label = MsgPanel::addLabel(root_.get(), "warningLabelSlot", kFont, text, kTextWidth))
        label->setAnchorPoint(engine::Vec2(0, 1));
    MsgPanel::replaceBackButton(root_.get(), [this] { onBackBtnPressed(); });

    engine::Node* panel = base_.get();
    panel->setPosition(MsgPanel::abovePosition(panel));
    MsgPanel::setTouch(panel, false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    panel->runAction(engine::Sequence::create(
        engine::DelayTime::create(MsgPanel::kSlideDelay),
        engine::EaseBackOut::create(engine::MoveTo::create(
            MsgPanel::kSlideSeconds, engine::Vec2(win.width * 0.5f, win.height * 0.5f))),
        engine::CallFunc::create([panel] { MsgPanel::setTouch(panel, true); })));
    return true;
}

void ErrorMsgUI::onBackBtnPressed() {
    GFAudio::playSound("buttonback.mp3");
    engine::Node* panel = base_.get();
    MsgPanel::setTouch(panel, false);
    // A drop still under way would pull against the slide up, and its last step would switch touch
    // on again.
    panel->stopAllActions();
    panel->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(
                                                  MsgPanel::kSlideSeconds, MsgPanel::abovePosition(panel))),
                                              engine::CallFunc::create([this] { removeFromParent(); })));
}
