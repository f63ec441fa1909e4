// The pet box: the grid of rows of five, cards of box and team pets, team changes and the leader,
// releases, buying rows, the tutorial host and the team header.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PetBoxFixture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "petbox/AddPetRowPopup.h"
#include "petbox/AddPetRowPopupDelegate.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxHeaderItem.h"
#include "petbox/PetBoxScreen.h"
#include "petbox/PetBoxScreenItem.h"
#include "petbox/PetDetail.h"
#include "petbox/PetEvolveUI.h"
#include "stage/StageScreen.h"
#include "testing/LogCapture.h"
#include "tutorial/Tutorial.h"
#include "ui/ButtonQM.h"
#include "ui/MenuBar.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/ScrollViewQM.h"

using engine::Vec2;

namespace {

// Drives the pet box screen as a player would: the box, team and player data are put in place, the
// screen is opened in a running scene, nodes are tapped and time is run forward for fades and
// slides. Results are then read from the screen's items and header, from the shared box, team,
// leader and player objects, and in several tests from the same objects after they are loaded
// again. Model changes are often checked straight after the tap and the picture only after a wait,
// so the order of checks and waits is part of what is tested.
constexpr float kCardOpened = 0.3f;
constexpr float kCardClosed = 0.3f;
// Seconds given to a popup before its buttons are tapped; the full-box test also uses it as the
// wait for a popup to close.
constexpr float kPopupOpened = 0.5f;

class PetBoxScreenTest : public PetBoxFixture {
protected:
    // Data the grid should show has to be in the box before this call. The screen stays in the
    // fixture's scene until it is removed, so tests that open one per loop pass take it out at the
    // end of the pass.
    PetBoxScreen* openScreen() {
        PetBoxScreen* screen = PetBoxScreen::create();
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr)
            scene->addChild(screen);
        runFor(0.05f);
        return screen;
    }
    // Taps the grid item of box index i and waits for the card's fade.
    PetDetail* openBoxCard(PetBoxScreen* screen, int i) {
        std::vector<std::shared_ptr<PetBoxScreenItem>> items = screen->getPetItems();
        // A fatal ASSERT cannot be used in a helper that returns a value, so the failure is
        // recorded here and the bounds are tested again below to avoid reading past the end.
        EXPECT_LT(i, static_cast<int>(items.size()));
        if (i >= static_cast<int>(items.size()))
            return nullptr;
        tapNode(items[static_cast<size_t>(i)]->getButton());
        runFor(kCardOpened);
        return screen->getPetDetail();
    }
    // The slot is the pet's type minus one, as putInTeam fills it: the red pet 900 is in slot 0
    // and the green pet 909 in slot 3. Returns null when the tap opened no card.
    PetDetail* openTeamCard(PetBoxScreen* screen, int slot) {
        tapNode(screen->getHeader()->getItem(slot)->getButton());
        runFor(kCardOpened);
        return screen->getPetDetail();
    }
    // The pet box with the tutorial of the type, made the running scene and given time to start.
    PetBoxScreen* runTutorialScreen(PetType type) {
        engine::Scene* next = PetBoxScreen::createScene(type);
        EXPECT_NE(next, nullptr);
        if (next == nullptr)
            return nullptr;
        // Relies on createScene adding the screen as the scene's first child. Another kind of node
        // there gives null, which is recorded as a failure and still returned, so callers must
        // check the result.
        auto* screen = dynamic_cast<PetBoxScreen*>(next->getChildren().at(0));
        EXPECT_NE(screen, nullptr);
        // From here the fixture's own scene is no longer the running one, so a test must work
        // through the returned screen and not through the scene member.
        engine::Director::getInstance()->replaceScene(next);
        runFor(0.5f);
        return screen;
    }
    // Null when no card is open or the card has no node of that name. tapNode reports a null node
    // as a failure, so the result can be passed straight to it.
    static engine::Node* cardNode(PetDetail* card, const char* name) {
        return card != nullptr ? seekNodeByName(card->getRoot(), name) : nullptr;
    }
    // False covers a hidden node, a name that is not found and a missing card alike.
    static bool shown(PetDetail* card, const char* name) {
        engine::Node* node = cardNode(card, name);
        return node != nullptr && node->isVisible();
    }
    // Looks at direct children and goes no deeper, so a runner added further down the tree would
    // not be counted.
    static std::vector<Tutorial*> tutorialsOf(PetBoxScreen* screen) {
        std::vector<Tutorial*> runners;
        for (engine::Node* child : screen->getChildren())
            if (auto* runner = dynamic_cast<Tutorial*>(child))
                runners.push_back(runner);
        return runners;
    }
    // Finds the label afresh on each call. A test asks again after buying a row and does not hold
    // on to the node it had before.
    static engine::Node* headerCount(PetBoxScreen* screen) {
        return screen->getHeader()->getAmountNode()->getChildByName("countLabel");
    }
};

// Stands in for the screen as the popup's delegate, so the popup can be tested by itself. It
// counts the calls, which lets a test tell one press from two.
struct PopupLog : AddPetRowPopupDelegate {
    void onAddPetRowPopupAddBtnClicked() override { ++adds; }
    void onAddPetRowPopupBackBtnClicked() override { ++backs; }
    int adds = 0;
    int backs = 0;
};

}  // namespace

// ---------------------------------------------------------------- grid

TEST_F(PetBoxScreenTest, TheGridShowsRowsOfFiveForThePetsOrTheBoughtRows) {
    // The grid has the larger of the bought rows and the rows the pets need. Twelve pets need
    // three rows although two are bought, giving 15 - 12 = 3 empties; seven pets in four bought
    // rows leave 20 - 7 = 13.
    const struct {
        int pets;
        unsigned rows;
        int gridRows;
        size_t empties;
    } cases[] = {{0, 1, 1, 5}, {12, 2, 3, 3}, {7, 4, 4, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pets << " pets, " << c.rows << " rows");
        box()->clearPetArr();
        // The two kinds alternate so that items shifted by one place would show the wrong id in
        // the comparison further down.
        for (int i = 0; i < c.pets; ++i)
            box()->addPetToPetBoxById(i % 2 == 0 ? 900 : 909);
        player()->setPetBoxRow(c.rows);
        PetBoxScreen* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getGridRows(), c.gridRows);
        EXPECT_EQ(screen->getEmptyItems().size(), c.empties);
        const std::vector<std::shared_ptr<PetBoxScreenItem>> items = screen->getPetItems();
        ASSERT_EQ(items.size(), static_cast<size_t>(c.pets));
        // Pets and empties are joined because both follow one placing rule: index 7 belongs in
        // column 7 % 5 = 2 of row 7 / 5 = 1.
        std::vector<std::shared_ptr<PetBoxScreenItem>> all = items;
        all.insert(all.end(), screen->getEmptyItems().begin(), screen->getEmptyItems().end());
        for (const auto& item : all) {
            const int i = item->getIndex();
            EXPECT_EQ(item->getPosition(), Vec2(screen->getItemPosX(i % 5), screen->getItemPosY(i / 5))) << i;
            // Space is counted in bought rows, not in pets. With two rows bought the limit is 10,
            // so pets 10 and 11 and empties 12 to 14 are all over it and drawn half transparent.
            const bool over = static_cast<unsigned>(i) >= c.rows * 5;
            EXPECT_EQ(item->isUsingOverPetSpace(), over) << i;
            EXPECT_EQ(item->getBackground()->getOpacity(), over ? 127 : 255) << i;
        }
        for (int i = 0; i < c.pets; ++i)
            EXPECT_EQ(items[static_cast<size_t>(i)]->getShowingPet()->getPetID(),
                      box()->getPetArr()[i].getPetID());
        // Rows count from 0, so the number of grid rows is also the index of the first row below
        // the grid, where the button belongs.
        EXPECT_EQ(screen->getAddRowButton()->getPosition(),
                  Vec2(screen->getItemPosX(0), screen->getItemPosY(c.gridRows)));
        screen->removeFromParent();
    }
}

// ---------------------------------------------------------------- cards

TEST_F(PetBoxScreenTest, ABoxPetOpensItsCardAndTheBackButtonReturnsToTheGrid) {
    addToBox({900, 909});
    PetBoxScreen* screen = openScreen();
    // Created after the screen has opened, so the exact list compared below holds just what the
    // tap on the item posted, in order.
    EventLog events({PetBoxScreen::kPetPressedEvent, PetBoxScreen::kPetPanelShownEvent});
    PetDetail* card = openBoxCard(screen, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getPetMember().getPetID(), 909);
    EXPECT_EQ(card->getMode(), PetDetail::ModePetBox);
    EXPECT_EQ(screen->getSelectedBoxIndex(), 1);
    EXPECT_FALSE(screen->getGridContainer()->isVisible());
    EXPECT_EQ(events.posted,
              (std::vector<std::string>{PetBoxScreen::kPetPressedEvent, PetBoxScreen::kPetPanelShownEvent}));
    PetBoxHeader* header = screen->getHeader();
    EXPECT_TRUE(header->getBackBtn()->isVisible());
    EXPECT_TRUE(header->getPointer()->isVisible());
    EXPECT_EQ(header->getSelectedIdx(), -1) << "a box pet selects no team slot";
    EXPECT_TRUE(header->isMenuEnabled());

    // Tapped by position and not through a delegate call, so the button must really be reachable
    // on the screen while the card is open.
    touches.tap(header->getBackBtn()->convertToWorldSpaceAR(Vec2::ZERO));
    runFor(kCardClosed);
    EXPECT_EQ(screen->getPetDetail(), nullptr);
    EXPECT_TRUE(screen->getGridContainer()->isVisible());
    EXPECT_EQ(screen->getSelectedBoxIndex(), -1);
    EXPECT_FALSE(header->getBackBtn()->isVisible());
    EXPECT_FALSE(header->getPointer()->isVisible());
}

TEST_F(PetBoxScreenTest, TheCalendarsPetRewardOpensTheNewPetsCardInBoxMode) {
    addToBox({900, 912});
    PetBoxScreen* screen = openScreen();
    // A copy is passed, so the screen cannot find the item by the object's address. It has to
    // recognise the box entry the copy was taken from, which is index 1.
    screen->openPetBoxDetailDirectly(std::make_shared<PetMember>(box()->getPetArr()[1]));
    ASSERT_NE(screen->getPetDetail(), nullptr);
    EXPECT_EQ(screen->getPetDetail()->getPetMember().getPetID(), 912);
    EXPECT_EQ(screen->getPetDetail()->getMode(), PetDetail::ModePetBox);
    EXPECT_EQ(screen->getSelectedBoxIndex(), 1);

    PetBoxScreen* other = openScreen();
    // The box does hold a pet of kind 900, but this one comes fresh from the pet list and was
    // never put in the box. Being of the same kind is not enough to match an item.
    other->openPetBoxDetailDirectly(std::make_shared<PetMember>(PetMaster::Instance()->getPetById(900)));
    EXPECT_EQ(other->getPetDetail(), nullptr) << "a pet no item shows opens nothing";
}

// Kinds 900 and 872 share the red slot, so adding 872 must push 900 out, and with it the leader
// role that 900 held.
TEST_F(PetBoxScreenTest, AddingABoxPetToTheTeamSwapsTheSlotAndClearsALeaderOfItsType) {
    putInTeam({900});
    PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(box()->getTeamMember(0)), true);
    addToBox({872, 909});
    PetBoxScreen* screen = openScreen();
    // Makes sure the star is there at the start; without this the check that it has gone would
    // prove nothing.
    EXPECT_NE(screen->getHeader()->getItem(0)->getLeaderStar(), nullptr);
    EventLog events({PetBoxScreen::kAddToTeamPressedEvent});
    PetDetail* card = openBoxCard(screen, 0);
    ASSERT_NE(card, nullptr);
    tapNode(cardNode(card, "AddToTeamButton"));

    // Checked with no time run since the tap: the team, box and leader change at once, and the
    // header's animation follows later.
    EXPECT_EQ(teamId(PetTypeRed), 872);
    // Pet 872 leaves index 0, 909 moves up into its place and 900 is appended at the end, which
    // gives 909, 900.
    EXPECT_EQ(boxIds(), (std::vector<int>{909, 900})) << "the former team pet goes to the box";
    EXPECT_FALSE(PetLeader::Instance()->GetLeader()->isValid());
    EXPECT_EQ(events.count(PetBoxScreen::kAddToTeamPressedEvent), 1u);
    EXPECT_EQ(analytics().back(), "Action Pet Box Add To Team");
    runFor(1.5f);
    EXPECT_EQ(screen->getPetDetail(), nullptr) << "the header's swap ends by closing the card";
    EXPECT_EQ(screen->getHeader()->getItem(0)->getShowingPet()->getPetID(), 872);
    EXPECT_EQ(screen->getHeader()->getItem(0)->getLeaderStar(), nullptr);
    EXPECT_TRUE(screen->getHeader()->isMenuEnabled());
    EXPECT_EQ(screen->getPetItems().size(), 2u);

    // Loading again replaces what is held in memory, so the two checks after it see what the tap
    // had saved.
    box()->loadPetArr();
    box()->loadPetTeam();
    EXPECT_EQ(teamId(PetTypeRed), 872) << "saved";
    EXPECT_EQ(boxIds(), (std::vector<int>{909, 900}));
}

TEST_F(PetBoxScreenTest, ATeamCardSwitchesTheLeaderAndEveryStarFollows) {
    putInTeam({900, 909});
    PetBoxScreen* screen = openScreen();
    PetDetail* card = openTeamCard(screen, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getMode(), PetDetail::ModePetTeam);
    EXPECT_EQ(screen->getHeader()->getSelectedIdx(), 0);
    const struct {
        const char* button;
        // Holds whether the button is expected to be visible on a team pet's card with no leader
        // chosen. It has nothing to do with the pet box itself.
        bool box;
    } buttons[] = {{"AddToTeamButton", false},
                   {"ReleaseButton", false},
                   {"RemoveFromTeamButton", true},
                   {"EnableLeaderButton", true},
                   {"DisableLeaderButton", false}};
    for (const auto& b : buttons)
        EXPECT_EQ(shown(card, b.button), b.box) << b.button;

    EventLog events({PetDetail::kLeaderButtonPressedEvent, PetLeader::kEventChanged});
    tapNode(cardNode(card, "EnableLeaderButton"));
    // The leader, both buttons and the star are read without running time, so the card and the
    // header have to follow the change during the tap itself.
    EXPECT_EQ(PetLeader::Instance()->GetLeader()->getPetID(), 900);
    EXPECT_TRUE(shown(card, "DisableLeaderButton"));
    EXPECT_FALSE(shown(card, "EnableLeaderButton"));
    EXPECT_EQ(events.count(PetDetail::kLeaderButtonPressedEvent), 1u);
    EXPECT_NE(screen->getHeader()->getItem(0)->getLeaderStar(), nullptr);
    EXPECT_EQ(screen->getHeader()->getItem(3)->getLeaderStar(), nullptr);

    // Another team slot while a card is open: the card closes first, then that pet's card opens.
    tapNode(screen->getHeader()->getItem(3)->getButton());
    // The pointer still means the old card here. It is fetched again after the wait, since the
    // second pet gets a card of its own.
    EXPECT_TRUE(card->isClosing());
    runFor(kCardClosed + kCardOpened);
    card = screen->getPetDetail();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getPetMember().getPetID(), 909);
    EXPECT_EQ(card->getMode(), PetDetail::ModePetTeam);
    EXPECT_TRUE(shown(card, "EnableLeaderButton"));
    tapNode(cardNode(card, "EnableLeaderButton"));
    // One leader exists for the whole team: choosing 909 must take the star from slot 0 as well as
    // put one on slot 3.
    EXPECT_EQ(screen->getHeader()->getItem(0)->getLeaderStar(), nullptr);
    EXPECT_NE(screen->getHeader()->getItem(3)->getLeaderStar(), nullptr);

    PetLeader::Instance()->loadJson();
    EXPECT_EQ(PetLeader::Instance()->GetLeader()->getPetID(), 909) << "saved";
}

TEST_F(PetBoxScreenTest, RemovingTheLeaderFromTheTeamClearsTheLeaderFirst) {
    putInTeam({900});
    PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(box()->getTeamMember(0)), true);
    PetBoxScreen* screen = openScreen();
    PetDetail* card = openTeamCard(screen, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isLeader());
    // Starts after the leader was set above, so the event from that preparation is not counted.
    EventLog events({PetLeader::kEventChanged});
    tapNode(cardNode(card, "RemoveFromTeamButton"));
    // At least one event is asked for and not an exact number, so further change events during the
    // removal are allowed.
    ASSERT_GE(events.count(PetLeader::kEventChanged), 1u);
    EXPECT_FALSE(PetLeader::Instance()->GetLeader()->isValid());
    EXPECT_FALSE(box()->hasTypeInTeam(PetTypeRed));
    EXPECT_EQ(boxIds(), (std::vector<int>{900}));
    EXPECT_EQ(analytics().back(), "Action Pet Box Remove Pet From Team");
    // Gives the header's animation and the card's closing time to finish. The team and box checks
    // above need no wait.
    runFor(1.5f);
    EXPECT_EQ(screen->getPetDetail(), nullptr);
    EXPECT_FALSE(screen->getHeader()->getItem(0)->getShowingPet()->isValid());
    EXPECT_FLOAT_EQ(screen->getHeader()->getItem(0)->getScale(), 0) << "an emptied slot stays out of sight";
    EXPECT_EQ(screen->getPetItems().size(), 1u);
    box()->loadPetTeam();
    EXPECT_FALSE(box()->hasTypeInTeam(PetTypeRed)) << "saved";
}

TEST_F(PetBoxScreenTest, ReleasingRenumbersTheBoxAndMovesTheItemsOfThePetsThatStay) {
    addToBox({900, 909, 912});
    // Taken while 912 is still at index 2. Once 909 is released from index 1, this older copy must
    // report index 1 too, otherwise code holding a copy would act on the wrong pet.
    const PetMember lastBefore = box()->getPetArr()[2];
    PetBoxScreen* screen = openScreen();
    // These shared pointers keep the items alive after the grid drops them, so the released pet's
    // item can still be asked for its parent and the others compared by identity.
    const std::vector<std::shared_ptr<PetBoxScreenItem>> before = screen->getPetItems();
    ASSERT_EQ(before.size(), 3u);

    PetDetail* card = openBoxCard(screen, 1);
    ASSERT_NE(card, nullptr);
    tapNode(cardNode(card, "ReleaseButton"));
    ASSERT_NE(card->getReleaseOverlay(), nullptr);
    runFor(0.3f);
    tapNode(seekNodeByName(card->getReleaseOverlay(), "releaseConfirmButton"));
    EXPECT_EQ(box()->petArrSize(), 3u) << "the pet goes only after its farewell";
    // Long enough for the farewell to end and the pet to leave the box. The second wait further
    // down is for the card to close and the items to move.
    runFor(1.0f);
    EXPECT_EQ(boxIds(), (std::vector<int>{900, 912}));
    EXPECT_EQ(lastBefore.getPetBoxIndex(), 1) << "a copy taken before still names the same pet";
    EXPECT_TRUE(box()->getPetArr()[1].IsPetBoxIndexSame(lastBefore));
    EXPECT_EQ(analytics().back(), "Action Pet Box Release Pet");
    runFor(1.0f);
    EXPECT_EQ(screen->getPetDetail(), nullptr);
    const std::vector<std::shared_ptr<PetBoxScreenItem>> after = screen->getPetItems();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]) << "moved up, not rebuilt";
    EXPECT_EQ(after[1]->getPosition(), Vec2(screen->getItemPosX(1), screen->getItemPosY(0)));
    EXPECT_EQ(before[1]->getParent(), nullptr);
    EXPECT_TRUE(screen->getHeader()->isMenuEnabled());
    EXPECT_TRUE(screen->getGridContainer()->isEnabled());
    box()->loadPetArr();
    EXPECT_EQ(boxIds(), (std::vector<int>{900, 912})) << "saved";
}

TEST_F(PetBoxScreenTest, BackTheMenuBarAndTheHeaderTakeNoTouchDuringTheFarewellAndTheEvolution) {
    putInTeam({909});
    addToBox({900, 1147, 912});
    player()->addBeans(100);
    PetBoxScreen* screen = openScreen();
    PetBoxHeader* header = screen->getHeader();
    // Three ways to leave the card: Back, a filled team slot, which would open another card, and
    // the map button, which would leave the scene. A tap that got through would show in the checks
    // on the card or the running scene.
    auto tapEverything = [&] {
        tapNode(header->getBackBtn());
        tapNode(header->getItem(PetTypeGreen - 1)->getButton());
        tapNode(screen->getMenuBar()->getButton("mapBtn"));
    };

    // Release: 0.8 s of farewell after the confirmation, then the pet goes.
    PetDetail* card = openBoxCard(screen, 2);
    ASSERT_NE(card, nullptr);
    tapNode(cardNode(card, "ReleaseButton"));
    runFor(0.3f);
    tapNode(seekNodeByName(card->getReleaseOverlay(), "releaseConfirmButton"));
    // Lands the taps 0.5 s into the 0.8 s farewell, while the pet is still in the box and its card
    // is still up.
    runFor(0.5f);
    tapEverything();
    runFor(1.5f);
    EXPECT_EQ(boxIds(), (std::vector<int>{900, 1147})) << "released after its farewell";
    ASSERT_EQ(runningName(), "test scene");
    EXPECT_EQ(screen->getPetDetail(), nullptr);
    // Each lock taken during the farewell has to be given back. A count left above zero would keep
    // the header shut for the rest of the screen's life.
    EXPECT_EQ(header->getDisableCount(), 0);

    // Evolution: from the tap on stage-up to the end of the show.
    card = openBoxCard(screen, 0);
    ASSERT_NE(card, nullptr);
    tapNode(cardNode(card, "stageUpButton"));
    runFor(0.4f);
    ASSERT_NE(card->getEvolvePanel(), nullptr);
    tapNode(card->getEvolvePanel()->getStageUpButton());
    // The first round follows the stage-up tap with no time between them, and the later ones come
    // every 0.6 s, so the lock has to start with the tap and hold through the show.
    for (int i = 0; i < 4; ++i) {
        tapEverything();
        runFor(0.6f);
    }
    runFor(2.0f);
    EXPECT_EQ(runningName(), "test scene");
    // The same card object is expected to stay open and now show 901 in place of 900.
    EXPECT_EQ(screen->getPetDetail(), card);
    EXPECT_EQ(card->getPetMember().getPetID(), 901);
    EXPECT_TRUE(card->isMenuEnabled());
    EXPECT_EQ(header->getDisableCount(), 0);
    EXPECT_TRUE(header->isMenuEnabled());
    tapNode(header->getBackBtn());
    runFor(1);  // the card's fade, then the grid's
    EXPECT_EQ(screen->getPetDetail(), nullptr) << "Back works again";
    EXPECT_EQ(header->getDisableCount(), 0);
}

TEST_F(PetBoxScreenTest, TheCardActsOnItsOwnPetAfterPetsInFrontOfItLeft) {
    // A boost or an evolution releases fodder from the box while the card stays open.
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "release" : "add to team");
        // Each pass changes the box and the second one the team, so both passes start from an
        // emptied box object.
        PetBox::getInstance()->reset();
        addToBox({900, 903, 909});
        PetBoxScreen* screen = openScreen();
        PetDetail* card = openBoxCard(screen, 1);
        ASSERT_NE(card, nullptr);
        // Pet 903 was opened at index 1 and is now at index 0. A card that acted on the index it
        // was opened with would release or move 909, which has taken index 1.
        box()->releaseFromPetBox(0);
        ASSERT_EQ(boxIds(), (std::vector<int>{903, 909}));
        if (release) {
            tapNode(cardNode(card, "ReleaseButton"));
            runFor(0.3f);
            tapNode(seekNodeByName(card->getReleaseOverlay(), "releaseConfirmButton"));
            runFor(1.0f);
            EXPECT_EQ(boxIds(), (std::vector<int>{909}));
        } else {
            tapNode(cardNode(card, "AddToTeamButton"));
            EXPECT_EQ(teamId(PetTypeOrange), 903);
            // The orange slot was empty, so no former team pet comes back and 909 is left alone in
            // the box.
            EXPECT_EQ(boxIds(), (std::vector<int>{909}));
        }
        screen->removeFromParent();
        runFor(0.1f);
    }
}

// ---------------------------------------------------------------- rows

TEST_F(PetBoxScreenTest, TheAddRowPopupOffersARowOnlyWithGemsAndBelowTheLimit) {
    // Each refusal is tried by itself: no gems with rows to spare, then gems with the limit of 100
    // reached. The last case is the closest one that still passes, one gem and 99 rows.
    const struct {
        unsigned gems;
        unsigned rows;
        const char* header;
        const char* picture;
        bool offered;
    } cases[] = {
        {0, 4, "You don't have enough gems!", "gemonly.png", false},
        {5, 100, "Reached grass patch limit", "icon_getgrass.png", false},
        {1, 99, "Add 5 grass patches for 1 gem", "icon_getgrass.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // The fixture starts with ten gems, so the count is brought to zero before the case's own
        // number is added.
        player()->deductGems(player()->getNumOfGems());
        player()->addGem(static_cast<uint16_t>(c.gems));
        player()->setPetBoxRow(c.rows);
        AddPetRowPopup* popup = AddPetRowPopup::create();
        ASSERT_NE(popup, nullptr);
        // The popup is given this object's address, and is taken out of the scene at the end of
        // the pass before the object goes out of scope.
        PopupLog log;
        popup->setDelegate(&log);
        scene->addChild(popup);
        popup->popup(true, nullptr);
        runFor(kPopupOpened);
        EXPECT_EQ(labelText(popup), c.header);
        auto* picture = dynamic_cast<engine::Sprite*>(popup->getChildByName("picture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.picture)));
        EXPECT_EQ(popup->getAddButton() != nullptr, c.offered);
        const float centre = popup->getContentSize().width / 2;
        // Without an add button the back button stands alone in the middle. When a row is offered
        // the two share the width and back is off centre.
        EXPECT_EQ(popup->getBackButton()->getPositionX() == centre, !c.offered);
        if (c.offered) {
            // The second tap on add and the tap on back both come after the first press, so
            // neither may reach the delegate.
            tapNode(popup->getAddButton());
            tapNode(popup->getAddButton());
            tapNode(popup->getBackButton());
            EXPECT_EQ(log.adds, 1) << "the menu is disabled at the first tap";
            EXPECT_EQ(log.backs, 0);
        } else {
            tapNode(popup->getBackButton());
            // A touch near the window's corner after the back press must not report a second back.
            touches.tap(Vec2(5, 5));
            EXPECT_EQ(log.backs, 1);
        }
        popup->removeFromParent();
    }
}

TEST_F(PetBoxScreenTest, BuyingARowTakesAGemAndAnimatesFiveNewSlotsWhileThePetsFit) {
    // Three pets in the default four rows leave 20 - 3 = 17 empty slots, which the count after the
    // purchase starts from.
    addToBox({900, 909, 912});
    PetBoxScreen* screen = openScreen();
    const unsigned gems = player()->getNumOfGems();
    tapNode(screen->getAddRowButton());
    ASSERT_NE(screen->getPopup(), nullptr);
    // The screen behind the popup takes no touches while the popup is open. It has to be enabled
    // again once the purchase is done.
    EXPECT_FALSE(screen->isEnabled());
    runFor(kPopupOpened);
    tapNode(screen->getPopup()->getAddButton());
    // The gem, the row, the new slots and the header's total are all checked right after the tap,
    // before the slide has had any time to run.
    EXPECT_EQ(player()->getNumOfGems(), gems - 1);
    EXPECT_EQ(player()->getNumOfPetBoxRows(), 5u);
    EXPECT_EQ(screen->getEmptyItems().size(), 17u + 5u) << "five slots come in under the grid";
    EXPECT_EQ(labelText(screen->getHeader()->getAmountNode()->getChildByName("spaceLabel")), "/25");
    // Time for the slide and for the popup to go. The grid's row count and the button's final
    // place are checked after this wait.
    runFor(0.6f);
    EXPECT_EQ(screen->getGridRows(), 5);
    EXPECT_EQ(screen->getEmptyItems().size(), 22u);
    EXPECT_EQ(screen->getAddRowButton()->getPosition(), Vec2(screen->getItemPosX(0), screen->getItemPosY(5)));
    EXPECT_EQ(screen->getPopup(), nullptr);
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_TRUE(screen->getHeader()->isMenuEnabled());
    player()->loadPlayerInfo();
    EXPECT_EQ(player()->getNumOfPetBoxRows(), 5u) << "saved";
    EXPECT_EQ(player()->getNumOfGems(), gems - 1);
}

TEST_F(PetBoxScreenTest, BuyingARowWhileTheBoxOverflowsOnlyRefreshesTheGrid) {
    // One pet more than the 20 spaces of four rows, so the grid already shows a fifth row with one
    // pet and 25 - 21 = 4 empties.
    for (int i = 0; i < 21; ++i)
        box()->addPetToPetBoxById(900);
    PetBoxScreen* screen = openScreen();
    EXPECT_EQ(screen->getGridRows(), 5);
    engine::Node* count = headerCount(screen);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(labelText(count), "21");
    EXPECT_EQ(count->getColor(), engine::Color3B::RED);
    EXPECT_FLOAT_EQ(count->getScale(), 1.2f);
    // With five rows the add button lies below the part of the grid first shown. Taps go to a
    // place in the window, so the button has to be scrolled into view.
    screen->getScrollView()->jumpToBottom();
    tapNode(screen->getAddRowButton());
    ASSERT_NE(screen->getPopup(), nullptr);
    runFor(kPopupOpened);
    tapNode(screen->getPopup()->getAddButton());
    EXPECT_EQ(player()->getNumOfPetBoxRows(), 5u);
    // The fifth row was on the screen already, so the purchase does not add slots. It turns that
    // row into bought space, and pet 20 loses its over-space look.
    EXPECT_EQ(screen->getEmptyItems().size(), 4u) << "no new slots to animate";
    EXPECT_FALSE(screen->getPetItems()[20]->isUsingOverPetSpace());
    // Fetched again because the earlier pointer may belong to a label the header has since
    // replaced.
    count = headerCount(screen);
    EXPECT_EQ(count->getColor(), engine::Color3B::WHITE);
    runFor(0.3f);
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_TRUE(screen->getHeader()->isMenuEnabled());
}

// The screen takes touches again when the popup has gone, while the new row still slides in: a row
// bought then slides in over the first, and the grid ends whole.
TEST_F(PetBoxScreenTest, ARowBoughtWhileTheLastOneSlidesInLeavesTheGridWhole) {
    addToBox({900, 909, 912});
    PetBoxScreen* screen = openScreen();
    screen->getScrollView()->jumpToBottom();
    const unsigned gems = player()->getNumOfGems();
    tapNode(screen->getAddRowButton());
    runFor(kPopupOpened);
    tapNode(screen->getPopup()->getAddButton());
    // Short enough that the first row is still sliding and long enough that the popup has gone,
    // which the next check confirms.
    runFor(0.25f);
    ASSERT_TRUE(screen->isEnabled());
    tapNode(screen->getAddRowButton());
    ASSERT_NE(screen->getPopup(), nullptr);
    // Kept short on purpose: the full popup wait used elsewhere would let the first slide finish
    // before the second purchase.
    runFor(0.1f);
    // Holds the button itself, since the first tap may close the popup and let it go. The second
    // tap then still has a valid node to aim at.
    const engine::RefPtr<engine::MenuItem> add(screen->getPopup()->getAddButton());
    tapNode(add.get());
    tapNode(add.get());  // a double tap buys one row
    runFor(1.0f);
    EXPECT_EQ(player()->getNumOfGems(), gems - 2);
    EXPECT_EQ(player()->getNumOfPetBoxRows(), 6u);
    EXPECT_EQ(screen->getGridRows(), 6);
    // Six rows make 30 slots, less three pets leaves 27. A slide cut short could lose slots,
    // double them or leave them between rows, so the positions are compared as well.
    ASSERT_EQ(screen->getEmptyItems().size(), 27u);
    for (const auto& item : screen->getEmptyItems()) {
        const int i = item->getIndex();
        EXPECT_EQ(item->getPosition(), Vec2(screen->getItemPosX(i % 5), screen->getItemPosY(i / 5))) << i;
    }
    EXPECT_EQ(screen->getAddRowButton()->getPosition(), Vec2(screen->getItemPosX(0), screen->getItemPosY(6)));
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_TRUE(screen->getHeader()->isMenuEnabled());
}

// ---------------------------------------------------------------- header

TEST_F(PetBoxScreenTest, TheHeaderStaysLockedUntilEveryDisableIsMatched) {
    putInTeam({900});
    PetBoxScreen* screen = openScreen();
    PetBoxHeader* header = screen->getHeader();
    header->disableMenu();
    header->disableMenu();
    header->enableMenu();
    EXPECT_FALSE(header->getPetPanelMenu()->isEnabled());
    EXPECT_FALSE(header->getItem(0)->getButton()->isTouchEnabled());
    header->enableMenu();
    EXPECT_TRUE(header->getPetPanelMenu()->isEnabled());
    EXPECT_TRUE(header->getItem(0)->getButton()->isTouchEnabled());
    // One enable too many. If the count went to -1, the next disable would bring it to 0 and the
    // header would stay open when it should be locked.
    header->enableMenu();
    EXPECT_EQ(header->getDisableCount(), 0) << "never below zero";
}

// ---------------------------------------------------------------- tutorial

TEST_F(PetBoxScreenTest, TheTutorialTypeChoosesTheTutorialStage) {
    // Orange has no stage of its own and shares stage 4 with PetTypeAll.
    const struct {
        PetType type;
        unsigned short stage;  // as the tutorial file counts, from 1
    } cases[] = {{PetTypeRed, 1}, {PetTypeGreen, 2}, {PetTypeBlue, 3}, {PetTypeAll, 4}, {PetTypeOrange, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // This scene is never run, so the director does not hold it. The reference kept here is
        // what keeps the scene and its screen alive during the checks.
        engine::RefPtr<engine::Scene> next(PetBoxScreen::createScene(c.type));
        ASSERT_TRUE(next);
        auto* screen = dynamic_cast<PetBoxScreen*>(next->getChildren().at(0));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getTutorialType(), c.type);
        const std::vector<Tutorial*> runners = tutorialsOf(screen);
        ASSERT_EQ(runners.size(), 1u);
        EXPECT_EQ(runners[0]->getConfig().Stage, c.stage);
        EXPECT_EQ(runners[0]->getDelegate(), screen);
        EXPECT_EQ(runners[0]->getLocalZOrder(), 11);
    }
    engine::RefPtr<engine::Scene> plain(PetBoxScreen::createScene(PetTypeNone));
    ASSERT_TRUE(plain);
    auto* screen = dynamic_cast<PetBoxScreen*>(plain->getChildren().at(0));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(tutorialsOf(screen).empty()) << "the plain pet box runs no tutorial";
}

TEST_F(PetBoxScreenTest, TheTutorialLeadsThroughThePetCardIntoThePrologueStage) {
    // The type also decides where the tutorial ends: both types lead to zone prologue2, green at
    // stage index 4 and all at index 3.
    const struct {
        PetType type;
        int zoneStage;
    } cases[] = {{PetTypeGreen, 4}, {PetTypeAll, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // The pass before this one left 909 in the team, so the box and the team are both emptied
        // before the pet is added again.
        box()->clearPetArr();
        // An empty list still sets the whole team, with a default pet in each slot.
        putInTeam({});
        addToBox({909});
        PetBoxScreen* screen = runTutorialScreen(c.type);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->getTutorial(), nullptr) << "the screen's start event shows the first step";
        EXPECT_TRUE(screen->shouldDisablePopUpBackButton()) << "the panels keep their way back shut";
        EXPECT_FALSE(screen->isEnabled()) << "the step holds the screen until its touch";
        EXPECT_FALSE(screen->onTutorialShouldDeferStart());

        // The tap goes through although the screen counts as disabled, because touching this pet
        // is what the step is waiting for.
        PetDetail* card = openBoxCard(screen, 0);
        ASSERT_NE(card, nullptr);
        runFor(0.5f);
        // Waits past the card's fade first, so a scene change wrongly started by the end of this
        // step would have had time to show.
        EXPECT_EQ(runningName(), "PetBoxScreen scene") << "a step that is not the last leaves nothing";
        tapNode(cardNode(card, "AddToTeamButton"));
        EXPECT_EQ(box()->getTypeInTeam(PetTypeGreen).getPetID(), 909);
        // The change of scene takes a varying number of frames, so the test polls for the scene's
        // name and gives up at the limit.
        ASSERT_TRUE(runUntil([] { return runningName() == "StageScreen scene"; }, 3));
        // The stage screen is found by its type among the scene's children, since its place among
        // them is not relied on.
        StageScreen* stage = nullptr;
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* s = dynamic_cast<StageScreen*>(child))
                stage = s;
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->getZoneKey(), "prologue2");
        EXPECT_EQ(stage->getStageIndex(), c.zoneStage);
    }
}

TEST_F(PetBoxScreenTest, EveryHeaderEnableAnswersOneDisableThroughTheTutorialAndTheCards) {
    putInTeam({});
    addToBox({909});
    PetBoxScreen* screen = runTutorialScreen(PetTypeGreen);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getTutorial(), nullptr);
    PetBoxHeader* header = screen->getHeader();
    // Starts once the tutorial is up, so the log checked at the end covers opening and closing the
    // card.
    engine::testing::LogCapture log;
    tapNode(screen->getPetItems()[0]->getButton());
    // The step that asked for this tap has ended; the card still fades in.
    EXPECT_FALSE(header->isMenuEnabled());
    runFor(kCardOpened);
    // The count depends on the tutorial: while a step holds the screen one disable is still open,
    // otherwise none is. Any other number means a lock was lost or given back twice.
    EXPECT_EQ(header->getDisableCount(), screen->isEnabled() ? 0 : 1);
    screen->closePetDetail();
    EXPECT_FALSE(header->isMenuEnabled()) << "held while the card fades out";
    runFor(kCardClosed);
    EXPECT_EQ(header->getDisableCount(), screen->isEnabled() ? 0 : 1);
    // The count stops at zero, so it cannot reveal an enable without a disable. The log line is
    // the trace such a call leaves.
    EXPECT_FALSE(log.contains("no disable to answer")) << log.text();
}

TEST_F(PetBoxScreenTest, TheTutorialFindsItsFramesOnTheScreen) {
    putInTeam({900});
    addToBox({909});
    PetBoxScreen* screen = openScreen();
    // The frame lies 5 units from the left edge and a tenth of the header's height beyond the
    // header's own height.
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_PETBOX_PET_SITTING_TOP_LEFT"),
              Vec2(5, screen->getHeader()->getContentSize().height * 1.1f));
    // Frame names count slots from 1 and the header from 0, so slot 0 is asked for as SLOT1.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(screen->getReferenceFramePosition("FRAME_PETBOX_PET_PANEL_SLOT" + std::to_string(slot + 1) +
                                                    "_CENTER"),
                  screen->getHeader()->getPetPos(slot));
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_PETBOX_ADD_TO_TEAM_BUTTON_TOP_LEFT"), Vec2::ZERO)
        << "no card is open";
    // An unknown name gives the same zero vector as a frame whose panel is closed, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_NOT_A_FRAME"), Vec2::ZERO);
    PetDetail* card = openBoxCard(screen, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_PETBOX_ADD_TO_TEAM_BUTTON_TOP_LEFT"),
              card->getPetBoxAddToTeamBtnTopLeftPosition());
    // Zero also means not found, so without this check the comparison above would pass even if
    // both sides had found nothing.
    EXPECT_NE(card->getPetBoxAddToTeamBtnTopLeftPosition(), Vec2::ZERO);
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_PETBOX_BOOSTUP_POPUP_CENTER"), Vec2::ZERO)
        << "no evolve panel is open";
}

// ---------------------------------------------------------------- the full box's message

TEST_F(PetBoxScreenTest, TheFullBoxMessageOverTheBoxClosesWithItsBackButtonAndTheMenuBarWorksAgain) {
    // Over a pet's card or with the settings open, as a restless player has them.
    for (const char* before : {"nothing", "a card", "the settings"}) {
        SCOPED_TRACE(before);
        box()->clearPetArr();
        // One row holds five pets, so the five added below fill the box exactly. That is what
        // makes the friends button show the message.
        player()->setPetBoxRow(1);
        for (int i = 0; i < 5; ++i)
            box()->addPetToPetBoxById(900);
        PetBoxScreen* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        MenuBar* bar = screen->getMenuBar();
        ASSERT_NE(bar, nullptr);
        // Wrapped in a string because comparing two char pointers would compare addresses and not
        // the text.
        if (std::string(before) == "a card") {
            ASSERT_NE(openBoxCard(screen, 0), nullptr);
        }
        if (std::string(before) == "the settings") {
            tapNode(bar->getButton("gearIcon"));
            runFor(kPopupOpened);
        }
        // The card or the settings are still open at this point, so the message comes up over
        // them.
        tapNode(bar->getButton("friendsBtn"));
        runFor(kPopupOpened);
        PetBoxFullPopup* message = bar->getPetBoxFullPopup();
        ASSERT_NE(message, nullptr);
        tapNode(seekNodeByName(message, "backBtn"));
        // The message must be gone from the menu bar, and the screen taking touches again, before
        // the next case starts on a new screen.
        runFor(kPopupOpened);
        EXPECT_EQ(bar->getPetBoxFullPopup(), nullptr);
        EXPECT_TRUE(screen->isEnabled());
        screen->removeFromParent();
        runFor(0.1f);
    }
}
