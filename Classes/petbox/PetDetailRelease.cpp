// Releasing a box pet from its card: the confirmation over the dimmed screen, its way back, and the
// pet fading away before the host releases it.
#include "engine/actions/actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetail.h"
#include "petbox/PetDetailDelegate.h"
#include "petbox/PetDetailParts.h"
#include "ui/BackgroundBlur.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"

using PetBoxKit::bmLabel;
using PetBoxKit::show;
using PetBoxKit::tr;
using PetDetailParts::kPressSound;

namespace {

// Runs the release dialog from opening to farewell. releasePet() builds an overlay holding the
// blurred picture, the popup and its two buttons; either button ends in dropReleasePopup(), which
// slides the popup out and then removes the overlay. Confirming also fades the skeleton and calls
// the delegate last. The overlay is the owned object, while the popup, blur and button members are
// plain pointers into it, so takeReleaseOverlay() clears them all together.
constexpr const char* kBackSound = "buttonback.mp3";

}  // namespace

// Hands the overlay to the caller and forgets everything inside it in one step. The caller decides
// how it leaves the scene; the members can no longer reach nodes that are about to go.
std::shared_ptr<engine::ui::Layout> PetDetail::takeReleaseOverlay() {
    std::shared_ptr<engine::ui::Layout> overlay = std::move(releaseOverlay_);
    releaseOverlay_.reset();
    releasePopup_ = nullptr;
    releaseBlur_ = nullptr;
    releaseButtons_.clear();
    return overlay;
}

// Removes the overlay at once, without the slide. The local pointer keeps it alive during the
// removal, and with no overlay or no parent nothing happens.
void PetDetail::removeReleaseOverlay() {
    std::shared_ptr<engine::ui::Layout> overlay = takeReleaseOverlay();
    if (overlay && overlay->getParent() != nullptr)
        overlay->removeFromParentAndCleanup(true);
}

void PetDetail::releasePet() {
    GFAudio::playSound(kPressSound);
    const engine::Size win = PetBoxKit::winSize();
    releaseOverlay_ = WrapRetained(engine::ui::Layout::create(), false);
    if (!releaseOverlay_)
        return;
    engine::ui::Layout* overlay = releaseOverlay_.get();
    // Anchored at its middle, the overlay reaches two window widths and heights to each side of
    // its parent's origin, so it covers the window although it is not placed at the window's
    // centre.
    overlay->setContentSize(engine::Size(win.width * 4, win.height * 4));
    overlay->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    overlay->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(engine::Color3B::BLACK);
    overlay->setBackGroundColorOpacity(100);
    // Takes the touches itself, so the card beneath cannot be used while the question is open.
    overlay->setTouchEnabled(true);
    // Added before any convertToNodeSpace() call below, because the conversion depends on the
    // overlay's place in the node tree.
    addChildTop(getParent() != nullptr ? getParent() : this, overlay);

    releaseBlur_ = nullptr;
    if (BackgroundBlur* blur = BackgroundBlur::create(10, 7)) {
        releaseBlur_ = blur->getBlurredSprite();
        if (releaseBlur_ != nullptr) {
            releaseBlur_->setPosition(
                overlay->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
            overlay->addChild(releaseBlur_);
        }
    }

    releasePopup_ = engine::Sprite::createWithSpriteFrameName("popup_base.png");
    if (releasePopup_ == nullptr)
        return;
    const engine::Size size = releasePopup_->getContentSize();
    // The overlay is centred on its parent's origin: positions below are the window's.
    const engine::Vec2 toWindow = overlay->convertToNodeSpace(engine::Vec2::ZERO);
    // Starts just under the window: a popup 240 high has its centre at y = -120 and its top edge
    // at 0. The move at the end brings the centre to 240 / 1.2 = 200.
    releasePopup_->setPosition(toWindow + engine::Vec2(win.width / 2, -size.height / 2));
    overlay->addChild(releasePopup_, 5);
    if (engine::Label* title = bmLabel("font_simplebrownmed.fnt", tr("WARNING"))) {
        title->setPosition(size.width / 2, size.height - title->getContentSize().height);
        releasePopup_->addChild(title);
    }
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("releasewarning.png")) {
        picture->setPosition(size.width / 2, size.height / 2 + 30);
        releasePopup_->addChild(picture);
    }
    if (engine::Label* text = bmLabel("font_simplebrownmed.fnt", tr("Are you sure? It's goodbye forever."))) {
        text->setScale(0.92f);
        text->setPosition(size.width / 2, size.height / 2 + text->getContentSize().height / 3.6f);
        releasePopup_->addChild(text);
    }
    releaseButtons_.clear();
    ButtonQM* release = ButtonQM::create("butt_release2.png", "", "", engine::ui::Widget::TextureType::FRAME);
    ButtonQM* back = ButtonQM::create("butt_back.png", "", "", engine::ui::Widget::TextureType::FRAME);
    if (release != nullptr) {
        release->setName("releaseConfirmButton");
        const engine::Size b = release->getContentSize();
        // Measured from the popup's own corner, so the buttons travel with it. A button 100 wide
        // sits 62.5 left of the middle here; the back button of that width sits about 83.3 right
        // of it.
        release->setPosition(engine::Vec2(size.width / 2 - b.width / 1.6f, b.height));
        release->addClickEventListener([this](engine::Ref*) { onReleaseConfirmed(); });
        releasePopup_->addChild(release);
        releaseButtons_.push_back(release);
    }
    if (back != nullptr) {
        back->setName("releaseBackButton");
        const engine::Size b = back->getContentSize();
        back->setPosition(engine::Vec2(size.width / 2 + b.width / 1.2f, b.height));
        back->addClickEventListener([this](engine::Ref*) { onReleaseBack(); });
        releasePopup_->addChild(back);
        releaseButtons_.push_back(back);
    }
    // The ease carries the popup slightly past its target and lets it settle back.
    releasePopup_->runAction(engine::EaseBackOut::create(
        engine::MoveTo::create(0.2f, toWindow + engine::Vec2(win.width / 2, size.height / 1.2f))));
}

void PetDetail::onReleaseBack() {
    // The dimming and the capture go at once; the overlay keeps blocking until it is removed.
    if (releaseOverlay_)
        releaseOverlay_->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::NONE);
    GFAudio::playSound(kBackSound);
    dropReleasePopup();
}

// The shared way out for both buttons. The popup goes back under the window in 0.2 seconds and the
// overlay follows after another 0.2.
void PetDetail::dropReleasePopup() {
    show(releaseBlur_, false);
    // Turned off before the slide, so a second tap cannot confirm or go back again while the popup
    // is leaving.
    for (engine::ui::Button* button : releaseButtons_)
        button->setTouchEnabled(false);
    if (releasePopup_ == nullptr || !releaseOverlay_)
        return;
    const engine::Vec2 toWindow = releaseOverlay_->convertToNodeSpace(engine::Vec2::ZERO);
    const engine::Size win = PetBoxKit::winSize();
    releasePopup_->runAction(engine::Sequence::create(
        engine::MoveTo::create(
            0.2f, toWindow + engine::Vec2(win.width / 2, -releasePopup_->getContentSize().height / 2)),
        engine::DelayTime::create(0.2f),
        engine::CallFunc::create([this] { PetBoxKit::removeLater(takeReleaseOverlay().get()); })));
}

void PetDetail::onReleaseConfirmed() {
    GFAudio::playSound("releasepet.mp3");
    disableMenu();
    dropReleasePopup();
    // Runs at the end of either sequence below. The skeleton may be the node running it, hence
    // removeLater(), and the pointer is cleared before the delegate is called. The delegate comes
    // last, so nothing here touches the card once the host has taken over.
    auto finish = engine::CallFunc::create([this] {
        if (skeleton_ != nullptr) {
            PetBoxKit::removeLater(skeleton_);
            skeleton_ = nullptr;
        }
        if (delegate_ != nullptr)
            delegate_->onPetReleasePopupConfirmBtnClicked();
    });
    if (skeleton_ == nullptr) {
        // Without a skeleton the wait is the same 0.8 seconds, which leaves the overlay its 0.4
        // seconds to go first.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.8f), finish));
        return;
    }
    // The spawn lasts as long as its longest part, the 0.4 second scaling; with the 0.4 second
    // delay the host is told after 0.8 seconds.
    skeleton_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.4f, 0.4f),
                              engine::MoveBy::create(0.3f, engine::Vec2(0, -24))),
        engine::DelayTime::create(0.4f), finish));
}
