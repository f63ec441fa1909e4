// The story the world map plays on the way back from a stage: the unlock chain after a first boss
// kill (with and without a pigment restored at the castle), the villain intro and the all-stars bonus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WorldMapSceneFixture.h"
#include "data/CampaignFiles.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/ui/Layout.h"
#include "utils/GFFileUtils.h"
#include "worldmap/BossKilledPopup.h"
#include "worldmap/GlimmerChangePopup.h"

namespace {

// Drives the story from its inputs, a posted boss bulletin or a stored flag, and follows it by
// what stands on the map: the story block, the open popup and the walk block.
class WorldMapStoryTest : public WorldMapSceneFixture {
protected:
    // Seconds from the arrival at a landmark to the end of its unlock animation. The waits below
    // add some slack to it.
    static constexpr float kUnlockAnimation = 2.0f;
    // Near the left edge at half the screen's height, clear of the popups' content.
    const engine::Vec2 kOutside{5, 240};

    static void unlockAndSave(const std::string& key) {
        // The key names both a zone and its lock. The lock is opened in memory and then saved
        // through the zone, so the change also holds when the data is read from file.
        ZoneLock* l = lock(key);
        ASSERT_NE(l, nullptr) << key;
        l->locked = 0;
        zone(key)->saveZoneLock();
    }
    static bool contains(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The landmarks, the zone locks that point into them and the zones that point into the locks,
    // read again from the files.
    static void reloadCampaign() {
        // The file cache is emptied first, so a file just written or removed is looked up anew.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // Whatever holds pointers goes before what it points into: zones, then locks, then
        // landmarks. The other order would leave pointers to freed objects for a while.
        LevelZoneContainer::resetInstance();
        ZoneLockContainer::resetInstance();
        WorldObjectContainer::resetInstance();
        LevelZoneContainer::Instance()->reload();
    }
    // A walk to a landmark has begun.
    bool walkStarts() {
        // The walk block stands on the map just while a walk runs, so its presence is the sign.
        // Waits up to one second.
        return runUntil([this] { return wm::walkBlock(map) != nullptr; }, 1);
    }
    // The walk that runs ends at the landmark's offset.
    bool walkedTo(const std::string& key) {
        const float target = map->getWorldObjScrollLocation(landmark(key)).x;
        // Call this after walkStarts(): with no block on the map the wait would end at once. The
        // offset can be compared exactly because the last step of a walk lands on its target.
        return runUntil([this] { return wm::walkBlock(map) == nullptr; }, 4) && offset() == target;
    }
    bool storyEnds() {
        // A block that is already gone counts as ended, so tests check earlier that the story has
        // begun.
        return runUntil([this] { return wm::storyBlock(map) == nullptr; }, kUnlockAnimation + 0.5f);
    }
    GlimmerChangePopup* glimmerPopup() const {
        // Searches the map's children by type, so the popup is found by its presence on the map
        // rather than through getOpenPopup().
        for (engine::Node* child : map->getChildren()) {
            if (auto* popup = dynamic_cast<GlimmerChangePopup*>(child))
                return popup;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(WorldMapStoryTest, ABossWhoseZoneOpensNoLandmarkOnlyEnablesTheMap) {
    postBossKilled("prologue1");
    ASSERT_NE(openAnswered(), nullptr);
    // The bulletin is used up even though it led to no popup and no walk, so the next map won't
    // find it.
    EXPECT_FALSE(bossBulletinPosted());
    EXPECT_TRUE(map->isEnabled());
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    EXPECT_EQ(wm::storyBlock(map), nullptr);
}

TEST_F(WorldMapStoryTest, APigmentRestoredWithoutALandmarkToOpenLeavesLaterWalksPlain) {
    // The purple pigment comes back with a zone that opens no landmark.
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(6);
    unlockAndSave("purple3");
    postBossKilled("purple3");
    ASSERT_NE(openAnswered(), nullptr);
    EXPECT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 7);
    EXPECT_FALSE(bossBulletinPosted());
    EXPECT_TRUE(map->isEnabled());
    // The walk's arrival is the plain one, which opens the landmark.
    map->onWorldObjectSelected(button("n_caveice"));
    // The selection above walks the avatar first, and the arrival then opens the zone list. If a
    // story step were still waiting for an arrival, it would take this one.
    EXPECT_TRUE(runUntil([this] { return wm::zoneList(map) != nullptr; }, 1));
}

TEST_F(WorldMapStoryTest, AFirstBossKillWalksToTheOpenedLandmarkAndUnlocksIt) {
    // 2 is the value that prologue2 leads to, as the villain test shows. Starting there means that
    // no pigment returns and the castle is left out.
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(2);
    postBossKilled("prologue2");
    ASSERT_NE(openAnswered(), nullptr);
    EXPECT_FALSE(bossBulletinPosted());
    EXPECT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 2) << "no pigment comes back";
    engine::RefPtr<engine::ui::Layout> block(wm::storyBlock(map));
    ASSERT_NE(block, nullptr);
    auto* popup = dynamic_cast<BossKilledPopup*>(map->getOpenPopup());
    ASSERT_NE(popup, nullptr);
    // The block holds touches off the map, so the popup has to lie above it to be closed at all.
    EXPECT_GT(popup->getLocalZOrder(), block->getLocalZOrder());
    EXPECT_EQ(popup->getDelegate(), map);
    runFor(0.5f);
    EXPECT_EQ(wm::walkBlock(map), nullptr);  // the walk waits for the popup

    // Cleared so that the list below can be compared as a whole: the tap gives one sound and
    // nothing else.
    engine::Recorder::get().clear();
    const engine::Node* back = popup->getMenu()->getChildByName("backBtn");
    ASSERT_NE(back, nullptr);
    tapNode(back);
    EXPECT_EQ(played(), std::vector<std::string>{"confirm.mp3"});
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    EXPECT_TRUE(map->isEnabled());
    ASSERT_TRUE(walkStarts());
    ASSERT_TRUE(walkedTo("n_volcano"));
    // The unlock starts with the arrival itself, so its sound has been played by the time the walk
    // is over.
    EXPECT_TRUE(contains(played(), "zoneunlock.mp3"));

    // The block outlasts the animation: 2.3 seconds after the arrival it still stands, and by 2.5
    // it is gone.
    runFor(kUnlockAnimation + 0.3f);
    EXPECT_EQ(block->getParent(), map);
    runFor(0.2f);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(wm::storyBlock(map), nullptr);
    EXPECT_TRUE(map->isEnabled());
    EXPECT_FALSE(button("n_volcano")->isLocked());
}

TEST_F(WorldMapStoryTest, TheBossPopupTakesTouchesOverAMapThatHoldsATutorial) {
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(2);
    postBossKilled("prologue2");
    ASSERT_NE(open(), nullptr);
    // Where a world-map tutorial runner sits, under any story block put on top afterwards.
    map->addChild(engine::Node::create(), WorldMap::kTutorialZ);
    // open() is used instead of openAnswered() so that the node above is in place before the story
    // starts. These are the same three frames that openAnswered() runs.
    runFrames(3);  // the Java side's answer plays the story
    auto* popup = dynamic_cast<BossKilledPopup*>(map->getOpenPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(wm::storyBlock(map), nullptr);
    // Two steps have to hold: the story block goes over the tutorial node, and the popup goes over
    // that block. A popup at a fixed height could end up beneath the block and take no taps.
    EXPECT_GT(popup->getLocalZOrder(), wm::storyBlock(map)->getLocalZOrder());
    runFor(0.5f);
    tapNode(popup->getMenu()->getChildByName("backBtn"));
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    ASSERT_TRUE(walkStarts());
    ASSERT_TRUE(walkedTo("n_volcano"));
    EXPECT_TRUE(storyEnds());
}

TEST_F(WorldMapStoryTest, ARestoredPigmentOnAMapWithoutTheCastleGoesOnWithoutTheWalk) {
    // The sample's landmarks without the castle, laid over the shipped file.
    const rapidjson::Document sample =
        GFFileUtils::getInstance()->loadJsonFromFile(CampaignFiles::kWorldMapObjects, true);
    ASSERT_TRUE(sample.IsObject() && sample.HasMember("entry"));
    rapidjson::Document landmarks;
    // A deep copy with its own allocator, because the loaded document is const and entries are
    // about to be erased.
    landmarks.CopyFrom(sample, landmarks.GetAllocator());
    rapidjson::Value& entry = landmarks["entry"];
    // Erase returns the entry after the removed one, so the iterator moves on by itself in that
    // case. The end is read anew each round, as it shifts with every removal.
    for (auto it = entry.Begin(); it != entry.End();) {
        if (std::string((*it)["levelJSON"].GetString()) == WorldMap::kCastleLandmark)
            it = entry.Erase(it);
        else
            ++it;
    }
    ASSERT_TRUE(
        GFFileUtils::getInstance()->writeJsonToFile(CampaignFiles::kWorldMapObjects, landmarks, true));
    reloadCampaign();  // the locks and zones point into the landmarks
    // The reload made a new container, so the counter set by the fixture is gone and has to be set
    // again. The lock below is likewise opened after the reload.
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(1);
    ASSERT_EQ(landmark(WorldMap::kCastleLandmark), nullptr);

    unlockAndSave("red4");
    postBossKilled("red4");
    ASSERT_NE(openAnswered(), nullptr);
    ASSERT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 3) << "a pigment comes back";
    ASSERT_NE(dynamic_cast<BossKilledPopup*>(map->getOpenPopup()), nullptr);
    runFor(0.5f);
    engine::Recorder::get().clear();
    touches.tap(kOutside);
    // The sound comes within 0.2 seconds of closing the popup, too soon for a walk. With the
    // castle on the map it waits for the arrival there.
    EXPECT_TRUE(runUntil([] { return contains(played(), "gamewin1.mp3"); }, 0.2f)) << "no walk first";
    ASSERT_TRUE(runUntil([this] { return glimmerPopup() != nullptr; }, 2.3f));
    runFor(0.5f);
    touches.tap(kOutside);
    // From here the story is the usual one: closing the glimmer popup starts the walk to the
    // landmark that opens.
    ASSERT_TRUE(walkStarts());
    ASSERT_TRUE(walkedTo("n_frozen"));
    ASSERT_TRUE(storyEnds());
    EXPECT_TRUE(map->isEnabled());
    EXPECT_FALSE(button("n_frozen")->isLocked());
    // The campaign outlives the test: the shipped landmarks again, once no map points into these.
    director()->replaceScene(engine::Scene::create());
    // Lets the old map go before the data it points into is reloaded.
    runFrames(2);
    // With the written file gone, the reload finds the shipped landmarks again, the castle among
    // them.
    std::filesystem::remove(writablePath() + CampaignFiles::kWorldMapObjects);
    reloadCampaign();
}

TEST_F(WorldMapStoryTest, ARestoredPigmentTakesTheAvatarToTheCastleFirst) {
    unlockAndSave("red4");
    postBossKilled("red4");
    ASSERT_NE(openAnswered(), nullptr);
    // The fixture starts the counter at 1 and the red pigment takes it straight to 3, so it
    // follows the pigment and doesn't count kills.
    EXPECT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 3);
    auto* boss = dynamic_cast<BossKilledPopup*>(map->getOpenPopup());
    ASSERT_NE(boss, nullptr);
    runFor(0.5f);
    // A touch outside the popup closes it just as its button does.
    touches.tap(kOutside);
    ASSERT_TRUE(walkStarts());
    // Cleared once the walk has begun, so the sound checked below belongs to the castle and not to
    // the boss popup.
    engine::Recorder::get().clear();
    ASSERT_TRUE(walkedTo("n_castle"));
    EXPECT_TRUE(contains(played(), "gamewin1.mp3"));

    // The popup waits for the castle's glimmer to change: it is absent at 2.0 seconds and has to
    // show by 2.2.
    runFor(2.0f);
    EXPECT_EQ(glimmerPopup(), nullptr) << "the pigment's colours change first";
    ASSERT_TRUE(runUntil([this] { return glimmerPopup() != nullptr; }, 0.2f));
    GlimmerChangePopup* glimmer = glimmerPopup();
    ASSERT_NE(wm::storyBlock(map), nullptr);
    EXPECT_EQ(glimmer->getLocalZOrder(), wm::storyBlock(map)->getLocalZOrder() + 1);
    EXPECT_EQ(glimmer->getContent()->getString(), "You've restored the red pigment!");
    // The second walk must not start while the popup is open; closing it is what sends the avatar
    // on.
    EXPECT_EQ(wm::walkBlock(map), nullptr);

    runFor(0.5f);
    touches.tap(kOutside);
    ASSERT_TRUE(walkStarts());
    ASSERT_TRUE(walkedTo("n_frozen"));
    ASSERT_TRUE(storyEnds());
    EXPECT_TRUE(map->isEnabled());
    EXPECT_FALSE(button("n_frozen")->isLocked());
}

TEST_F(WorldMapStoryTest, TheVillainIntroRunsAloneKeepsTheBulletinAndLeadsToTheThirdStage) {
    // Sets the scene for the intro: the zone is open and its second stage, index 1, is won and
    // saved, which makes the third stage the next to play.
    unlockAndSave("prologue2");
    win("prologue2", 1, 1000, 1);
    zone("prologue2")->saveStageProgress();
    store()->setBoolForKey(WorldMap::kDuskfangJustFreeKey, true);
    postBossKilled("prologue2");
    ASSERT_NE(openAnswered(), nullptr);
    // The intro leaves the map disabled throughout, so the player can't open a landmark before the
    // scene changes.
    EXPECT_FALSE(map->isEnabled());
    // The boss story is put off, not dropped: its bulletin stays posted for the map that opens
    // after the stage.
    EXPECT_TRUE(bossBulletinPosted());
    // The stored flag is used once and cleared, while the lasting fact moves to the settings. A
    // second map would therefore not play the intro again.
    EXPECT_FALSE(store()->getBoolForKey(WorldMap::kDuskfangJustFreeKey));
    EXPECT_TRUE(Settings::getInstance()->isDuskfangFree());
    EXPECT_TRUE(contains(played(), "gamefail.mp3"));
    // The counter moves on from the fixture's 1 although the boss story itself hasn't been played.
    EXPECT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 2);
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    EXPECT_EQ(wm::storyBlock(map), nullptr);

    runFor(2.2f);
    auto* glimmer = dynamic_cast<GlimmerChangePopup*>(map->getOpenPopup());
    ASSERT_NE(glimmer, nullptr);
    EXPECT_EQ(glimmer->getContent()->getString(), "Oh no! Duskfang has stolen the glimmer!");
    runFor(0.5f);
    touches.tap(kOutside);
    runFor(0.3f);
    // Closing the popup normally hands the map back; here it has to stay disabled until the stage
    // scene takes over.
    EXPECT_FALSE(map->isEnabled());
    ASSERT_TRUE(runUntil([] { return runningName() == "StageScreen scene"; }, 3));
    // Stage indexes count from zero, so 2 is the third stage.
    EXPECT_EQ(zone("prologue2")->getSelectedIdx(), 2);
    EXPECT_TRUE(bossBulletinPosted());
}

TEST_F(WorldMapStoryTest, AllStarsPayThreeGemsOnce) {
    setGems(4);
    store()->setBoolForKey(WorldMap::kAllStarsKey, true);
    ASSERT_NE(openAnswered(), nullptr);
    // The starting 4 gems and the bonus of 3.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 7u);
    EXPECT_FALSE(store()->getBoolForKey(WorldMap::kAllStarsKey));
    EXPECT_TRUE(map->isEnabled());
    // A second map finds the flag cleared, so the count stays at 7 and doesn't reach 10.
    ASSERT_NE(openAnswered(), nullptr);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 7u);
}
