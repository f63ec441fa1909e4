/*
 * Draws the top bar of the pet box and keeps it in step with the team: one item per team slot, a
 * title, a pet counter, a back button and a bobbing pointer. petSelect turns the bar to a single
 * pet, swapping title and counter for name and rarity badge, and backToPetScreen turns it back.
 * addPet and removePet lock the bar, animate the slot and finish through finishSlotChange, which
 * unlocks it. Locks are counted in disableCount_, because events from other screens take and
 * release them too, so each disableMenu needs exactly one enableMenu.
 */
#include "petbox/PetBoxHeader.h"

#include <algorithm>
#include <cmath>

#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "petbox/PetBoxHeaderDelegate.h"
#include "petbox/PetBoxHeaderItem.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetail.h"
#include "petbox/PetEvolveUI.h"
#include "ui/ButtonQM.h"
#include "utils/GFAudio.h"

namespace {

constexpr const char* kPressSound = "buttonpress.mp3";
constexpr const char* kBackSound = "buttonback.mp3";
constexpr const char* kTitleFont = "font_maintopheader.fnt";
constexpr const char* kCounterFont = "font_petboxcounter.fnt";
constexpr float kFadeSeconds = 0.2f;

// The window keeps the design height and is wider than the design.
bool widerFixedHeight() {
    const engine::Size win = PetBoxKit::winSize();
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const bool fixedHeight =
        view != nullptr && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_HEIGHT;
    // A 320 by 480 window matches the design ratio of 0.667 and gives false; 360 by 480 gives 0.75
    // and true. The tolerance absorbs float rounding, which a plain comparison would take for a
    // difference.
    return fixedHeight && std::fabs(win.width / win.height - 320.0f / 480.0f) > 1e-6f;
}

}  // namespace

PetBoxHeader* PetBoxHeader::create() {
    return engine::makeRef<PetBoxHeader>();
}

// The registered callbacks hold a raw pointer to this header, so they must not outlive it.
PetBoxHeader::~PetBoxHeader() {
    PetBoxKit::removeListeners(listeners_);
}

bool PetBoxHeader::init() {
    // The atlases come first because the header picture and the draw methods look their frames up
    // by name in this cache.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // "gems.plist" holds the team panel; every road here has loaded it but a screen built alone.
    for (const char* atlas : {"petboxUI.plist", "PetAtlas/pbpets1.plist", "worldobjects.plist", "gems.plist"})
        frames->addSpriteFramesWithFile(atlas);
    // Without its frame the header falls back to an empty sprite, so the bar still works; only a
    // failing sprite init makes init fail.
    if (engine::SpriteFrame* frame = frames->getSpriteFrameByName("petboxheader.png")) {
        if (!initWithSpriteFrame(frame))
            return false;
    } else if (!engine::Sprite::init()) {
        return false;
    }
    GFAudio::preloadSound(kPressSound);
    GFAudio::preloadSound(kBackSound);
    const engine::Size win = PetBoxKit::winSize();
    setPosition(win.width / 2, win.height - getContentSize().height / 1.6f);
    // The order matters: drawPetPanel places its items by the panelSprite_ that drawHeader makes,
    // and drawBackBtn adds its button to the petPanelMenu_ that drawPetPanel makes.
    drawHeader();
    drawPetPanel();
    drawBackBtn();
    drawPointer();

    addListener(PetBoxHeaderItem::kPressedEvent, [](PetBoxHeader* self, engine::CustomEvent* e) {
        self->onItemPressed(static_cast<PetBoxHeaderItem*>(e->getUserData()));
    });
    // Only marks the change. The update event goes out later, from backToPetScreen, so several
    // edits in the detail view cause one refresh on return.
    addListener(PetDetail::kModifiedPetEvent,
                [](PetBoxHeader* self, engine::CustomEvent*) { self->petBoxNeedsUpdate_ = true; });
    // Reads the selected slot again from the box. With no selection the index is -1, getItem
    // returns null and nothing happens.
    addListener(PetDetail::kHeaderSelectedPetNeedUpdateEvent, [](PetBoxHeader* self, engine::CustomEvent*) {
        if (PetBoxHeaderItem* item = self->getItem(self->selectedIdx_)) {
            PetMember pet = PetBox::getInstance()->getTeamMember(self->selectedIdx_);
            item->setShowingPet(pet);
        }
    });
    addListener(PetEvolveUI::kEvolvedPetEvent,
                [](PetBoxHeader* self, engine::CustomEvent* e) { self->onEvolvedPet(e); });
    // Accepted only from one of this header's own items, compared by address. It answers the lock
    // that onEvolvedPet takes and does not release itself.
    addListener(PetBoxHeaderItem::kEnableMenuEvent, [](PetBoxHeader* self, engine::CustomEvent* e) {
        for (const auto& item : self->items_) {
            if (item && item.get() == e->getUserData()) {
                self->enableMenu();
                return;
            }
        }
    });
    addListener(PetDetail::kDisableHeaderMenuEvent,
                [](PetBoxHeader* self, engine::CustomEvent*) { self->disableMenu(); });
    addListener(PetDetail::kEnableHeaderMenuEvent,
                [](PetBoxHeader* self, engine::CustomEvent*) { self->enableMenu(); });
    return true;
}

// Handlers are plain function pointers and cannot capture, so the wrapper hands them this header
// as their first argument. Registering through listeners_ is what lets the destructor remove them.
void PetBoxHeader::addListener(const char* event, void (*handler)(PetBoxHeader*, engine::CustomEvent*)) {
    PetBoxKit::listen(listeners_, event, this, [this, handler](engine::CustomEvent* e) { handler(this, e); });
}

// ---------------------------------------------------------------- drawing

void PetBoxHeader::drawHeader() {
    const engine::Size size = getContentSize();
    panelSprite_ = engine::Sprite::createWithSpriteFrameName("petsittingpanel.png");
    // An empty sprite stands in for a missing frame, since later code uses panelSprite_ without a
    // null check.
    if (panelSprite_ == nullptr)
        panelSprite_ = engine::Sprite::create();
    panelSprite_->setName("panelSprite");
    // Puts the panel's top edge 66.3 below the header's top: with a header 150 high and a panel 40
    // high, the centre is at 150 - 20 - 66.3 = 63.7.
    panelSprite_->setPosition(size.width / 2,
                              size.height - panelSprite_->getContentSize().height / 2 - 66.3f);
    addChild(panelSprite_, 3);

    headerText_ = PetBoxKit::bmLabel(kTitleFont, PetBoxKit::tr(kTitle));
    if (headerText_ != nullptr) {
        headerText_->setName("headerText");
        headerText_->setPosition(size.width / 2, headerText_->getContentSize().height - 8);
        addChild(headerText_);
    }
    amountNode_ = engine::Node::create();
    // Lets the fades run on this node reach the two labels inside it; without it they would stay
    // fully visible.
    amountNode_->setCascadeOpacityEnabled(true);
    addChild(amountNode_);
    refreshAmount();
}

void PetBoxHeader::drawPetPanel() {
    const engine::Size size = getContentSize();
    petPanelMenu_ = engine::Menu::create();
    petPanelMenu_->setName("petPanelMenu");
    // Centres a strip of kDesignWidth in the header: if the header is 40 wider, the strip starts
    // at 20. Item positions are then the same at any width.
    petPanelMenu_->setPosition(size.width / 2 - kDesignWidth / 2, 0);
    addChild(petPanelMenu_, 4);
    engine::MenuItem* holder = engine::MenuItem::create();
    petPanelMenu_->addChild(holder);
    const std::vector<PetMember> team = PetBox::getInstance()->getTeamArr();
    items_.clear();
    for (int i = 0; i < PetBox::kTeamSize; ++i) {
        // A team shorter than kTeamSize is filled up with default pets, so each slot still gets an
        // item.
        PetMember pet = i < static_cast<int>(team.size()) ? team[static_cast<size_t>(i)] : PetMember();
        std::shared_ptr<PetBoxHeaderItem> item = PetBoxHeaderItem::Create(pet, i);
        if (item) {
            // Slots are 50 apart, starting at 34: slot 0 is at 34, slot 1 at 84, slot 2 at 134.
            item->setPosition(34 + 50.0f * static_cast<float>(i),
                              panelSprite_->getPositionY() + item->getContentSize().height / 3);
            holder->addChild(item.get());
        }
        // Pushed even when creation failed, so that the index in items_ stays the team slot; users
        // of items_ must therefore expect null.
        items_.push_back(item);
    }
}

void PetBoxHeader::drawBackBtn() {
    backBtn_ = engine::SpriteMenuItem::createWithFrames("arrowback1.png", "arrowback1.png", "",
                                                        [this](engine::Ref*) { backBtnClicked(); });
    // The plain item keeps the same callback, so the way back exists without the picture and
    // backBtn_ is never null after this.
    if (backBtn_ == nullptr)
        backBtn_ = engine::MenuItem::create([this](engine::Ref*) { backBtnClicked(); });
    backBtn_->setName("backBtn");
    backBtn_->setVisible(false);
    // As a child of the panel menu, the button is switched off by disableMenu together with the
    // slots.
    petPanelMenu_->addChild(backBtn_, 3);
    const engine::Size size = getContentSize();
    const engine::Size button = backBtn_->getContentSize();
    // On the wider window the button moves left by half its width, into the room beside the
    // centred strip.
    const float x = widerFixedHeight() ? 0 : button.width / 2;
    backBtn_->setPosition(x, size.height / 2 - button.height * 1.22f);
    nameNode_ = engine::Node::create();
    nameNode_->setPosition(45, 3);
    // Hung on the back button, so the pet's name shows and hides with it.
    backBtn_->addChild(nameNode_);
}

void PetBoxHeader::drawPointer() {
    pointer_ = engine::Sprite::createWithSpriteFrameName("pointypet.png");
    if (pointer_ == nullptr)
        pointer_ = engine::Sprite::create();
    pointer_->setVisible(false);
    addChild(pointer_, 5);
}

// Types count from 1 and slots from 0: type 1 points at offset 35 in the strip, type 3 at 135.
void PetBoxHeader::pointToPetType(PetType type) {
    const engine::Size size = getContentSize();
    // The bobbing is relative and endless, so a run left over from the last call would add to the
    // new one and keep moving the pointer.
    pointer_->stopAllActions();
    pointer_->setVisible(true);
    pointer_->setPosition(size.width / 2 - kDesignWidth / 2 + 35 + 50.0f * static_cast<float>(type - 1),
                          size.height / 2 + 2 * pointer_->getContentSize().height);
    // Up 2 and down 2 cancel out, so the pointer does not drift however long it runs.
    pointer_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(0, 2)),
                                 engine::MoveBy::create(0.4f, engine::Vec2(0, -2)))));
}

void PetBoxHeader::hidePointer() {
    pointer_->setVisible(false);
    pointer_->stopAllActions();
}

// ---------------------------------------------------------------- counter and title

void PetBoxHeader::refreshAmount() {
    const size_t pets = PetBox::getInstance()->petArrSize();
    const unsigned space = PlayerInfo::getInstance()->getNumOfPetBoxSpaces();
    // Both labels are built anew on each call. If either cannot be made, the counter stays empty
    // instead of showing half a figure.
    amountNode_->removeAllChildren();
    engine::Label* slash = PetBoxKit::bmLabel(kCounterFont, "/" + std::to_string(space));
    engine::Label* count = PetBoxKit::bmLabel(kCounterFont, std::to_string(pets));
    if (slash == nullptr || count == nullptr)
        return;
    slash->setName("spaceLabel");
    // The slash label starts where the count label ends, at the node's origin, so "12" and "/20"
    // join up whatever their number of digits.
    slash->setAnchorPoint(engine::Vec2(0, 0.5f));
    count->setName("countLabel");
    count->setAnchorPoint(engine::Vec2(1, 0.5f));
    // A box exactly full still fits: 20 of 20 is white at normal size, while 21 of 20 turns red
    // and grows to 1.2.
    const bool fits = space >= pets;
    count->setColor(fits ? engine::Color3B::WHITE : engine::Color3B::RED);
    count->setScale(fits ? 1.0f : 1.2f);
    amountNode_->addChild(count);
    amountNode_->addChild(slash);
    const engine::Size size = getContentSize();
    // The second value comes to half the header plus half of kDesignWidth, less 19; the window's
    // width is used when it is larger.
    const float right =
        std::max(PetBoxKit::winSize().width, size.width / 2 - kDesignWidth / 2 + kDesignWidth - 19);
    const float x = right - (slash->getContentSize().width + count->getContentSize().width) / 2;
    amountNode_->setPosition(x, count->getContentSize().height);
}

void PetBoxHeader::showAmountText() {
    // A fade-out may still be running when the player returns quickly; left alone, it would work
    // against this fade-in.
    amountNode_->stopAllActions();
    amountNode_->runAction(engine::FadeIn::create(kFadeSeconds));
}

void PetBoxHeader::hideAmountText() {
    amountNode_->stopAllActions();
    amountNode_->runAction(engine::FadeOut::create(kFadeSeconds));
}

void PetBoxHeader::setHeaderText(const std::string& text) {
    if (headerText_ == nullptr)
        return;
    // Kept as a copy for the callback, which runs 0.2 s later, when the caller's string may be
    // gone.
    const std::string shown = text.empty() ? text : PetBoxKit::tr(text);
    // Drops a title change still under way. Its callback could otherwise put the older text back
    // after the new one.
    headerText_->stopAllActions();
    // The text is swapped at the moment it is fully faded out, so the whole change takes 0.4 s and
    // no jump is seen.
    headerText_->runAction(
        engine::Sequence::create(engine::FadeOut::create(kFadeSeconds),
                                 engine::CallFunc::create([this, shown] { headerText_->setString(shown); }),
                                 engine::FadeIn::create(kFadeSeconds)));
}

void PetBoxHeader::resetHeader() {
    hideBackBtn();
    setHeaderText(kTitle);
    nameNode_->removeAllChildren();
    if (rarityBadge_ != nullptr) {
        rarityBadge_->removeFromParent();
        // Cleared so that the next petSelect does not try to remove a badge that has already left
        // the tree.
        rarityBadge_ = nullptr;
    }
    showAmountText();
}

void PetBoxHeader::showBackBtn() {
    backBtn_->setVisible(true);
}

void PetBoxHeader::hideBackBtn() {
    backBtn_->setVisible(false);
}

engine::MenuItem* PetBoxHeader::getBackBtn() const {
    return backBtn_;
}

// Uses the same 34 plus 50 per slot as drawPetPanel, so the two must change together. The x counts
// from the strip's left edge, without the menu's offset.
engine::Vec2 PetBoxHeader::getPetPos(int slot) const {
    return engine::Vec2(34 + 50.0f * static_cast<float>(slot), 1.5f * panelSprite_->getPositionY());
}

// Null for -1, for a slot past the end and for a slot whose item could not be created, so callers
// can pass selectedIdx_ unchecked.
PetBoxHeaderItem* PetBoxHeader::getItem(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[static_cast<size_t>(slot)].get();
}

// ---------------------------------------------------------------- selection

void PetBoxHeader::petSelect(const PetMember& pet) {
    const PetMember teamPet = PetBox::getInstance()->getTypeInTeam(pet.getType());
    // The index is set only when the pet shown is the team's own member of its type; a type 3 team
    // pet gives index 2. The pointer below is moved to the type's slot either way.
    if (teamPet.IsPetBoxIndexSame(pet))
        selectedIdx_ = static_cast<int>(pet.getType()) - 1;
    pointToPetType(pet.getType());
    hideAmountText();
    setHeaderText("");
    // The old badge goes first, or choosing a second pet without going back would stack two
    // badges.
    if (rarityBadge_ != nullptr)
        rarityBadge_->removeFromParent();
    // Rarity 3 looks for "newrarity3.png"; without that frame the badge is simply left out.
    rarityBadge_ =
        engine::Sprite::createWithSpriteFrameName("newrarity" + std::to_string(pet.getPetRarity()) + ".png");
    if (rarityBadge_ != nullptr) {
        rarityBadge_->setAnchorPoint(engine::Vec2(1, 1));
        rarityBadge_->setPosition(panelSprite_->getContentSize().width - 15, -8);
        panelSprite_->addChild(rarityBadge_);
    }
    nameNode_->removeAllChildren();
    if (engine::Label* name = PetBoxKit::bmLabel(kTitleFont, PetBoxKit::tr(pet.getName()))) {
        name->setAnchorPoint(engine::Vec2::ZERO);
        nameNode_->addChild(name);
    }
    showBackBtn();
}

void PetBoxHeader::clearSelect() {
    hidePointer();
    selectedIdx_ = -1;
}

// Closes the detail view before counting, so the counter shows the box as it is after the view has
// closed. The update event goes last, when the header is already back in its list state.
void PetBoxHeader::backToPetScreen() {
    if (selectedIdx_ != -1)
        clearSelect();
    if (delegate_ != nullptr)
        delegate_->closePetDetail();
    refreshAmount();
    resetHeader();
    // Needed besides clearSelect, which is skipped when the index is -1: a pet from outside the
    // team can be shown with the pointer on and no slot selected.
    hidePointer();
    if (petBoxNeedsUpdate_)
        PetBoxKit::post(kNeedUpdatedEvent, this);
}

void PetBoxHeader::backBtnClicked() {
    GFAudio::playSound(kBackSound);
    backToPetScreen();
}

void PetBoxHeader::onItemPressed(PetBoxHeaderItem* item) {
    // The sender is matched by address before it is used, so null and items of another header are
    // turned away here.
    const auto mine =
        std::find_if(items_.begin(), items_.end(), [item](const auto& it) { return it && it.get() == item; });
    if (item == nullptr || mine == items_.end())
        return;
    GFAudio::playSound(kPressSound);
    PetMember pet = PetBox::getInstance()->getTeamMember(item->getIndex());
    // Taken before the delegate runs, since that call may change what the item shows.
    const bool shown = item->getShowingPet() && item->getShowingPet()->isValid();
    if (delegate_ != nullptr)
        delegate_->onPetPanelSelected(pet);
    // The delegate hears of taps on empty slots too, but this event is for filled ones only.
    if (shown)
        PetBoxKit::post(kTeamPetPressedEvent, item);
}

void PetBoxHeader::onEvolvedPet(engine::CustomEvent* event) {
    auto* panel = static_cast<PetEvolveUI*>(event->getUserData());
    if (panel == nullptr || !panel->getEvolvedPet())
        return;
    const PetMember& evolved = *panel->getEvolvedPet();
    // Set before the team test, because a pet outside the team also changes its name when it
    // evolves.
    setHeaderText(evolved.getName());
    if (!PetBox::getInstance()->isInTeam(evolved))
        return;
    if (PetBoxHeaderItem* item = getItem(PetBox::petBoxIndexToTeamIndex(evolved.getPetBoxIndex()))) {
        // Locked only once an item is found. The unlock comes from that item's enable event, so
        // with no item nothing would answer the lock.
        disableMenu();
        item->setShowingPetWithAnim(evolved);
    }
}

// ---------------------------------------------------------------- team changes

void PetBoxHeader::finishSlotChange() {
    backToPetScreen();
    enableMenu();
}

// The pet's type only picks the slot. What the item then shows is read from the box halfway
// through the animation, so the box must hold the new member by then.
void PetBoxHeader::addPet(PetMember pet) {
    disableMenu();
    const int slot = static_cast<int>(pet.getType()) - 1;
    PetLeader* leader = PetLeader::Instance();
    std::shared_ptr<PetMember> current = leader->GetLeader();
    // When the slot's team member leads, an empty pet takes over as leader before the slot is
    // redrawn.
    if (current && current->isValid() && leader->IsLeader(PetBox::getInstance()->getTeamMember(slot)))
        leader->SetLeader(std::make_shared<PetMember>(), true);
    PetBoxHeaderItem* item = getItem(slot);
    if (item == nullptr) {
        finishSlotChange();
        return;
    }
    auto showTeamPet = engine::CallFunc::create([item, slot] {
        PetMember now = PetBox::getInstance()->getTeamMember(slot);
        item->setShowingPet(now);
        // Set here for both branches below, so that the growth starts from nothing even where no
        // shrinking came first.
        item->setScale(0);
    });
    auto grow = engine::EaseBackInOut::create(engine::ScaleTo::create(PetBoxHeaderItem::kSwapSeconds, 1));
    auto done = engine::CallFunc::create([this] { finishSlotChange(); });
    item->stopAllActions();
    // A filled slot shrinks, swaps and grows, taking two swap times; an empty one has nothing to
    // shrink and takes one.
    if (item->getShowingPet() && item->getShowingPet()->isValid()) {
        item->runAction(engine::Sequence::create(
            engine::EaseElasticIn::create(engine::ScaleTo::create(PetBoxHeaderItem::kSwapSeconds, 0),
                                          PetBoxHeaderItem::kElasticPeriod),
            showTeamPet, grow, done));
    } else {
        item->runAction(engine::Sequence::create(showTeamPet, grow, done));
    }
}

void PetBoxHeader::removePet(unsigned short slot) {
    disableMenu();
    PetBoxHeaderItem* item = getItem(slot);
    // With no item there is no animation to end in finishSlotChange, so it is called directly;
    // returning without it would leave the bar locked.
    if (item == nullptr) {
        finishSlotChange();
        return;
    }
    item->stopAllActions();
    // The slot shrinks while it still shows the old pet and is emptied only at scale 0. The growth
    // step in addPet brings the item back to full size.
    item->runAction(engine::Sequence::create(
        engine::EaseElasticIn::create(engine::ScaleTo::create(PetBoxHeaderItem::kSwapSeconds, 0),
                                      PetBoxHeaderItem::kElasticPeriod),
        engine::CallFunc::create([this, item] {
            // Left at scale 0: an emptied slot cannot be seen or tapped.
            PetMember none;
            item->setShowingPet(none);
            finishSlotChange();
        })));
}

// Locks nest: after two disables the first enable brings the count from 2 to 1 and changes
// nothing, and the second brings it to 0 and frees the bar.
void PetBoxHeader::disableMenu() {
    ++disableCount_;
    // The menu and the items are switched separately, because the items have a touch state of
    // their own.
    petPanelMenu_->setEnabled(false);
    for (const auto& item : items_) {
        if (item)
            item->setTouchEnable(false);
    }
}

void PetBoxHeader::enableMenu() {
    if (disableCount_ == 0) {
        // Every enable answers one disable; one without would free the header early next time.
        engine::logLine("PetBoxHeader::enableMenu() Error: no disable to answer; ignored");
        return;
    }
    if (--disableCount_ != 0)
        return;
    petPanelMenu_->setEnabled(true);
    for (const auto& item : items_) {
        if (item)
            item->setTouchEnable(true);
    }
}
