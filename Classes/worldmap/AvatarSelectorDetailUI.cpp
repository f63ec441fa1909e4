/*
 * Fills a card from one avatar record, slides it from the top edge to the middle of the window
 * and, on a press of either button, out below the bottom edge. Setup leaves both buttons disabled,
 * and the last step of the entry slide enables them. Closing disables them again before the first
 * event goes out. Both events carry the card's address, so a listener can tell which card is
 * leaving.
 */
#include "worldmap/AvatarSelectorDetailUI.h"

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/NodeUtils.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"

using namespace UiKit;

namespace {
constexpr const char* kLayout = "csb/AvatarSelectorItemDetailUI.csb";
constexpr const char* kOwner = "AvatarSelectorDetailUI::setUp";

// A missing slot or a failed label only leaves that text out; the card still opens.
void addText(engine::Node* slot, const char* font, const std::string& text, float scale) {
    if (slot == nullptr)
        return;
    if (engine::Label* label = bmLabel(font, text)) {
        label->setName("text");
        label->setScale(scale);
        slot->addChild(label);
    }
}

}  // namespace

std::shared_ptr<AvatarSelectorDetailUI> AvatarSelectorDetailUI::Create(const AvatarInfo& info) {
    return createShared<AvatarSelectorDetailUI>(info);
}

bool AvatarSelectorDetailUI::setUp(const AvatarInfo& info) {
    info_ = info;
    addAtlas("popup.plist");
    addAtlas("worldobjects.plist");
    root_ = addLayout(this, kLayout, kOwner);
    if (!root_)
        return false;
    // Both slides move this node, so the card is refused without it, while the text and avatar
    // slots below may be missing.
    base_ = WrapRetained(slot(root_.get(), "base", kOwner), false);
    if (!base_)
        return false;
    avatarSlot_ = WrapRetained(slot(root_.get(), "avatarSlot", kOwner), false);
    titleSlot_ = WrapRetained(slot(root_.get(), "titleSlot", kOwner), false);
    needStarSlot_ = WrapRetained(slot(root_.get(), "needStarSlot", kOwner), false);
    moreToGoSlot_ = WrapRetained(slot(root_.get(), "moreToGoSlot", kOwner), false);

    if (avatarSlot_) {
        if (engine::Sprite* avatar = frameSprite(AvatarInfo::frameName(info_.id))) {
            avatar->setName("avatar");
            avatarSlot_->addChild(avatar);
        }
    }
    addText(titleSlot_.get(), "font_simplebrownmed.fnt", tr("More Stars Required"), 1);
    addText(needStarSlot_.get(), "font_simplebrownmed.fnt",
            fill(tr("You need %i Stars to unlock this avatar!"), info_.starsRequired), 0.8f);
    // With 120 stars required and 100 held, the number is 20. The subtraction is done in long
    // long, so that two distant ints cannot overflow.
    addText(moreToGoSlot_.get(), "font_simplebrown.fnt",
            fill(tr("(%i more to go)"), static_cast<long long>(info_.starsRequired) - info_.totalStars),
            0.9f);

    closeButton_ = replaceButton(root_.get(), "closeButton", kOwner);
    if (closeButton_) {
        closeButton_->ignoreContentAdaptWithSize(false);
        closeButton_->setContentSize(engine::Size(51, 51));
        closeButton_->addClickEventListener([this](engine::Ref*) { close(); });
    }
    backButton_ = replaceButton(root_.get(), "backButton", kOwner);
    if (backButton_)
        backButton_->addClickEventListener([this](engine::Ref*) { close(); });

    // The buttons must exist by now, since disableMenu() passes over those that are still null.
    disableMenu();
    const engine::Size win = winSize();
    // Only the height is set here; the move below also brings the card to the middle of the width
    // from wherever the layout put it.
    base_->setPositionY(win.height);
    base_->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(
                                                  0.3f, engine::Vec2(win.width / 2, win.height / 2))),
                                              engine::CallFunc::create([this] { enableMenu(); })));
    return true;
}

void AvatarSelectorDetailUI::enableMenu() {
    if (closeButton_)
        closeButton_->setEnabled(true);
    if (backButton_)
        backButton_->setEnabled(true);
}

void AvatarSelectorDetailUI::disableMenu() {
    if (closeButton_)
        closeButton_->setEnabled(false);
    if (backButton_)
        backButton_->setEnabled(false);
}

void AvatarSelectorDetailUI::close() {
    // One close at a time: the card is on its way out.
    disableMenu();
    play("buttonback.mp3");
    // A listener of the start event may drop its hold on the card, and the lines below still use
    // base_.
    engine::RefPtr<AvatarSelectorDetailUI> keep(this);
    post(kEventStartClosing, this);
    const engine::Size win = winSize();
    // An entry slide still running would pull against the exit and, in its last step, enable the
    // buttons again.
    base_->stopAllActions();
    // The card first hops up from 0.5 to 0.6 of the window height, then drops to one and a half
    // window heights below the bottom edge.
    base_->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.05f, engine::Vec2(win.width * 0.5f, win.height * 1.2f * 0.5f)),
        engine::MoveTo::create(0.3f, engine::Vec2(win.width * 0.5f, -1.5f * win.height)),
        engine::CallFunc::create([this] {
            // The owner may let go of the card in answer to this event, so it is held until the
            // post has returned.
            engine::RefPtr<AvatarSelectorDetailUI> hold(this);
            post(kEventClosed, this);
        })));
}

engine::Node* AvatarSelectorDetailUI::getSlot(const std::string& name) const {
    return root_ ? seekNodeByName(root_.get(), name) : nullptr;
}
