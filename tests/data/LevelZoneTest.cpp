/*
 * Checks the progress of zones and stages and the locks between zones, in memory and in the save
 * files. LevelZoneContainer builds a LevelZone for each usable lock and hands out shared pointers
 * to it. A caller selects a stage, passes its result to updateProgress() and then saves, so the
 * selection decides which stage is written. Stars and boss wins feed the ZoneLock of the zones
 * that wait for them, and friend keys are another way in. newStart() stands between writing and
 * reading back, so that the later checks see what was stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignTest.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/StageInfoContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"

namespace {

// Every test works on the fixture campaign and asks the container for its zones by short name.
class LevelZoneTest : public CampaignTest {
protected:
    void SetUp() override { useFixtureCampaign(); }

    // Asks the container on every call, so after newStart() or a reset it returns the zone as it
    // is then, not a pointer kept from before.
    std::shared_ptr<LevelZone> zone(const std::string& key) {
        return LevelZoneContainer::Instance()->getLevelZone(key);
    }

    // A won stage as the stage scene records it: scores and stars, then the save.
    void win(const std::string& key, unsigned index, uint32_t score, uint16_t stars) {
        const auto z = zone(key);
        // The stage has to be selected first, because updateProgress() takes no index and writes
        // to the selected one.
        z->selectStage(static_cast<uint16_t>(index));
        LevelZone::StageProgress p;
        p.lmaxscore = score;
        p.stars = stars;
        z->updateProgress(p);
        z->saveStageProgress();
    }
};

}  // namespace

TEST_F(LevelZoneTest, ZonesAreBuiltFromTheLocksWithDefaultProgressBySize) {
    LevelZoneContainer* zones = LevelZoneContainer::Instance();
    // "ghost" has a lock but no stages; "arena" has no stages but is kept.
    EXPECT_EQ(zones->getAllKeys(), (std::vector<std::string>{"a1", "a2", "arena", "big", "odd", "wk"}));
    EXPECT_FALSE(zones->getLevelZone("ghost"));
    EXPECT_FALSE(zones->getLevelZone("nothing"));

    // "arena" has no listed stages and gets five by default, while "odd" is kept with none at all.
    // The most stars are three per stage: 5 * 3 = 15 and 10 * 3 = 30.
    const struct {
        const char* key;
        size_t stages;
        uint16_t maxStars;
    } sizes[] = {{"a1", 5, 15}, {"big", 10, 30}, {"arena", 5, 15}, {"odd", 0, 0}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.key);
        const auto z = zones->getLevelZone(c.key);
        ASSERT_TRUE(z);
        const auto stages = z->getAllStage();
        // The ASSERT stops the test before the loop if the size is wrong. In a fresh zone only
        // stage 0 is open.
        ASSERT_EQ(stages.size(), c.stages);
        EXPECT_EQ(z->getMaxStars(), c.maxStars);
        for (size_t i = 0; i < stages.size(); ++i)
            EXPECT_EQ(stages[i].locked, i != 0) << "stage " << i;
    }

    const auto a1 = zones->getLevelZone("a1");
    EXPECT_EQ(a1->getSpriteFrameName(), "a1.json");
    EXPECT_EQ(a1->getJsonFileName(), "a1");
    EXPECT_EQ(a1->getZoneShortName(), "a1");
    EXPECT_EQ(a1->getZoneProgressName(), "a1Progress");
    EXPECT_EQ(a1->getZoneName(), "A1");
    EXPECT_EQ(a1->getWorldMapPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(zones->getLevelZone("arena")->getWorldMapPosition(), engine::Vec2(0, 0));  // no such landmark
    ASSERT_NE(a1->getZoneLock(), nullptr);
    EXPECT_EQ(a1->getZoneLock()->filename, "a1");

    // The first listing of a zone in "Levels/zone.json" is the one kept.
    EXPECT_EQ(a1->getSelectedStageInfo(0).levelname, "A1 one");
    // An index past the end or below 0 gives an empty record, so callers need no range check of
    // their own.
    EXPECT_EQ(a1->getSelectedStageInfo(7).levelname, "");
    EXPECT_EQ(a1->getSelectedStageInfo(-1).levelname, "");
    EXPECT_EQ(a1->getStageProgress(40).lmaxscore, 0u);
    ASSERT_TRUE(a1->getLastBossStageProgress());  // stage 3 of 5 is the boss stage
    EXPECT_FALSE(zones->getLevelZone("wk")->getLastBossStageProgress());
    // The stage table still knows no arena stages; the five above exist only as progress.
    EXPECT_EQ(StageInfoContainer::Instance()->getStageNumByZoneName("arena"), 0u);
}

TEST_F(LevelZoneTest, SelectedStageTakesScoresAndUnlocksTheNext) {
    const auto a1 = zone("a1");
    // -1 means that no stage is selected, and then the question about the next stage is answered
    // with false.
    EXPECT_EQ(a1->getSelectedIdx(), -1);
    EXPECT_FALSE(a1->isNextStageLocked());
    a1->selectStage(0);
    EXPECT_EQ(a1->getSelectedIdx(), 0);
    // Out of range: nothing selected anew.
    EXPECT_EQ(a1->selectStage(9).stars, 0);
    EXPECT_EQ(a1->getSelectedIdx(), 0);

    // Only the two scores and the stars are taken over. "locked" and "completed" are filled with
    // values that differ from the stored ones, so copying the whole record would fail below.
    LevelZone::StageProgress won;
    won.lmaxscore = 1800;
    won.maxscore = 7;
    won.stars = 2;
    won.locked = true;  // ignored: the stored flag stays
    won.completed = 9;
    a1->updateProgress(won);
    EXPECT_EQ(a1->getSelectedStage().lmaxscore, 1800u);
    EXPECT_EQ(a1->getSelectedStage().maxscore, 7u);
    // Levels count from 1 and indexes from 0: level 1 is the stage selected with selectStage(0).
    EXPECT_EQ(a1->getStageAtLevel(1).stars, 2);
    EXPECT_FALSE(a1->getSelectedStage().locked);
    EXPECT_EQ(a1->getSelectedStage().completed, 0u);
    EXPECT_EQ(a1->getTotalStars(), 2);

    EXPECT_TRUE(a1->isNextStageLocked());
    // Opens the stage after the selected one only; level 3 is still locked after the restart
    // below.
    a1->unlockNextStage();
    EXPECT_FALSE(a1->isNextStageLocked());
    a1->addBossKilledNum();
    ASSERT_TRUE(a1->saveStageProgress());

    // A zone that was not in the file joins it at the end, stages then the summary.
    const rapidjson::Document saved = readSave("Levels/zoneProgress.json");
    const rapidjson::Value* entry = jsonAt(saved, "entry");
    ASSERT_NE(entry, nullptr);
    // The zone's own element is searched at the end of the list, since new zones are appended.
    const rapidjson::Value& last = (*entry)[entry->Size() - 1];
    EXPECT_EQ(compactJson(*jsonAt(last, "a1Progress.entry.0")),
              R"({"stars":2,"maxscore":7,"locked":0,"boss":0,"lmaxscore":1800,"completed":0})");
    // With five stages at indexes 0 to 4 the summary sits at index 5. It holds the boss count
    // raised above, kept apart from the stages.
    EXPECT_EQ(compactJson(*jsonAt(last, "a1Progress.entry.5")),
              R"({"zoneclear":0,"allstars":0,"bosskilled":1})");

    // From here on the values can only come from the file just saved.
    newStart();
    const auto again = zone("a1");
    EXPECT_EQ(again->getStageAtLevel(1).lmaxscore, 1800u);
    EXPECT_FALSE(again->getStageAtLevel(2).locked);
    EXPECT_TRUE(again->getStageAtLevel(3).locked);
    EXPECT_TRUE(again->isBossEverBeKilled());
    EXPECT_FALSE(again->isLastStageEverFinished());
}

TEST_F(LevelZoneTest, SavingReplacesEveryElementOfTheZoneAndKeepsTheOthers) {
    // The same zone is stored twice, with another zone between the two, to show which copy is read
    // and what a save does to each.
    writeSave("Levels/zoneProgress.json",
              R"({"entry":[{"a1Progress":{"entry":[{"stars":1},{"zoneclear":0,"bosskilled":0}]}},)"
              R"({"otherProgress":{"entry":[{"stars":3}]}},)"
              R"({"a1Progress":{"entry":[{"stars":2},{"zoneclear":0,"bosskilled":0}]}}]})");
    const auto a1 = zone("a1");
    // The saved list decides the number of stages: one here, although the design gives a1 five.
    ASSERT_EQ(a1->getAllStage().size(), 1u);  // the first element of the zone is read
    EXPECT_EQ(a1->getTotalStars(), 1);
    a1->saveStageProgress();
    const rapidjson::Document saved = readSave("Levels/zoneProgress.json");
    ASSERT_EQ(jsonAt(saved, "entry")->Size(), 3u);
    // Both copies now hold the data of the first, so the 2 stars of the last one are gone and a
    // later read cannot depend on which copy it meets.
    EXPECT_EQ(compactJson(*jsonAt(saved, "entry.0")), compactJson(*jsonAt(saved, "entry.2")));
    EXPECT_EQ(compactJson(*jsonAt(saved, "entry.1")), R"({"otherProgress":{"entry":[{"stars":3}]}})");
}

TEST_F(LevelZoneTest, GotAllStarsAtThreePerStage) {
    const auto big = zone("big");
    for (unsigned i = 0; i < 10; ++i) {
        // Asked before each stage is won, so the answer must still be false at 27 of 30 stars.
        EXPECT_FALSE(big->gotAllStars());
        big->selectStage(static_cast<uint16_t>(i));
        LevelZone::StageProgress p;
        p.lmaxscore = 100;
        p.stars = 3;
        big->updateProgress(p);
    }
    EXPECT_EQ(big->getTotalStars(), 30);
    EXPECT_TRUE(big->gotAllStars());
    EXPECT_TRUE(big->isLastStageEverFinished());
}

TEST_F(LevelZoneTest, ReloadUpdatesTheZonesItAlreadyHandedOut) {
    const auto held = zone("a1");
    held->selectStage(2);
    // The file holds three stages and a summary, where the zone in memory has five, so the reload
    // must shrink the list as well as change its values.
    writeSave("Levels/zoneProgress.json",
              R"({"entry":[{"a1Progress":{"entry":[{"stars":3,"lmaxscore":900},{"stars":1},{"stars":0},)"
              R"({"zoneclear":1,"bosskilled":4}]}}]})");
    LevelZoneContainer::Instance()->reload();
    const auto after = zone("a1");
    // The reload fills the existing object instead of making a new one; a scene that holds a zone
    // would otherwise go on showing old progress.
    EXPECT_EQ(after.get(), held.get());
    EXPECT_EQ(held->getAllStage().size(), 3u);
    // 3 + 1 + 0 from the three stages in the file.
    EXPECT_EQ(held->getTotalStars(), 4);
    EXPECT_EQ(held->getBossKilledNum(), 4);
    EXPECT_TRUE(held->isZoneClear());
    EXPECT_EQ(held->getSelectedIdx(), 2);  // the selection belongs to the holder
}

TEST_F(LevelZoneTest, ABossWinOpensTheZonesWaitingForItWhenTheStarsSuffice) {
    // Four stars in a1 so far; a2 needs six once a1's boss has been beaten.
    win("a1", 0, 1200, 3);
    win("a1", 1, 1200, 1);
    const auto a1 = zone("a1");
    const auto a2 = zone("a2");
    // A plain pointer into the zone: a2 is held for the whole test and keeps the lock alive.
    ZoneLock* lock = a2->getZoneLock();
    EXPECT_FALSE(lock->isPreviousZoneBossDefeated());

    // A boss win with one star: five in all, still short.
    a1->selectStage(2);
    LevelZone::StageProgress p;
    p.lmaxscore = 2000;
    p.stars = 1;
    a1->updateProgress(p);
    a1->addBossKilledNum();
    a1->unlockNextZone();
    // The boss win is noted on the waiting lock even though the zone stays shut, so a later try
    // lacks only the stars.
    EXPECT_TRUE(lock->isPreviousZoneBossDefeated());
    EXPECT_EQ(lock->locked, 1);

    // The replay of the boss stage earns two stars; the zone opens on it although the stage scene
    // asks before it saves (the stars of the stage just won count).
    p.stars = 2;
    a1->updateProgress(p);
    a1->unlockNextZone();
    EXPECT_EQ(zone("a1").get(), a1.get());
    // The new result replaces the old one for that stage: 3 + 1 + 2 = 6, not 3 + 1 + 1 + 2 = 7.
    EXPECT_EQ(a1->getTotalStars(), 6);
    EXPECT_EQ(lock->locked, 0);
    EXPECT_EQ(lock->stars, 6);
    EXPECT_EQ(zone("big")->getZoneLock()->locked, 1);  // needs 100

    const rapidjson::Document locks = readSave("Levels/zoneLock.json");
    const rapidjson::Value* written = nullptr;
    // The lock is found by its member name, so the check does not depend on the order of the zones
    // in the file.
    for (const auto& element : jsonAt(locks, "entry")->GetArray()) {
        if (element.HasMember("a2Lock"))
            written = jsonAt(element, "a2Lock.entry.0");
    }
    ASSERT_NE(written, nullptr);
    EXPECT_EQ((*written)["locked"].GetInt(), 0);
    EXPECT_EQ((*written)["stars"].GetInt(), 6);

    newStart();
    EXPECT_EQ(zone("a2")->getZoneLock()->locked, 0);
    // The test never saves a1 itself after the replay, yet the two stars are there after the
    // restart. The scene asks for the next zone before it saves, so this check guards against an
    // open zone without the win that opened it.
    EXPECT_EQ(zone("a1")->getStageAtLevel(3).stars, 2);
}

TEST_F(LevelZoneTest, FriendKeysOpenAZoneOnceEach) {
    const auto a2 = zone("a2");
    ZoneLock* lock = a2->getZoneLock();
    // The same friend counts once, so three calls leave two keys and the zone stays locked.
    a2->ZoneLockAddKey("f1", false);
    a2->ZoneLockAddKey("f1", false);
    a2->ZoneLockAddKey("f2", false);
    EXPECT_EQ(lock->keys, (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(lock->locked, 1);
    a2->ZoneLockAddKey("f3", true);
    // The third key has opened the zone, and a fourth is no longer recorded.
    a2->ZoneLockAddKey("f4", true);
    EXPECT_EQ(lock->keys, (std::vector<std::string>{"f1", "f2", "f3"}));
    EXPECT_EQ(lock->locked, 0);

    newStart();
    // All three keys are read back, those added with false as well as the one added with true.
    EXPECT_EQ(zone("a2")->getZoneLock()->keys.size(), 3u);
    EXPECT_EQ(zone("a2")->getZoneLock()->locked, 0);
}

TEST_F(LevelZoneTest, TutorialHostsAnswerAnyStageWithEmptyProgress) {
    LevelZone* hosts[] = {LevelZoneWorldMap::create(), LevelZonePetBox::create(), LevelZoneLevelUp::create()};
    const char* keys[] = {"worldmap", "petbox", "gcastleLevelUp"};
    for (size_t i = 0; i < 3; ++i) {
        // create() gives a plain pointer; makeSharedLevelZone() wraps it so that it can be held
        // like the zones from the container.
        const auto host = makeSharedLevelZone(hosts[i]);
        EXPECT_EQ(host->getZoneShortName(), keys[i]);
        const LevelZone::StageProgress p = host->selectStage(2);
        EXPECT_EQ(p.lmaxscore, 0u);
        // These hosts have no stages and still accept index 2, whereas an ordinary zone ignores a
        // selection out of range.
        EXPECT_EQ(host->getSelectedIdx(), 2);
        EXPECT_TRUE(host->getAllStage().empty());
    }
}

TEST_F(LevelZoneTest, ADataResetBringsBackTheDesignLocksAndProgress) {
    win("a1", 0, 1000, 3);
    const auto a2 = zone("a2");
    // Three different keys are enough to open a2, so the reset has an open lock to undo.
    for (const char* f : {"f1", "f2", "f3"})
        a2->ZoneLockAddKey(f, true);
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(5);

    LevelZoneContainer::Instance()->resetAllProgress();
    // Both files are removed, not rewritten with defaults.
    EXPECT_FALSE(saveExists("Levels/zoneProgress.json"));
    EXPECT_FALSE(saveExists("Levels/zoneLock.json"));
    EXPECT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 1);

    // Zones rebuilt in the same run show the design's locks and fresh progress.
    EXPECT_EQ(zone("a2")->getZoneLock()->locked, 1);
    EXPECT_TRUE(zone("a2")->getZoneLock()->keys.empty());
    EXPECT_EQ(zone("a1")->getTotalStars(), 0);
    // Unlike a reload, a reset makes new zone objects, so a holder has to ask the container again
    // to see the fresh state.
    EXPECT_NE(zone("a2").get(), a2.get());
    EXPECT_EQ(a2->getZoneLock()->locked, 0);  // a holder's old zone and lock stay valid
}
