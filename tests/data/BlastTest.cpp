/*
 * Checks how blast patterns, lists of cell offsets with a delay, are read from JSON files and how
 * long each store keeps them. The tests ask a store for a pattern, change the file on disk and ask
 * again: the old answer shows it came from memory, the new one that the file was read again. That
 * works only if the stores start empty, which the CampaignTest constructor sees to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignTest.h"
#include "data/BlastCache.h"
#include "data/EnemyUtils.h"
#include "data/PetBlastArea.h"

namespace {

class BlastTest : public CampaignTest {
protected:
    // The tests overwrite pattern files, so they work on the temporary copy and leave the built
    // assets as they are.
    void SetUp() override { useFixtureCampaign(); }

    // Patterns are plain files.
    void writePattern(const std::string& folder, unsigned id, const std::string& json) {
        writeRaw(assetRoot_ + folder + "/" + std::to_string(id) + ".json", json);
    }
};

// std::to_string prints six decimals for a floating-point delay, hence 0.250000 for 0.25 in the
// expected strings.
std::string describe(const std::vector<Blast>& blasts) {
    std::string out;
    for (const Blast& b : blasts)
        out += "(" + std::to_string(b.X) + "," + std::to_string(b.Y) + "," + std::to_string(b.Delay) + ")";
    return out;
}

}  // namespace

TEST_F(BlastTest, PatternsKeepTheFileOrderAndOffsets) {
    // The fourth entry has no Y and the fifth a fractional X; both are left out, while the other
    // three keep their order.
    writePattern("BlastsJSON", 900,
                 R"({"entry":[{"X":-1,"Y":0,"Delay":1},{"X":2,"Y":-3,"Delay":1.0},)"
                 R"({"X":0,"Y":1,"Delay":0.25},{"X":1,"Delay":0},{"X":1.5,"Y":0,"Delay":0}]})");
    EXPECT_EQ(describe(PetBlastCache::getInstance()->getPetBlastArr(900)),
              "(-1,0,1.000000)(2,-3,1.000000)(0,1,0.250000)");
    EXPECT_EQ(describe(EnemyUtils::getBlast(10850)),
              "(0,2,0.000000)(1,2,0.000000)(0,3,0.100000)(1,3,0.100000)(0,4,0.200000)(1,4,0.200000)"
              "(0,5,0.300000)(1,5,0.300000)");
    EXPECT_TRUE(EnemyBlastCache::getInstance()->getEnemyBlastArr(10999).empty());  // no file
}

TEST_F(BlastTest, TheBoardsCachesReadEachFileOnce) {
    const std::string first = describe(PetBlastCache::getInstance()->getPetBlastArr(909));
    const std::string enemy = describe(EnemyBlastCache::getInstance()->getEnemyBlastArr(10801));
    ASSERT_FALSE(first.empty());
    writePattern("BlastsJSON", 909, R"({"entry":[{"X":4,"Y":4,"Delay":0}]})");
    writePattern("BlastsJSONEnemy", 10801, R"({"entry":[]})");
    writePattern("BlastsJSON", 912, R"({"entry":[{"X":4,"Y":4,"Delay":0}]})");
    // Pattern 1 is asked for before its file exists, so that the empty answer is what gets stored.
    EXPECT_TRUE(PetBlastCache::getInstance()->getPetBlastArr(1).empty());
    writePattern("BlastsJSON", 1, R"({"entry":[{"X":1,"Y":1,"Delay":0}]})");
    EXPECT_EQ(describe(PetBlastCache::getInstance()->getPetBlastArr(909)), first);
    EXPECT_TRUE(PetBlastCache::getInstance()->getPetBlastArr(1).empty());  // an empty result is kept too
    EXPECT_EQ(describe(EnemyBlastCache::getInstance()->getEnemyBlastArr(10801)), enemy);

    // The board empties the pet store between stages; the enemy store lasts the run.
    PetBlastCache::getInstance()->clear();
    EXPECT_EQ(describe(PetBlastCache::getInstance()->getPetBlastArr(909)), "(4,4,0.000000)");
    EXPECT_EQ(describe(EnemyBlastCache::getInstance()->getEnemyBlastArr(10801)), enemy);
}

TEST_F(BlastTest, ThePetScreensStoreReadsAtFirstRequestAndKeeps) {
    writePattern("BlastsJSON", 935, R"({"entry":[{"X":0,"Y":0,"Delay":0}]})");
    // The store is created between the two writes. Getting (3,3) and not (0,0) shows that creating
    // it reads nothing.
    PetBlastArea* area = PetBlastArea::Instance();
    writePattern("BlastsJSON", 935, R"({"entry":[{"X":3,"Y":3,"Delay":0.5}]})");
    const auto member = area->getPetBlastAreaMemberPtrById(935);
    ASSERT_TRUE(member);
    EXPECT_EQ(describe(member->blasts), "(3,3,0.500000)");
    writePattern("BlastsJSON", 935, R"({"entry":[]})");
    // Comparing pointers shows that the same member object comes back, not merely an equal one.
    EXPECT_EQ(area->getPetBlastAreaMemberPtrById(935), member);
    EXPECT_TRUE(area->getPetBlastAreaMemberPtrById(4242)->blasts.empty());
}
