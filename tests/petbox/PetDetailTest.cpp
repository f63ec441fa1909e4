// The pet card: what it shows of a pet, the buttons of each mode, the release confirmation, touches
// and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PetCardFixture.h"
#include "data/PetCardLevel.h"
#include "data/PetTrait.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

namespace {

// Drives a real card on the test scene and checks what it shows, what it asks of its host and
// when. Each test takes a pet copy from the box, opens it with openCard, taps nodes found by name
// and advances time with runFor. Results come back three ways: the host's ordered call list, an
// EventLog of posted events, and the visibility or text of the card's nodes. Opening already
// records "opened", so that entry heads each call list until a test clears it. The box and the
// leader are reached through shared accessors, so tests set them up before opening the card that
// depends on them.
class PetDetailTest : public PetCardFixture {};

}  // namespace

TEST_F(PetDetailTest, TheCardShowsCardLevelProgressStatsAndTrait) {
    PetMember pet = boxPet(900);
    pet.CardCurrent = 15;  // of 60 at card level 1
    pet.TraitID = 3;
    PetDetail* card = openCard(pet, PetDetail::ModePetBox);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(host.calls, std::vector<std::string>{"opened"});
    EXPECT_TRUE(card->isMenuEnabled());
    EXPECT_EQ(card->getCardLevelLabel()->getString(), "Lv 1");
    EXPECT_EQ(card->getCardLevelLabel()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(labelText(cardNode("LevelLabelSlot")->getChildByName("elementLabel")), "FIRE");
    EXPECT_EQ(card->getCaptionLabel()->getString(), "Gems to Next Level");
    // The label counts what is still missing, 60 - 15 = 45, while the bar shows the share already
    // collected, 15 / 60 = 25 percent.
    EXPECT_EQ(card->getAmountLabel()->getString(), "45");
    EXPECT_FLOAT_EQ(card->getPercentageBar()->getPercent(), 25);
    const float stats[] = {pet.getHpAtCurrentCardLevel(), pet.getAttackAtCurrentCardLevel(),
                           pet.getDefAtCurrentCardLevel(), pet.getMoveAtCurrentCardLevel()};
    // Fatal on a wrong size, because the loop below indexes four labels. Their order has to match
    // the stats array: hp, attack, defence, move.
    ASSERT_EQ(card->getValueLabels().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(card->getValueLabels()[i]->getString(),
                  std::to_string(static_cast<int>(std::floor(stats[i]))));
    EXPECT_EQ(card->getTraitLabel()->getString(), "Stone Skin");
    EXPECT_EQ(card->getTraitLabel()->getColor(), getTraitNameColor(3));
    EXPECT_EQ(cardNode("TraitIconSlot")->getChildrenCount(), 1u);
    EXPECT_EQ(labelText(cardNode("BlastAreaLabelSlot")), "Stage 1");
    EXPECT_EQ(cardNode("PetPixel")->getChildrenCount(), 4u) << "the plus of the kind's blast";
    EXPECT_TRUE(shown("boostUpButton"));
    EXPECT_TRUE(shown("stageUpButton"));
    EXPECT_EQ(cardNode("stageUpShadowSlot")->getChildrenCount(), 1u) << "the next stage's silhouette";
    ASSERT_NE(card->getSkeleton(), nullptr);
    EXPECT_EQ(card->getSkeleton()->getCurrentAnimationName(), "idle");
}

TEST_F(PetDetailTest, TheLastCardLevelAndTheLastStageTakeTheirButtonsAway) {
    PetMember top = boxPet(902);
    top.CardLevel = 3;
    // With nothing collected, an ordinary ratio would leave the bar at 0 percent. The expected 100
    // and the empty amount show that the last card level is handled as its own case.
    top.CardCurrent = 0;
    // Trait id 0 means no trait: the name turns into dashes, and the icon and description slots
    // stay empty instead of keeping a placeholder.
    top.TraitID = 0;
    PetDetail* card = openCard(top, PetDetail::ModePetBox);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getCaptionLabel()->getString(), "Max Level");
    EXPECT_FLOAT_EQ(card->getPercentageBar()->getPercent(), 100);
    EXPECT_EQ(card->getAmountLabel()->getString(), "");
    EXPECT_FALSE(shown("boostUpButton"));
    EXPECT_FALSE(shown("stageUpButton"));
    EXPECT_EQ(cardNode("stageUpShadowSlot")->getChildrenCount(), 0u);
    EXPECT_EQ(card->getTraitLabel()->getString(), "------");
    EXPECT_EQ(cardNode("TraitIconSlot")->getChildrenCount(), 0u);
    EXPECT_EQ(cardNode("TraitDescLabelSlot")->getChildrenCount(), 0u);
}

// Below the last stage, a kind whose next stage the table lacks has nothing to evolve into either.
TEST_F(PetDetailTest, AKindWithoutANextStageHasNoStageUpButton) {
    // Id 0 and an id absent from the table must end the same way, so comparing the next id with
    // zero is not enough; it has to be looked up.
    for (uint16_t next : {0, 29999}) {
        SCOPED_TRACE(next);
        PetMember pet = boxPet(900);
        pet.master.NextLevelID = next;
        PetDetail* card = openCard(pet, PetDetail::ModePetBox);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(shown("boostUpButton"));
        EXPECT_FALSE(shown("stageUpButton"));
        EXPECT_EQ(cardNode("stageUpShadowSlot")->getChildrenCount(), 0u);
        // openCard adds a new card without detaching the previous one, so the finished card is
        // taken out here to keep a single card on the scene in each pass.
        card_->removeFromParent();
    }
}

TEST_F(PetDetailTest, EachModeShowsItsOwnButtons) {
    putInTeam({900});
    // The case table below stores pointers to these two local copies, so they have to outlive the
    // loop.
    const PetMember teamPet = box()->getTeamMember(0);
    const PetMember inBox = boxPet(909);
    const struct {
        const PetMember* pet;
        PetDetail::Mode mode;
        bool leader;
        std::vector<const char*> visible;
    } cases[] = {
        {&inBox, PetDetail::ModePetBox, false, {"AddToTeamButton", "ReleaseButton"}},
        {&teamPet, PetDetail::ModePetTeam, false, {"RemoveFromTeamButton", "EnableLeaderButton"}},
        {&teamPet, PetDetail::ModePetTeam, true, {"RemoveFromTeamButton", "DisableLeaderButton"}},
    };
    const std::vector<const char*> all{"AddToTeamButton", "ReleaseButton", "RemoveFromTeamButton",
                                       "EnableLeaderButton", "DisableLeaderButton"};
    for (const auto& c : cases) {
        // Set on each pass, before the card opens, so no case inherits the leader of the one
        // before. A default PetMember stands for having no leader.
        PetLeader::Instance()->SetLeader(
            c.leader ? std::make_shared<PetMember>(teamPet) : std::make_shared<PetMember>(), false);
        PetDetail* card = openCard(*c.pet, c.mode);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->isLeader(), c.leader);
        // Goes through all five names, not just the expected ones, so a button that belongs to
        // another mode fails the case too.
        for (const char* name : all) {
            // Compares as std::string because == on two const char pointers would compare
            // addresses, not text.
            const bool expected = std::any_of(c.visible.begin(), c.visible.end(),
                                              [name](const char* v) { return std::string(v) == name; });
            EXPECT_EQ(shown(name), expected) << name << " in mode " << c.mode;
        }
        card_->removeFromParent();
    }
}

TEST_F(PetDetailTest, BackOnTheReleaseOverlayKeepsThePetAndReleaseWaitsForTheFarewell) {
    const PetMember pet = boxPet(900);
    PetDetail* card = openCard(pet, PetDetail::ModePetBox);
    ASSERT_NE(card, nullptr);
    tapNode(cardNode("ReleaseButton"));
    engine::ui::Layout* overlay = card->getReleaseOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene) << "on top of the card's parent";
    EXPECT_EQ(labelText(overlay), "WARNING");
    runFor(0.3f);
    tapNode(seekNodeByName(overlay, "releaseBackButton"));
    EXPECT_TRUE(playedSound("buttonback.mp3"));
    runFor(0.5f);
    // Both sides are checked: the card has dropped its pointer and the node has left the scene.
    // From here the local overlay pointer must not be used again.
    EXPECT_EQ(card->getReleaseOverlay(), nullptr);
    EXPECT_EQ(seekNodeByName(scene, "releaseBackButton"), nullptr) << "the overlay is gone";
    EXPECT_EQ(host.calls, std::vector<std::string>{"opened"});
    EXPECT_NE(card->getSkeleton(), nullptr);

    // The second round runs on the same card, which shows that going back left its release button
    // working.
    tapNode(cardNode("ReleaseButton"));
    runFor(0.3f);
    tapNode(seekNodeByName(card->getReleaseOverlay(), "releaseConfirmButton"));
    EXPECT_TRUE(playedSound("releasepet.mp3"));
    // The menu shuts at the tap, well before the host hears of the release, so no other button can
    // act on the pet during the farewell.
    EXPECT_FALSE(card->isMenuEnabled());
    // The two runs bracket the callback: nothing at 0.7 s after the confirmation, reported by 0.9
    // s. Changing the length of the farewell means changing both numbers.
    runFor(0.7f);
    EXPECT_EQ(host.calls, std::vector<std::string>{"opened"}) << "the pet is still leaving";
    runFor(0.2f);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"opened", "release"}));
    EXPECT_EQ(card->getSkeleton(), nullptr);
    EXPECT_EQ(card->getReleaseOverlay(), nullptr);
}

TEST_F(PetDetailTest, ATouchPetsThePetAndClosingPostsItsEventsOnce) {
    PetDetail* card = openCard(boxPet(900), PetDetail::ModePetBox);
    ASSERT_NE(card, nullptr);
    // Created after the card has opened, so only events from the touch and the closing are
    // counted.
    EventLog events(
        {PetDetail::kTouchBeganEvent, PetDetail::kCloseAnimatedEvent, PetDetail::kEnableHeaderMenuEvent});
    touches.tap(engine::Vec2(160, 300));
    EXPECT_EQ(events.count(PetDetail::kTouchBeganEvent), 1u);
    EXPECT_EQ(card->getSkeleton()->getCurrentAnimationName(), "pet");

    card->close();
    // The repeated call has to be ignored. The counts of exactly one further down would become two
    // if each call started its own closing.
    card->close();
    EXPECT_FALSE(card->isMenuEnabled());
    // The menu is shut at once but the events wait for the animation: none after 0.1 s, one of
    // each by 0.3 s.
    runFor(0.1f);
    EXPECT_EQ(events.count(PetDetail::kCloseAnimatedEvent), 0u);
    runFor(0.2f);
    EXPECT_EQ(events.count(PetDetail::kCloseAnimatedEvent), 1u);
    EXPECT_EQ(events.count(PetDetail::kEnableHeaderMenuEvent), 1u);
    card->enableMenu();
    EXPECT_FALSE(card->isMenuEnabled()) << "a closing card stays shut";
}

TEST_F(PetDetailTest, TheLeaderSwitchesAndIsClearedBeforeItsPetLeavesTheTeam) {
    putInTeam({900});
    const PetMember teamPet = box()->getTeamMember(0);
    // Starts without a leader so that the enable button is the visible one to tap.
    PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(), false);
    PetDetail* card = openCard(teamPet, PetDetail::ModePetTeam);
    ASSERT_NE(card, nullptr);
    EventLog events({PetDetail::kLeaderButtonPressedEvent});
    tapNode(cardNode("EnableLeaderButton"));
    EXPECT_TRUE(card->isLeader());
    EXPECT_TRUE(shown("DisableLeaderButton"));
    EXPECT_FALSE(shown("EnableLeaderButton"));
    EXPECT_EQ(events.count(PetDetail::kLeaderButtonPressedEvent), 1u);
    tapNode(cardNode("DisableLeaderButton"));
    EXPECT_FALSE(card->isLeader());
    EXPECT_TRUE(shown("EnableLeaderButton"));
    // The host tells the two requests apart by the pet it receives: a valid one is logged as
    // "setLeader", a null or invalid one as "clearLeader".
    EXPECT_EQ(host.calls, (std::vector<std::string>{"opened", "setLeader", "clearLeader"}));

    tapNode(cardNode("EnableLeaderButton"));
    // The pet is leader again at this point; emptying the list leaves only the calls caused by the
    // removal.
    host.calls.clear();
    tapNode(cardNode("RemoveFromTeamButton"));
    // Fatal, since front() and back() on an empty vector are undefined. Only the first and last
    // calls are fixed; calls in between would be accepted.
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front(), "clearLeader");
    EXPECT_EQ(host.calls.back(), "removePet");
    EXPECT_FALSE(card->isMenuEnabled());
}

TEST_F(PetDetailTest, AHostTornDownUnderTheReleaseOverlayTakesTheOverlayAlongSafely) {
    // The overlay sits beside the card in the card's parent; the card must not pull it out of a
    // parent that is already destroying its children.
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    scene->addChild(parent.get());
    PetDetail* card = openCard(boxPet(900), PetDetail::ModePetBox);
    ASSERT_NE(card, nullptr);
    // card_ keeps the card alive while it has no parent. Once the new parent holds it, the
    // fixture's share is dropped, and the raw pointer is good only as long as that parent keeps
    // its child.
    card_->removeFromParent();
    parent->addChild(card);
    card_.reset();
    // cardNode would return null here because it goes through card_, which was just reset, so the
    // search starts from the card's own root.
    tapNode(seekNodeByName(card->getRoot(), "ReleaseButton"));
    runFor(0.3f);
    ASSERT_NE(card->getReleaseOverlay(), nullptr);
    EXPECT_EQ(card->getReleaseOverlay()->getParent(), parent.get());
    // The RefPtr keeps the parent alive after it leaves the scene, so the overlay's removal can be
    // observed before any destruction begins.
    parent->removeFromParent();
    EXPECT_EQ(card->getReleaseOverlay(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u) << "only the card is left to destroy";
    // Gives up the test's own reference so that parent and card can be destroyed; the short run
    // afterwards gives leftover scheduled work a chance to show itself.
    parent = nullptr;
    runFor(0.1f);
}
