/*
 * Builds a message panel from a layout file, slides it to the window's centre and leaves for the
 * pet box when its button is pressed. Create() runs init() and then setUp(), which loads the
 * layout, fills its slots and starts the slide. Only the inner panel moves; the root stays where
 * it was loaded.
 */
#include "ui/PetBoxFullMsgUI.h"

#include <new>

#include "MenuState.h"
#include "engine/actions/actions.h"
#include "engine/director/Director.h"
#include "petbox/PetBoxScreen.h"
#include "ui/MsgPanel.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"

namespace {
constexpr const char* kLayout = "csb/PetBoxFullMsgUI.csb";
constexpr float kTextWidth = 135;
}  // namespace

std::shared_ptr<PetBoxFullMsgUI> PetBoxFullMsgUI::Create() {
    PetBoxFullMsgUI* widget = new (std::nothrow) PetBoxFullMsgUI();
    if (widget == nullptr)
        return nullptr;
    // Held before init() and setUp(), so a failure in either releases the widget through
    // RefReleaser.
    std::shared_ptr<PetBoxFullMsgUI> held(widget, RefReleaser);
    if (!widget->init() || !widget->setUp())
        return nullptr;
    return held;
}

bool PetBoxFullMsgUI::setUp() {
    if (!MsgPanel::load(kLayout, root_, base_))
        return false;
    addChild(root_.get(), kLayoutZ);
    MsgPanel::replaceBackButton(root_.get(), [this] { onBackBtnPressed(); });
    MsgPanel::addLabel(root_.get(), "headLabelSlot", "font_simplebrownmed.fnt", "Raduzev Box is Full");
    MsgPanel::addLabel(root_.get(), "LabelSlot", "font_simplebrown.fnt",
                       "Release one or buy more grass patches", kTextWidth);

    engine::Node* panel = base_.get();
    panel->setPosition(MsgPanel::abovePosition(panel));
    // Touch stays off through the delay and the slide; the last step of the sequence turns it on
    // again.
    setTouchEnabled(false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    panel->runAction(engine::Sequence::create(
        engine::DelayTime::create(MsgPanel::kSlideDelay),
        engine::EaseBackOut::create(engine::MoveTo::create(
            MsgPanel::kSlideSeconds, engine::Vec2(win.width * 0.5f, win.height * 0.5f))),
        engine::CallFunc::create([this] { setTouchEnabled(true); })));
    return true;
}

void PetBoxFullMsgUI::onBackBtnPressed() {
    GFAudio::playSound("buttonback.mp3");
    setTouchEnabled(false);
    // Set before createScene() runs, so code called while the scene is built already sees kPetBox.
    menuState = MenuState::kPetBox;
    replaceSceneWithFade(PetBoxScreen::createScene(PetTypeNone));
}
