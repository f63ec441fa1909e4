/*
 * Checks how launch brings older campaign saves up to date: old progress files are imported, old
 * scores scaled, and the lock file copied and then merged with the design. Each test lays out
 * files in the writable or asset folder, runs startUp() or a single step, and checks the files
 * written as well as the zones and locks the containers build from them. newStart() separates two
 * launches within one test, so the second has to work from what the first left on disk. The last
 * two tests cover the story counter that is derived from open locks.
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
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "testing/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Gives the bytes as they stand on disk, so two reads can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The campaign's part of launch's data preparation.
void startUp() {
    // The order matters: the score step works on the zoneProgress.json that the first step
    // creates, and the sync merges into the lock file that the copy puts in place.
    LevelZone::convertOldProgress(false);
    LevelZone::convertOldScore(false);
    LevelZone::copyLockIfNeeded(false);
    LevelZone::syncLockIfNeeded(false);
}

// Lock keys ("a1Lock", ...) of a lock file, in file order.
std::vector<std::string> lockNames(const rapidjson::Document& doc) {
    // Each element is taken to be an object whose first member's name is the lock key.
    std::vector<std::string> names;
    for (const auto& element : doc["entry"].GetArray())
        names.push_back(element.MemberBegin()->name.GetString());
    return names;
}

// Unwraps {"a2Lock":{"entry":[{...}]}} to the inner record, or gives null when no element has the
// key. The pointer goes into doc, so the document must outlive it.
const rapidjson::Value* lockIn(const rapidjson::Document& doc, const std::string& key) {
    for (const auto& element : doc["entry"].GetArray()) {
        if (element.HasMember((key + "Lock").c_str()))
            return jsonAt(element, key + "Lock.entry.0");
    }
    return nullptr;
}

class MigrationTest : public CampaignTest {};

}  // namespace

TEST_F(MigrationTest, AFreshInstallImportsTheOldProgressFilesAndScalesTheirScores) {
    useSampleCampaign();
    // An early version's per-zone file, left in the writable folder.
    writeSave("Levels/gcastleProgress.json",
              readFile(std::string(GF_FIXTURES_DIR) + "/data/Levels/gcastleProgress.json"));
    startUp();

    const rapidjson::Document progress = readSave("Levels/zoneProgress.json");
    const rapidjson::Value& entry = progress["entry"];
    // Only gcastle has an old file here, yet each of the nine old names gets an element, in this
    // order.
    ASSERT_EQ(entry.Size(), 9u);
    const char* names[] = {"gcastleProgress", "field1Progress",   "tree1Progress",
                           "field2Progress",  "cave1Progress",    "field3Progress",
                           "field4Progress",  "dcastle1Progress", "zone9Progress"};
    for (rapidjson::SizeType i = 0; i < 9; ++i)
        EXPECT_STREQ(entry[i].MemberBegin()->name.GetString(), names[i]);
    // Zones the campaign no longer has keep their (missing) lists as they are.
    EXPECT_EQ(compactJson(entry[1]), R"({"field1Progress":{"entry":null}})");
    // gcastle's stages get scores in the current scale (its bars are the same in both scales).
    const rapidjson::Value& stages = *jsonAt(entry[0], "gcastleProgress.entry");
    // Ten stages and one closing element with the zone's flags.
    ASSERT_EQ(stages.Size(), 11u);
    EXPECT_EQ(stages[0]["lmaxscore"].GetUint(), 3600u);
    EXPECT_EQ(stages[1]["lmaxscore"].GetUint(), 2400u);
    EXPECT_EQ(stages[2]["lmaxscore"].GetUint(), 1300u);  // already set: kept
    EXPECT_EQ(stages[3]["lmaxscore"].GetUint(), 0u);
    // Compared whole to show that the closing element, which is no stage, was given no lmaxscore.
    EXPECT_EQ(compactJson(stages[10]), R"({"zoneclear":0,"allstars":0,"bosskilled":0})");

    const auto gcastle = LevelZoneContainer::Instance()->getLevelZone("gcastle");
    ASSERT_TRUE(gcastle);
    // The closing flags element is not counted as a stage.
    EXPECT_EQ(gcastle->getAllStage().size(), 10u);
    EXPECT_EQ(gcastle->getTotalStars(), 6);
    EXPECT_EQ(gcastle->getStageAtLevel(1).lmaxscore, 3600u);
    EXPECT_TRUE(gcastle->getStageAtLevel(5).locked);

    // The next start converts nothing again.
    newStart();
    // The second launch finds both files in place and must step out early. The progress kept from
    // the first launch is compared at the end to show that nothing was converted twice.
    engine::testing::LogCapture log;
    startUp();
    EXPECT_TRUE(
        log.contains("LevelZone::convertOldProgress Levels/zoneProgress.json already exists on the fs, no "
                     "need to convert old "
                     "progress. bye."));
    EXPECT_TRUE(
        log.contains("LevelZone::copyLockIfNeeded Levels/zoneLock.json already exists on the fs, no need to "
                     "copy zone lock. bye."));
    EXPECT_EQ(compactJson(readSave("Levels/zoneProgress.json")), compactJson(progress));
}

TEST_F(MigrationTest, AFreshInstallWithoutOldFilesStartsEveryZoneFromItsDefault) {
    useSampleCampaign();
    startUp();
    // The old names stand with null lists, which give no progress: gcastle has its ten default stages.
    const auto gcastle = LevelZoneContainer::Instance()->getLevelZone("gcastle");
    ASSERT_TRUE(gcastle);
    EXPECT_EQ(gcastle->getAllStage().size(), 10u);
    EXPECT_FALSE(gcastle->getStageAtLevel(1).locked);
    // prologue1 is not among the nine old names, so it has no element in the file and still gets
    // its default stages.
    EXPECT_EQ(LevelZoneContainer::Instance()->getLevelZone("prologue1")->getAllStage().size(), 5u);
}

TEST_F(MigrationTest, ScoresOfTheOldScaleAreScaledByTheStagesBars) {
    useFixtureCampaign();
    // a1's fourth stage has bars 10000 (old) and 40000 (current).
    writeSave(
        "Levels/zoneProgress.json",
        R"({"entry":[)"
        R"({"a1Progress":{"entry":[{"stars":1,"maxscore":100,"lmaxscore":55},{"stars":0,"maxscore":0},)"
        R"({"stars":1,"maxscore":1},{"stars":2,"maxscore":5000},{"stars":2,"maxscore":5000,"lmaxscore":null},)"
        R"({"stars":1,"maxscore":700},{"zoneclear":0,"allstars":0,"bosskilled":2}]}},)"
        R"({"zzProgress":{"entry":[{"maxscore":10}]}},)"
        R"({"a2Progress":null},)"
        R"({"wkProgress":{"entry":null}}]})");
    LevelZone::convertOldScore(false);
    const rapidjson::Document doc = readSave("Levels/zoneProgress.json");
    ASSERT_EQ(doc["entry"].Size(), 3u);  // the null zone is dropped
    const rapidjson::Value& a1 = *jsonAt(doc, "entry.0.a1Progress.entry");
    // The score already there wins; it is not worked out again from maxscore 100.
    EXPECT_EQ(a1[0]["lmaxscore"].GetUint(), 55u);
    EXPECT_EQ(a1[1]["lmaxscore"].GetUint(), 0u);
    EXPECT_EQ(a1[2]["lmaxscore"].GetUint(), 1u);
    // 5000 is half of the old bar of 10000, so the result is half of the current one: 5000 * 40000
    // / 10000 = 20000.
    EXPECT_EQ(a1[3]["lmaxscore"].GetUint(), 20000u);
    EXPECT_EQ(a1[4]["lmaxscore"].GetUint(), 5000u);  // null counts as missing
    EXPECT_EQ(a1[5]["lmaxscore"].GetUint(), 0u);     // beyond the zone's stage descriptions
    EXPECT_EQ(compactJson(a1[6]), R"({"zoneclear":0,"allstars":0,"bosskilled":2})");
    // The zone passes through as it was, without an lmaxscore.
    EXPECT_EQ(compactJson(*jsonAt(doc, "entry.1")), R"({"zzProgress":{"entry":[{"maxscore":10}]}})");
    EXPECT_EQ(compactJson(*jsonAt(doc, "entry.2")), R"({"wkProgress":{"entry":null}})");
    // A null list gives no progress: the zone uses its default.
    EXPECT_EQ(LevelZoneContainer::Instance()->getLevelZone("wk")->getAllStage().size(), 5u);
}

TEST_F(MigrationTest, AnUnreadableProgressFileIsKeptAsideBeforeItIsReplaced) {
    useFixtureCampaign();
    // Written raw, so the file exists but cannot be read as a save.
    writeRaw(writablePath() + "Levels/zoneProgress.json", "not a cipher text");
    engine::testing::LogCapture log;
    startUp();
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(writablePath() + "Levels")) {
        const std::string name = e.path().filename().string();
        // The kept copy has a suffix the test cannot foresee, so it is found by its beginning. The
        // dot at the end of the prefix keeps zoneProgress.json itself out.
        if (name.rfind("zoneProgress.json.", 0) == 0)
            aside.push_back(name);
    }
    // One copy after all the steps: none of the later ones may set the fresh replacement aside as
    // well.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(writablePath() + "Levels/" + aside[0]), "not a cipher text");
    // Unlike a fresh install, the replacement is an empty list and not the nine old names with
    // null lists.
    EXPECT_EQ(compactJson(readSave("Levels/zoneProgress.json")), R"({"entry":[]})");
    EXPECT_TRUE(log.contains("kept as Levels/" + aside[0]));
}

TEST_F(MigrationTest, TheLockSyncKeepsThePlayersStateAndTheDesignsOrderAcrossStarts) {
    useFixtureCampaign();
    startUp();
    EXPECT_EQ(lockNames(readSave("Levels/zoneLock.json")),
              (std::vector<std::string>{"a1Lock", "a2Lock", "wkLock", "bigLock", "oddLock", "ghostLock",
                                        "arenaLock"}));
    // The player pays for a2 and gets a key for big.
    const auto a2 = LevelZoneContainer::Instance()->getLevelZone("a2");
    // locked and gems are the player's part of a lock. They are saved because the next launch has
    // to find them in the file.
    a2->getZoneLock()->locked = 0;
    a2->getZoneLock()->gems = 5;
    a2->saveZoneLock();
    // No separate save follows for the key, yet the check after the next launch expects it in the
    // file.
    LevelZoneContainer::Instance()->getLevelZone("big")->ZoneLockAddKey("friend1", true);

    // An update: a3 joins n_a before a2, a2 needs more stars under a new name, ghost is gone.
    rapidjson::Document design;
    design.Parse(
        readFile(std::string(GF_FIXTURES_DIR) + "/data/campaign/databases/Levels/zoneLock.json").c_str());
    // The new values must come from the design's own allocator, because the array ends up inside
    // that document.
    auto& alloc = design.GetAllocator();
    rapidjson::Value updated(rapidjson::kArrayType);
    for (const auto& element : design["entry"].GetArray()) {
        const std::string name = element.MemberBegin()->name.GetString();
        if (name == "ghostLock")
            continue;
        // RapidJSON moves values on PushBack and on assignment. A deep copy keeps the array being
        // walked intact.
        rapidjson::Value copy(element, alloc);
        if (name == "a2Lock") {
            // a3 starts as a copy of a2's record and so shares its landmark; pushed first, it
            // stands before a2.
            rapidjson::Value a3(element, alloc);
            a3.MemberBegin()->name.SetString("a3Lock", alloc);
            a3["a3Lock"]["entry"][0]["filename"] = "a3";
            a3["a3Lock"]["entry"][0]["zoneName"] = "A3";
            updated.PushBack(a3, alloc);
            copy["a2Lock"]["entry"][0]["starsNeed"] = 9;
            copy["a2Lock"]["entry"][0]["zoneName"] = "A2 NEW";
        }
        updated.PushBack(copy, alloc);
    }
    design["entry"] = updated;
    writeAsset("Levels/zoneLock.json", compactJson(design));

    // Start 2 merges the changed design. Start 3 meets a file that is already merged and must come
    // to the same result.
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        newStart();
        startUp();
        const rapidjson::Document synced = readSave("Levels/zoneLock.json");
        EXPECT_EQ(lockNames(synced), (std::vector<std::string>{"a1Lock", "a3Lock", "a2Lock", "wkLock",
                                                               "bigLock", "oddLock", "arenaLock"}));
        const rapidjson::Value* a2Lock = lockIn(synced, "a2");
        // Stops here when a2 is gone, since the lines below follow the pointer.
        ASSERT_NE(a2Lock, nullptr);
        EXPECT_EQ((*a2Lock)["locked"].GetInt(), 0);  // the player's
        EXPECT_EQ((*a2Lock)["gems"].GetInt(), 5);
        EXPECT_EQ((*a2Lock)["starsNeed"].GetInt(), 9);  // the design's
        EXPECT_STREQ((*a2Lock)["zoneName"].GetString(), "A2 NEW");
        EXPECT_EQ(compactJson((*lockIn(synced, "big"))["keys"]), R"(["friend1"])");
        // The player has no state for a3, so it comes with the design's locked value.
        EXPECT_EQ((*lockIn(synced, "a3"))["locked"].GetInt(), 1);
    }
    // Each landmark lists its zones in the design's order.
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    std::vector<std::string> a;
    for (const ZoneLock* lock : locks->getZoneLockListByWorldObjectName("n_a"))
        a.push_back(lock->filename);
    EXPECT_EQ(a, (std::vector<std::string>{"a1", "a3", "a2"}));
}

TEST_F(MigrationTest, ALockSyncAgainstAnUnreadableDesignLeavesThePlayersLocks) {
    useFixtureCampaign();
    startUp();
    // Kept as raw bytes, so even a rewrite with equal content but other bytes would show.
    const std::string players = readFile(writablePath() + "Levels/zoneLock.json");
    const std::string designFile = assetRoot_ + "/databases/Levels/zoneLock.json";
    const std::string design = readFile(designFile);
    // Three ways for the design to be unreadable; empty bytes mean that the file is removed. Each
    // case starts from the good copy in design, so the cases do not build on one another.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"does not decrypt", std::string(40, '\x5a')},
        {"cut short", design.substr(0, design.size() / 2)},
        {"missing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.bytes.empty())
            fs::remove(designFile);
        else
            writeRaw(designFile, c.bytes);
        // Starts anew after the design file has changed, so that locks read for an earlier case do
        // not stand in for it.
        newStart();
        engine::testing::LogCapture log;
        LevelZone::syncLockIfNeeded(false);
        EXPECT_EQ(readFile(writablePath() + "Levels/zoneLock.json"), players);
        EXPECT_TRUE(log.contains("LevelZone::syncLockIfNeeded")) << log.text();
        // The run still knows the player's locks.
        EXPECT_NE(ZoneLockContainer::Instance()->getFSZoneLock("a1"), nullptr);
    }
}

TEST_F(MigrationTest, TheStoryCounterIsRebuiltFromThePlayersLocksAtStart) {
    useSampleCampaign();
    // Only the copy step runs, to get a full lock file that is then edited as text.
    LevelZone::copyLockIfNeeded(false);
    // prologue2 open with its second stage won, and red4 open.
    std::string locks = compactJson(readSave("Levels/zoneLock.json"));
    for (const char* key : {"\"filename\":\"prologue2\"", "\"filename\":\"red4\""}) {
        // Searches backwards from the name to the start of its record. This relies on compact JSON
        // with locked as the record's first member, ahead of filename. The text replaced is 11
        // characters long, and so is its replacement.
        const size_t at = locks.rfind("{\"locked\":1", locks.find(key));
        ASSERT_NE(at, std::string::npos);
        locks.replace(at, 11, "{\"locked\":0");
    }
    writeSave("Levels/zoneLock.json", locks);
    writeSave(
        "Levels/zoneProgress.json",
        R"({"entry":[{"prologue2Progress":{"entry":[{"stars":3,"lmaxscore":10},{"stars":1,"lmaxscore":10},)"
        R"({"stars":0},{"stars":0},{"stars":0},{"zoneclear":0,"bosskilled":0}]}}]})");
    // The zones are asked for first: the lock read under them walks the counter, which asks for zones.
    const auto prologue2 = LevelZoneContainer::Instance()->getLevelZone("prologue2");
    ASSERT_TRUE(prologue2);
    // An open red4 takes the counter from 2 to 3, as the cases of the next test show, so prologue2
    // must have brought it to 2 first.
    EXPECT_EQ(ZoneLockContainer::Instance()->getGlimmerStatusIndex(), 3);
    // The progress file names one zone, but all twelve must be known: the nested requests may not
    // leave the container half filled.
    EXPECT_EQ(LevelZoneContainer::Instance()->getAllKeys().size(), 12u);
}

TEST_F(MigrationTest, TheStoryCounterOnlyMovesForward) {
    useFixtureCampaign();
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    // Makes a lock with just its name and state set, which is what the cases vary.
    auto open = [](const char* key, uint16_t locked) {
        ZoneLock* lock = ZoneLock::create();
        lock->filename = key;
        lock->locked = locked;
        return lock;
    };
    // An open lock lifts the counter to that lock's step and may skip steps: blue4 takes 1 to 4. A
    // lower step does not pull it back, so red4 leaves 4 at 4. With locked at 1, green4 leaves 4
    // as it is; with 0 it gives 5. Unknown names change nothing.
    const struct {
        int before;
        const char* key;
        uint16_t locked;
        int after;
    } cases[] = {
        {1, "blue4", 0, 4},   {4, "red4", 0, 4},    {4, "green4", 1, 4},  {4, "green4", 0, 5},
        {2, "red4", 0, 3},    {5, "orange3", 0, 8}, {8, "red4", 0, 8},    {1, "prologue2", 0, 1},
        {7, "purple3", 0, 7}, {6, "purple3", 0, 7}, {1, "nothing", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.before));
        // Set for each case, so no case depends on the one before.
        locks->setGlimmerStatusIndex(c.before);
        locks->updateGlimmerStatusIndex(open(c.key, c.locked));
        EXPECT_EQ(locks->getGlimmerStatusIndex(), c.after);
    }
}
