/*
 * Tests how landmarks, zones and their locks work together: which zones a landmark lists, what
 * lookups return for unknown names, and how the lock tables are loaded and copied. The fixture
 * builds the zones first; tests then score stages, kill bosses or move the clock, and read the
 * effect through the containers. Locks are held in two tables, and the tests that read the FS one
 * call loadFSZoneLocks beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CampaignTest.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "testing/LogCapture.h"

namespace {

// The base number is 2026-01-01 00:00 UTC. Both days therefore start exactly at midnight, where a
// small change of time or UTC offset is enough to change the weekday.
constexpr double kSaturday = 1767225600.0 + 2 * 86400;  // 2026-01-03
constexpr double kMonday = 1767225600.0 + 4 * 86400;    // 2026-01-05

// Binary mode keeps line ends as they are, so two files can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the order of the list, so comparisons check the order of the zones as well as their
// presence.
std::vector<std::string> keysOf(const std::vector<WorldObjectZoneDisplayInfo>& shown) {
    std::vector<std::string> keys;
    for (const auto& info : shown)
        keys.push_back(info.zone->getZoneShortName());
    return keys;
}

class ZoneLockTest : public CampaignTest {
protected:
    // As at start-up: the zones are built, which reads the player's locks.
    void SetUp() override {
        useFixtureCampaign();
        LevelZoneContainer::Instance();
    }

    std::shared_ptr<LevelZone> zone(const std::string& key) {
        return LevelZoneContainer::Instance()->getLevelZone(key);
    }

    // Records a result as if the stage had been played. updateProgress takes no index, so the
    // stage must be selected first. The score is a fixed 1000, so even a result with few stars
    // counts as scored. The index starts at zero; in a1 the boss stage is 2.
    void scoreStage(const std::string& key, unsigned index, uint16_t stars) {
        const auto z = zone(key);
        z->selectStage(static_cast<uint16_t>(index));
        LevelZone::StageProgress p;
        p.lmaxscore = 1000;
        p.stars = stars;
        z->updateProgress(p);
    }
};

}  // namespace

TEST_F(ZoneLockTest, LandmarkListShowsZonesByBossScoreAndWeekday) {
    const WorldObject* b = WorldObjectContainer::Instance()->getWorldObject("n_b");
    ASSERT_NE(b, nullptr);
    clock().setNow(kSaturday);
    // Zones waiting for a1 stay hidden while a1's boss stage has no score; "odd" waits for nobody.
    EXPECT_EQ(keysOf(b->getDisplayableLevelZones()), (std::vector<std::string>{"odd"}));

    // The boss score lets the zones waiting for a1 appear. With the next line a1 has 2 + 3 = 5
    // stars, the totalStars expected below.
    scoreStage("a1", 2, 2);
    scoreStage("a1", 0, 3);
    // The capture has to exist before the call whose log line is checked.
    engine::testing::LogCapture log;
    const std::vector<WorldObjectZoneDisplayInfo> saturday = b->getDisplayableLevelZones();
    EXPECT_TRUE(log.contains("WorldObject::getDisplayableLevelZones today is 2026-01-03 Sat"));
    ASSERT_EQ(keysOf(saturday), (std::vector<std::string>{"wk", "big", "odd"}));
    const WorldObjectZoneDisplayInfo& wk = saturday[0];
    EXPECT_FALSE(wk.locked);
    EXPECT_EQ(wk.gemPrice, 5);
    EXPECT_EQ(wk.totalStars, 5);
    const WorldObjectZoneDisplayInfo& big = saturday[1];
    // Boss score and stars act differently: without the boss score a zone is hidden, while with 5
    // of 100 stars it is listed but locked.
    EXPECT_TRUE(big.locked);
    EXPECT_TRUE(big.notEnoughStars);
    EXPECT_EQ(big.starsRequired, 100);
    EXPECT_EQ(big.gemPrice, 1);
    EXPECT_EQ(saturday[2].gemPrice, 0);  // no boss needed: no price shown
    EXPECT_FALSE(saturday[2].notEnoughStars);

    // The weekend zone is listed on its days only, by the local calendar.
    clock().setNow(kMonday);
    EXPECT_EQ(keysOf(b->getDisplayableLevelZones()), (std::vector<std::string>{"big", "odd"}));
    // 86400 + 1800 seconds after Saturday's midnight is Sunday 00:30, so "wk" is gone.
    clock().setNow(kSaturday + 86400 + 1800);  // Sunday 00:30 UTC
    EXPECT_EQ(keysOf(b->getDisplayableLevelZones()), (std::vector<std::string>{"big", "odd"}));
    // The instant stays the same and only the offset moves, which brings "wk" back and shows that
    // the weekday is taken from local time.
    clock().setUtcOffset(-3600);  // Saturday 23:30 here
    EXPECT_EQ(keysOf(b->getDisplayableLevelZones()), (std::vector<std::string>{"wk", "big", "odd"}));
}

TEST_F(ZoneLockTest, LandmarksAndTheirZones) {
    WorldObjectContainer* landmarks = WorldObjectContainer::Instance();
    EXPECT_EQ(landmarks->getWorldObject(""), nullptr);
    EXPECT_EQ(landmarks->getWorldObject("n_none"), nullptr);
    const std::vector<std::shared_ptr<LevelZone>> a = landmarks->getLevelZoneList("n_a");
    ASSERT_EQ(a.size(), 3u);  // a1, a2 and the lock without a zone
    EXPECT_EQ(a[0]->getZoneShortName(), "a1");
    EXPECT_EQ(a[1]->getZoneShortName(), "a2");
    // The lock without a zone keeps its place as an empty pointer, so callers must test each
    // element before using it.
    EXPECT_FALSE(a[2]);
    EXPECT_TRUE(landmarks->getLevelZoneList("n_none").empty());

    // The two odd names differ: an empty name counts as not played, an unknown one does not.
    EXPECT_TRUE(landmarks->isFirstZoneLevelNotPlayed(""));
    EXPECT_FALSE(landmarks->isFirstZoneLevelNotPlayed("n_none"));
    EXPECT_TRUE(landmarks->isFirstZoneLevelNotPlayed("n_a"));
    // One score on the first stage is enough to change the answer.
    scoreStage("a1", 0, 1);
    EXPECT_FALSE(landmarks->isFirstZoneLevelNotPlayed("n_a"));

    // Locks name the needed zone with its extension, as in "a1.json", while zones are looked up as
    // "a1".
    EXPECT_EQ(landmarks->findAnyWorldObjectUnlockNeedTheZone("a1.json"), landmarks->getWorldObject("n_b"));
    EXPECT_EQ(landmarks->findAnyWorldObjectUnlockNeedTheZone(""), nullptr);
    // n_a is already open before any boss has been killed, while n_b waits for a1's.
    EXPECT_TRUE(landmarks->getWorldObject("n_a")->IsDefeatedBossForUnlock());
    EXPECT_FALSE(landmarks->getWorldObject("n_b")->IsDefeatedBossForUnlock());
    // The kill count alone opens n_b. The boss stage has no score in this test, unlike in the
    // landmark list above, where the score decides.
    zone("a1")->addBossKilledNum();
    EXPECT_TRUE(landmarks->getWorldObject("n_b")->IsDefeatedBossForUnlock());

    // Walking back from the last lock: the lock without a zone needs no boss and is taken, locked or not.
    EXPECT_EQ(landmarks->getWorldObject("n_a")->findLatestUnlockedLevel()->filename, "ghost");
    // An unknown landmark gives nullptr, so the result must be checked before use.
    EXPECT_EQ(ZoneLockContainer::Instance()->findLatestUnlockedLevelinWorldMapObj("n_none"), nullptr);
}

TEST_F(ZoneLockTest, LockLookupsAndCopies) {
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    locks->loadFSZoneLocks();
    EXPECT_EQ(locks->getDirVector().size(), 7u);
    ZoneLock* fs = locks->getFSZoneLock("wk");
    ZoneLock* dir = locks->getDirZoneLock("wk");
    ASSERT_NE(fs, nullptr);
    ASSERT_NE(dir, nullptr);
    // The same key leads to a separate object in each table.
    EXPECT_NE(fs, dir);
    // Day 6 is Saturday, matching the list test above.
    EXPECT_EQ(fs->day, (std::set<int>{6}));
    EXPECT_TRUE(fs->isMaterialZone());
    EXPECT_FALSE(locks->getFSZoneLock("a1")->isMaterialZone());
    EXPECT_EQ(fs->worldObject, WorldObjectContainer::Instance()->getWorldObject("n_b"));
    // A lock may belong to no landmark; the lock itself is found, but its worldObject is null.
    EXPECT_EQ(locks->getFSZoneLock("arena")->worldObject, nullptr);
    EXPECT_EQ(locks->getFSZoneLock("nothing"), nullptr);
    EXPECT_TRUE(locks->getZoneLockListByWorldObjectName("n_none").empty());
    // Copying a null lock gives null.
    EXPECT_EQ(ZoneLock::create(nullptr), nullptr);
    const ZoneLock* copy = ZoneLock::create(fs);
    rapidjson::Document doc;
    // The copy is compared through its JSON, which covers the fields written there. The document
    // must outlive these values, as they use its allocator.
    EXPECT_EQ(compactJson(copy->getJsonValue(doc.GetAllocator())),
              compactJson(fs->getJsonValue(doc.GetAllocator())));
    // The literal text pins the order of the keys and the list around the single object, both part
    // of the saved form.
    EXPECT_EQ(
        compactJson(fs->getJsonValue(doc.GetAllocator())),
        R"([{"locked":0,"keysNeed":3,"keys":[],"gemsNeed":5,"gems":0,"starsNeed":0,"stars":0,)"
        R"("bossNeed":"a1.json","worldmapobj":"n_b","filename":"wk","zoneName":"WK","zoneIcon":"zone_wk.png",)"
        R"("petDrops":[900,909,912,914,935,836,983,1147],"day":[6]}])");
}

TEST_F(ZoneLockTest, AFirstStartReadsTheDesignLocksOnceForTheCopyAndTheTable) {
    newStart();
    // Deleting the player's file creates the first start. It is removed directly on disk, so
    // FileUtils must then drop its cached entries, which could still describe the deleted file.
    std::filesystem::remove(writablePath() + "Levels/zoneLock.json");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    int designReads = 0;
    const std::string design = "databases/Levels/zoneLock.json";
    // Counts the reads whose path ends in the design file's name. The size check comes first
    // because the subtraction is unsigned and would wrap around for a shorter path.
    engine::FileUtils::getInstance()->setIoObserver(
        [&](engine::FileUtils::IoEvent event, const std::string& path) {
            designReads += event == engine::FileUtils::IoEvent::Read && path.size() > design.size() &&
                           path.compare(path.size() - design.size(), design.size(), design) == 0;
        });
    // Creating the container and loading the FS table both need the design locks; together they
    // may read the file only once.
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    locks->loadFSZoneLocks();
    // The observer holds a reference to designReads, so it must be removed before that local goes
    // out of scope.
    engine::FileUtils::getInstance()->setIoObserver(nullptr);
    EXPECT_EQ(designReads, 1);
    EXPECT_EQ(locks->getDirVector().size(), 7u);
    ASSERT_NE(locks->getFSZoneLock("wk"), nullptr);
    // The player's file must be an exact copy of the design file, not the same locks written out
    // again.
    EXPECT_EQ(bytesOf(writablePath() + "Levels/zoneLock.json"), bytesOf(assetRoot_ + "/" + design));
}
