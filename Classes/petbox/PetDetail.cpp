// The pet card as a whole: opening and closing it, its listeners, the blocking layout that keeps it
// shut while it plays, and the frames the tutorial points at.
#include "petbox/PetDetail.h"

#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "engine/actions/actions.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "petbox/PetBoostUpUI.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetailDelegate.h"
#include "petbox/PetDetailParts.h"
#include "petbox/PetEvolveUI.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"

using PetBoxKit::post;
using PetDetailParts::kOwner;
using PetDetailParts::kPressSound;

namespace {

constexpr float kSkeletonScale = 0.6f;
constexpr float kSkeletonY = -42;

}  // namespace

// ---------------------------------------------------------------- opening

std::shared_ptr<PetDetail> PetDetail::Create(const PetMember& pet, Mode mode, const engine::Size& size) {
    return UiKit::createShared<PetDetail>(pet, mode, size);
}

PetDetail::~PetDetail() {
    // The handlers hold a raw pointer to this card, so they must be gone before its members are.
    PetBoxKit::removeListeners(listeners_);
    // The blocking layout lives beside the card, not in it.
    removeBlockingLayout();
    removeReleaseOverlay();
}

void PetDetail::cleanup() {
    // The overlay and the blocking layout are the parent's children: they must go while the parent
    // can still lose a child, not from the destructor while the parent itself is being torn down.
    removeReleaseOverlay();
    removeBlockingLayout();
    engine::Layer::cleanup();
}

void PetDetail::onEnter() {
    engine::Layer::onEnter();
    // setUp() disables the menu before the card has a parent, so the layout could not be placed
    // then. This is the first chance to do so.
    placeBlockingLayout();
}

void PetDetail::placeBlockingLayout() {
    // In front of the card and of what its host shows beside it (the header, the menu bar, Back):
    // a show on a disabled card cannot be cut short from there.
    if (!blockingLayout_ || blockingLayout_->getParent() != nullptr || getParent() == nullptr)
        return;
    if (delegate_ != nullptr)
        delegate_->addNodeInFrontOfPetDetail(blockingLayout_.get());
    else
        addChildTop(getParent(), blockingLayout_.get());
}

void PetDetail::removeBlockingLayout() {
    // The member is emptied before the node is removed, and the local reference keeps the layout
    // alive until the removal is done.
    engine::RefPtr<engine::ui::Layout> layout = std::move(blockingLayout_);
    blockingLayout_.reset();
    if (layout && layout->getParent() != nullptr)
        layout->removeFromParentAndCleanup(true);
}

void PetDetail::initVars(const PetMember& pet, Mode mode) {
    pet_ = pet;
    // Starts equal to pet_, as a copy of the state before any boost.
    beforeBoost_ = pet;
    mode_ = mode;
    std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    // The validity test matters because the stored leader may be a default pet, which is what
    // PetBoxScreen::addPet() sets to clear the lead.
    isLeader_ = leader && leader->isValid() && PetLeader::Instance()->IsLeader(pet);
}

void PetDetail::preloadSound() {
    GFAudio::preloadSound(kPressSound);
}

engine::SkeletonNode* PetDetail::makeSkeleton(uint16_t petId) const {
    const std::string id = std::to_string(petId);
    // The files are named by the pet's number: id 12 loads "spinepet/12.json" and
    // "spinepet/12.atlas". The node comes back without a parent, and null means that the card
    // shows no animation.
    engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithFiles(
        "spinepet/" + id + ".json", "spinepet/" + id + ".atlas", kSkeletonScale);
    if (skeleton == nullptr)
        return nullptr;
    skeleton->setAnimation(0, "idle", true);
    skeleton->setPositionY(kSkeletonY);
    return skeleton;
}

bool PetDetail::setUp(const PetMember& pet, Mode mode, const engine::Size& size) {
    // First, because the skeleton and the drawing steps below work from the stored pet and mode.
    initVars(pet, mode);
    preloadSound();
    setContentSize(size);
    addBlockingLayoutUnder(this);

    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (root_) {
        root_->setCascadeOpacityEnabled(true);
        addChild(root_.get(), 100);
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Loaded ahead of the drawing calls, so frames from these sheets can be found by name.
    for (const char* atlas : {"petboxUI.plist", "PetAtlas/pbpets1.plist", "gameui.plist", "popup.plist"})
        frames->addSpriteFramesWithFile(atlas);

    petSlot_ = WrapRetained(PetBoxKit::slot(root_.get(), "petSlot", kOwner), false);
    skeleton_ = makeSkeleton(pet_.getPetID());
    if (skeleton_ != nullptr && petSlot_)
        petSlot_->addChild(skeleton_, 2);

    shadow_ = dynamic_cast<engine::Sprite*>(seekNodeByName(root_.get(), "shadow"));
    refreshShadow();
    drawTop();
    drawPetDescArea();
    drawBtn();
    // After drawBtn(), so the buttons exist when they are switched off. They stay off until the
    // fade-in has finished.
    disableMenu();

    if (root_) {
        root_->setOpacity(0);
        root_->runAction(
            engine::Sequence::create(engine::FadeIn::create(kFadeSeconds), engine::CallFunc::create([this] {
                                         // A card that is closed during its fade-in must not come
                                         // alive or announce itself as open.
                                         if (closing_)
                                             return;
                                         // Controls are on before the event and the delegate call
                                         // go out, so whoever reacts finds a usable card.
                                         enableMenu();
                                         post(kOpenAnimatedEvent, this);
                                         if (delegate_ != nullptr)
                                             delegate_->onPetDetailOpened();
                                     })));
    }

    addListener(PetBoostUpUI::kBoostedPetEvent, [](PetDetail* self, engine::CustomEvent* event) {
        // Events are matched by name alone, so the sender is compared with this card's own panel.
        // The null test comes first because an event without a sender would otherwise match a
        // missing panel.
        if (self->boostPanel_ && event->getUserData() == self->boostPanel_.get())
            self->onBoostedPet();
    });
    addListener(PetBoostUpUI::kCardLevelUpEvent, [](PetDetail* self, engine::CustomEvent* event) {
        // The header shows team pets only, so a level gained by a box pet needs no update there.
        if (self->boostPanel_ && event->getUserData() == self->boostPanel_.get() &&
            PetBox::getInstance()->isInTeam(self->pet_))
            post(kHeaderSelectedPetNeedUpdateEvent, self);
    });
    addListener(PetBoostUpUI::kClosedEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->boostPanel_ && event->getUserData() == self->boostPanel_.get())
            self->closePetBoostUpUI();
    });
    addListener(PetEvolveUI::kClosedEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->evolvePanel_ && event->getUserData() == self->evolvePanel_.get())
            self->closePetEvolveUI();
    });
    addListener(PetEvolveUI::kEvolvedPetEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->evolvePanel_ && event->getUserData() == self->evolvePanel_.get())
            self->onEvolvedPet();
    });
    setupOnTouchListener();
    return true;
}

// Takes a plain function pointer, so handlers capture nothing and get the card as self. The
// registrations collect in listeners_, from which the destructor removes them.
void PetDetail::addListener(const char* event, void (*handler)(PetDetail*, engine::CustomEvent*)) {
    PetBoxKit::listen(listeners_, event, this, [this, handler](engine::CustomEvent* e) { handler(this, e); });
}

void PetDetail::setupOnTouchListener() {
    setTouchEnabled(true);
}

// ---------------------------------------------------------------- state

void PetDetail::close() {
    // A second call would restart the fade and post the header's disable again, leaving the pair
    // uneven.
    if (closing_)
        return;
    disableMenu();
    // From here on enableMenu() does nothing, so the blocking layout stays until the card is
    // cleaned up.
    closing_ = true;
    // Paired with the enable posted when the fade ends.
    post(kDisableHeaderMenuEvent, this);
    auto done = engine::CallFunc::create([this] {
        // PetBoxScreen gives up its reference during this post, yet the next line still uses the
        // card, so a host must not destroy it on the spot. If the host opens another card here,
        // that card takes its own hold on the header before this one's is released.
        post(kCloseAnimatedEvent, this);
        post(kEnableHeaderMenuEvent, this);
    });
    if (!root_) {
        // Even without a fade the events go out from an action, not from inside close().
        runAction(done);
        return;
    }
    // Stops an unfinished fade-in, which would otherwise work against the fade-out and could still
    // report the card as open.
    root_->stopAllActions();
    root_->runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), done));
}

void PetDetail::disableMenu() {
    // An existing layout is reused, so repeated calls do not stack. These calls are not counted:
    // one enableMenu() undoes any number of them.
    if (!blockingLayout_)
        blockingLayout_ = createBlockingLayout();
    placeBlockingLayout();
    setControlsEnabled(false);
}

void PetDetail::enableMenu() {
    // A closing card stays shut: its buttons name a pet that may be gone.
    if (closing_)
        return;
    removeBlockingLayout();
    setControlsEnabled(true);
}

void PetDetail::setControlsEnabled(bool enabled) {
    // The casts only give the list one common element type.
    for (engine::Node* control : {addDropButtonsLayout_, static_cast<engine::Node*>(boostUpButton_),
                                  static_cast<engine::Node*>(stageUpButton_)})
        PetBoxKit::setWidgetEnabled(control, enabled);
    // An open panel follows the card's state. The second test keeps the disable branch from
    // running when there is no panel.
    if (boostPanel_ && enabled)
        boostPanel_->enableMenu();
    else if (boostPanel_)
        boostPanel_->disableMenu();
    if (evolvePanel_ && enabled)
        evolvePanel_->enableMenu();
    else if (evolvePanel_)
        evolvePanel_->disableMenu();
}

bool PetDetail::shouldDisablePetEvolveBackButton() {
    // Without a host nothing blocks Back.
    return delegate_ != nullptr && delegate_->shouldDisablePopUpBackButton();
}

bool PetDetail::onTouchBegan(engine::Touch*, engine::Event*) {
    post(kTouchBeganEvent, nullptr);
    if (skeleton_ != nullptr) {
        // The blend has to be set before the animation it applies to starts. "pet" begins at once
        // with a 0.4 second blend, and "idle" is queued behind it with 0.2 seconds, so the card
        // returns to idle by itself. Another touch starts this over.
        skeleton_->setMix("idle", "pet", 0.4f);
        skeleton_->setAnimation(0, "pet", true);
        skeleton_->setMix("pet", "idle", 0.2f);
        skeleton_->addAnimation(0, "idle", true, 0);
    }
    // The touch is claimed even when there is no skeleton to play.
    return true;
}

// ---------------------------------------------------------------- tutorial frames

float PetDetail::verticalMargin() const {
    // The gap above a card centred in the window: a 480 high window and a 400 high card give 40.
    return (PetBoxKit::winSize().height - getContentSize().height) / 2;
}

engine::Vec2 PetDetail::getPetBoxStageUpButtonCenterPosition() const {
    if (stageUpButton_ == nullptr)
        return engine::Vec2::ZERO;
    const engine::Vec2 p = stageUpButton_->getPosition();
    // Gives the distance from the window's top: with a 480 high window, a 400 high card and a
    // button at y 100, the result is 480 - 100 - 200 = 180.
    return engine::Vec2(p.x, PetBoxKit::winSize().height - p.y - getContentSize().height / 2);
}

engine::Vec2 PetDetail::getPetBoxAddToTeamBtnTopLeftPosition() const {
    if (addToTeamButton_ == nullptr)
        return engine::Vec2::ZERO;
    const engine::Rect box = addToTeamButton_->getBoundingBox();
    // The content height is the unscaled one, while the box includes any scale.
    const float height = addToTeamButton_->getContentSize().height;
    // The y axis is turned to count from the top. With a bottom edge at 60, a height of 40, a 480
    // high window and a margin of 40, the corner is at 480 - 100 - 40 = 340.
    return engine::Vec2(box.getMinX(),
                        PetBoxKit::winSize().height - (box.getMinY() + height) - verticalMargin());
}

engine::Vec2 PetDetail::getPetBoxEnableLeaderButtonCenterPosition() const {
    if (enableLeaderButton_ == nullptr)
        return engine::Vec2::ZERO;
    const engine::Rect box = enableLeaderButton_->getBoundingBox();
    // The point lies at two fifths of the button's height, slightly below its middle. For a bottom
    // edge at 60 and a height of 50 that is 80, so a 480 high window with a margin of 40 gives
    // 360.
    return engine::Vec2(
        box.getMinX() + box.size.width / 2,
        PetBoxKit::winSize().height - (box.getMinY() + box.size.height / 2.5f) - verticalMargin());
}

engine::Vec2 PetDetail::getPetBoxBoostUpPopUpCenterPosition() const {
    if (!boostPanel_)
        return engine::Vec2::ZERO;
    // The middle of the card stands for the middle of the panel; the panel's own size and position
    // are not read.
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

engine::Vec2 PetDetail::getPetBoxStageUpPopUpCenterPosition() const {
    // The zero point tells the caller that the panel is not open.
    if (!evolvePanel_)
        return engine::Vec2::ZERO;
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}
