/*
 * Lets the player pick a friend whose leader pet joins the team for a stage. setUpData gathers the
 * friends, the row count and the team first, because the later steps of setUp build the panels and
 * the grid of cells from them. A tapped cell posts an event that leads to onFriendChosen, which
 * opens the detail card and stores chosen_; the card's own events then release the friend and
 * unlock the picker. Start saves the chosen friend, or an empty one, before it tells the delegate.
 * Replies from the Java bridge end an invitation and decide which online controls appear.
 */
#include "worldmap/SelectFriendPetUI.h"

#include <algorithm>
#include <cmath>

#include "Cheat.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/ShopPet.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/events/Event.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/Layout.h"
#include "social/Arena.h"
#include "social/FacebookHelper.h"
#include "social/FriendData.h"
#include "social/FriendDataContainer.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/ScrollViewQM.h"
#include "utils/PetUtils.h"
#include "utils/QMtm.h"
#include "worldmap/SelectFriendPetDetailUI.h"
#include "worldmap/SelectFriendPetItemUI.h"
#include "worldmap/SelectFriendPetUIDelegate.h"

using namespace UiKit;

namespace {

constexpr const char* kPanelLayout = "csb/SelectFriendPetPanelUI.csb";
constexpr const char* kInfoLayout = "csb/SelectFriendPetInfoUI.csb";
constexpr const char* kOwner = "SelectFriendPetUI::setUp";
// Used when the banner frame is missing, so the layout still has a place.
constexpr float kBannerFallbackHeight = 60;

// Decides whether a built-in friend is offered. The bossUnlock cheat answers yes for every zone,
// and a zone that is not in the container counts as not beaten.
bool bossKilled(const char* zoneKey) {
    if (Cheat::Instance()->switches().bossUnlock)
        return true;
    const std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(zoneKey);
    return zone && zone->getBossKilledNum() != 0;
}

// Makes a friend that passes for a real one in the cells and the detail card. The flag together
// with the UserID is what SelectFriendPetItemUI uses to choose the avatar, so the Avatar number of
// 0 is not consulted for the ids used here.
std::shared_ptr<FriendData> builtInFriend(const char* userId, const char* name, unsigned short petId) {
    std::shared_ptr<FriendData> friendData = FriendData::Create();
    friendData->setFlag(true);
    friendData->setFirstName(name);
    std::shared_ptr<PlayerStatus> status = friendData->getPlayerStatus();
    status->UserID = userId;
    // Stamped with the current time, so that the cell's 12-hour check does not show a built-in
    // friend as offline.
    status->updatedAt = getQMTimeBySeconds(getNowTimeStampDouble());
    status->Player->Avatar = 0;
    status->TeamLeader->SetLeader(PetMaster::Instance()->getPetPtrById(petId), false);
    return friendData;
}

engine::Sprite* petPicture(int petId) {
    return engine::Sprite::create("pets/" + std::to_string(petId) + ".png");
}

// A localised label in the bitmap font under the middle of a button.
void labelUnder(ButtonQM* button, const char* text) {
    engine::Label* label = bmLabel("font_maintopheader.fnt", tr(text));
    if (button == nullptr || label == nullptr)
        return;
    label->setName("label");
    label->setScale(0.7f);
    // The negative y puts the label below the button's lower edge: a label 20 high before scaling
    // is placed at -10.
    label->setPosition(button->getContentSize().width * 0.5f, -label->getContentSize().height * 0.5f);
    button->addChild(label, 5);
}

}  // namespace

std::shared_ptr<SelectFriendPetUI> SelectFriendPetUI::Create(LevelZone* zone) {
    return createShared<SelectFriendPetUI>(zone);
}

std::shared_ptr<FriendData> SelectFriendPetUI::getTolla() {
    return builtInFriend("0", "Tolla", 935);
}

std::shared_ptr<FriendData> SelectFriendPetUI::getNPC2() {
    return builtInFriend("02", "Oskevo", 1155);
}

std::shared_ptr<FriendData> SelectFriendPetUI::getPimbo() {
    // The pet used when the shop has no offers, or none with a rarity above 0.
    unsigned short petId = 914;
    unsigned rarity = 0;
    for (ShopPetInfo* offer : ShopPet::getInstance()->getShopPets()) {
        // The rarest shop pet wins, and the first one on a tie: with rarities 3, 5, 5 the second
        // offer is taken, since the third is not greater.
        if (offer != nullptr && offer->petMasterMember.PetRarity > rarity) {
            rarity = offer->petMasterMember.PetRarity;
            petId = offer->petMasterMember.ID;
        }
    }
    return builtInFriend("00", "Pimbo", petId);
}

bool SelectFriendPetUI::setUp(LevelZone* zone) {
    engine::log("SelectFriendPetUI::setUp");
    setName("SelectFriendPetUI");
    reachabilityHandled_ = false;
    // Must run before the rest: the team, the stage info and the grid read team_, zone_, isArena_,
    // friendCount_ and rows_.
    setUpData(zone);

    const engine::Size win = winSize();
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    addChild(menu_, 3);
    if (engine::ColorLayer* background = engine::ColorLayer::create(engine::Color4B(78, 106, 137, 255)))
        addChild(background, 0);
    addAtlas("petboxUI.plist");
    addAtlas("gems.plist");
    addAtlas("msgBoxUI.plist");

    // The banner's height sets the vertical layout. With the fallback of 60 in a window 480 high,
    // bannerY is 330, the panel's base goes to 378 and the friend list ends at 300.
    float bannerY = win.height - 2.5f * kBannerFallbackHeight;
    float bannerHeight = kBannerFallbackHeight;
    if (engine::Sprite* banner = frameSprite("toporangebanner.png")) {
        bannerHeight = banner->getContentSize().height;
        bannerY = win.height - 2.5f * bannerHeight;
        banner->setName("banner");
        // The banner is not shown; it is there for its size and position, which the back button
        // and the panel follow.
        banner->setVisible(false);
        banner->setPosition(win.width * 0.5f, bannerY);
        addChild(banner, 4);
    }

    // Either layout may fail to load without stopping setUp. The code that follows checks each
    // root before using it and simply leaves out what belonged to it.
    infoRoot_ = WrapRetained(CSB_GF::csbLoadNode(kInfoLayout), false);
    if (infoRoot_) {
        infoBase_ = WrapRetained(slot(infoRoot_.get(), "base", kOwner), false);
        addChild(infoRoot_.get(), 9);
    } else {
        engine::log("%s Error: %s cannot be loaded", kOwner, kInfoLayout);
    }
    panelRoot_ = WrapRetained(CSB_GF::csbLoadFullScreen(kPanelLayout), false);
    if (panelRoot_) {
        panelBase_ = WrapRetained(slot(panelRoot_.get(), "base", kOwner), false);
        if (panelBase_)
            panelBase_->setPosition(win.width * 0.5f, bannerY + 0.8f * bannerHeight);
        addChild(panelRoot_.get(), 3);
    } else {
        engine::log("%s Error: %s cannot be loaded", kOwner, kPanelLayout);
    }
    // These slots may be in either layout, so they can be looked up only after both have been
    // loaded.
    friendPetSlot_ = WrapRetained(panelOrInfoSlot("friendPetSlot"), false);
    friendPetArrowSlot_ = WrapRetained(panelOrInfoSlot("friendPetArrowSlot"), false);
    startPanelSlot_ = WrapRetained(panelOrInfoSlot("startPanelSlot"), false);

    backItem_ = engine::SpriteMenuItem::createWithFrames("arrowback1.png", "arrowback1.png", "",
                                                         [this](engine::Ref*) { onBackBtnClicked(); });
    if (backItem_ != nullptr) {
        const engine::Size size = backItem_->getContentSize();
        backItem_->setName("backButton");
        backItem_->setPosition(size.width / 1.9f, bannerY);
        menu_->addChild(backItem_, 6);
        if (engine::Label* title = bmLabel("font_maintopheader.fnt", tr("Select Friend"))) {
            title->setName("title");
            title->setScale(0.8f);
            title->setPosition(size.width / 1.92f, size.height / 2.2f);
            backItem_->addChild(title, 5);
        }
    }

    setUpTeam();
    if (friendPetArrowSlot_) {
        if (engine::Sprite* arrow = frameSprite("pointypet.png")) {
            arrow->setName("arrow");
            friendPetArrowSlot_->addChild(arrow, 3);
            // Up 2 and down 2 in turn, 0.8 seconds a round. The two moves cancel out, so the arrow
            // does not drift however long it runs.
            arrow->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(0, 2)),
                                         engine::MoveBy::create(0.4f, engine::Vec2(0, -2)))));
        }
        // Hidden until onFriendChosen points it at the friend's pet.
        friendPetArrowSlot_->setVisible(false);
    }
    setUpStageInfo();

    // The Start button is taken from the panel if it has one, otherwise from the info layout. With
    // neither layout loaded there is no owner, and the picker has no Start button.
    engine::Node* startOwner =
        panelRoot_ && seekNodeByName(panelRoot_.get(), "buttonStart") ? panelRoot_.get() : infoRoot_.get();
    if (startOwner != nullptr)
        startButton_ = replaceButton(startOwner, "buttonStart", kOwner);
    if (startButton_)
        startButton_->addClickEventListener([this](engine::Ref*) { onStartBtnClicked(); });

    scrollView_ = ScrollViewQM::Create();
    // Unlike the panels, the list is required: setUpScrollViewContent uses it without a check.
    if (!scrollView_)
        return false;
    scrollView_->setName("friendsView");
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(0, 0);
    // The list fills the window from the bottom up to the banner's lower edge; max keeps the
    // height from going negative in a very low window. The content is built afterwards because its
    // height depends on this one.
    scrollView_->setContentSize(engine::Size(win.width, std::max(0.0f, bannerY - bannerHeight * 0.5f)));
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView_->setBounceEnabled(false);
    addChild(scrollView_.get());
    setUpScrollViewContent();

    // Custom events reach every listener, so the user data is compared with the picker's own
    // cells. It is only compared, not dereferenced, and an event from an unknown cell is ignored.
    listeners_.add(SelectFriendPetItemUI::kEventSelected, [this](engine::CustomEvent* event) {
        for (const auto& item : items_) {
            if (item.get() == event->getUserData()) {
                onFriendChosen(item.get());
                return;
            }
        }
    });
    // The friend is released as soon as the card starts to leave, while the picker stays locked
    // until the card is gone. Both listeners ignore cards other than the current detail_.
    listeners_.add(SelectFriendPetDetailUI::kEventStartClosing, [this](engine::CustomEvent* event) {
        if (detail_ && event->getUserData() == detail_.get())
            onFriendReleased();
    });
    listeners_.add(SelectFriendPetDetailUI::kEventClosed, [this](engine::CustomEvent* event) {
        if (detail_ && event->getUserData() == detail_.get())
            setEnabled(true);
    });
    return true;
}

// Collects the friends in the order in which the grid shows them: the Facebook friends, then the
// built-in ones that have been unlocked. Every call starts from an empty list.
void SelectFriendPetUI::setUpData(LevelZone* zone) {
    engine::log("SelectFriendPetUI::setUpData");
    zone_ = zone;
    friends_.clear();
    // While Facebook is not connected, the friends held in the container are left out and only
    // built-in friends can appear.
    if (engine::KeyValueStore::getInstance()->getBoolForKey(kFacebookConnectedKey, false)) {
        if (std::shared_ptr<FriendDataContainer::Container> container =
                FriendDataContainer::Instance()->getContainer()) {
            for (const auto& entry : *container) {
                if (entry.second)
                    friends_.push_back(entry.second);
            }
        }
    }
    if (bossKilled("red1"))
        friends_.push_back(getTolla());
    if (bossKilled("red4"))
        friends_.push_back(getNPC2());
    if (bossKilled("blue4"))
        friends_.push_back(getPimbo());
    // The grid loops use this count, not the list itself, so a later change to friends_ must
    // update friendCount_ and rows_ too.
    friendCount_ = static_cast<int>(friends_.size());
    // Rounds up to full rows: with four cells in a row, 5 friends give (5 + 3) / 4 = 2 rows, 4
    // friends give 1 and none give 0.
    rows_ = (friendCount_ + kCellsPerRow - 1) / kCellsPerRow;
    team_ = PetBox::getInstance()->getTeamArr();
    isArena_ = Arena::IsArena(zone);
}

// Looks in the panel first and in the info layout second, so a node that both contain is taken
// from the panel. A missing node is logged and returned as null.
engine::Node* SelectFriendPetUI::panelOrInfoSlot(const char* name) const {
    engine::Node* node = panelRoot_ ? seekNodeByName(panelRoot_.get(), name) : nullptr;
    if (node == nullptr && infoRoot_)
        node = seekNodeByName(infoRoot_.get(), name);
    if (node == nullptr)
        engine::log("%s Error: the layouts have no node %s", kOwner, name);
    return node;
}

void SelectFriendPetUI::setUpTeam() {
    if (!panelRoot_)
        return;
    for (const PetMember& pet : team_) {
        // The slot is found by the pet's element, not by its place in the team: the element name
        // plus "PetSlot" is the node's name. Invalid pets and types without an element name are
        // skipped.
        const char* element = PetUtils::getPetTypeElementName(pet.getType());
        if (!pet.isValid() || element == nullptr)
            continue;
        engine::Node* slotNode = slot(panelRoot_.get(), std::string(element) + "PetSlot", kOwner);
        if (slotNode == nullptr)
            continue;
        if (engine::Sprite* picture = petPicture(pet.getPetID())) {
            picture->setName("pet");
            slotNode->addChild(picture);
        }
    }
}

void SelectFriendPetUI::setUpStageInfo() {
    if (!infoRoot_ || zone_ == nullptr)
        return;
    engine::Node* root = infoRoot_.get();
    const LevelZone::StageInfo info = zone_->getSelectedStageInfo();
    // The order has to follow the PetType values 1 to 6, because entry type - 1 decides whether
    // the gem of that type is drawn.
    const bool colours[] = {info.red, info.orange, info.yellow, info.green, info.blue, info.purple};
    int next = 0;
    for (int type = 1; type <= 6; ++type) {
        if (!colours[type - 1])
            continue;
        // The counter moves only for colours in use, so the gems fill the slots from the left
        // index without gaps: with just orange and blue, type 2 goes to gem0Slot and type 5 to
        // gem1Slot.
        engine::Node* gemSlot = slot(root, "gem" + std::to_string(next++) + "Slot", kOwner);
        if (gemSlot == nullptr)
            continue;
        if (engine::Sprite* gem = frameSprite(PetUtils::getPetTypeGemFrame(static_cast<PetType>(type)))) {
            gem->setName("gem");
            gem->setScale(0.7f);
            gemSlot->addChild(gem);
        }
    }
    // In the arena the name is built from the stage's index, which starts at 0: index 2 reads as
    // trial 3. The inner fill puts in the number and the outer one the level name, matching the
    // order in the format text.
    if (engine::Node* nameSlot = slot(root, "levelNameSlot", kOwner)) {
        const std::string name =
            isArena_ ? fill(fill(tr("Trial %d - %s"), zone_->getSelectedIdx() + 1), info.levelname)
            : info.levelname.empty() ? std::string()
                                     : tr(info.levelname);
        if (engine::Label* label = bmLabel("font_simplebrownmed.fnt", name)) {
            label->setName("text");
            label->setScale(0.9f);
            nameSlot->addChild(label, 5);
        }
    }
    struct Text {
        const char* slotName;
        const char* text;
        float scale;
    };
    for (const Text& text :
         {Text{"enemySlot", "Enemy:", 0.73f}, Text{"gemsInThisLevelSlot", "Gems in this level:", 0.7f}}) {
        engine::Node* textSlot = slot(root, text.slotName, kOwner);
        engine::Label* label =
            textSlot != nullptr ? bmLabel("font_simplebrownmed.fnt", tr(text.text)) : nullptr;
        if (label == nullptr)
            continue;
        label->setName("text");
        label->setScale(text.scale);
        textSlot->addChild(label);
    }
}

void SelectFriendPetUI::setUpScrollViewContent() {
    engine::log("SelectFriendPetUI::setUpScrollViewContent");
    const engine::Size win = winSize();
    const float rowHeight = SelectFriendPetItemUI::cellHeight();
    content_ = WrapRetained(engine::ui::Widget::create(), false);
    if (!content_)
        return;
    // Room for the rows plus two more, which hold the buttons below the last friend, and never
    // less than the visible height. With rows of 175 and a view of 300, two rows give 175 + 525 =
    // 700, and no rows at all still give 350.
    const float height = std::max(scrollView_->getContentSize().height,
                                  static_cast<float>(rows_ - 1) * rowHeight + 3 * rowHeight);
    content_->setName("friendsContent");
    content_->setAnchorPoint(engine::Vec2(0, 0));
    // The size must be set before the cells are placed, since getPetGridYPos counts down from the
    // content's height.
    content_->setContentSize(engine::Size(win.width, height));
    scrollView_->setInnerContainerSize(content_->getContentSize());
    scrollView_->addChild(content_.get());
    items_.clear();
    for (int i = 0; i < friendCount_; ++i) {
        std::shared_ptr<SelectFriendPetItemUI> item =
            SelectFriendPetItemUI::Create(friends_[static_cast<size_t>(i)]);
        // A cell that cannot be built leaves a gap, because the others are still placed by their
        // index in friends_.
        if (!item)
            continue;
        item->setPosition(getPetGridXPos(i), getPetGridYPos(i));
        content_->addChild(item.get());
        items_.push_back(item);
    }

    // The online controls are created hidden and wait for isNetworkAvailableSucceed. When this
    // block is skipped their pointers are not set here, which is why that method checks each one.
    if (engine::KeyValueStore::getInstance()->getBoolForKey(kFacebookConnectedKey, false)) {
        // The buttons go one button height below the last row. With no friends, max makes index 0
        // stand in, so they sit below an empty first row.
        const float lastY = getPetGridYPos(std::max(0, friendCount_ - 1));
        inviteButton_ = WrapRetained(
            ButtonQM::create("butt_fbinvite.png", "", "", engine::ui::Widget::TextureType::FRAME), false);
        if (inviteButton_) {
            inviteButton_->setName("inviteButton");
            inviteButton_->setPosition(win.width * 0.5f,
                                       lastY - inviteButton_->getContentSize().height - rowHeight * 0.5f);
            inviteButton_->setVisible(false);
            inviteButton_->addClickEventListener([this](engine::Ref*) { onInviteBtnClicked(); });
            labelUnder(inviteButton_.get(), "More friends more gifts!");
            content_->addChild(inviteButton_.get(), 6);
        }
        connectButton_ = WrapRetained(
            ButtonQM::create("butt_facebookconnect.png", "", "", engine::ui::Widget::TextureType::FRAME),
            false);
        if (connectButton_) {
            connectButton_->setName("connectButton");
            // The same height as the invite button; they do not collide because the network reply
            // shows one and hides the other.
            connectButton_->setPosition(win.width * 0.5f,
                                        lastY - connectButton_->getContentSize().height - rowHeight * 0.5f);
            connectButton_->setVisible(false);
            connectButton_->addClickEventListener([this](engine::Ref*) { onFacebookConnectBtnClicked(); });
            labelUnder(connectButton_.get(), "Connect to help each other!");
            content_->addChild(connectButton_.get(), 6);
        }
        offlineLabel_ =
            bmLabel("font_maintopheader.fnt", tr("Connect to the internet to play with friends!"));
        if (offlineLabel_ != nullptr) {
            offlineLabel_->setName("offlineLabel");
            offlineLabel_->setScale(0.7f);
            offlineLabel_->setPosition(win.width * 0.5f, win.height * 0.5f);
            offlineLabel_->setVisible(false);
            content_->addChild(offlineLabel_, 6);
        }
    }
    // The first friends are at the upper end of the content, so the list has to start there.
    scrollView_->jumpToTop();
}

// Centre of the cell's column, cut to a whole number. With cells 100 wide in rows of four, index 0
// is at 65, index 1 at 180 and index 3 at 410, whose right edge at 460 leaves the gap of 15 in a
// window 475 wide.
float SelectFriendPetUI::getPetGridXPos(int index) const {
    const float u = SelectFriendPetItemUI::cellWidth();
    return std::trunc(static_cast<float>(index % kCellsPerRow) * (u + 15) + (u * 0.5f + 15));
}

// Centre of the cell's row, counted down from the top of the content. With a height of 700 and
// rows of 175, index 4 in rows of four is in the second row: 700 - 87.5 - 175 = 437.5, cut to 437.
float SelectFriendPetUI::getPetGridYPos(int index) const {
    const float rowHeight = SelectFriendPetItemUI::cellHeight();
    const float height = content_ ? content_->getContentSize().height : 0;
    return std::trunc(height - rowHeight * 0.5f - static_cast<float>(index / kCellsPerRow) * rowHeight);
}

// Locks or unlocks the whole picker. While it is locked a single blocking layout lies over it;
// repeated calls with the same value neither stack a second one nor remove it twice.
void SelectFriendPetUI::setEnabled(bool enabled) {
    pickerEnabled_ = enabled;
    if (scrollView_)
        scrollView_->setEnabled(enabled);
    if (!enabled) {
        if (blockingLayout_ == nullptr) {
            blockingLayout_ = createBlockingLayout();
            if (blockingLayout_ != nullptr) {
                blockingLayout_->setName("blockingLayout");
                addChildUnder(this, blockingLayout_);
            }
        }
    } else if (blockingLayout_ != nullptr) {
        blockingLayout_->removeFromParentAndCleanup(true);
        // Must be cleared, or the next lock would take the removed layout for a live one and add
        // none.
        blockingLayout_ = nullptr;
    }
    if (startPanelSlot_)
        startPanelSlot_->setVisible(true);
}

void SelectFriendPetUI::onFriendChosen(SelectFriendPetItemUI* item) {
    // Holds the cell for the length of the call, whatever happens to the list meanwhile.
    engine::RefPtr<SelectFriendPetItemUI> keep(item);
    // Locked before the card is built, so a second cell cannot be tapped while it slides in. The
    // card's kEventClosed unlocks the picker again.
    setEnabled(false);
    const std::shared_ptr<FriendData> friendData = item->getFriendData();
    if (detail_)
        detail_->removeFromParentAndCleanup(true);
    detail_ = SelectFriendPetDetailUI::Create(friendData);
    if (!detail_) {
        engine::logLine("SelectFriendPetUI::onFriendChosen Error: no SelectFriendPetDetailUI");
        // Without a card no closing event will come, so the picker has to be unlocked here.
        // chosen_ keeps its earlier value.
        setEnabled(true);
        return;
    }
    const engine::Vec2 place = detail_->getPosition();
    // The card starts half a window below its place, 240 lower in a window 480 high, and slides up
    // in 0.2 seconds with a slight overshoot. Its place is read before the move so that it ends
    // exactly there.
    detail_->setPosition(place.x, place.y - 0.5f * winSize().height);
    addChild(detail_.get(), kDetailZ);
    detail_->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, place)));

    if (friendPetArrowSlot_)
        friendPetArrowSlot_->setVisible(true);
    if (startPanelSlot_)
        startPanelSlot_->setVisible(true);
    const std::shared_ptr<PetMember> pet = friendData->getLeaderPet();
    // Only an empty slot gets a picture, so two friends' pets do not lie on top of each other.
    if (friendPetSlot_ && friendPetSlot_->getChildrenCount() == 0 && pet->isValid()) {
        friendPet_ = WrapRetained(petPicture(pet->getPetID()), false);
        if (friendPet_) {
            friendPet_->setName("friendPet");
            friendPet_->setScale(0.1f);
            friendPet_->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.4f, 1)));
            friendPetSlot_->addChild(friendPet_.get(), 1);
        }
    }
    chosen_ = friendData;
}

void SelectFriendPetUI::onFriendReleased() {
    if (friendPetArrowSlot_)
        friendPetArrowSlot_->setVisible(false);
    if (friendPet_) {
        // friendPet_ is emptied at once, while the picture shrinks on its own. A release that
        // comes again in the meantime finds nothing to animate.
        std::shared_ptr<engine::Sprite> picture = std::move(friendPet_);
        // The growing action may still be running if the card is closed quickly; both would set
        // the scale at the same time.
        picture->stopAllActions();
        picture->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::ScaleTo::create(0.4f, 0.1f)), engine::RemoveSelf::create()));
    }
    if (startPanelSlot_)
        startPanelSlot_->setVisible(false);
    // From here on, Start counts as a start without a friend.
    chosen_.reset();
}

// Saves before the delegate is called, as the owner may go on to the stage from there. Without a
// chosen friend an empty FriendData is saved, so the save takes place on every start. The picker
// stays locked afterwards, which prevents a second start.
void SelectFriendPetUI::onStartBtnClicked() {
    if (chosen_)
        chosen_->saveFriendPetLeaderJson();
    else
        FriendData().saveFriendPetLeaderJson();
    setEnabled(false);
    play("start.mp3");
    if (delegate_ != nullptr)
        delegate_->onSelectFriendPetUIStartBtnClicked();
}

void SelectFriendPetUI::onBackBtnClicked() {
    play("buttonback.mp3");
    setEnabled(false);
    if (delegate_ != nullptr) {
        delegate_->onSelectFriendPetUIBackBtnClicked();
        // Nothing may follow the delegate's call, since the owner may have removed the picker by
        // then. Only without a delegate does the picker remove itself.
        return;
    }
    removeFromParentAndCleanup(true);
}

void SelectFriendPetUI::onFacebookConnectBtnClicked() {
    // Stays locked after the call; the owner has to enable the picker when the connection attempt
    // is over.
    setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onSelectFriendPetUIFacebookConnectBtnClicked();
}

// Locks the picker until one of the three replies arrives; each of them unlocks it.
void SelectFriendPetUI::onInviteBtnClicked() {
    setEnabled(false);
    engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
    const std::string prefix = kInviteCallback;
    // The handlers are registered before the request goes out, so that no reply can come too
    // early. Their names are the callback prefix plus the outcome, and the prefix is also what
    // inviteFriend receives, so both must use the same constant.
    bridge->addReplyHandler(
        kSelectors, prefix + "DidComplete",
        [this](engine::Node* node, const engine::Value& value) { inviteFriendDidComplete(node, value); },
        this);
    bridge->addReplyHandler(
        kSelectors, prefix + "DidCancel",
        [this](engine::Node* node, const engine::Value& value) { inviteFriendDidCancel(node, value); }, this);
    bridge->addReplyHandler(
        kSelectors, prefix + "DidFail",
        [this](engine::Node* node, const engine::Value& value) { inviteFriendDidFail(node, value); }, this);
    FacebookHelper::inviteFriend(kInviteCallback);
}

void SelectFriendPetUI::inviteFriendDidComplete(engine::Node*, const engine::Value& value) {
    engine::logLine("SelectFriendPetUI::inviteFriendDidComplete in");
    // The invited ids are personal data: only their number is logged.
    const size_t invited = engine::lookup(value.asValueMap(), "RequestList").asValueVector().size();
    engine::log("SelectFriendPetUI::inviteFriendDidComplete %zu friends invited", invited);
    setEnabled(true);
}

void SelectFriendPetUI::inviteFriendDidCancel(engine::Node*, const engine::Value&) {
    engine::logLine("SelectFriendPetUI::inviteFriendDidCancel in");
    setEnabled(true);
}

void SelectFriendPetUI::inviteFriendDidFail(engine::Node*, const engine::Value&) {
    engine::logLine("SelectFriendPetUI::inviteFriendDidFail in");
    setEnabled(true);
}

// Turns the network reply into what the list shows below the friends: the offline label, the
// invite button or the connect button.
void SelectFriendPetUI::isNetworkAvailableSucceed(engine::Node*, const engine::Value& value) {
    engine::logLine("SelectFriendPetUI::isNetworkAvailableSucceed in");
    const engine::Value& reachable = engine::lookup(value.asValueMap(), "REACHABLE");
    // Only the first usable reply counts. One without REACHABLE is dropped without setting the
    // flag, so a later complete reply is still accepted; setUp resets the flag.
    if (reachabilityHandled_ || reachable.isNull())
        return;
    reachabilityHandled_ = true;
    const std::string answer = reachable.asString();
    engine::log("SelectFriendPetUI::isNetworkAvailableSucceed reachable: %s", answer.c_str());
    // The text must match exactly; any other answer is treated as being offline, and both buttons
    // stay hidden.
    if (answer != "YES") {
        if (offlineLabel_ != nullptr)
            offlineLabel_->setVisible(true);
        return;
    }
    // Read again at this moment, because the connection state may have changed since the cells
    // were built.
    const bool connected = engine::KeyValueStore::getInstance()->getBoolForKey(kFacebookConnectedKey, false);
    if (inviteButton_)
        inviteButton_->setVisible(connected);
    if (connectButton_)
        connectButton_->setVisible(!connected);
}

// The invite handlers capture this picker, so the whole group is removed as it leaves the screen;
// a late reply would otherwise call into an object that may be gone.
void SelectFriendPetUI::onExitTransitionDidStart() {
    engine::Node::onExitTransitionDidStart();
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}
