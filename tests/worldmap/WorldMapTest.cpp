// The world-map scene: its start-up around the Facebook answer, the online work, the road from a
// landmark to its zones and back, the zone unlocks, the calendar button and popups on the map.
#include <gtest/gtest.h>

#include <string>

#include "WorldMapSceneFixture.h"
#include "data/PetBox.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/scene/Menu.h"
#include "engine/ui/Layout.h"
#include "shop/MonthlyStampDialogUI.h"
#include "social/ArenaMainUI.h"
#include "social/FriendDataContainer.h"
#include "social/MultiFriendSelectorUI.h"
#include "testing/LogCapture.h"
#include "ui/ButtonQM.h"
#include "ui/ErrorMsgUI.h"
#include "ui/LivesEmptyPopup.h"
#include "ui/MenuBar.h"
#include "ui/NoGemsPopup.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/Popup.h"
#include "worldmap/AvatarSelectorUI.h"
#include "worldmap/WorldZoneUI.h"
#include "worldmap/ZoneLevelSprite.h"

using engine::Value;
using engine::ValueMap;

namespace {

// Opens the world-map scene against a scripted Java side, drives it by taps and by direct calls of
// its callbacks, and reads its parts back through the wm helpers. The start-up tests use open()
// and script the Facebook answer themselves; the others go through openAnswered(), so they begin
// past the start-up lock. Replies, walks, fades and scene changes take frames, so an action is
// often followed by runFrames(), runFor() or runUntil() before its result is checked. Progress,
// gems, lives and locks live outside the scene and are set up by the tests before the step that
// reads them.
class WorldMapTest : public WorldMapSceneFixture {};

}  // namespace

TEST_F(WorldMapTest, InputStaysOffUntilFacebookAnswersAndOnlyAConnectedAnswerUploads) {
    // The text "YES" is the one answer here that counts as connected. A map without the key, or
    // with a null under it, still opens the world map but as not connected. The last row uses a
    // null answer as its marker for silence, so no reply is sent at all.
    const struct {
        const char* name;
        Value answer;  // NONE: the Java side never answers
        bool enabled;
        bool connected;
    } cases[] = {
        {"YES", Value(ValueMap{{"Connected", Value("YES")}}), true, true},
        {"NO", Value(ValueMap{{"Connected", Value("NO")}}), true, false},
        {"missing", Value(ValueMap{{"success", Value(true)}}), true, false},
        {"null", Value(ValueMap{{"Connected", Value()}}), true, false},
        {"never", Value(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        javaSide.clearRecords();
        if (c.answer.isNull())
            javaSide.on("isFacebookConnected").drop();
        else
            javaSide.on("isFacebookConnected").replyNamed(WorldMap::kFacebookReply, c.answer);
        // Stores the opposite of the expected result, so the check at the end proves a write. The
        // "YES" row starts with false and must end with true; without this, a value left by an
        // earlier row could pass.
        store()->setBoolForKey(WorldMap::kConnectedKey, !c.connected);
        ASSERT_NE(open(), nullptr);
        // The scene and its tower map carry separate enabled flags. Both must be off before the
        // answer and on after it, so they are checked as a pair.
        EXPECT_FALSE(map->isEnabled());
        EXPECT_FALSE(wm::towerMap(map)->isEnabled());
        // The online work starts with the scene, connected or not.
        EXPECT_EQ(javaSide.count("getAppFriendsPlayerStatusForFriendPetLeader"), 1u);
        EXPECT_EQ(javaSide.count("fetchLatestArenaLevel"), 1u);

        // Five frames are enough to bring a reply through, yet stay short of
        // kFacebookAnswerTimeout. That is why the "never" row must still find the map shut here.
        runFrames(5);
        EXPECT_EQ(map->isEnabled(), c.enabled);
        EXPECT_EQ(wm::towerMap(map)->isEnabled(), c.enabled);
        EXPECT_EQ(map->isFacebookConnected(), c.connected);
        // The count belongs to this row alone, because clearRecords() ran at its start. Exactly
        // one upload on "YES" also rules out a doubled one.
        EXPECT_EQ(javaSide.count("savePlayerData"), c.connected ? 1u : 0u);
        // In the silent row nothing has been decided yet, so the stored flag is left unchecked;
        // the time-out test below looks at it.
        if (c.enabled) {
            EXPECT_EQ(store()->getBoolForKey(WorldMap::kConnectedKey), c.connected);
        }
    }
}

TEST_F(WorldMapTest, ARepeatedFacebookAnswerIsIgnored) {
    javaSide.on("isFacebookConnected")
        .replyNamed(WorldMap::kFacebookReply, ValueMap{{"Connected", Value("YES")}});
    ASSERT_NE(open(), nullptr);
    runFrames(5);
    ASSERT_TRUE(map->isFacebookConnected());
    // Fixes the baseline of one upload, so the same count after the second answer means that
    // nothing was sent again.
    ASSERT_EQ(javaSide.count("savePlayerData"), 1u);

    // A retry of the Java side, while a story step has the map shut.
    map->setEnabled(false);
    // The second answer contradicts the first on purpose: taking it would flip the connected flag
    // to false. With the map switched off by hand beforehand, a start-up path that ran twice would
    // also show, by switching it on again.
    javaSide.inject(WorldMap::kFacebookReply, ValueMap{{"Connected", Value("NO")}});
    runFrames(5);
    EXPECT_TRUE(map->isFacebookConnected());
    EXPECT_EQ(javaSide.count("savePlayerData"), 1u) << "no second upload";
    EXPECT_FALSE(map->isEnabled()) << "the running step keeps the map shut";
}

TEST_F(WorldMapTest, ALostFacebookAnswerOpensTheMapAfterItsTimeOutAsNotConnected) {
    javaSide.on("isFacebookConnected").drop();
    // The stored flag starts as true while the map will end up as not connected. If the time-out
    // wrote its result, the flag would turn false and the last check of this block would catch it.
    store()->setBoolForKey(WorldMap::kConnectedKey, true);
    ASSERT_NE(open(), nullptr);
    // Stops half a second before the time-out. The wait below lasts at most one second, so the map
    // has to open between half a second before and half a second after kFacebookAnswerTimeout.
    runFor(WorldMap::kFacebookAnswerTimeout - 0.5f);
    EXPECT_FALSE(map->isEnabled()) << "the answer may still come";
    ASSERT_TRUE(runUntil([this] { return map->isEnabled(); }, 1.0f)) << "the map waits no longer";
    EXPECT_TRUE(wm::towerMap(map)->isEnabled());
    EXPECT_FALSE(map->isFacebookConnected());
    EXPECT_EQ(javaSide.count("savePlayerData"), 0u);
    EXPECT_TRUE(store()->getBoolForKey(WorldMap::kConnectedKey)) << "what nobody answered is not stored";

    // The answer, late after all, changes nothing.
    javaSide.inject(WorldMap::kFacebookReply, ValueMap{{"Connected", Value("YES")}});
    // The time-out settles the question as an answer would. A "YES" after it neither connects the
    // map nor starts the upload, although the same text does both when it comes in time.
    runFrames(5);
    EXPECT_FALSE(map->isFacebookConnected());
    EXPECT_EQ(javaSide.count("savePlayerData"), 0u);
}

TEST_F(WorldMapTest, OnlyAMapOfFriendsIsStoredAndLeadsToTheMailDownload) {
    // The type of the answer decides, not its content: a map with an empty friends array is
    // accepted. Null and text are refused at separate checks, each with its own log line, so the
    // log tells which check stopped the answer.
    const struct {
        const char* name;
        Value answer;
        const char* logged;
    } cases[] = {
        {"map", Value(ValueMap{{"PlayerStatusArray", Value(engine::ValueVector{})}}),
         "MessageBox::fetchMessageEntryParse in"},
        {"null", Value(), "WorldMap::fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed data.isNull"},
        {"text", Value("friends"),
         "WorldMap::fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed data.getType() != Value::Type::MAP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the friends taken in by the row before, so each row starts from an empty
        // container.
        FriendDataContainer::resetInstance();
        javaSide.on("getAppFriendsPlayerStatusForFriendPetLeader")
            .replyNamed(WorldMap::kFriendsReply, c.answer);
        // The capture has to exist before the scene opens, because the friends request goes out at
        // start-up and its reply may be handled inside openAnswered().
        engine::testing::LogCapture log;
        ASSERT_NE(openAnswered(), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        const bool stored = !c.answer.isNull() && c.answer.getType() == Value::Type::MAP;
        // For the refused answers this is the real check: the mail download must not have begun.
        // For the map it repeats the line looked up above.
        EXPECT_EQ(log.contains("MessageBox::fetchMessageEntryParse in"), stored);
        EXPECT_EQ(log.contains("parsefriends.json saved"), stored);
    }
}

TEST_F(WorldMapTest, ALandmarkTapWalksThereOpensItsZonesAndBackRestoresTheMap) {
    // The calendar button shows (and makes room for the star counter).
    win("prologue2", 4, 1000, 1);
    // The stage index counts from 0, so 4 is the fifth stage. The win is recorded and saved before
    // the scene opens, as in the other tests that expect the calendar button.
    zone("prologue2")->saveStageProgress();
    ASSERT_NE(openAnswered(), nullptr);
    ASSERT_NE(wm::calendarButton(map), nullptr);
    WorldObjectUI* volcano = button("n_caveice");
    ASSERT_NE(volcano, nullptr);
    tapNode(volcano->getButton());
    EXPECT_EQ(played(), std::vector<std::string>{"buttonpress.mp3"});
    // The walk block is there from the tap until the avatar has arrived. It is gone again once the
    // zones show, which is checked below.
    EXPECT_NE(wm::walkBlock(map), nullptr);

    // The list comes after the walk, so the test polls for up to two seconds. The null check must
    // stand first, since there is no list to ask for its visibility while the avatar walks.
    ASSERT_TRUE(
        runUntil([this] { return wm::zoneList(map) != nullptr && wm::zoneList(map)->isVisible(); }, 2));
    // By the time the zones show, the map has scrolled to exactly the landmark's own scroll
    // position.
    EXPECT_EQ(offset(), map->getWorldObjScrollLocation(landmark("n_caveice")).x);
    EXPECT_TRUE(zonesOf("n_caveice"));
    EXPECT_EQ(store()->getStringForKey(WorldMap::kLastVisitedKey), "n_caveice");
    // While the zones are open the map takes no input, the menu bar is off, and the star counter
    // and the calendar button have swapped visibility. Back has to undo each of these.
    EXPECT_FALSE(map->isEnabled());
    EXPECT_TRUE(wm::starCounter(map)->isVisible());
    EXPECT_FALSE(wm::calendarButton(map)->isVisible());
    EXPECT_NE(map->getChildByName(WorldMap::kBlurName), nullptr);
    EXPECT_EQ(wm::walkBlock(map), nullptr);
    EXPECT_FALSE(wm::menuBar(map)->getMenu()->isEnabled());

    // A zone's stage list, and back to the zones.
    const WorldObjectZoneDisplayInfo first = wm::zoneList(map)->getDisplayList().at(0);
    map->onZoneLevelBtnClicked(first);
    ASSERT_NE(wm::stageList(map), nullptr);
    EXPECT_EQ(wm::stageList(map)->getZone(), first.zone.get());
    // The zone list is hidden, not removed, while a stage list is open. Back from the stages
    // removes the stage list and shows the zones again.
    EXPECT_FALSE(wm::zoneList(map)->isVisible());
    map->onZoneLevelBackBtnClicked();
    EXPECT_EQ(wm::stageList(map), nullptr);
    EXPECT_TRUE(wm::zoneList(map)->isVisible());
    EXPECT_TRUE(wm::zoneList(map)->isEnabled());

    map->onWorldObjectBackBtnClicked();
    // Unlike the step back from the stages, this one removes the zone list and its blur at once.
    // Input on the map itself returns later, after the fade.
    EXPECT_EQ(wm::zoneList(map), nullptr);
    EXPECT_EQ(map->getChildByName(WorldMap::kBlurName), nullptr);
    EXPECT_FALSE(wm::starCounter(map)->isVisible());
    EXPECT_TRUE(wm::calendarButton(map)->isVisible());
    EXPECT_TRUE(wm::menuBar(map)->getMenu()->isEnabled());
    EXPECT_FALSE(map->isEnabled());  // once the bar has faded in
    runFor(0.3f);
    EXPECT_TRUE(map->isEnabled());
}

TEST_F(WorldMapTest, WithoutLivesALandmarkOpensTheLivesPopupInstead) {
    PlayerInfo* player = PlayerInfo::getInstance();
    // Lives are taken one by one until none is left, which is the condition that turns a landmark
    // visit into the lives popup.
    while (player->getNumOfLives() > 0)
        player->deductLive();
    ASSERT_NE(openAnswered(), nullptr);
    // Calls the opening step directly, so there is no walk to wait for and the popup can be
    // checked at once.
    map->openWorldObject(landmark("n_caveice"), false);
    auto* lives = dynamic_cast<LivesEmptyPopup*>(map->getOpenPopup());
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->getParent(), map);
    // The refused visit leaves no trace: no zone list, no star counter and no landmark remembered
    // as last visited. The check for lives therefore has to come before those steps.
    EXPECT_EQ(wm::zoneList(map), nullptr);
    EXPECT_FALSE(wm::starCounter(map)->isVisible());
    EXPECT_EQ(store()->getStringForKey(WorldMap::kLastVisitedKey), "");
}

TEST_F(WorldMapTest, ATouchWhileAPopupIsOpenClosesItAndGivesTheMapBack) {
    ASSERT_NE(openAnswered(), nullptr);
    map->setEnabled(false);
    LivesEmptyPopup* popup = LivesEmptyPopup::create();
    ASSERT_NE(popup, nullptr);
    // Holds a reference of its own, so the popup can still be asked for its parent after the map
    // has closed it and let go of it.
    engine::RefPtr<LivesEmptyPopup> keep(popup);
    map->openPopup(popup, true);
    runFor(0.5f);
    // Touches the left edge at half height, far from the screen centre at (160, 240). The half
    // second before lets the popup finish opening, the one after lets it leave.
    touches.tap(engine::Vec2(5, 240));
    runFor(0.5f);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    EXPECT_TRUE(map->isEnabled());
    // The touch went no further.
    EXPECT_EQ(wm::walkBlock(map), nullptr);
    EXPECT_EQ(wm::zoneList(map), nullptr);
}

TEST_F(WorldMapTest, AGemUnlockChargesOpensAndSavesOnlyWhenTheGemsAreThere) {
    // The price is 5. With 7 gems the unlock leaves 2; with 4 it is one gem short, so the count
    // stays at 4 and the zone stays locked.
    const struct {
        unsigned gems;
        bool opens;
    } cases[] = {{7, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gems);
        ASSERT_NE(openAnswered(), nullptr);
        map->openWorldObject(landmark("n_volcano"), true);
        runFor(0.3f);
        ZoneLock* red4 = lock("red4");
        ASSERT_NE(red4, nullptr);
        // The first row leaves this lock open with 5 gems on it. Resetting both fields gives the
        // second row the same start, so an unlock that should not happen cannot hide behind the
        // old state.
        red4->locked = 1;
        red4->gems = 0;
        setGems(c.gems);
        WorldObjectZoneDisplayInfo info;
        info.zone = zone("red4");
        info.locked = true;
        info.gemPrice = 5;
        // Keeps the old list alive past the rebuild. Its missing parent then proves that it was
        // taken off the map and not merely reused.
        engine::RefPtr<WorldZoneUI> before(wm::zoneList(map));
        ASSERT_NE(before, nullptr);

        map->onZoneLevelUnlockByGemBtnClicked(info);
        EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), c.opens ? c.gems - 5 : c.gems);
        EXPECT_EQ(red4->locked, c.opens ? 0 : 1);
        EXPECT_EQ(red4->gems, c.opens ? 5 : 0);
        // Rebuilt either way.
        EXPECT_EQ(before->getParent(), nullptr);
        ASSERT_NE(wm::zoneList(map), nullptr);
        EXPECT_TRUE(wm::zoneList(map)->isVisible());
        // Reads the locks back from storage instead of trusting the live object, which would look
        // right even if nothing had been saved.
        const auto stored = ZoneLockContainer::Instance()->loadFSZoneLocks();
        const auto saved = ZoneLockContainer::flatten(stored);
        ASSERT_TRUE(saved.count("red4"));
        EXPECT_EQ(saved.at("red4")->locked, c.opens ? 0 : 1);
    }
}

TEST_F(WorldMapTest, TheCalendarButtonShowsOnceTheFifthStageOfTheSecondPrologueIsDone) {
    // The order matters: nothing here takes a win back, so the case without the button has to run
    // first.
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done);
        if (done) {
            win("prologue2", 4, 1000, 1);
            zone("prologue2")->saveStageProgress();
        }
        ASSERT_NE(openAnswered(), nullptr);
        ASSERT_EQ(wm::calendarButton(map) != nullptr, done);
        if (!done)
            continue;
        // Nothing was stamped today.
        ASSERT_NE(wm::calendarNotice(map), nullptr);
        // The notice must go as the event is dispatched; no frame runs between this line and the
        // check.
        director()->getEventDispatcher()->dispatchCustomEvent(MonthlyStampDialogUI::kGotTodayStampEvent);
        EXPECT_EQ(wm::calendarNotice(map), nullptr);
    }
}

TEST_F(WorldMapTest, ACalendarErrorShowsItsMessageAndClosesTheCalendar) {
    const struct {
        int code;
        const char* shown;  // class of what opens
    } cases[] = {{MonthlyStampDialogUI::kErrorNoNetworkDate, "error"},
                 {MonthlyStampDialogUI::kErrorInvalidPet, "error"},
                 {MonthlyStampDialogUI::kErrorPetBoxFull, "petBoxFull"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        win("prologue2", 4, 1000, 1);
        zone("prologue2")->saveStageProgress();
        ASSERT_NE(openAnswered(), nullptr);
        tapNode(wm::calendarButton(map));
        MonthlyStampDialogUI* calendar = wm::calendar(map);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->getLocalZOrder(), WorldMap::kCalendarZ);
        // The code is set on the calendar first, because the event carries the calendar itself as
        // its data and not the number.
        calendar->setErrorCode(c.code);
        director()->getEventDispatcher()->dispatchCustomEvent(MonthlyStampDialogUI::kErrorEvent, calendar);
        int errors = 0;
        int full = 0;
        // Counts both classes among the map's children, so a row proves that its own message
        // opened once and that the other one did not open at all. Each comparison adds 0 or 1.
        for (engine::Node* child : map->getChildren()) {
            errors += dynamic_cast<ErrorMsgUI*>(child) != nullptr;
            full += dynamic_cast<PetBoxFullPopup*>(child) != nullptr;
        }
        EXPECT_EQ(errors, std::string(c.shown) == "error" ? 1 : 0);
        EXPECT_EQ(full, std::string(c.shown) == "petBoxFull" ? 1 : 0);
        runFor(1);
        EXPECT_EQ(calendar->getParent(), nullptr);
    }
}

TEST_F(WorldMapTest, TheAvatarPickerBlursTheMapAndItsBackRebuildsTheAvatar) {
    ASSERT_NE(openAnswered(), nullptr);
    map->onAvatarSelected();
    EXPECT_FALSE(map->isEnabled());
    runFor(0.3f);
    ASSERT_NE(wm::avatarPicker(map), nullptr);
    EXPECT_TRUE(wm::avatarPicker(map)->isVisible());
    EXPECT_NE(map->getChildByName(WorldMap::kBlurName), nullptr);

    // The player's avatar changes while the picker is open. Back must therefore build the avatar
    // anew from PlayerInfo; one kept from before would still show the old frame.
    PlayerInfo::getInstance()->setAvatar(3);
    map->onAvatarSelectorBackBtnClicked();
    EXPECT_EQ(wm::avatarPicker(map), nullptr);
    EXPECT_EQ(map->getChildByName(WorldMap::kBlurName), nullptr);
    ASSERT_NE(wm::avatar(map), nullptr);
    EXPECT_EQ(wm::avatar(map)->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("avatar_03.png"));
    runFor(0.3f);
    EXPECT_TRUE(map->isEnabled());
    // PlayerInfo is one shared instance, so avatar 1 is put back for whatever runs next.
    PlayerInfo::getInstance()->setAvatar(1);
}

TEST_F(WorldMapTest, TheArenaLandmarkOpensTheArenaScreenAndItsCloseRestoresTheMap) {
    ASSERT_NE(openAnswered(), nullptr);
    map->openWorldObject(landmark("n_arena"), false);
    // The arena is remembered as the last visited landmark like any other, though it opens its own
    // panel instead of a zone list.
    EXPECT_EQ(store()->getStringForKey(WorldMap::kLastVisitedKey), WorldMap::kArenaLandmark);
    runFor(0.3f);
    ArenaMainUI* arena = wm::arena(map);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->getLocalZOrder(), WorldMap::kPanelZ);
    EXPECT_EQ(wm::zoneList(map), nullptr);
    EXPECT_NE(map->getChildByName(WorldMap::kBlurName), nullptr);

    // Keeps the panel alive after its close button has taken it off the map, so its parent can
    // still be read.
    engine::RefPtr<ArenaMainUI> keep(arena);
    tapNode(arena->getCloseButton());
    EXPECT_EQ(arena->getParent(), nullptr);
    EXPECT_EQ(map->getChildByName(WorldMap::kBlurName), nullptr);
    // The panel and the blur go with the tap, but the map takes input again only after the fade.
    runFor(0.3f);
    EXPECT_EQ(wm::arena(map), nullptr);
    EXPECT_TRUE(map->isEnabled());
}

TEST_F(WorldMapTest, AskingFriendsForAKeyPushesThePickerAndItsBackShowsTheZonesAgain) {
    ASSERT_NE(openAnswered(), nullptr);
    map->openWorldObject(landmark("n_volcano"), true);
    runFor(0.3f);
    ASSERT_NE(wm::zoneList(map), nullptr);
    WorldObjectZoneDisplayInfo info;
    info.zone = zone("red1");
    map->onZoneLevelAskFriendBtnClicked(info);
    EXPECT_FALSE(wm::zoneList(map)->isVisible());
    // The picker is a scene of its own pushed over the map, so it appears some frames after the
    // call; the zone list is hidden at once.
    ASSERT_TRUE(runUntil([] { return wm::friendPicker() != nullptr; }, 1));
    MultiFriendSelectorUI* picker = wm::friendPicker();
    EXPECT_EQ(picker->getMode(), MultiFriendSelectorUI::kModeKey);
    EXPECT_EQ(picker->getZone(), info.zone);
    // The map is the picker's delegate, which is why the test can play the picker's Back by
    // calling the map directly.
    EXPECT_EQ(picker->getDelegate(), map);

    engine::RefPtr<MultiFriendSelectorUI> keep(picker);
    map->onMultiFriendSelectorUIBackBtnClicked();
    EXPECT_EQ(picker->getParent(), nullptr);
    // The zones are shown again within the call itself, while the change of the running scene is
    // awaited with step() below.
    EXPECT_TRUE(wm::zoneList(map)->isVisible());
    EXPECT_TRUE(wm::zoneList(map)->isEnabled());
    step();
    EXPECT_EQ(runningName(), "WorldMap scene");
    // The map has let go of the picker: a second Back pops nothing.
    map->onMultiFriendSelectorUIBackBtnClicked();
    step();
    EXPECT_EQ(runningName(), "WorldMap scene");
    // The map's scene is the only one on the stack. A second pop would have left none, so the
    // count of 1 proves that it did not happen.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(WorldMapTest, AFriendsAnswerThatArrivesUnderAPushedPickerIsTakenWhenTheMapIsBack) {
    // Keeps start-up from receiving a friends answer, so the one injected later is the first the
    // map sees.
    javaSide.on("getAppFriendsPlayerStatusForFriendPetLeader").drop();
    ASSERT_NE(openAnswered(), nullptr);
    map->openWorldObject(landmark("n_volcano"), true);
    runFor(0.3f);
    WorldObjectZoneDisplayInfo info;
    info.zone = zone("red1");
    map->onZoneLevelAskFriendBtnClicked(info);
    ASSERT_TRUE(runUntil([] { return runningName() == "MultiFriendSelectorUI scene"; }, 1));
    // The map's listeners stay registered while another scene covers it. If they were dropped, the
    // answer below would be lost instead of waiting.
    EXPECT_TRUE(engine::JavaBridge::getInstance()->hasGroup(WorldMap::kSelectors));

    engine::testing::LogCapture log;
    javaSide.inject(WorldMap::kFriendsReply, ValueMap{{"PlayerStatusArray", Value(engine::ValueVector{})}});
    runFrames(3);
    EXPECT_FALSE(log.contains("parsefriends.json saved")) << "it waits while the map is covered";
    map->onMultiFriendSelectorUIBackBtnClicked();
    ASSERT_TRUE(runUntil([] { return runningName() == "WorldMap scene"; }, 1));
    // No second answer is injected. The waiting one has to be delivered by the frames that run
    // once the map is the running scene again.
    runFrames(2);
    EXPECT_TRUE(log.contains("parsefriends.json saved")) << log.text();
}

TEST_F(WorldMapTest, BuyingLivesTakesOneGemOrOpensTheNoGemsPopup) {
    PlayerInfo* player = PlayerInfo::getInstance();
    while (player->getNumOfLives() > 0)
        player->deductLive();
    ASSERT_NE(openAnswered(), nullptr);
    setGems(0);
    map->openWorldObject(landmark("n_caveice"), false);
    engine::RefPtr<Popup> lives(map->getOpenPopup());
    ASSERT_NE(dynamic_cast<LivesEmptyPopup*>(lives.get()), nullptr);
    runFor(0.5f);
    // With no gem to pay, the lives popup leaves and the gem popup takes its place on the map; no
    // life is given.
    map->onLivesEmptyPopupAddBtnClicked();
    EXPECT_EQ(lives->getParent(), nullptr);
    auto* noGems = dynamic_cast<NoGemsPopup*>(map->getOpenPopup());
    ASSERT_NE(noGems, nullptr);
    EXPECT_EQ(noGems->getParent(), map);
    EXPECT_EQ(player->getNumOfLives(), 0u);

    // Clears the gem popup away, so the second half can open a fresh lives popup with one gem in
    // hand.
    map->closePopup(false);
    setGems(1);
    // Switched off by hand, so the enabled map at the end is the work of the purchase and not a
    // leftover.
    map->setEnabled(false);
    map->openWorldObject(landmark("n_caveice"), false);
    lives = map->getOpenPopup();
    ASSERT_NE(dynamic_cast<LivesEmptyPopup*>(lives.get()), nullptr);
    runFor(0.5f);
    map->onLivesEmptyPopupAddBtnClicked();
    EXPECT_EQ(player->getNumOfGems(), 0u);
    // One gem buys the full set: gems go from 1 to 0 and lives from 0 to 5.
    EXPECT_EQ(player->getNumOfLives(), 5u);
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    EXPECT_TRUE(map->isEnabled());
    // The map forgets the popup at once, but its node stays until it has moved out, so its parent
    // is checked half a second later.
    runFor(0.5f);
    EXPECT_EQ(lives->getParent(), nullptr);
}

TEST_F(WorldMapTest, AskingFriendsForLivesPushesThePickerAndItsStartComesBackToTheLivesPopup) {
    PlayerInfo* player = PlayerInfo::getInstance();
    while (player->getNumOfLives() > 0)
        player->deductLive();
    ASSERT_NE(openAnswered(), nullptr);
    map->openWorldObject(landmark("n_caveice"), false);
    engine::RefPtr<Popup> lives(map->getOpenPopup());
    ASSERT_NE(lives, nullptr);
    runFor(0.5f);
    map->onLivesEmptyAskFriendBtnClicked();
    ASSERT_TRUE(runUntil([] { return wm::friendPicker() != nullptr; }, 1));
    engine::RefPtr<MultiFriendSelectorUI> picker(wm::friendPicker());
    EXPECT_EQ(picker->getMode(), MultiFriendSelectorUI::kModeLives);
    map->onMultiFriendSelectorUIStartBtnClicked();
    EXPECT_EQ(picker->getParent(), nullptr);
    ASSERT_TRUE(runUntil([] { return runningName() == "WorldMap scene"; }, 1));
    // The lives popup stays on the map under the pushed picker and is the same object afterwards,
    // not a new one.
    EXPECT_EQ(map->getOpenPopup(), lives.get());
    EXPECT_EQ(lives->getParent(), map);
}
