// Evolution: the materials found in the box, the bean price, the evolved pet with a fresh trait and
// its leadership, the card replaying it, and the grid showing the evolved pet afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PetCardFixture.h"
#include "data/PetTrait.h"
#include "engine/scene/MenuItem.h"
#include "engine/skeleton/SkeletonNode.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxHeaderItem.h"
#include "petbox/PetBoxScreen.h"
#include "petbox/PetBoxScreenItem.h"
#include "petbox/PetEvolveUI.h"
#include "testing/CrashPoints.h"
#include "ui/ButtonQM.h"
#include "utils/PetUtils.h"

namespace {

constexpr float kPanelIn = 0.4f;
// Seconds that cover the card's whole replay: after this wait the stage-up has ended and the
// card's menu works again.
constexpr float kEvolution = 3.0f;

// Goes from a card to its evolve panel, either on the fixture's own card or on one that a whole
// pet box screen opened. Pets and beans change inside the tap on the stage-up button and can be
// checked without a wait; the waits after it let the card, the header and their labels catch up.
class EvolveTest : public PetCardFixture {
protected:
    // An unfilled place gives -1, which keeps the list in step with NeedPets: needs {909, 909}
    // with one 909 at index 2 read {2, -1}.
    static std::vector<int> materialIndexes(const PetEvolveUI* panel) {
        std::vector<int> out;
        for (const PetMember& pet : panel->getMaterials())
            out.push_back(pet.isValid() ? pet.getPetBoxIndex() : -1);
        return out;
    }
    PetEvolveUI* openPanel(const PetMember& pet, PetDetail::Mode mode) {
        PetDetail* card = openCard(pet, mode);
        if (card == nullptr)
            return nullptr;
        tapNode(cardNode("stageUpButton"));
        runFor(kPanelIn);
        return card->getEvolvePanel();
    }
    // Taps the button that opens a pet's card on the screen, then the card's stage-up button.
    PetEvolveUI* openPanelOn(PetBoxScreen* screen, const engine::Node* opener) {
        tapNode(opener);
        runFor(0.3f);
        PetDetail* card = screen->getPetDetail();
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and null is returned for the caller to assert.
        EXPECT_NE(card, nullptr);
        if (card == nullptr)
            return nullptr;
        tapNode(seekNodeByName(card->getRoot(), "stageUpButton"));
        runFor(kPanelIn);
        return card->getEvolvePanel();
    }
    static void setBeans(unsigned beans) {
        // Emptying first makes the result exact whatever the player had. The amount goes in as 16
        // bits, so values above 65535 would wrap.
        player()->deductBeans(player()->getNumOfBeans());
        player()->addBeans(static_cast<uint16_t>(beans));
    }
};

}  // namespace

TEST_F(EvolveTest, MaterialsComeFromOtherBoxPetsOneEach) {
    // Box: 0 the pet to evolve, then its kind twice and a green one.
    for (int id : {900, 900, 909, 900})
        box()->addPetToPetBoxById(id);
    const std::vector<PetMember> pets = box()->getPetArr();
    const struct {
        std::vector<uint16_t> need;
        std::vector<int> found;
        bool fulfilled;
    } cases[] = {
        {{900, 900}, {1, 3}, true},  // two places of one kind take two pets
        {{900, 909}, {1, 2}, true},
        {{909, 909}, {2, -1}, false},  // one pet never fills two places
        {{}, {}, false},               // nothing needed: never fulfilled
        {{900, 0}, {1, -1}, true},     // an empty place needs nothing
    };
    for (const auto& c : cases) {
        auto pet = std::make_shared<PetMember>(pets[0]);
        pet->master.NeedPets = c.need;
        std::shared_ptr<PetEvolveUI> panel = PetEvolveUI::Create(pet);
        ASSERT_TRUE(panel);
        EXPECT_EQ(materialIndexes(panel.get()), c.found);
        EXPECT_EQ(panel->isFulfillNeedPet(), c.fulfilled);
        EXPECT_EQ(panel->getStageUpButton()->isEnabled(), c.fulfilled);
    }
    // The pet itself is no material even when it matches.
    box()->clearPetArr();
    // The only 900 in the box is the pet itself, so its need of one 900 stays unfilled.
    box()->addPetToPetBoxById(900);
    auto alone = std::make_shared<PetMember>(box()->getPetArr()[0]);
    alone->master.NeedPets = {900};
    std::shared_ptr<PetEvolveUI> panel = PetEvolveUI::Create(alone);
    EXPECT_FALSE(panel->isFulfillNeedPet());
    EXPECT_EQ(labelText(seekNodeByName(panel->getRoot(), "warningLabelSlot")),
              "You don't have all the materials.");
}

TEST_F(EvolveTest, ATeamLeaderEvolvesWithAFreshTraitAndStaysTheLeader) {
    putInTeam({900});
    PetMember leader = box()->getTeamMember(0);
    leader.TraitID = 10;  // a trait no 901 is ever given
    // The trait goes into the team before the leader is made, so both copies start with TraitID
    // 10.
    box()->updatePetData(leader);
    PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(leader), true);
    // The 909 takes index 0 and is no material, so the panel has to find the 1147 at index 1.
    box()->addPetToPetBoxById(909);
    box()->addPetToPetBoxById(1147);  // the material of 900
    setBeans(100);

    PetEvolveUI* panel = openPanel(box()->getTeamMember(0), PetDetail::ModePetTeam);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPrice(), 10u);
    EXPECT_EQ(labelText(seekNodeByName(panel->getRoot(), "shopPriceLabelSlot")), "10");
    EXPECT_EQ(materialIndexes(panel), std::vector<int>{1});
    EventLog events({PetEvolveUI::kStageUpPressedEvent, PetEvolveUI::kEvolvedPetEvent,
                     PetDetail::kStageUpEndedEvent, PetDetail::kModifiedPetEvent});
    // One tap pays 10 of 100 beans, uses the material and replaces both the pet and the leader,
    // all before the next frame.
    tapNode(panel->getStageUpButton());
    EXPECT_EQ(player()->getNumOfBeans(), 90u);
    const PetMember evolved = box()->getTeamMember(0);
    EXPECT_EQ(evolved.getPetID(), 901);
    EXPECT_NE(evolved.TraitID, 10);
    EXPECT_NE(PetTrait::Instance()->getPetTraitMemberPtrById(evolved.TraitID), nullptr);
    EXPECT_EQ(evolved.CardLevel, leader.CardLevel);
    EXPECT_EQ(boxIds(), std::vector<int>{909}) << "the material is used up";
    EXPECT_EQ(PetLeader::Instance()->GetLeader()->getPetID(), 901);
    EXPECT_TRUE(PetLeader::Instance()->IsLeader(evolved));

    runFor(0.4f);
    EXPECT_EQ(events.count(PetEvolveUI::kEvolvedPetEvent), 1u);
    EXPECT_EQ(card_->getEvolvePanel(), nullptr);
    EXPECT_EQ(card_->getPetMember().getPetID(), 901);
    EXPECT_FALSE(card_->isMenuEnabled());
    runFor(kEvolution);
    EXPECT_EQ(events.count(PetDetail::kStageUpEndedEvent), 1u);
    EXPECT_TRUE(card_->isMenuEnabled());
    EXPECT_NE(card_->getSkeleton()->getJsonFile().find("901.json"), std::string::npos);
    EXPECT_EQ(labelText(cardNode("BlastAreaLabelSlot")), "Stage 2");
    EXPECT_TRUE(shown("stageUpButton")) << "901 has a stage after it";

    box()->loadPetTeam();
    EXPECT_EQ(teamId(PetTypeRed), 901) << "saved";
    player()->loadPlayerInfo();
    EXPECT_EQ(player()->getNumOfBeans(), 90u);
}

// Runs the same kill test on a team pet and on a box pet, whose entries are kept in two different
// files.
class EvolveKillTest : public EvolveTest, public ::testing::WithParamInterface<PetDetail::Mode> {};

TEST_P(EvolveKillTest, AKillDuringAnEvolutionNeverTakesTheBeansOrTheMaterialsWithoutTheEvolvedPet) {
    const bool team = GetParam() == PetDetail::ModePetTeam;
    if (team)
        putInTeam({900});
    else
        box()->addPetToPetBoxById(900);
    box()->addPetToPetBoxById(1147);  // the material of 900
    setBeans(100);
    // The starting state has to be on disk, as a kill can only be judged against what was saved
    // before it.
    box()->save();
    player()->savePlayerInfo();
    PetEvolveUI* panel = openPanel(team ? box()->getTeamMember(0) : box()->getPetArr()[0], GetParam());
    ASSERT_NE(panel, nullptr);
    // Counts pets of a kind in the box and team files together. It reads the files and not the
    // objects in memory, which a kill would lose.
    const auto saved = [](int id) {
        int n = 0;
        for (const char* file : {PetBox::kPetBoxFile, PetBox::kTeamFile}) {
            for (const PetMember& pet : PetUtils::getPetArrFromFile(file))
                n += pet.getPetID() == id;
        }
        return n;
    };
    bool evolved = false;  // at the last moment: after the whole evolution
    // The last callback judges the files as they stand after a kill at each number of writes. Only
    // the player is loaded again; saved reads the pet files by itself.
    engine::testing::forEachCrashPoint(
        writablePath(), [] { player()->loadPlayerInfo(); }, [&] { tapNode(panel->getStageUpButton()); },
        [&](int writes) {
            player()->loadPlayerInfo();
            // Overwritten at each point, so the value left over is that of the last one, where the
            // evolution must be complete. Without it a tap that did nothing would pass.
            evolved = saved(901) == 1 && player()->getNumOfBeans() == 90;
            // One direction only: less than 100 beans or no material left demands a saved 901. A
            // saved 901 with 100 beans still there is let through, as the player has lost nothing.
            if (player()->getNumOfBeans() < 100 || saved(1147) == 0) {
                EXPECT_EQ(saved(901), 1)
                    << "paid without the evolution, after a kill after " << writes << " writes";
            }
            // Exactly one of the two forms must exist, so the pet is neither lost nor there twice.
            EXPECT_EQ(saved(900) + saved(901), 1) << "after a kill after " << writes << " writes";
        });
    EXPECT_TRUE(evolved);
}

// The last argument names the cases; such names must be unique and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Pets, EvolveKillTest,
                         ::testing::Values(PetDetail::ModePetTeam, PetDetail::ModePetBox),
                         [](const ::testing::TestParamInfo<PetDetail::Mode>& info) {
                             return info.param == PetDetail::ModePetTeam ? "OfTheTeam" : "OfTheBox";
                         });

TEST_F(EvolveTest, TheBeansMustCoverThePrice) {
    // The price of 900 is 10, so 9 is one short and 10 is just enough and leaves 0.
    const struct {
        unsigned beans;
        bool evolves;
    } cases[] = {{9, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beans << " beans");
        box()->clearPetArr();
        box()->addPetToPetBoxById(900);
        box()->addPetToPetBoxById(1147);
        setBeans(c.beans);
        PetEvolveUI* opened = openPanel(box()->getPetArr()[0], PetDetail::ModePetBox);
        ASSERT_NE(opened, nullptr);
        const engine::RefPtr<PetEvolveUI> panel(opened);  // the card lets go of it after an evolution
        tapNode(panel->getStageUpButton());
        EXPECT_EQ(box()->getPetArr()[0].getPetID(), c.evolves ? 901 : 900);
        EXPECT_EQ(player()->getNumOfBeans(), c.evolves ? 0u : c.beans);
        EXPECT_EQ(panel->getNoBeansPopup() != nullptr, !c.evolves);
        if (!c.evolves) {
            EXPECT_EQ(boxIds(), (std::vector<int>{900, 1147}));
            EXPECT_EQ(labelText(panel->getNoBeansPopup()), "You don't have enough Zerivoze!");
        }
        runFor(kEvolution);
        card_->removeFromParent();
        // After an evolution the panel has already left its parent; after a refusal it is still
        // there and has to go before the next case.
        if (panel->getParent() != nullptr)
            panel->removeFromParent();
    }
}

TEST_F(EvolveTest, ALastStagePetCannotEvolve) {
    auto pet = std::make_shared<PetMember>(boxPet(902));
    std::shared_ptr<PetEvolveUI> panel = PetEvolveUI::Create(pet);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isFulfillNeedPet());
    EXPECT_FALSE(panel->getStageUpButton()->isEnabled());
    EXPECT_EQ(panel->getPrice(), 1125u);
}

TEST_F(EvolveTest, AKindWithItsMaterialsButNoNextStageIsRefusedBeforePayment) {
    box()->addPetToPetBoxById(900);
    box()->addPetToPetBoxById(1147);  // its material
    setBeans(100);
    for (uint16_t next : {0, 29999}) {  // none, and a kind the table lacks
        SCOPED_TRACE(next);
        PetMember pet = box()->getPetArr()[0];
        pet.master.NextLevelID = next;
        // The card offers no stage-up for such a kind; the panel, opened as the card would, refuses it.
        PetDetail* card = openCard(pet, PetDetail::ModePetBox);
        ASSERT_NE(card, nullptr);
        const std::shared_ptr<PetEvolveUI> panel = PetEvolveUI::Create(std::make_shared<PetMember>(pet));
        ASSERT_TRUE(panel);
        panel->setPetDetail(card);
        host.addNodeInFrontOfPetDetail(panel.get());
        runFor(kPanelIn);
        // The materials are all there, which shows that the next stage alone disables the button.
        EXPECT_TRUE(panel->isFulfillNeedPet());
        EXPECT_FALSE(panel->getStageUpButton()->isEnabled());
        EventLog events({PetEvolveUI::kEvolvedPetEvent});
        tapNode(panel->getStageUpButton());
        runFor(kPanelIn);
        EXPECT_EQ(player()->getNumOfBeans(), 100u);
        EXPECT_EQ(boxIds(), (std::vector<int>{900, 1147}));
        EXPECT_EQ(events.count(PetEvolveUI::kEvolvedPetEvent), 0u);
        card_->removeFromParent();
        if (panel->getParent() != nullptr)
            panel->removeFromParent();
    }
}

TEST_F(EvolveTest, TheStageUpButtonActsOnceWhereverTheLayoutPutsIt) {
    box()->addPetToPetBoxById(900);
    box()->addPetToPetBoxById(1147);
    // A spare 1147 shows how many were used up: one evolution leaves one.
    box()->addPetToPetBoxById(1147);
    setBeans(100);
    PetEvolveUI* panel = openPanel(box()->getPetArr()[0], PetDetail::ModePetBox);
    ASSERT_NE(panel, nullptr);
    // Out of "stageUpButtonLock": only the button itself can refuse a second tap.
    const engine::RefPtr<ButtonQM> button(panel->getStageUpButton());
    // Taken before the button leaves its parent, since its world position depends on it; the
    // reference above keeps the button alive in between.
    const engine::Vec2 at = button->convertToWorldSpaceAR(engine::Vec2::ZERO);
    button->removeFromParentAndCleanup(false);
    panel->addChild(button.get(), 500);
    button->setPosition(panel->convertToNodeSpace(at));
    tapNode(button.get());
    // The second tap comes before a frame has run and the third after 0.1 s; neither may pay
    // again.
    tapNode(button.get());
    runFor(0.1f);
    tapNode(button.get());
    EXPECT_EQ(player()->getNumOfBeans(), 90u);
    EXPECT_EQ(boxIds(), (std::vector<int>{901, 1147}));
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(EvolveTest, AfterEvolvingABoxPetTheGridShowsTheEvolvedPet) {
    box()->addPetToPetBoxById(900);
    box()->addPetToPetBoxById(1147);
    PetBoxScreen* screen = PetBoxScreen::create();
    scene->addChild(screen);
    runFor(0.05f);
    PetEvolveUI* panel = openPanelOn(screen, screen->getPetItems()[0]->getButton());
    ASSERT_NE(panel, nullptr);
    PetDetail* card = screen->getPetDetail();
    EXPECT_EQ(panel->getParent(), screen) << "in front of the card";
    // No beans are set in this test, so the player's starting amount has to cover the price of 10.
    tapNode(panel->getStageUpButton());
    runFor(0.4f + kEvolution);
    EXPECT_EQ(labelText(screen->getHeader()->getHeaderLabel()), "Emberhound");
    EXPECT_TRUE(card->isMenuEnabled());

    // Going back closes the card and leaves the grid with one item: the 1147 was used up and its
    // cell is gone too.
    touches.tap(screen->getHeader()->getBackBtn()->convertToWorldSpaceAR(engine::Vec2::ZERO));
    runFor(1.0f);
    EXPECT_EQ(screen->getPetDetail(), nullptr);
    ASSERT_EQ(screen->getPetItems().size(), 1u);
    EXPECT_EQ(screen->getPetItems()[0]->getShowingPet()->getPetID(), 901);
    EXPECT_TRUE(screen->getHeader()->isMenuEnabled());
}

TEST_F(EvolveTest, EvolvingATeamPetSwapsItsHeaderSlotAndGivesTheHeaderBack) {
    putInTeam({900});
    box()->addPetToPetBoxById(1147);
    PetBoxScreen* screen = PetBoxScreen::create();
    scene->addChild(screen);
    runFor(0.05f);
    PetBoxHeader* header = screen->getHeader();
    PetEvolveUI* panel = openPanelOn(screen, header->getItem(0)->getButton());
    ASSERT_NE(panel, nullptr);
    PetDetail* card = screen->getPetDetail();
    tapNode(panel->getStageUpButton());
    // The slot swap and the card's replay overlap: the header is locked at 0.4 s, the slot has
    // changed by 0.9 s, and the lock is gone after 3.9 s.
    runFor(0.4f);
    EXPECT_FALSE(header->isMenuEnabled()) << "locked while the slot and the card play";
    runFor(0.5f);
    EXPECT_EQ(header->getItem(0)->getShowingPet()->getPetID(), 901);
    runFor(kEvolution);
    EXPECT_EQ(labelText(header->getHeaderLabel()), "Emberhound");
    EXPECT_FLOAT_EQ(header->getItem(0)->getScale(), 1);
    EXPECT_TRUE(header->isMenuEnabled()) << "every lock was given back";
    EXPECT_TRUE(card->isMenuEnabled());
}

TEST_F(EvolveTest, MaterialsBeforeThePetAreReleasedAndTheEvolvedPetLandsOnItsRenumberedEntry) {
    // 901 needs a 900 and a 909; both lie before it, with a pet that is no material between them.
    for (int id : {900, 1147, 909, 901})
        box()->addPetToPetBoxById(id);
    setBeans(100);
    // Releasing index 0 moves the 909 from 2 to 1 and the pet from 3 to 2; releasing the 909 moves
    // the pet to 1. Writing the 902 to the old index 3 would be beyond the end of the box.
    PetEvolveUI* panel = openPanel(box()->getPetArr()[3], PetDetail::ModePetBox);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(materialIndexes(panel), (std::vector<int>{0, 2}));
    EXPECT_EQ(panel->getPrice(), 45u);
    tapNode(panel->getStageUpButton());
    // Both taps come before a frame has run, and the price of 45 is taken once: 100 - 45 = 55.
    tapNode(panel->getStageUpButton());
    EXPECT_EQ(boxIds(), (std::vector<int>{1147, 902}));
    EXPECT_EQ(player()->getNumOfBeans(), 55u) << "paid once";
    EXPECT_EQ(card_->getPetMember().getPetBoxIndex(), 1) << "the card still names its pet";

    box()->loadPetArr();
    EXPECT_EQ(boxIds(), (std::vector<int>{1147, 902})) << "saved";
}
