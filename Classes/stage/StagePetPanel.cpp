/*
 * Draws the stage's pet strip and animates its spirit bars. init loads the layout and the friend's
 * data, sets up the bars and then makes a button for each valid team pet and for the friend's
 * leader pet. Whether a friend pet is present decides the layout half shown, the number of bars
 * and the button spacing, so that data must be loaded before the rest is built. Later the owner
 * passes gem levels in, and a level that fills a bar is reported to the delegate.
 */
#include "stage/StagePetPanel.h"

#include <algorithm>
#include <vector>

#include "data/PetBox.h"
#include "engine/actions/ProgressTo.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "stage/StageKit.h"
#include "stage/StagePetPanelDelegate.h"
#include "stage/StagePetPanelPet.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "utils/GFAudio.h"

namespace {

constexpr const char* kLayout = "csb/StagePetPanelUI.csb";
constexpr size_t kTeamEntries = 6;
constexpr float kBarSeconds = 0.15f;

// The index matches bars_: PetType 1..6 at type - 1, with the friend bar last. The two placeholder
// lists below must keep the same order, because setupBars pairs them by index.
constexpr const char* kBarFrames[] = {"spiritbarfill_red.png",      "spiritbarfill_orange.png",
                                      "spiritbarfill_yellow.png",   "spiritbarfill_green.png",
                                      "spiritbarfill_blue.png",     "spiritbarfill_purple.png",
                                      "spiritbarfill_friendbar.png"};
constexpr const char* kTeamBars[] = {"teamPetRedSpiritBar",    "teamPetOrangeSpiritBar",
                                     "teamPetYellowSpiritBar", "teamPetGreenSpiritBar",
                                     "teamPetBlueSpiritBar",   "teamPetPurpleSpiritBar"};
constexpr const char* kFriendBars[] = {"teamFriendPetRedSpiritBar",    "teamFriendPetOrangeSpiritBar",
                                       "teamFriendPetYellowSpiritBar", "teamFriendPetGreenSpiritBar",
                                       "teamFriendPetBlueSpiritBar",   "teamFriendPetPurpleSpiritBar",
                                       "teamFriendPetFriendSpiritBar"};

void runProgress(engine::ProgressSprite* bar, float percent) {
    if (bar == nullptr)
        return;
    // The last level asked for is the one drawn.
    bar->stopAllActions();
    // The cap keeps surplus gems from asking for more than a full bar: 130 becomes 100.
    bar->runAction(engine::ProgressTo::create(kBarSeconds, std::min(percent, 100.0f)));
}

}  // namespace

StagePetPanel* StagePetPanel::create() {
    return engine::makeRef<StagePetPanel>();
}

bool StagePetPanel::init() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(getSpriteFrameFileName());
    if (!engine::Sprite::init())
        return false;
    setName("StagePetPanel");
    const engine::Size win = stagekit::winSize();
    setContentSize(win);
    frames->addSpriteFramesWithFile("gameui.plist");
    frames->addSpriteFramesWithFile("gems.plist");
    layout_ = CSB_GF::csbLoadFullScreen(kLayout);
    if (layout_ != nullptr) {
        // With the anchor at the bottom centre, a position of half the width puts the left edge at
        // 0: a layout 640 wide sits at x 320 and spans 0 to 640.
        layout_->setAnchorPoint(engine::Vec2(0.5f, 0));
        layout_->setPosition(layout_->getContentSize().width / 2, 0);
        addChild(layout_, 1);
        teamSlot_ = seekNodeByName(layout_, "teamPanelSlot");
        friendSlot_ = seekNodeByName(layout_, "teamFriendPanelSlot");
    } else {
        engine::log("StagePetPanel::init Error: no layout %s", kLayout);
    }

    // This must come before setupBars, initVars and drawPets, since all three ask hasFriendPet.
    friendData_.setUp();
    friendData_.loadFromFriendPetLeaderJson();
    // The flag is set on the stored pet, so the copies made later for the friend's button and for
    // the summon carry it too.
    if (hasFriendPet())
        friendData_.getLeaderPet()->isFriendPet = true;
    setupBars();

    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    addChild(menu_, 2);
    // The offset and spacing are set before drawPets asks for button positions.
    initVars();
    drawPets();
    engine::log("Pet Panel Size: %f, %f", static_cast<double>(getContentSize().width),
                static_cast<double>(getContentSize().height));
    GFAudio::preloadSound("summonready.mp3");
    setEnabled(false);
    return true;
}

bool StagePetPanel::hasFriendPet() const {
    return friendData_.getLeaderPet()->isValid();
}

void StagePetPanel::setupBars() {
    const bool withFriend = hasFriendPet();
    if (friendSlot_)
        friendSlot_->setVisible(withFriend);
    if (teamSlot_)
        teamSlot_->setVisible(!withFriend);
    // Without a friend pet the last entry of bars_ stays null, which getFriendSpiritBar returns
    // and runProgress accepts.
    const size_t count = withFriend ? kColours + 1 : kColours;
    for (size_t i = 0; i < count; ++i) {
        engine::Node* holder = seekNodeByName(layout_, withFriend ? kFriendBars[i] : kTeamBars[i]);
        engine::Node* parent = holder != nullptr ? holder->getParent() : nullptr;
        if (parent == nullptr)
            continue;
        // The layout's placeholder is hidden and lends the bar its anchor, position and drawing
        // order. The bar becomes its sibling, so the copied coordinates mean the same place.
        holder->setVisible(false);
        engine::ProgressSprite* bar = stagekit::leftBar(kBarFrames[i]);
        if (bar == nullptr)
            continue;
        bar->setName(std::string(kBarFrames[i]));
        bar->setAnchorPoint(holder->getAnchorPoint());
        bar->setPosition(holder->getPosition());
        parent->addChild(bar, holder->getLocalZOrder());
        bars_[i] = bar;
    }
}

// The empty override keeps the base class from reacting, so the screen can pass its enabled state
// on without changing the panel.
void StagePetPanel::setEnabled(bool) {}

std::string StagePetPanel::getSpriteFrameName() {
    return hasFriendPet() ? "petsittingpanel_long.png" : "petsittingpanel.png";
}

void StagePetPanel::initVars() {
    // The base class goes first; called after the friend values, it could overwrite them.
    PetPanel::initVars();
    if (hasFriendPet()) {
        xOffset_ = 33;
        spacing_ = 43;
    }
}

void StagePetPanel::drawPets() {
    engine::logLine("StagePetPanel::drawPets");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    // Positions follow the index in the team, so an invalid member leaves a gap and the pets after
    // it keep their places.
    const std::vector<PetMember> team = PetBox::getInstance()->getTeamArrForStage();
    for (size_t i = 0; i < team.size(); ++i) {
        const PetMember& member = team[i];
        if (!member.isValid())
            continue;
        // The cast holds because this class's createPetBtn makes StagePetPanelPet buttons; an
        // override must keep to that.
        auto* button = static_cast<StagePetPanelPet*>(createPetBtn(member));
        if (button == nullptr)
            continue;
        button->setupSpiritCost();
        engine::Vec2 position = getPetPosition(static_cast<unsigned short>(i), button);
        // Team buttons sit a fifth higher than the computed place: y 50 becomes 60. The friend's
        // button keeps the computed y.
        position.y *= 1.2f;
        button->setPosition(position);
        // The pet is captured by value, because the team vector is gone by the time the button is
        // pressed.
        button->setCallback([this, member](engine::Ref*) { onPetSelected(member); });
        menu_->addChild(button);
    }
    if (!hasFriendPet())
        return;
    const PetMember friendPet = *friendData_.getLeaderPet();
    if (PetPanelPet* button = createPetBtn(friendPet)) {
        button->setName("friendPet");
        // A team of four still puts the friend at index 6, so that button does not move with the
        // size of the team.
        const size_t slot = std::max(team.size(), kTeamEntries);
        button->setPosition(getPetPosition(static_cast<unsigned short>(slot), button));
        button->setCallback([this, friendPet](engine::Ref*) { onPetSelected(friendPet); });
        menu_->addChild(button);
    }
}

PetPanelPet* StagePetPanel::createPetBtn(const PetMember& member) {
    return StagePetPanelPet::create(member);
}

void StagePetPanel::onPetSelected(const PetMember& member) {
    engine::log("StagePetPanel::onPetSelected pet:%d", member.getPetID());
}

engine::ProgressSprite* StagePetPanel::getSpiritBar(int type) const {
    // Type 3, for example, reads bars_[2]. The range check keeps other types off the array and
    // away from the friend bar at its end.
    return type >= 1 && type <= kColours ? bars_[static_cast<size_t>(type - 1)] : nullptr;
}

void StagePetPanel::updateSpiritLevel(const PetMember& pet, unsigned short level) {
    if (!pet.isValid())
        return;
    // A cost of 0 counts as 1, which avoids a division by zero.
    const float cost = std::max<float>(1, pet.master.SpiritCost);
    // kGemsPerSpirit is a float, so the division keeps its fraction: 18 gems at cost 3 give 18 /
    // 12 / 3 * 100 = 50, and 36 fill the bar.
    const float percent = level / kGemsPerSpirit / cost * 100;
    // The delegate is asked before the bar moves, and again on a later call whose level still
    // fills the bar; the panel does not remember earlier requests.
    if (percent >= 100) {
        engine::logLine("StagePetPanel::updateSpiritLevel pet summon");
        if (delegate_ != nullptr)
            delegate_->onPetSummon(StagePetSummonInfo{pet}, 0);
    }
    runProgress(getSpiritBar(static_cast<int>(pet.getType())), percent);
}

void StagePetPanel::updateFriendSpiritLevel(unsigned short level) {
    if (!hasFriendPet())
        return;
    // 9 gems give 20 %, and 45 fill the bar.
    const float percent = level / kFriendGems * 100;
    if (percent >= 100) {
        engine::logLine("StagePetPanel::updateSpiritLevel friend pet summon");
        if (delegate_ != nullptr)
            delegate_->onPetSummon(StagePetSummonInfo{*friendData_.getLeaderPet()}, 0);
    }
    runProgress(getFriendSpiritBar(), percent);
}

engine::Vec2 StagePetPanel::getTopLeftPosition() {
    PetPanelPet* first = nullptr;
    for (engine::Node* child : menu_->getChildren()) {
        if ((first = dynamic_cast<PetPanelPet*>(child)) != nullptr)
            break;
    }
    const engine::Size size = first != nullptr ? first->getContentSize() : engine::Size();
    const float x = getPetPosition(0, first).x;
    // The y is a distance from the top: a window 960 high with a button 100 high gives 860.
    return engine::Vec2(x - size.width / 2, stagekit::winSize().height - size.height);
}
