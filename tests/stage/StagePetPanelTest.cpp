// The stage pet panel: where the team and the borrowed friend pet sit, the spirit bars it puts in the
// layout's place, when a full bar summons, and the tutorial's reference frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StagePanelsFixture.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/ProgressSprite.h"
#include "social/FriendData.h"
#include "social/PlayerStatus.h"
#include "stage/StageKit.h"
#include "stage/StagePetPanel.h"
#include "stage/StagePetPanelDelegate.h"
#include "stage/StagePetPanelPet.h"
#include "ui/NodeUtils.h"

namespace {

// Answers a summon as the stage does: the colour's counter is reset and the panel told at once.
class SummonRecorder : public StagePetPanelDelegate {
public:
    // Runs inside the panel's own update call, so the zero level re-enters the panel before that
    // call returns. The panel has to cope with this: the tests expect the bar to stay drawn full
    // although its level is already back to 0. The pet is recorded first, so the list is right
    // whatever the nested call does.
    void onPetSummon(StagePetSummonInfo info, unsigned short) override {
        summoned.push_back(info.pet);
        if (panel == nullptr)
            return;
        // The friend has a bar of its own, so its reset must not go through the colour bars, where
        // it would empty a team colour instead.
        if (info.pet.isFriendPet)
            panel->updateFriendSpiritLevel(0);
        else
            panel->updateSpiritLevel(info.pet, 0);
    }
    // Not owned. addPanel() fills it before handing the recorder to the panel, so the first summon
    // is already answered; while it is null, summons are just recorded.
    StagePetPanel* panel = nullptr;
    std::vector<PetMember> summoned;
};

// StagePetPanel::create() takes no arguments: the team comes from PetBox and the friend from the
// saved file. Tests therefore call setStageTeam() and lendFriendPet() before addPanel().
class StagePetPanelTest : public StagePanelsFixture {
protected:
    // Id 0 gives a default PetMember, which stands for an empty slot, and skips the PetMaster
    // lookup.
    static PetMember pet(uint16_t id) {
        return id == 0 ? PetMember() : PetMaster::Instance()->getPetById(id);
    }
    // The stage team by slot; 0 leaves the slot empty.
    static void setStageTeam(const std::vector<uint16_t>& ids) {
        // A pet's position in the list is its slot, so empty slots are pushed too; leaving them
        // out would shift the later pets to the left.
        std::vector<PetMember> team;
        for (uint16_t id : ids)
            team.push_back(pet(id));
        PetBox::getInstance()->setTeamArrForStage(team);
    }
    // The file a friend-pet pick leaves for the next stage.
    static void lendFriendPet(uint16_t id) {
        // Builds the smallest lender the panel can use: a status with a user id and a team leader.
        // The ASSERT at the end leaves just this helper, so a failed save is reported and the
        // calling test goes on.
        FriendData lender;
        std::shared_ptr<PlayerStatus> status = PlayerStatus::Create();
        status->UserID = "u2";
        status->TeamLeader = PetLeader::Create();
        status->TeamLeader->SetLeader(pet(id), false);
        lender.setPlayerStatus(status);
        ASSERT_TRUE(lender.saveFriendPetLeaderJson());
    }
    StagePetPanel* addPanel() {
        StagePetPanel* panel = StagePetPanel::create();
        EXPECT_NE(panel, nullptr);
        if (panel == nullptr)
            return nullptr;
        recorder.panel = panel;
        panel->setDelegate(&recorder);
        const engine::Size win = stagekit::winSize();
        // Centred across the window and raised by half its own height, as at the bottom of the
        // stage.
        panel->setPosition(win.width / 2, panel->getContentSize().height / 2);
        scene->addChild(panel, 10);
        step();
        return panel;
    }
    // Keeps the menu's child order, which the tests rely on as seat order: team slots from left to
    // right, then the friend.
    static std::vector<StagePetPanelPet*> buttons(const StagePetPanel* panel) {
        std::vector<StagePetPanelPet*> out;
        for (engine::Node* child : panel->getMenu()->getChildren()) {
            if (auto* button = dynamic_cast<StagePetPanelPet*>(child))
                out.push_back(button);
        }
        return out;
    }
    // -1 lies outside the range of a bar, so a missing one fails the comparison with a readable
    // value instead of crashing.
    static float percentOf(const engine::ProgressSprite* bar) {
        return bar != nullptr ? bar->getPercentage() : -1;
    }

    SummonRecorder recorder;
};

TEST_F(StagePetPanelTest, TheTeamSitsBySlotWithItsSpiritCostsAndSixBars) {
    setStageTeam({872, 983, 0, 909, 912, 836});
    StagePetPanel* panel = addPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->hasFriendPet());
    EXPECT_EQ(panel->getSpriteFrameName(), "petsittingpanel.png");
    EXPECT_TRUE(seekNodeByName(panel->getLayout(), "teamPanelSlot")->isVisible());
    EXPECT_FALSE(seekNodeByName(panel->getLayout(), "teamFriendPanelSlot")->isVisible());

    struct Seat {
        uint16_t id;
        float x;
        const char* gem;
        const char* cost;
    };
    // Seats are 50 apart from x 35, counted by slot and not by pet: slot index 3 gives 35 + 3 × 50
    // = 185. The empty slot at 135 has no row here.
    const std::vector<Seat> seats = {{872, 35, "firegem.png", "3"},
                                     {983, 85, "earthgem.png", "1"},
                                     {909, 185, "grassgem.png", "1"},
                                     {912, 235, "watergem.png", "1"},
                                     {836, 285, "magicgem.png", "2"}};
    const std::vector<StagePetPanelPet*> shown = buttons(panel);
    ASSERT_EQ(shown.size(), seats.size()) << "the empty third slot leaves a gap";
    for (size_t i = 0; i < seats.size(); ++i) {
        SCOPED_TRACE(seats[i].id);
        const StagePetPanelPet* button = shown[i];
        EXPECT_EQ(button->getPet().getPetID(), seats[i].id);
        EXPECT_FLOAT_EQ(button->getPositionX(), seats[i].x);
        // Team buttons stand 1.2 times as high as the friend's button in the next test. A button
        // 54 high would be at 54 / 1.8 × 1.2 = 36.
        EXPECT_FLOAT_EQ(button->getPositionY(), button->getContentSize().height / 1.8f * 1.2f);
        EXPECT_EQ(stagekit::frameNameOf(button->getChildByName("spiritCostGem")), seats[i].gem);
        EXPECT_EQ(textsIn(button), std::vector<std::string>{seats[i].cost});
        ASSERT_NE(button->getGlow(), nullptr) << "summonme.plist";
        EXPECT_FALSE(button->getGlow()->isVisible());
    }

    // Each colour's bar stands where its placeholder was, and the placeholder is hidden.
    const char* holders[] = {"teamPetRedSpiritBar",   "teamPetOrangeSpiritBar", "teamPetYellowSpiritBar",
                             "teamPetGreenSpiritBar", "teamPetBlueSpiritBar",   "teamPetPurpleSpiritBar"};
    // Colour types count from 1 and the array from 0, hence type - 1. Bars exist for all six
    // colours, whatever pets are in the team.
    for (int type = 1; type <= 6; ++type) {
        const engine::Node* holder = seekNodeByName(panel->getLayout(), holders[type - 1]);
        const engine::ProgressSprite* bar = panel->getSpiritBar(type);
        ASSERT_NE(bar, nullptr) << type;
        EXPECT_FALSE(holder->isVisible());
        EXPECT_EQ(bar->getParent(), holder->getParent());
        EXPECT_EQ(bar->getPosition(), holder->getPosition());
        EXPECT_EQ(bar->getPercentage(), 0);
    }
    EXPECT_EQ(panel->getFriendSpiritBar(), nullptr);

    // An empty slot's pet never moves a bar, and no friend pet means no friend bar to fill.
    panel->updateSpiritLevel(PetMember(), 200);
    // 45 is the very level that fills a friend bar when there is one, so the missing summon shows
    // that the call is ignored, not that the level was too low.
    panel->updateFriendSpiritLevel(45);
    runFor(0.2f);
    EXPECT_TRUE(recorder.summoned.empty());
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(panel->getSpiritBar(type)->getPercentage(), 0) << type;

    // The tutorial frames the panel from the first slot's button, counted from the window's top.
    const engine::Size size = shown[0]->getContentSize();
    // For a button 50 wide and 54 high this is (35 - 25, 480 - 54) = (10, 426).
    EXPECT_EQ(panel->getTopLeftPosition(), engine::Vec2(35 - size.width / 2, 480 - size.height));
}

TEST_F(StagePetPanelTest, ABorrowedFriendPetSitsLastAndTheTeamMovesCloser) {
    // Has to come before the panel is created: the saved lender is what switches it to the long
    // layout with seven seats.
    lendFriendPet(901);
    setStageTeam({872, 983, 935, 909, 912, 836});
    StagePetPanel* panel = addPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->hasFriendPet());
    EXPECT_EQ(panel->getSpriteFrameName(), "petsittingpanel_long.png");
    EXPECT_FALSE(seekNodeByName(panel->getLayout(), "teamPanelSlot")->isVisible());
    EXPECT_TRUE(seekNodeByName(panel->getLayout(), "teamFriendPanelSlot")->isVisible());

    const std::vector<StagePetPanelPet*> shown = buttons(panel);
    ASSERT_EQ(shown.size(), 7u);
    // The spacing shrinks from 50 to 43, so the sixth pet sits at 33 + 5 × 43 = 248 and the friend
    // at 291, one more step along.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(shown[i]->getPositionX(), 33 + 43.0f * static_cast<float>(i)) << i;
    const StagePetPanelPet* friendButton = shown[6];
    EXPECT_EQ(friendButton->getPet().getPetID(), 901);
    EXPECT_TRUE(friendButton->getPet().isFriendPet);
    EXPECT_FLOAT_EQ(friendButton->getPositionX(), 291);
    EXPECT_FLOAT_EQ(friendButton->getPositionY(), friendButton->getContentSize().height / 1.8f);
    EXPECT_EQ(friendButton->getChildByName("spiritCostGem"), nullptr) << "no cost badge for the friend";
    EXPECT_TRUE(panel->getFriendData().getLeaderPet()->isFriendPet) << "the board reads the flag";
    EXPECT_EQ(panel->getFriendData().getPlayerStatus()->UserID, "u2");

    for (int type = 1; type <= 6; ++type)
        EXPECT_NE(panel->getSpiritBar(type), nullptr) << type;
    ASSERT_NE(panel->getFriendSpiritBar(), nullptr);
    EXPECT_EQ(panel->getFriendSpiritBar()->getParent(),
              seekNodeByName(panel->getLayout(), "teamFriendPanelSlot"));

    // 45 gems fill the friend bar and summon the friend's leader with its flag.
    panel->updateFriendSpiritLevel(44);
    runFor(0.2f);
    EXPECT_TRUE(recorder.summoned.empty());
    EXPECT_NEAR(percentOf(panel->getFriendSpiritBar()), 44 / 45.0f * 100, 0.01f);
    panel->updateFriendSpiritLevel(45);
    runFor(0.2f);
    ASSERT_EQ(recorder.summoned.size(), 1u);
    EXPECT_EQ(recorder.summoned[0].getPetID(), 901);
    EXPECT_TRUE(recorder.summoned[0].isFriendPet);
    // The recorder has already set the level back to 0 during the summon, yet the player still
    // sees a full bar.
    EXPECT_FLOAT_EQ(percentOf(panel->getFriendSpiritBar()), 100);
}

TEST_F(StagePetPanelTest, AColourSummonsOnceItsBarIsFullAndStaysDrawnFull) {
    setStageTeam({872, 983, 935, 909, 912, 836});
    StagePetPanel* panel = addPanel();
    ASSERT_NE(panel, nullptr);
    const PetMember drake = pet(872);  // spirit cost 3: 36 gems

    struct Step {
        unsigned short level;
        float percent;
        size_t summons;
    };
    // Each point of spirit cost takes 12 gems, so level 12 is a third of 36 and 35 stops at 97.2%.
    // Level 36 summons and is reset at once by the recorder. Level 1 then draws 2.8%, proving that
    // a full bar is released by the next gem. The summons column is a running total, not a count
    // per step.
    const Step steps[] = {{12, 100 / 3.0f, 0}, {35, 3500 / 36.0f, 0}, {36, 100, 1}, {1, 100 / 36.0f, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        panel->updateSpiritLevel(drake, s.level);
        // Gives the bar time to reach its new length before it is read.
        runFor(0.2f);
        EXPECT_NEAR(percentOf(panel->getSpiritBar(1)), s.percent, 0.01f);
        EXPECT_EQ(recorder.summoned.size(), s.summons);
    }
    EXPECT_EQ(recorder.summoned[0].getPetID(), 872);
    EXPECT_FALSE(recorder.summoned[0].isFriendPet);
    EXPECT_EQ(percentOf(panel->getSpiritBar(2)), 0) << "other colours untouched";

    // Without a delegate a full bar is only drawn.
    panel->setDelegate(nullptr);
    // Cost 2 means 24 gems, so 30 overshoots the limit and the bar is still expected at exactly
    // 100, not 125. The summon count stays at the one from the steps above.
    panel->updateSpiritLevel(pet(836), 30);
    runFor(0.2f);
    EXPECT_FLOAT_EQ(percentOf(panel->getSpiritBar(6)), 100);
    EXPECT_EQ(recorder.summoned.size(), 1u);
}

}  // namespace
