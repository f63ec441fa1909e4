// The pet-team panel base: one button per occupied team slot, placed by slot, each reporting a copy
// of its pet; enabling through the menu; the debug switch that keeps pet buttons on.
#include <gtest/gtest.h>

#include <vector>

#include "Cheat.h"
#include "DialogFixture.h"
#include "data/PetBox.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "ui/PetPanel.h"
#include "ui/PetPanelPet.h"

namespace {

// Turns the selection hook into a list of pet IDs in the order of the presses, so a test can tell
// a missing report from a doubled one.
class TestPanel : public PetPanel {
public:
    static TestPanel* create() { return engine::makeRef<TestPanel>(); }
    void onPetSelected(const PetMember& member) override { selected.push_back(member.getPetID()); }
    std::vector<int> selected;
};

class PetPanelTest : public DialogFixture {
protected:
    static PetMember pet(uint16_t id) {
        PetMember member;
        member.master.ID = id;
        return member;
    }
    // Pets by slot; 0 leaves the slot empty.
    static void setTeam(const std::vector<uint16_t>& ids) {
        std::vector<PetMember> team;
        for (uint16_t id : ids)
            team.push_back(pet(id));
        PetBox::getInstance()->setTeamArr(team);
    }
    TestPanel* addPanel() {
        TestPanel* panel = TestPanel::create();
        // `ASSERT_NE` can't be used in a function that returns a value, so a failed creation is
        // reported here and null is passed on.
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) {
            panel->setPosition(160, 60);
            scene->addChild(panel);
        }
        return panel;
    }
    // Other items of the menu are skipped. The order is that of the menu's children, which the
    // tests expect to be slot order.
    static std::vector<PetPanelPet*> buttons(const PetPanel* panel) {
        std::vector<PetPanelPet*> out;
        for (engine::Node* child : panel->getMenu()->getChildren()) {
            if (auto* button = dynamic_cast<PetPanelPet*>(child))
                out.push_back(button);
        }
        return out;
    }
};

TEST_F(PetPanelTest, ButtonsStandAtTheirSlotsAndEmptySlotsLeaveGaps) {
    setTeam({0, 0, 0, 0, 872, 875});
    TestPanel* panel = addPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), engine::Size(320, 55)) << "the picture petsittingpanel.png";
    const std::vector<PetPanelPet*> shown = buttons(panel);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getPet().getPetID(), 872);
    EXPECT_EQ(shown[1]->getPet().getPetID(), 875);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Slot centres lie at 35 + 50 × index. The two pets are at indexes 4 and 5, hence 235 and
        // 285; closing up the gaps would put them at 35 and 85.
        EXPECT_FLOAT_EQ(shown[i]->getPositionX(), 235 + 50.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(shown[i]->getPositionY(), shown[i]->getContentSize().height / 1.8f);
    }
}

TEST_F(PetPanelTest, AFullTeamFillsTheSixSlotCentres) {
    setTeam({836, 872, 875, 878, 881, 884});
    TestPanel* panel = addPanel();
    std::vector<float> xs;
    for (const PetPanelPet* button : buttons(panel))
        xs.push_back(button->getPositionX());
    // Whole numbers of this size are exact in a float, so plain equality works here.
    EXPECT_EQ(xs, (std::vector<float>{35, 85, 135, 185, 235, 285}));
}

TEST_F(PetPanelTest, AnEmptyTeamShowsThePanelAlone) {
    setTeam({0, 0, 0, 0, 0, 0});
    TestPanel* panel = addPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(buttons(panel).empty());
}

TEST_F(PetPanelTest, APressReportsTheCopyTakenWhenTheButtonsWereDrawn) {
    setTeam({836, 0, 0, 0, 0, 0});
    TestPanel* panel = addPanel();
    setTeam({878, 0, 0, 0, 0, 0});  // the panel shows the team of its drawing
    ASSERT_EQ(buttons(panel).size(), 1u);
    tapNode(buttons(panel)[0]);
    EXPECT_EQ(panel->selected, std::vector<int>{836});

    // Disabling the panel reaches its menu, so the second tap must add nothing to the list.
    panel->setEnabled(false);
    tapNode(buttons(panel)[0]);
    EXPECT_EQ(panel->selected, std::vector<int>{836});
    EXPECT_FALSE(panel->getMenu()->isEnabled());
}

TEST_F(PetPanelTest, APetWithoutAPictureGetsNoButton) {
    // Creation fails with null for a pet that has no picture, so whoever builds buttons has to
    // check the result.
    EXPECT_EQ(PetPanelPet::create(pet(799)), nullptr);
    PetPanelPet* button = PetPanelPet::create(pet(836));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), engine::Size(46, 46));
}

#ifdef GF_DEBUG_TOOLS
TEST_F(PetPanelTest, TheDebugSwitchKeepsPetButtonsEnabled) {
    PetPanelPet* button = PetPanelPet::create(pet(836));
    ASSERT_NE(button, nullptr);
    button->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    // The switch acts on the next `setEnabled()` call: the button is disabled at this point, and
    // asking to disable it again turns it on.
    Cheat::Instance()->editSwitches().petButtonsAlwaysEnabled = 1;
    button->setEnabled(false);
    EXPECT_TRUE(button->isEnabled());
    // The switches belong to a singleton and would otherwise carry over into later tests.
    Cheat::Instance()->reset();
}
#endif

}  // namespace
